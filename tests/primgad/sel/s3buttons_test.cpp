// Every enabled button of every tool bar of this library, walked from the bar's own packer (so a
// new button is covered the day it is added), clicked on a selection of the bar's class: the
// click changes the scene (an undo step, an object, the selection or a started interactor) or
// says why not (an error or an information line). No enabled button does nothing silently.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqinfo.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtriset.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqwin/nqwinstandin.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqlight.h"
#include "selgad/s3analytic.h"
#include "selgad/s3camera.h"
#include "selgad/s3constructor.h"
#include "selgad/s3forces.h"
#include "selgad/s3lights.h"
#include "selgad/s3group.h"
#include "selgad/s3level.h"
#include "selgad/s3numesh.h"
#include "selgad/s3nurbs.h"
#include "selgad/s3polygon.h"
#include "selgad/s3triset.h"
#include "selgad/s3trmnrb.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

using Maker = NqOBJ *(*)(int which);

// A bar, the object class it is shown for, and how to make one of two selected objects.
struct ClickedBar {
    const char *name;
    int (*register_bar)(NqAPP *);
    NqCLID object_class, bar_class;
    Maker make; // NULL: a default object of the class
};

NqOBJ *clicked_curve(int which)
{
    std::vector<NqVECTOR> pts;
    for (int i = 0; i < 4; i++) pts.push_back(NqVECTOR{(double)i + which, (double)(i % 2), 0});
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(4), NqNUA_Order, NqIntToWord(3),
                                   NqNUA_Points3, pts.data(), NqTAG_END);
}

NqOBJ *clicked_mesh(int which)
{
    std::vector<NqVECTOR4> pts;
    for (int v = 0; v < 4; v++)
        for (int u = 0; u < 4; u++) pts.push_back(NqVECTOR4{(double)u + 4 * which, (double)v, (double)(u * v % 2), 1});
    return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(4), NqNUMA_CountV, NqIntToWord(4),
                                   NqNUMA_OrderU, NqIntToWord(3), NqNUMA_OrderV, NqIntToWord(3), NqNUMA_Points,
                                   pts.data(), NqTAG_END);
}

NqOBJ *clicked_triset(int which)
{
    NqVECTOR pts[] = {{0, 0, (double)which}, {1, 0, 0}, {0, 1, 0}};
    NqTRISETFACE face = {{0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    return (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(3), NqTRISA_Points, pts,
                                   NqTRISA_FaceCount, NqIntToWord(1), NqTRISA_Faces, &face, NqTAG_END);
}

const ClickedBar clicked_bars[] = {
    {"nurbs", NqRegisterNurbsToolGadgetClass, NqCLID_NURBS, NqCLID_NURBSTOOLGADGET, clicked_curve},
    {"numesh", NqRegisterNurbsMeshToolGadgetClass, NqCLID_NUMESH, NqCLID_NURBSMESHTOOLGADGET, clicked_mesh},
    {"polygon", NqRegisterPolygonToolGadgetClass, NqCLID_POLYGON, NqCLID_POLYGONTOOLGADGET, nullptr},
    {"triset", NqRegisterTrisetToolGadgetClass, NqCLID_TRISET, NqCLID_TRISETTOOLGADGET, clicked_triset},
    {"trimnurbs", NqRegisterTrimNurbsToolGadgetClass, NqCLID_TRIMNURBS, NqCLID_TRIMNURBSTOOLGADGET, nullptr},
    {"level", NqRegisterLevelToolGadgetClass, NqCLID_LEVEL, NqCLID_LEVELTOOLGADGET, nullptr},
    {"cube", NqRegisterCubeToolGadgetClass, NqCLID_CUBE, NqCLID_CUBETOOLGADGET, nullptr},
    {"sphere", NqRegisterSphereToolGadgetClass, NqCLID_SPHERE, NqCLID_SPHERETOOLGADGET, nullptr},
    {"constructor", NqRegisterConstructorToolGadgetClass, NqCLID_CONSTRUCTOR, NqCLID_CONSTRUCTORTOOLGADGET, nullptr},
    {"camera", NqRegisterCameraToolGadgetClass, NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET, nullptr},
    {"point light", NqRegisterPointLightToolGadgetClass, NqCLID_LIGHTPOINT, NqCLID_POINTLIGHTTOOLGADGET, nullptr},
    {"spot light", NqRegisterSpotLightToolGadgetClass, NqCLID_SPOTLIGHT, NqCLID_SPOTLIGHTTOOLGADGET, nullptr},
    {"distant light", NqRegisterDistantLightToolGadgetClass, NqCLID_DISTANTLIGHT, NqCLID_DISTANTLIGHTTOOLGADGET,
     nullptr},
    {"gravity", NqRegisterGravityToolGadgetClass, NqCLID_DISTANTGRAVITY, NqCLID_GRAVITYTOOLGADGET, nullptr},
    {"fan", NqRegisterFanToolGadgetClass, NqCLID_FAN, NqCLID_FANTOOLGADGET, nullptr},
};

// The buttons that still do nothing on these selections, each with the reason; a listed button
// that starts acting or reporting fails the test, so the list only shrinks.
struct Silent {
    const char *bar, *label, *why;
};
const Silent still_silent[] = {
    {"nurbs", "Param", "the button sends the count 0, which the host's curve refuses without a word"},
    {"trimnurbs", "Param", "the same parametrisation as the curve bar's"},
    {"trimnurbs", "To3D", "the host's trimmed surface has no trim curve to map"},
    {"constructor", "Bind Sibl.", "a constructor without siblings has nothing to bind"},
    {"constructor", "Unbind Sibl.", "likewise nothing to unbind"},
};

bool listed_silent(const char *bar, const std::string &label)
{
    for (const Silent &s : still_silent)
        if (!strcmp(s.bar, bar) && label == s.label) return true;
    return false;
}

class EveryButton : public SelGadTest {
  protected:
    NqOBJ *info = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        info = (NqOBJ *)NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
        NqAppSetInfo(app, info);
    }
    void TearDown() override
    {
        NqAppSetInfo(app, NULL);
        if (info) NqObjectDelete(info);
        SelGadTest::TearDown();
    }

    // What a click may change or say.
    struct Trace {
        size_t errors;
        int infos, undo_steps, objects;
        std::vector<NqOBJ *> selection;
        NqOBJ *interactor;
        bool operator==(const Trace &o) const
        {
            return errors == o.errors && infos == o.infos && undo_steps == o.undo_steps && objects == o.objects &&
                   selection == o.selection && interactor == o.interactor;
        }
    };
    Trace trace() const
    {
        Trace t{};
        t.errors = errors().size();
        t.infos = NqInfoMessageCount(info);
        t.undo_steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        t.objects = NqObjectLayerCount(prims) + NqObjectLayerCount(curlayer);
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        for (int i = 0; i < NqSelectListCount(list); i++) t.selection.push_back(NqSelectListGet(list, i));
        t.interactor = NqHostLayerInteractor(curlayer);
        return t;
    }

    // A fresh scene with two selected objects of the case's class, and the bar shown for them.
    NqOBJ *show(const ClickedBar &c)
    {
        new_scene();
        for (int i = 0; i < 2; i++) {
            NqOBJ *o = c.make ? c.make(i) : (NqOBJ *)NqObjectCreate(c.object_class, NqTAG_END);
            EXPECT_NE(o, nullptr);
            if (!o) return nullptr;
            NqSendMsgA(prims, NqOLAYM_INSERT, o);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        }
        if (NqSelGadShow(selgad) < 1) return nullptr;
        for (int i = 0; NqOBJ *bar = NqSelGadBar(selgad, i); i++)
            if (NqObjectIsOfKind(bar, c.bar_class)) {
                NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
                return bar;
            }
        return nullptr;
    }

    // The buttons of a bar in packing order, nested packers included.
    static void buttons_in(NqOBJ *packer, std::vector<NqOBJ *> &out)
    {
        for (NqOBJ *w : packer_slaves(packer)) {
            if (!w) continue;
            if (NqObjectIsOfKind(w, NqCLID_PACKER))
                buttons_in(w, out);
            else if (NqObjectIsOfKind(w, NqCLID_BUTTON))
                out.push_back(w);
        }
    }
    static std::vector<NqOBJ *> buttons_of(NqOBJ *bar)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
        std::vector<NqOBJ *> out;
        if (packer) buttons_in(packer, out);
        return out;
    }
};

TEST_F(EveryButton, AnEnabledButtonChangesTheSceneOrSaysWhyNot)
{
    for (const ClickedBar &c : clicked_bars) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.register_bar(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object_class), W(c.bar_class),
                        NqTAG_END);
        NqOBJ *bar = show(c);
        ASSERT_NE(bar, nullptr);
        const size_t count = buttons_of(bar).size();
        EXPECT_GT(count, 0u);
        int clicked = 0;
        for (size_t i = 0; i < count; i++) {
            bar = show(c); // each button on a fresh scene
            ASSERT_NE(bar, nullptr);
            const std::vector<NqOBJ *> buttons = buttons_of(bar);
            ASSERT_EQ(buttons.size(), count);
            NqOBJ *b = buttons[i];
            if (geti(b, NqGA_Disabled)) continue;
            const std::string label = text_of(b);
            const Trace before = trace();
            NqHostClickGadget(b, 0);
            if (listed_silent(c.name, label))
                EXPECT_TRUE(trace() == before) << "\"" << label << "\" now acts or reports: take it off the list";
            else
                EXPECT_FALSE(trace() == before)
                    << "button " << i << " \"" << label << "\" did nothing and said nothing";
            clicked++;
        }
        EXPECT_GT(clicked, 0);
    }
}

} // namespace
