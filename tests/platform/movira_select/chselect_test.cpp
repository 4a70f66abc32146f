// The selector interactor: registered on the host's interactor base, highlighting what the
// callback keeps, snapping the pointer to objects, surfaces and frames of a scene seen through
// a view, and answering the view's size factor.
#include <gtest/gtest.h>

#include <math.h>

#include "movira_select/chselect.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "support/host_classes.h"

namespace {

using namespace chrono;

typedef HostClassesFixture ChSelectorTest;

TEST_F(ChSelectorTest, RegistersOnTheInteractorBaseAndHighlightsThroughItsCallback)
{
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app)) << "again at once";
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_INTACT));
    ChSelector *sel = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);

    NqOBJ *outer = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(outer && inner);
    NqSendMsgA3(outer, NqLEVM_ADDTAIL, NULL, NULL, inner);
    ChSnapData snap;
    snap.object = inner;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), inner) << "without a callback: what was hit";
    snap.object = nullptr;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr);
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, NULL), nullptr) << "no snap: nothing";

    // A callback that keeps only levels finds the object itself; one for another class finds none.
    sel->hilight = [](ChSnapData *s, ChSelector *me) {
        stubCallbackHilight_Selectables(s, me);
        return stubCallbackHilight_Class(s, me, NqCLID_LEVEL);
    };
    snap.object = inner;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), inner);
    sel->hilight = [](ChSnapData *s, ChSelector *me) {
        stubCallbackHilight_Selectables(s, me);
        return stubCallbackHilight_Class(s, me, 2008);
    };
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr);
    EXPECT_EQ(sel->highlighted, nullptr);
    NqObjectDelete(ia);
    NqObjectDelete(outer);
}

// A copy of the interactor has a selector of its own, configured as the original's: deleting
// one leaves the other's selector whole.
TEST_F(ChSelectorTest, ACopyHasASelectorOfItsOwn)
{
    ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    ChSelector *sel = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);
    sel->hilight = [](ChSnapData *, ChSelector *me) {
        me->highlighted = nullptr;
        return 0;
    };
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(ia, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    ChSelector *copied = nullptr;
    NqGetAttrs(copy, ChSELA_Selector, &copied, NqTAG_END);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, sel);
    EXPECT_EQ(copied->hilight, sel->hilight);
    NqObjectDelete(copy);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ChSnapData snap;
    snap.object = level;
    EXPECT_EQ(NqSendMsgA3(ia, ChSELM_HILIGHT, NULL, NULL, &snap), nullptr) << "the original's callback still";
    NqObjectDelete(level);
    NqObjectDelete(ia);
}

// A scene level with a unit cube (0..1 on every axis) seen from above through a top view 10
// units wide: the pointer's points lie on the view's plane y = 0.
class ChSnapTest : public HostClassesFixture {
  protected:
    NqOBJ *scene = nullptr, *cube = nullptr, *camera = nullptr, *ia = nullptr;
    ChSelector *sel = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        ia = (NqOBJ *)NqObjectCreate(ChCLID_SELECTOR, NqTAG_END);
        ASSERT_TRUE(scene && cube && camera && ia);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, cube);
        NqGetAttrs(ia, ChSELA_Selector, &sel, NqTAG_END);
        ASSERT_NE(sel, nullptr);
    }
    void TearDown() override
    {
        for (NqOBJ *o : {ia, camera, scene})
            if (o) NqObjectDelete(o);
        HostClassesFixture::TearDown();
    }
    int snap(double x, double z, NqOBJ *root = nullptr)
    {
        const NqVECTOR at = {x, 0, z};
        return sel->ComputeSnap(root ? root : scene, camera, &at);
    }
    // A level at `at` in the scene.
    NqOBJ *level_at(NqVECTOR at, NqOBJ *into = nullptr)
    {
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(into ? into : scene, NqLEVM_ADDTAIL, NULL, NULL, l);
        NqSetAttrs(l, NqPRIMA_Position, &at, NqTAG_END);
        return l;
    }
};

void expect_near(const NqVECTOR &v, double x, double y, double z, const char *what)
{
    EXPECT_NEAR(v.r, x, 1e-9) << what;
    EXPECT_NEAR(v.s, y, 1e-9) << what;
    EXPECT_NEAR(v.t, z, 1e-9) << what;
}

TEST_F(ChSnapTest, ASurfaceSnapGivesTheHitPointAndTheFaceNormal)
{
    sel->snapmode = ChSNAP_OBJECTS | ChSNAP_SURFACES;
    ASSERT_EQ(snap(0.25, 0.75), 1);
    const ChSnapData &d = *sel->SnapData();
    EXPECT_EQ(d.kind, ChSNAP_SURFACES);
    EXPECT_EQ(d.object, cube);
    expect_near(d.point, 0.25, 1, 0.75, "on the top face, seen from above");
    expect_near(d.axis[2], 0, 1, 0, "the face's normal, towards the view");
    EXPECT_NEAR(PMul(&d.axis[0], &d.axis[2]), 0, 1e-12);
    NqVECTOR z;
    VCross(&z, &d.axis[0], &d.axis[1]);
    expect_near(z, d.axis[2].r, d.axis[2].s, d.axis[2].t, "right-handed");
    EXPECT_EQ(sel->Snap()->object, cube) << "the pick names the object too";

    // Beside the cube: nothing, and the pointer's own point.
    EXPECT_EQ(snap(3, 3), 0);
    EXPECT_EQ(sel->SnapData()->object, nullptr);
    EXPECT_EQ(sel->SnapData()->kind, 0);
    expect_near(sel->SnapData()->point, 3, 0, 3, "the pointer");
    EXPECT_EQ(sel->Snap()->hit, 0);

    // Objects only: the hit point with the object's own axes.
    sel->snapmode = ChSNAP_OBJECTS;
    ASSERT_EQ(snap(0.5, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->kind, ChSNAP_OBJECTS);
    expect_near(sel->SnapData()->axis[0], 1, 0, 0, "the cube's axes");
    expect_near(sel->SnapData()->point, 0.5, 1, 0.5, "the hit");

    // The view's horizontal as first axis when asked.
    sel->snapmode = ChSNAP_SURFACES;
    sel->view_aligned_axes = true;
    ASSERT_EQ(snap(0.5, 0.5), 1);
    expect_near(sel->SnapData()->axis[0], 1, 0, 0, "the view's horizontal");

    // The pointer mode alone: the point with the view's axes, and no object met.
    sel->snapmode = ChSNAP_POINTER;
    EXPECT_EQ(snap(0.5, 0.5), 0);
    EXPECT_EQ(sel->SnapData()->kind, ChSNAP_POINTER);
    EXPECT_EQ(sel->SnapData()->object, nullptr);
    expect_near(sel->SnapData()->axis[2], 0, 1, 0, "the view's normal");

    sel->snapmode = 0;
    EXPECT_EQ(snap(0.5, 0.5), 0) << "no mode: no snap (the element picking finds no solid shape)";
}

// The class list snaps a hit as its nearest enclosing object of a listed class; the object list
// keeps objects (with what they hold) from snapping, and the ray goes on to what lies behind.
TEST_F(ChSnapTest, TheListsChooseWhatAHitSnapsAs)
{
    NqOBJ *body = level_at({0, 0, 0});
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_TRUE(body && inner);
    NqSendMsgA3(body, NqLEVM_ADDTAIL, NULL, NULL, inner);
    NqVECTOR hi[4] = {{0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {0, 2, 1}};
    for (int i = 0; i < 4; i++) NqSetAttrs(inner, NqCUBEA_P0 + i, &hi[i], NqTAG_END);

    sel->snapmode = ChSNAP_SURFACES;
    sel->class_filter = {(int32_t)NqCLID_LEVEL};
    ASSERT_EQ(snap(0.5, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->object, body) << "the cube above, inside the level, snaps as the level";
    expect_near(sel->SnapData()->point, 0.5, 3, 0.5, "on the higher cube");

    sel->class_filter.clear();
    ASSERT_EQ(snap(0.5, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->object, inner);
    sel->object_filter = {body};
    ASSERT_EQ(snap(0.5, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->object, cube) << "past the excluded level to the cube below";
    expect_near(sel->SnapData()->point, 0.5, 1, 0.5, "on the lower cube");
    sel->object_filter = {body, cube};
    EXPECT_EQ(snap(0.5, 0.5), 0);
    sel->object_filter.clear();
    sel->class_filter = {2008};
    EXPECT_EQ(snap(0.5, 0.5), 0) << "no object of the class";
}

TEST_F(ChSnapTest, AFrameNearThePointerWinsOverTheSurface)
{
    NqOBJ *marker = level_at({0.5, 1, 0.5});
    ASSERT_NE(marker, nullptr);
    sel->snapmode = ChSNAP_OBJECTS | ChSNAP_SURFACES | ChSNAP_FRAMES;
    // 64 pixels a unit: 0.05 is 3.2 pixels off, 0.3 almost 20.
    ASSERT_EQ(snap(0.55, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->kind, ChSNAP_FRAMES);
    EXPECT_EQ(sel->SnapData()->object, marker);
    expect_near(sel->SnapData()->point, 0.5, 1, 0.5, "the frame's origin");
    expect_near(sel->SnapData()->axis[1], 0, 1, 0, "the frame's axes");
    ASSERT_EQ(snap(0.8, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->kind, ChSNAP_SURFACES) << "too far from the frame";
    sel->class_filter = {(int32_t)NqCLID_CUBE};
    ASSERT_EQ(snap(0.55, 0.5), 1);
    EXPECT_EQ(sel->SnapData()->kind, ChSNAP_SURFACES) << "frames are those of the listed classes";
}

// The hit geometry is kept between snaps; forgetting it lets the next snap see a change.
TEST_F(ChSnapTest, TheSceneIsSeenAfreshOnceForgotten)
{
    sel->snapmode = ChSNAP_SURFACES;
    EXPECT_EQ(snap(3.5, 3.5), 0);
    NqOBJ *more = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(more, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, more);
    NqVECTOR at = {3, 0, 3};
    NqSetAttrs(more, NqPRIMA_Position, &at, NqTAG_END);
    sel->ForgetScene();
    ASSERT_EQ(snap(3.5, 3.5), 1);
    EXPECT_EQ(sel->SnapData()->object, more);

    // A removed object is no longer found, nor snapped once the scene is seen afresh.
    EXPECT_TRUE(sel->CheckObjectStillExists(scene, more));
    EXPECT_TRUE(sel->CheckObjectStillExists(scene, scene));
    NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, more);
    EXPECT_FALSE(sel->CheckObjectStillExists(scene, more));
    EXPECT_FALSE(sel->CheckObjectStillExists(scene, nullptr));
    EXPECT_EQ(snap(3.5, 3.5), 0) << "a deleted object is never snapped";
    sel->ForgetScene();
    EXPECT_EQ(snap(3.5, 3.5), 0);
    EXPECT_EQ(snap(0.5, 0.5), 1);
}

// A change made elsewhere (no interactor told of it) is seen by the next snap: a moved object
// where it went, an added one, a deleted one never again.
TEST_F(ChSnapTest, AChangeMadeElsewhereIsSeenByTheNextSnap)
{
    sel->snapmode = ChSNAP_SURFACES;
    ASSERT_EQ(snap(0.5, 0.5), 1);
    NqVECTOR at = {3, 0, 3};
    NqSetAttrs(cube, NqPRIMA_Position, &at, NqTAG_END);
    EXPECT_EQ(snap(0.5, 0.5), 0) << "not where it was";
    ASSERT_EQ(snap(3.5, 3.5), 1) << "where it went";
    EXPECT_EQ(sel->SnapData()->object, cube);
    NqOBJ *more = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(more, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, more);
    ASSERT_EQ(snap(0.5, 0.5), 1) << "an object added";
    EXPECT_EQ(sel->SnapData()->object, more);
    NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, more);
    EXPECT_EQ(snap(0.5, 0.5), 0) << "an object deleted";
    EXPECT_EQ(sel->SnapData()->object, nullptr);
    // A root deleted: its world goes with it, and a snap in another root is its own.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *inside = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_TRUE(other && inside);
    NqSendMsgA3(other, NqLEVM_ADDTAIL, NULL, NULL, inside);
    ASSERT_EQ(snap(0.5, 0.5, other), 1);
    EXPECT_EQ(sel->SnapData()->object, inside);
    NqObjectDelete(other);
    EXPECT_EQ(snap(0.5, 0.5), 0);
    ASSERT_EQ(snap(3.5, 3.5), 1);
    EXPECT_EQ(sel->SnapData()->object, cube);
}

// Method 2233000 answers the scene size of a tenth of a view pixel: it doubles when the view
// shows twice as much. 2233001 is the highlight.
TEST_F(ChSnapTest, TheSizeFactorFollowsTheZoom)
{
    double factor = 1.0;
    EXPECT_TRUE(NqSendMsgA3(ia, 2233000, NULL, NULL, &factor));
    EXPECT_EQ(factor, 1.0) << "no view: as preset";
    EXPECT_FALSE(NqSendMsgA3(ia, 2233000, NULL, NULL, NULL));
    NqSetAttrs(ia, NqIAA_VCam, camera, NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(ia, 2233000, NULL, NULL, &factor));
    EXPECT_DOUBLE_EQ(factor, NqVCAM_DEFAULTSCALE / NqVCAM_DEFAULTWIDTH / 10);
    const double near_factor = factor;
    double wide = 2 * NqVCAM_DEFAULTSCALE;
    NqSetAttrs(camera, NqVCA_Scale, &wide, NqTAG_END);
    factor = 1.0;
    NqSendMsgA3(ia, 2233000, NULL, NULL, &factor);
    EXPECT_DOUBLE_EQ(factor, 2 * near_factor);

    ChSnapData hit;
    hit.object = cube;
    EXPECT_EQ(NqSendMsgA3(ia, 2233001, NULL, NULL, &hit), cube);
}

// The interactor snaps on every move in its target layer and keeps the snapped point between
// moves: over empty space the pointer's point, or, with 2233506, the last snap.
TEST_F(ChSnapTest, TheInteractorKeepsItsSnapBetweenMoves)
{
    NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(prims, nullptr);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, scene);
    scene = nullptr; // the layer holds it now
    NqSetAttrs(ia, NqIAA_Layer, prims, NqIAA_VCam, camera, NqTAG_END);
    sel->snapmode = ChSNAP_SURFACES;
    int highlights = 0;
    static int *counter;
    counter = &highlights;
    sel->hilight = [](ChSnapData *s, ChSelector *me) {
        (*counter)++;
        return stubCallbackHilight_Selectables(s, me);
    };
    auto move = [&](double x, double z) {
        NqVECTOR at = {x, 0, z};
        NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &at);
        NqVECTOR p = {-1, -1, -1};
        NqGetAttrs(ia, ChSELA_SnapPoint, &p, NqTAG_END);
        return p;
    };
    expect_near(move(0.5, 0.5), 0.5, 1, 0.5, "on the cube");
    EXPECT_EQ(sel->SnapData()->object, cube);
    EXPECT_EQ(sel->highlighted, cube);
    EXPECT_EQ(highlights, 1);
    expect_near(move(4, 4), 4, 0, 4, "the pointer over empty space");
    EXPECT_EQ(highlights, 1) << "nothing to highlight";
    NqSetAttrs(ia, ChSELA_KeepSnap, nqw(1), NqTAG_END);
    expect_near(move(0.5, 0.25), 0.5, 1, 0.25, "on the cube again");
    expect_near(move(4, 4), 0.5, 1, 0.25, "kept over empty space");
    EXPECT_EQ(sel->SnapData()->object, cube);
    NqObjectDelete(ia);
    ia = nullptr;
    NqObjectDelete(prims);
    NqAppSetMacros(app, NULL);
}

} // namespace
