// The headless interactor driver: view pixels land on the construction plane through the view
// camera and the interactor's mapping (with the view's grid), an interactor started directly or
// through the macro recorder gets the clicks and the scene's material layer, and its status
// texts are read back.
#include "nqiatest.h"

#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqgrid.h"

namespace {

using namespace iatest;

// SetUp registers both ids for every test on the fixture, and the timer test below takes 3287, so
// a further test class needs a number that none of them uses.
enum : NqCLID { CLID_STATUS2P = 3285, CLID_CUSTOMNP = 3286 };

// An n-point interactor that draws in a plane of its own through (0, 0, 2), whatever the view's
// construction plane.
NqVECTOR custom_normal = {0, 0, 1};
// Stands in for an interactor that chooses its own drawing plane. It fills the plane into the
// mapping request and leaves the mapping to the superclass, so the driver's ray ends on z = 2 when
// the normal is (0, 0, 1). With the normal (1, 0, 0) the front view looks along the plane and no
// point results.
void *custom_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqIAM_MAP2DTO3D && p3) {
        NqVCAMMSG *m = (NqVCAMMSG *)p3;
        m->base = NqVECTOR{0, 0, 2};
        m->normal = custom_normal;
        m->viewmodelprojection = NqVC_TOCUSTOMPLANE;
    }
    // The superclass runs after the request has been changed, since it reads the plane from the
    // same message. Other methods pass through untouched.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A two-point interactor that tells its state as interactors do.
void *status_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Both texts are sent before the superclass acts. A second click therefore logs "Next point"
    // first, and the accept that the superclass raises while handling that click logs "Ready"
    // after it.
    if (method == NqIAM_ACCEPT) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Ready");
    if (method == NqIAM_ENTER) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Next point");
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Gives each test a driver without a camera of the caller's, so pixels go through the driver's
// default top view.
class DriverTest : public IaTest {
  protected:
    NqIADRIVER *driver = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        // The camera class comes before the driver, whose own camera is a default one of that
        // class.
        ASSERT_TRUE(NqRegisterVCamClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_IA2P, CLID_STATUS2P, status_dispatch, 0, NqRCA_Name, "status2p", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, CLID_CUSTOMNP, custom_dispatch, 0, NqRCA_Name, "customnp", NqTAG_END));
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        // The driver works on the layers of the base fixture, so it goes before they are torn
        // down.
        NqIaDriverDelete(driver);
        IaTest::TearDown();
    }
};

// Checks the mapping by a round trip: the driver turns a pixel into a point, and the camera must
// project that point back onto the same pixel.
TEST_F(DriverTest, PixelsLandOnThePlaneTheCameraShowsThem)
{
    // Floating-point attributes are passed by address and integers as words, hence the variable.
    NqFLOAT scale = 8;
    NqOBJ *persp = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Projection, NqIntToWord(NqVCP_PERSPECTIVE), NqVCA_Scale,
                                           &scale, NqTAG_END);
    NqIADRIVER *through_persp = NqIaDriverCreate(current, prims, persp);
    struct Case {
        NqIADRIVER *d;
        NqOBJ *cam;
        int x, y;
    } cases[] = {{driver, nullptr, 320, 240},
                 {driver, nullptr, 384, 240},
                 {driver, nullptr, 10, 470},
                 {through_persp, persp, 320, 240},
                 {through_persp, persp, 400, 100}};
    for (const Case &c : cases) {
        NqVECTOR p;
        ASSERT_TRUE(NqIaDriverMapPoint(c.d, c.x, c.y, &p));
        EXPECT_NEAR(p.s, 0, 1e-9) << c.x << "," << c.y; // on the ground plane of a top view
        NqVECTOR pix;
        // The message is zeroed first, then given one input point and the place for its
        // projection.
        NqVCAMMSG msg = {};
        msg.p3d = &p;
        msg.to3d = &pix;
        msg.count = 1;
        NqOBJ *cam = c.cam;
        if (!cam) {
            // the driver's own camera is a default one: a twin projects alike
            cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        }
        EXPECT_TRUE(NqWordToInt(NqSendMsgA3(cam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg)));
        EXPECT_NEAR(pix.r, c.x, 1e-6);
        EXPECT_NEAR(pix.s, c.y, 1e-6);
        // Only the twin made in this pass is deleted; the perspective camera serves two cases and
        // lives until the loop is over.
        if (!c.cam) NqObjectDelete(cam);
    }
    NqVECTOR one;
    NqIaDriverMapPoint(driver, 384, 176, &one); // 64 pixels a unit: right and up (towards -z)
    EXPECT_NEAR(one.r, 1, 1e-12);
    EXPECT_NEAR(one.t, -1, 1e-12);
    NqIaDriverDelete(through_persp);
    NqObjectDelete(persp);
}

TEST_F(DriverTest, StartedDirectlyOrThroughTheRecorderItTakesTheClicks)
{
    for (int through_macros : {0, 1}) {
        SCOPED_TRACE(through_macros);
        // The count is taken anew in each pass because the recorder keeps its entries. The flag
        // doubles as the expected increase: 0 for a direct start, 1 through the recorder.
        const int recorded = NqMacroRecorderCount(macros());
        NqOBJ *ia = NqIaDriverStart(driver, CLID_STATUS2P, through_macros);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqHostLayerInteractor(current), ia);
        EXPECT_EQ(NqMacroRecorderCount(macros()), recorded + through_macros);
        NqOBJ *target = nullptr;
        NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
        EXPECT_EQ(target, prims);
        // In the second pass the earlier interactor has already said "Ready", so this also shows
        // that the status belongs to the interactor now running.
        EXPECT_EQ(NqIaDriverStatus(driver), nullptr);
        NqIaDriverClick(driver, 320, 240);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Next point");
        // A move places the second point without entering it: the count stays 1 while p[1].r
        // becomes (448 - 320) / 64 = 2.
        NqIaDriverMove(driver, 448, 240);
        EXPECT_EQ(get_int(ia, NqIA2PA_Count), 1);
        NqVECTOR *p = nullptr;
        NqGetAttrs(ia, NqIA2PA_Points, &p, NqTAG_END);
        EXPECT_NEAR(p[1].r, 2, 1e-12); // the pointer's point follows the move
        // Undo takes back the one entered point, so two full clicks are needed again to complete
        // the interactor.
        NqIaDriverSend(driver, NqIAM_UNDO);
        EXPECT_EQ(get_int(ia, NqIA2PA_Count), 0);
        NqIaDriverClick(driver, 320, 240);
        NqIaDriverClick(driver, 448, 240);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Ready"); // the second click accepted
        EXPECT_STREQ(NqIaStatusText(ia, NqIaStatusCount(ia) - 2), "Next point");
    }
}

// Covers a missing layer, a class id of 0 and a driver on which nothing was started; each answers
// null.
TEST_F(DriverTest, WithoutAnInteractorNothingIsSent)
{
    EXPECT_EQ(NqIaDriverCreate(nullptr, prims, nullptr), nullptr);
    EXPECT_EQ(NqIaDriverClick(driver, 1, 1), nullptr);
    EXPECT_EQ(NqIaDriverAccept(driver, nullptr), nullptr);
    EXPECT_EQ(NqIaDriverSend(driver, NqIAM_CANCEL), nullptr);
    EXPECT_EQ(NqIaDriverTimer(driver), nullptr);
    EXPECT_EQ(NqIaDriverStart(driver, 0, 0), nullptr);
    EXPECT_EQ(NqIaDriverStatus(driver), nullptr);
}

// The front view the building interactors are tested in: x right, y up, looking along -z.
class FrontDriverTest : public DriverTest {
  protected:
    NqOBJ *front_cam = nullptr;
    NqIADRIVER *front = nullptr;
    void SetUp() override
    {
        DriverTest::SetUp();
        // The origin is followed by the x, y and z axes. With y up the screen, pixel (384, 176)
        // lands on (1, 1, 0), where the top view gives (1, 0, -1).
        const NqCOORDSYS view = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        front_cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &view, NqTAG_END);
        front = NqIaDriverCreate(current, prims, front_cam);
        ASSERT_TRUE(front_cam && front);
    }
    void TearDown() override
    {
        // The driver goes before the camera it was given, and both before the base fixture's
        // objects.
        NqIaDriverDelete(front);
        NqObjectDelete(front_cam);
        DriverTest::TearDown();
    }
    // Without points it returns -99 in each coordinate, which no case expects as a real place, so
    // a missing point fails the comparison.
    static NqVECTOR last_point(NqOBJ *ia)
    {
        NqVECTOR *p = nullptr;
        NqINT n = 0;
        NqGetAttrs(ia, NqIANPA_Points, &p, NqIANPA_PointCount, &n, NqTAG_END);
        return n > 0 ? p[n - 1] : NqVECTOR{-99, -99, -99};
    }
};

TEST_F(FrontDriverTest, ClicksGoThroughTheInteractorsMappingAndTheViewsGrid)
{
    NqFLOAT half = 0.5;
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqGRIDA_NormalSpacing, &half, NqTAG_END);
    ASSERT_NE(grid, nullptr);
    // Pixel (340, 200) is (20/64, 40/64) = (0.3125, 0.625) units from the origin; with a spacing
    // of 0.5 both coordinates snap to 0.5. A place of -99 marks a case whose pixel maps to
    // nothing.
    struct Case {
        const char *what;
        NqCLID clid;
        NqVECTOR normal; // of the custom interactor's plane
        bool with_grid;
        int x, y;
        NqVECTOR at;
    } cases[] = {
        {"on the view's plane", NqCLID_IANP, {}, false, 384, 176, {1, 1, 0}},
        {"between grid nodes", NqCLID_IANP, {}, false, 340, 200, {20 / 64.0, 40 / 64.0, 0}},
        {"snapped to the grid", NqCLID_IANP, {}, true, 340, 200, {0.5, 0.5, 0}},
        {"an interactor's own plane", CLID_CUSTOMNP, {0, 0, 1}, false, 384, 176, {1, 1, 2}},
        {"an interactor's own plane, seen edge on", CLID_CUSTOMNP, {1, 0, 0}, false, 384, 176, {-99, -99, -99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The dispatcher reads this global at each mapping, so it is set before the interactor
        // starts. The plain n-point cases ignore it.
        custom_normal = c.normal;
        NqIaDriverSetGrid(front, c.with_grid ? grid : nullptr);
        NqOBJ *ia = NqIaDriverStart(front, c.clid, 0);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqIaDriverCamera(front), front_cam);
        NqVECTOR mapped = {-99, -99, -99};
        const bool maps = c.at.r != -99;
        // Mapping alone enters nothing: after this call and one click the point count is 1, not 2.
        EXPECT_EQ(NqIaDriverMapPoint(front, c.x, c.y, &mapped), maps ? 1 : 0);
        EXPECT_EQ(NqIaDriverClick(front, c.x, c.y) != nullptr, maps); // a miss sends nothing
        EXPECT_EQ(get_int(ia, NqIANPA_PointCount), maps ? 1 : 0);
        if (maps) {
            const NqVECTOR p = last_point(ia);
            EXPECT_NEAR(p.r, c.at.r, 1e-12);
            EXPECT_NEAR(p.s, c.at.s, 1e-12);
            EXPECT_NEAR(p.t, c.at.t, 1e-12);
            EXPECT_NEAR(mapped.r, p.r, 1e-12);
            EXPECT_NEAR(mapped.s, p.s, 1e-12);
            EXPECT_NEAR(mapped.t, p.t, 1e-12);
        }
    }
    // The grid is taken off the driver before it is deleted, as the driver outlives it until
    // TearDown.
    NqIaDriverSetGrid(front, nullptr);
    NqObjectDelete(grid);
}

TEST_F(FrontDriverTest, ASnappingClickEntersTheScenePointNearIt)
{
    // A level placed at (1, 1, 0): pixel (384, 176) lies on it, pixel (390, 176) 6/64 units beside it.
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    const NqVECTOR at = {1, 1, 0};
    NqSetAttrs(level, NqPRIMA_Position, &at, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level);
    NqOBJ *ia = NqIaDriverStart(front, NqCLID_IANP, 0);
    ASSERT_NE(ia, nullptr);
    // The pixel maps to x = 70/64, about 1.094, and the snap pulls it to the level's 1.
    NqIaDriverSnapClick(front, 390, 176);
    EXPECT_NEAR(last_point(ia).r, 1, 1e-12);
    NqIaDriverClick(front, 390, 176); // a plain click does not snap
    EXPECT_NEAR(last_point(ia).r, 1 + 6 / 64.0, 1e-12);
    NqIaDriverSnapClick(front, 404, 176); // 20/64 units away: too far
    EXPECT_NEAR(last_point(ia).r, 1 + 20 / 64.0, 1e-12);
    // Snapped or not, each of the three clicks enters one point.
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 3);
}

TEST_F(DriverTest, AnAttachedInteractorGetsTheScenesMaterialLayerUnlessItHasOne)
{
    NqOBJ *materials = nullptr;
    NqGetAttrs(current, NqLAYA_Materials, &materials, NqTAG_END);
    ASSERT_NE(materials, nullptr);
    // Starting already attaches the material layer; no separate attach call comes before the first
    // check.
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IANP, 0);
    NqOBJ *got = nullptr;
    NqGetAttrs(ia, NqIAA_MaterialLayer, &got, NqTAG_END);
    EXPECT_EQ(got, materials);
    // Any layer other than the scene's material layer would do here; the primitive layer is at
    // hand.
    NqSetAttrs(ia, NqIAA_MaterialLayer, prims, NqTAG_END); // one of its own stays
    NqIaDriverAttach(driver);
    NqGetAttrs(ia, NqIAA_MaterialLayer, &got, NqTAG_END);
    EXPECT_EQ(got, prims);
    // Clearing the attribute makes the interactor count as having none, so the next attach fills
    // it again.
    NqSetAttrs(ia, NqIAA_MaterialLayer, NULL, NqTAG_END);
    NqIaDriverAttach(driver);
    NqGetAttrs(ia, NqIAA_MaterialLayer, &got, NqTAG_END);
    EXPECT_EQ(got, materials);
}

// The control gadget's accept and cancel buttons end its interactor: accept as one undo step.
TEST_F(IaDriverTest, TheControlGadgetAcceptsOrCancelsItsInteractor)
{
    NqOBJ *win = window(200, 40);
    const struct {
        int method, state;
    } cases[] = {{NqIACONTROLGADM_ACCEPT, NqIASTATE_ACCEPTED}, {NqIACONTROLGADM_CANCEL, NqIASTATE_CANCELLED}};
    for (const auto &c : cases) {
        // Each pass needs a fresh interactor, since accept and cancel both end the one they reach.
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IA2P, 0);
        ASSERT_NE(ia, nullptr);
        NqOBJ *g =
            (NqOBJ *)NqObjectCreate(NqCLID_IACONTROLGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqSendMsgA3(g, c.method, NULL, NULL, NULL);
        EXPECT_EQ(NqIaState(ia), c.state) << c.method;
        NqObjectDelete(g);
    }
    NqOBJ *lone = (NqOBJ *)NqObjectCreate(NqCLID_IACONTROLGADGET, NqWGA_Parent, win, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(lone, NqIACONTROLGADM_ACCEPT, NULL, NULL, NULL), nullptr) << "no interactor, nothing";
    NqObjectDelete(lone);
    NqObjectDelete(win);
}

// The view's timer ticks reach the running interactor, without a point; the base takes them.
TEST_F(DriverTest, TimerTicksReachTheInteractor)
{
    // Static, because a lambda that captures nothing can still reach it, and only such a lambda
    // converts to the plain function pointer the class needs. It is cleared since it would keep
    // its ticks if the test ran again in the same process.
    static std::vector<void *> ticks;
    ticks.clear();
    constexpr NqCLID CLID_TICKS = 3287;
    auto dispatch = [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
        if (method == NqIAM_TIMER) ticks.push_back(p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    };
    ASSERT_TRUE(NqClassCreate(NqCLID_INTACT, CLID_TICKS, +dispatch, 0, NqRCA_Name, "ticks", NqTAG_END));
    ASSERT_NE(NqIaDriverStart(driver, CLID_TICKS, 0), nullptr);
    EXPECT_EQ(NqIaDriverTimer(driver), NqIntToWord(1)) << "the base takes a tick";
    EXPECT_EQ(NqIaDriverTimer(driver), NqIntToWord(1));
    // Both ticks arrived, each with a null third argument, the place where a point would be
    // passed.
    EXPECT_EQ(ticks, (std::vector<void *>{nullptr, nullptr}));
}

} // namespace
