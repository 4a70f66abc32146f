// The tube interactor driven through the headless driver at a top view (pixel (320, 240) is
// the origin, 64 pixels a unit, right +x, up -z): the joints the clicks make with the radius
// from the pointer or given first, the wheel, the mode, undo, accept into the scene as one undo
// step, and the radius history past its first block.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqgrid.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "../ctool_checks.h"

namespace {

struct Joint {
    NqVECTOR at; // absolute
    NqFLOAT radius;
    NqINT wfinvisible;
};

// The spheres of the first tube under `obj`, in path order.
bool find_joints(NqOBJ *obj, std::vector<Joint> *out, int depth = 0)
{
    if (!obj || depth > 8) return false;
    if (NqObjectIsOfKind(obj, NqCLID_TUBE)) {
        NqOBJ *s;
        for (intptr_t i = 0; (s = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
            Joint j = {};
            NqGetAttrs(s, NqSPHA_Center, &j.at, NqSPHA_Radius, &j.radius, NqPRIMA_WfInvisible, &j.wfinvisible,
                       NqTAG_END);
            NqSendMsgA3(s, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &j.at);
            out->push_back(j);
        }
        return true;
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return false;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (find_joints(child, out, depth + 1)) return true;
    return false;
}

std::vector<Joint> joints_in(NqOBJ *layer)
{
    std::vector<Joint> out;
    for (int i = 0; layer && i < NqObjectLayerCount(layer); i++)
        if (find_joints(NqObjectLayerGet(layer, i), &out)) break;
    return out;
}

#define EXPECT_AT(j, x, z)                                                                                             \
    do {                                                                                                               \
        EXPECT_NEAR((j).at.r, (x), 1e-9);                                                                              \
        EXPECT_NEAR((j).at.s, 0, 1e-9);                                                                                \
        EXPECT_NEAR((j).at.t, (z), 1e-9);                                                                              \
    } while (0)

class TubeTest : public ctooltest::CToolTest {
  protected:
    NqOBJ *ia = nullptr;
    const char *plugin() const override { return "nqanalytictools"; }
    NqCLID group() const override { return 1832; }

    void SetUp() override
    {
        CToolTest::SetUp();
        ia = NqIaDriverStart(driver, NqCLID_IATUBE, 1);
        ASSERT_NE(ia, nullptr);
    }

    // The pointer to / a click at the point (x, 0, z).
    void move(double x, double z) { NqIaDriverMove(driver, (int)lround(320 + 64 * x), (int)lround(240 + 64 * z)); }
    void click(double x, double z) { NqIaDriverClick(driver, (int)lround(320 + 64 * x), (int)lround(240 + 64 * z)); }

    NqOBJ *ilayer() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &l, NqTAG_END);
        return l;
    }
    NqFLOAT radius() const
    {
        NqFLOAT r = -1;
        NqGetAttrs(ia, NqIATUBEA_Radius, &r, NqTAG_END);
        return r;
    }
    void set_radius(NqFLOAT r) { NqSetAttrs(ia, NqIATUBEA_Radius, &r, NqTAG_END); }
    void wheel(int notches) { NqSendMsgA3(ia, NqIAM_WHEEL, NULL, NULL, NqIntToWord(notches)); }
};

// With the radius from the pointer the second click only fixes it; with a radius given before
// it every click is a joint. The accepted tube keeps each joint's radius and is one undo step of
// the target layer, its level's space at the first point.
TEST_F(TubeTest, TheRadiusComesFromThePointerOrIsGivenFirst)
{
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "radius given" : "radius from the pointer");
        NqIaDriverSend(driver, NqIAM_REINIT);
        click(0, 0);
        if (given) set_radius(0.5);
        move(1, 0);
        click(1, 0);
        move(2, 0);
        click(2, 0);
        move(2, 1);
        click(2, 1);
        const int steps_before = steps(prims);
        NqIaDriverAccept(driver, NULL);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Ready");
        EXPECT_EQ(steps(prims), steps_before + 1);
        const std::vector<Joint> j = joints_in(prims);
        const std::vector<double> xs = given ? std::vector<double>{0, 1, 2, 2} : std::vector<double>{0, 2, 2};
        const std::vector<double> zs = given ? std::vector<double>{0, 0, 0, 1} : std::vector<double>{0, 0, 1};
        ASSERT_EQ(j.size(), xs.size());
        for (size_t i = 0; i < j.size(); i++) {
            EXPECT_AT(j[i], xs[i], zs[i]);
            EXPECT_NEAR(j[i].radius, given ? 0.5 : 1.0, 1e-9);
        }
        NqOBJ *tube_level = NqObjectLayerGet(prims, NqObjectLayerCount(prims) - 1);
        NqVECTOR origin = {9, 9, 9};
        NqGetAttrs(tube_level, NqPRIMA_Position, &origin, NqTAG_END);
        EXPECT_NEAR(origin.r, 0, 1e-9);
        EXPECT_NEAR(origin.t, 0, 1e-9);
        EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_TRUE(joints_in(prims).empty());
    }
}

// Each wheel notch changes the radius by the grid spacing, 0.01 without a grid; the radius
// stops at its least value, 0.001. The radius change is announced to the interactor's
// dependents.
TEST_F(TubeTest, TheWheelStepsTheRadius)
{
    ASSERT_TRUE(NqRegisterGridClass(app));
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqTAG_END);
    NqFLOAT spacing = 0.25;
    NqSetAttrs(grid, NqGRIDA_NormalSpacing, &spacing, NqTAG_END);
    struct Case {
        NqOBJ *grid;
        int notches;
        NqFLOAT expected;
    } cases[] = {{nullptr, 3, 0.04}, {nullptr, -5, 0.001}, {grid, 2, 0.51}, {grid, -1, 0.001}};
    for (const Case &c : cases) {
        set_radius(0.01);
        NqIaDriverSetGrid(driver, c.grid);
        wheel(c.notches);
        EXPECT_NEAR(radius(), c.expected, 1e-12) << c.notches;
    }
    NqIaDriverSetGrid(driver, nullptr);
    move(1, 1); // the radius changed since: the first notch after a move shows the radius text
    wheel(1);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define radius for the tube");
    NqObjectDelete(grid);
}

// A mode change while the tube is shown changes its joint type at once; the spheres there keep
// their visibility, later ones are made visible.
TEST_F(TubeTest, AModeChangeWhileShownKeepsTheJointsVisibility)
{
    click(0, 0);
    move(1, 0);
    click(1, 0);
    move(2, 0);
    click(2, 0);
    NqSetAttrs(ia, NqIATUBEA_Mode, NqIntToWord(NqIATUBEMODE_ROUNDED), NqTAG_END);
    move(3, 0);
    std::vector<Joint> j = joints_in(ilayer());
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0].wfinvisible, 1);
    EXPECT_EQ(j[1].wfinvisible, 1);
    EXPECT_EQ(j[2].wfinvisible, 0); // the pending one, made after the change
    NqOBJ *tube = nullptr;
    for (int i = 0; i < NqObjectLayerCount(ilayer()) && !tube; i++) {
        NqOBJ *top = NqObjectLayerGet(ilayer(), i);
        NqOBJ *sys = (NqOBJ *)NqSendMsgA3(top, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        tube = sys ? (NqOBJ *)NqSendMsgA3(sys, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)) : nullptr;
    }
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(get_int(tube, NqTUBEA_JointType), 1);
}

// Undo takes back the last fixed joint: right after a click (no sphere pending) and after a move
// (the pending sphere stays last); a pending sphere then follows the pointer on. Right after
// the first click nothing is left.
TEST_F(TubeTest, UndoTakesBackTheLastFixedJoint)
{
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "after a move" : "right after a click");
        NqIaDriverSend(driver, NqIAM_REINIT);
        click(0, 0);
        NqIaDriverSend(driver, NqIAM_UNDO);
        EXPECT_TRUE(joints_in(ilayer()).empty());
        click(0, 0);
        move(1, 0);
        click(1, 0);
        move(2, 0);
        click(2, 0);
        move(3, 0);
        click(3, 0);
        if (moved) move(3, 1);
        NqIaDriverSend(driver, NqIAM_UNDO);
        std::vector<Joint> j = joints_in(ilayer());
        ASSERT_EQ(j.size(), 3u); // the two joints left and the pending sphere
        EXPECT_AT(j[0], 0, 0);
        EXPECT_AT(j[1], 2, 0);
        // The path goes on from the joint that is left.
        move(2, 2);
        click(2, 2);
        NqIaDriverAccept(driver, NULL);
        j = joints_in(prims);
        ASSERT_EQ(j.size(), 3u);
        EXPECT_AT(j[2], 2, 2);
        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    }
}

// Accept with fewer than three spheres made puts nothing into the scene and still says
// "Ready"; the pending sphere is never part of the result, and a move after accept touches
// nothing of it.
TEST_F(TubeTest, AcceptTakesOnlyFixedJoints)
{
    click(0, 0);
    move(1, 0);
    click(1, 0);
    move(2, 0); // two spheres: the first and the pending one
    NqIaDriverAccept(driver, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Ready");
    EXPECT_EQ(NqObjectLayerCount(prims), 0);

    NqIaDriverSend(driver, NqIAM_REINIT);
    click(0, 0);
    move(1, 0);
    click(1, 0);
    move(2, 0);
    click(2, 0);
    move(3, 0);
    click(3, 0);
    move(4, 0); // pending
    NqIaDriverAccept(driver, NULL);
    std::vector<Joint> j = joints_in(prims);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_AT(j[2], 3, 0);
    move(5, 0);
    j = joints_in(prims);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_AT(j[2], 3, 0);
}

// The radius history holds 200 entries first and grows by 100: after 205 points undo brings
// back the radius in force at each point.
TEST_F(TubeTest, TheRadiusHistoryGrowsPastItsFirstBlock)
{
    click(0, 0);
    set_radius(0.1);
    std::vector<NqFLOAT> in_force(1, 0.1);
    for (int i = 1; i < 205; i++) {
        move(i * 0.05, 0);
        click(i * 0.05, 0);
        in_force.push_back(radius());
        wheel(1);
    }
    for (int n = 204; n >= 198; n--) {
        NqIaDriverSend(driver, NqIAM_UNDO);
        EXPECT_NEAR(radius(), in_force[n - 1], 1e-12) << n;
    }
}

} // namespace

namespace {

// What a user could do to the tube before: the wheel down past nothing, a double click at the
// start, a second accept after the first, the target layer deleted before the accept. Each now
// leaves a sound tube or none, and a successful accept reports nothing.
TEST_F(TubeTest, TheTubeStaysSoundWhateverTheInput)
{
    // Five notches down from 0.01: the least radius, not a negative one.
    wheel(-5);
    for (const auto &p : {std::make_pair(0.0, 0.0), {1.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}}) {
        move(p.first, p.second);
        click(p.first, p.second);
    }
    NqIaDriverAccept(driver, NULL);
    std::vector<Joint> j = joints_in(prims);
    ASSERT_EQ(j.size(), 4u);
    for (const Joint &joint : j) EXPECT_EQ(joint.radius, 0.001);
    EXPECT_EQ(wtest::errors(), std::vector<std::string>()) << "the tube answers its update";

    // After the accept the interactor has ended: clicks and a second accept add nothing.
    for (double x : {3.0, 4.0, 5.0}) {
        move(x, 3);
        click(x, 3);
    }
    NqIaDriverAccept(driver, NULL);
    EXPECT_EQ(NqObjectLayerCount(prims), 1);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 4);

    // Started again: the new tube holds only the new points.
    NqIaDriverSend(driver, NqIAM_REINIT);
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    for (double x : {0.0, 1.0, 2.0, 3.0}) {
        move(x, 1);
        click(x, 1);
    }
    NqIaDriverAccept(driver, NULL);
    j = joints_in(prims);
    ASSERT_EQ(j.size(), 4u);
    for (size_t i = 0; i < j.size(); i++) EXPECT_AT(j[i], (double)i, 1);
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);

    // A new tube (its radius from the pointer): a double click at the start is no radius of
    // nothing, the radius comes from the next click.
    ia = NqIaDriverStart(driver, NqCLID_IATUBE, 1);
    ASSERT_NE(ia, nullptr);
    click(0, 2);
    click(0, 2);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    move(0.5, 2);
    click(0.5, 2);
    EXPECT_NEAR(radius(), 0.5, 1e-12);
    click(0, 2); // on the start again: no segment of no length
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 2);
    move(1, 2);
    click(1, 2);
    move(2, 2);
    click(2, 2);
    NqIaDriverAccept(driver, NULL);
    j = joints_in(prims);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_AT(j[0], 0, 2);
    EXPECT_AT(j[1], 1, 2);
    EXPECT_AT(j[2], 2, 2);
    for (const Joint &joint : j) EXPECT_NEAR(joint.radius, 0.5, 1e-12);

    // The target layer deleted under the interactor: the accept puts the tube nowhere.
    NqIaDriverSend(driver, NqIAM_REINIT);
    NqOBJ *gone = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(ia, NqIAA_Layer, gone, NqTAG_END);
    click(0, 0);
    move(1, 0);
    click(1, 0);
    for (double x : {2.0, 3.0}) {
        move(x, 0);
        click(x, 0);
    }
    NqObjectDelete(gone);
    NqIaDriverAccept(driver, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Ready");
    EXPECT_EQ(NqObjectLayerCount(prims), 1);
}

} // namespace
