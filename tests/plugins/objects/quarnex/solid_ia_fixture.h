// A scene as nqhost makes it (current layer, primitive layer with an empty scene root) seen
// through the host's interactor driver, with the shape object, its wire and the solid tools'
// interactors registered: interactors start through the macro recorder on "NqCurrentLayer",
// clicks land where a world point lies in the driver's top view, information texts and errors
// are collected, and shapes are measured with Open CASCADE.
#pragma once

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3boolInt.h"
#include "plugins/objects/quarnex/QRX3extractInt.h"
#include "plugins/objects/quarnex/QRX3extrudeInt.h"
#include "plugins/objects/quarnex/QRX3latheInt.h"
#include "plugins/objects/quarnex/QRX3sewingInt.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeGad.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "support/host_classes.h"

namespace solidia {

inline std::vector<std::string> &infos()
{
    static std::vector<std::string> i;
    return i;
}

inline int collect_info(char *, int, char *text, void *)
{
    infos().push_back(text ? text : "");
    return 0;
}

} // namespace solidia

class SolidIaFixture : public HostClassesFixture {
  protected:
    NqOBJ *current = nullptr, *prims = nullptr, *root = nullptr;
    NqIADRIVER *driver = nullptr;

    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        ASSERT_TRUE(QrxRegisterShapeWireClass(app));
        ASSERT_TRUE(QrxRegisterShapeGadClass(app));
        NqSetClassAttrs(QRX3CLID_SHAPE, NqPRIMCA_WireForObjClass, NqIntToWord(QRX3CLID_SHAPEGAD),
                        NqPRIMCA_WireForObjMth, NqIntToWord(QRX3SHAPEGADM_WIREFOROBJECT), NqTAG_END);
        ASSERT_TRUE(RegisterQrxBoolInteractorClass(app));
        ASSERT_TRUE(RegisterQrxExtrudeInteractorClass(app));
        ASSERT_TRUE(RegisterQrxLatheInteractorClass(app));
        ASSERT_TRUE(RegisterQrxExtractInteractorClass(app));
        ASSERT_TRUE(RegisterQrxSewingInteractorClass(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(current && prims && root);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, root));
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
        solidia::infos().clear();
        app->nqinfo = solidia::collect_info;
    }
    void TearDown() override
    {
        app->nqinfo = nullptr;
        NqIaDriverDelete(driver);
        if (current) NqObjectDelete(current);
        if (prims) NqObjectDelete(prims);
        NqAppSetMacros(app, NULL);
        HostClassesFixture::TearDown();
    }

    // The information texts reported since the fixture started (or the test cleared them).
    static std::vector<std::string> &infos() { return solidia::infos(); }
    // Measures of shapes.
    static double volume(const TopoDS_Shape &s)
    {
        GProp_GProps props;
        BRepGProp::VolumeProperties(s, props);
        return props.Mass();
    }

    static double length(const TopoDS_Shape &s)
    {
        GProp_GProps props;
        BRepGProp::LinearProperties(s, props);
        return props.Mass();
    }

    static int count(const TopoDS_Shape &s, TopAbs_ShapeEnum kind)
    {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(s, kind, map);
        return map.Extent();
    }

    static bool valid(const TopoDS_Shape &s) { return !s.IsNull() && BRepCheck_Analyzer(s).IsValid(); }

    static Bnd_Box box_of(const TopoDS_Shape &s)
    {
        Bnd_Box b;
        BRepBndLib::Add(s, b);
        return b;
    }

    // The interactor of class `clid` as a tool starts it: NqLAYM_NEWINTERACTOR on
    // "NqCurrentLayer" through the macro recorder.
    NqOBJ *start(NqCLID clid) { return NqIaDriverStart(driver, clid, 1); }

    // A click where the world point (x, 0, z) lies in the driver's top view (640 x 480 pixels
    // across 10 units); the interactor's answer.
    void *click(double x, double z)
    {
        const double per_unit = NqVCAM_DEFAULTWIDTH / NqVCAM_DEFAULTSCALE;
        return NqIaDriverClick(driver, (int)lround(NqVCAM_DEFAULTWIDTH / 2 + x * per_unit),
                               (int)lround(NqVCAM_DEFAULTHEIGHT / 2 + z * per_unit));
    }
    void *accept() { return NqSendMsgA3(NqIaDriverInteractor(driver), NqIAM_ACCEPT, NULL, NULL, NULL); }

    // A shape object holding `shape` (shape units) placed at host point `at`, in the layer and,
    // when asked, selected.
    NqOBJ *shape_object(const TopoDS_Shape &shape, double x = 0, double y = 0, double z = 0, bool select = true)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        QrxShape *r = QrxSpaces::ShapeOf(o);
        *r->shape = shape;
        r->UpdateAll();
        NqMATRIX M;
        NqMxIdentity(M);
        for (int i = 0; i < 3; i++) M[i][i] = 0.001;
        M[0][3] = x, M[1][3] = y, M[2][3] = z;
        NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
        if (select) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    void select(NqOBJ *o) { NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o); }

    // The shape objects at the layer's top, in order.
    std::vector<NqOBJ *> shapes()
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqOBJ *o = NqObjectLayerGet(prims, i); NqObjectIsOfKind(o, QRX3CLID_SHAPE)) out.push_back(o);
        return out;
    }
    static const TopoDS_Shape &shape_of(NqOBJ *o) { return *QrxSpaces::ShapeOf(o)->shape; }
    // The object's shape where the object places it (shape units, absolute).
    static TopoDS_Shape placed(NqOBJ *o)
    {
        NqMATRIX M;
        NqMxIdentity(M);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
        gp_Trsf t;
        QrxSpaces::NqMatrixToTrsf(M, t);
        return shape_of(o).Moved(TopLoc_Location(t));
    }
    NqINT layer_int(NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(prims, tag, &v, NqTAG_END);
        return v;
    }
    // The layer is unlocked and no undo bracket is open.
    void expect_layer_free()
    {
        EXPECT_EQ(layer_int(NqOLAYA_LockDepth), 0);
        EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 0);
    }
    bool has_info(const std::string &text)
    {
        for (const std::string &i : solidia::infos())
            if (i == text) return true;
        return false;
    }
};
