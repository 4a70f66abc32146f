// The selector interactor's selector on real shape objects, as the solid tools use it: the pick
// words choose objects, edges, faces or shells, the snap names the element hit by its 1-based
// number in the shape's display records, the filters narrow the candidates, and a removed
// object is no longer found.
#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>

#include <math.h>

#include "movira_select/chselect.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeGad.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "support/host_classes.h"

namespace {

// Holds a level with one shape object, a 0.2 box centred on the origin, a 640 by 480 camera and
// the selector taken from a selector interactor. SetUp builds them in that order, and the tests
// then query the selector through snap_at or directly.
class QrxSelector : public HostClassesFixture {
  protected:
    NqOBJ *scene = nullptr, *shape = nullptr, *camera = nullptr, *selector_ia = nullptr;
    chrono::ChSelector *selector = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
        ASSERT_TRUE(QrxRegisterShapeWireClass(app));
        ASSERT_TRUE(QrxRegisterShapeGadClass(app));
        NqSetClassAttrs(QRX3CLID_SHAPE, NqPRIMCA_WireForObjClass, NqIntToWord(QRX3CLID_SHAPEGAD),
                        NqPRIMCA_WireForObjMth, NqIntToWord(QRX3SHAPEGADM_WIREFOROBJECT), NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        shape = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Width, nqw(640), NqVCA_Height, nqw(480), NqTAG_END);
        selector_ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
        ASSERT_TRUE(scene && shape && camera && selector_ia);
        double one = 1;
        NqSetAttrs(camera, NqVCA_Scale, &one, NqTAG_END);
        // The selector is read from the interactor and not deleted here, so it is used only while
        // selector_ia lives.
        NqGetAttrs(selector_ia, ChSELA_Selector, &selector, NqTAG_END);
        ASSERT_NE(selector, nullptr);
        QrxShape *r = nullptr;
        NqGetAttrs(shape, QRX3SHAPEA_Shape, &r, NqTAG_END);
        *r->shape = BRepPrimAPI_MakeBox(gp_Pnt(-0.1, -0.1, -0.1), 0.2, 0.2, 0.2).Shape();
        // The shape was assigned straight into the record, so its display records are rebuilt
        // here; the tests index their faces and edges.
        r->UpdateAll();
        record = r;
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, shape);
    }
    void TearDown() override
    {
        // The shape is left out because the scene it was added to holds it. The null check covers
        // a SetUp that stopped early.
        for (NqOBJ *o : {selector_ia, camera, scene})
            if (o) NqObjectDelete(o);
        HostClassesFixture::TearDown();
    }
    QrxShape *record = nullptr;
    // Sets both pick words, drops the highlight and earlier snaps so that calls do not affect each
    // other, and returns ComputeSnap's result: 1 on a hit and 0 on a miss in these tests.
    int snap_at(int32_t first, int32_t second, NqVECTOR at)
    {
        selector->pick[0] = first;
        selector->pick[1] = second;
        selector->hilight = nullptr;
        selector->ResetSnapList();
        return selector->ComputeSnap(scene, camera, &at);
    }
};

TEST_F(QrxSelector, ThePickWordsChooseWhatTheSnapNames)
{
    // Seen from above, the box covers x and z from -0.1 to 0.1.
    ASSERT_EQ(snap_at(1, chrono::ChPICK_FACES, {0.01, 0, 0.02}), 1);
    EXPECT_EQ(selector->Snap()->hit, 1);
    EXPECT_EQ(selector->Snap()->kind, chrono::ChPICK_FACES);
    EXPECT_EQ(selector->Snap()->object, shape);
    const double face = selector->Snap()->element;
    ASSERT_GE(face, 1);
    ASSERT_LE(face, 6);
    EXPECT_EQ(face, floor(face));
    // The face named holds the point: its mesh's y is constant (a face seen from above) or the
    // point lies in its projection.
    const QrxFaceMesh &mesh = *record->wireframes->faces[(size_t)face - 1];
    // The start values lie outside the box's range of -0.1 to 0.1, so the first point replaces
    // both. A mesh without points would keep 1 and -1 and fail the check below.
    double miny = 1, maxy = -1;
    for (const NqVECTOR &p : mesh.points) miny = fmin(miny, p.s), maxy = fmax(maxy, p.s);
    EXPECT_NEAR(miny, maxy, 1e-9) << "a face across the view";

    // The point lies on the box's outline at x = -0.1, and 0.07 from the nearest corner at z =
    // 0.1.
    ASSERT_EQ(snap_at(1, chrono::ChPICK_EDGES, {-0.1, 0, 0.03}), 1);
    EXPECT_EQ(selector->Snap()->kind, chrono::ChPICK_EDGES);
    const double edge = selector->Snap()->element;
    ASSERT_GE(edge, 1);
    const QrxEdgeWire &wire = *record->wireframes->edges[(size_t)edge - 1];
    for (const NqVECTOR &p : wire.points) EXPECT_NEAR(p.r, -0.1, 1e-9) << "an edge along x = -0.1";

    ASSERT_EQ(snap_at(1, chrono::ChPICK_SHELLS, {0, 0, 0}), 1);
    EXPECT_EQ(selector->Snap()->kind, chrono::ChPICK_SHELLS);
    ASSERT_EQ(snap_at(0, chrono::ChPICK_OBJECTS, {0, 0, 0}), 1);
    EXPECT_EQ(selector->Snap()->kind, chrono::ChPICK_OBJECTS);
    EXPECT_EQ(selector->Snap()->object, shape);

    EXPECT_EQ(snap_at(1, chrono::ChPICK_FACES, {0.5, 0, 0.5}), 0) << "beside the box";
    // After a miss the snap can still be read, and its hit count is 0.
    EXPECT_EQ(selector->Snap()->hit, 0);
    // The nearest outline is 0.1 away, though the same point picks a shell above.
    EXPECT_EQ(snap_at(1, chrono::ChPICK_EDGES, {0, 0, 0}), 0) << "no edge at the middle";
}

TEST_F(QrxSelector, FiltersNarrowTheCandidates)
{
    // This level is never added to the scene, so a filter holding only it shuts out the shape. It
    // also has to be deleted separately.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    selector->object_filter = {other};
    EXPECT_EQ(snap_at(1, chrono::ChPICK_FACES, {0, 0, 0}), 0);
    selector->object_filter = {shape};
    EXPECT_EQ(snap_at(1, chrono::ChPICK_FACES, {0, 0, 0}), 1);
    // Emptied so that the class filter alone decides; an empty filter excludes nothing.
    selector->object_filter.clear();
    selector->class_filter = {(int32_t)NqCLID_LEVEL + 100000};
    EXPECT_EQ(snap_at(1, chrono::ChPICK_FACES, {0, 0, 0}), 0);
    selector->class_filter = {(int32_t)QRX3CLID_SHAPE};
    EXPECT_EQ(snap_at(1, chrono::ChPICK_FACES, {0, 0, 0}), 1);
    NqObjectDelete(other);
}

TEST_F(QrxSelector, ARemovedObjectNoLongerExists)
{
    EXPECT_TRUE(selector->CheckObjectStillExists(scene, shape));
    // The extra reference keeps the shape alive once the scene lets go of it, so the check below
    // gets a valid pointer.
    NqSendMsgA3(shape, NqRM_REF, NULL, NULL, NULL);
    NqSendMsgA3(scene, NqLEVM_REMOVE, NULL, NULL, shape);
    EXPECT_FALSE(selector->CheckObjectStillExists(scene, shape));
    NqSendMsgA3(shape, NqRM_UNREF, NULL, NULL, NULL);
}

} // namespace
