// The mover: an inverse-kinematics drag pulls the clicked point of a body after the pointer
// while the joints stay closed, through temporary objects that go at the end; a fixed body's
// marker moves by itself; the interaction is one undo step, which cancel takes back; timer ticks
// replay the last pointer move; learned motors keep their angle in degrees.
#include <math.h>

#include <algorithm>
#include <vector>

#include "movira_select/chselect.h"
#include "plugins/objects/movira/CHRmover.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "tool_fixture.h"

namespace {

using namespace chrono;

// World (x, 0, z) in the driver's top view: 64 pixels a unit around the centre.
struct Pixel {
    int x, y;
};

class MoviraMover : public MoviraToolTest {
  protected:
    // A double pendulum: b1 turns about the origin (m1 on it, m2 on the fixed b2), b3 about the
    // end of b1 at (1, 0, 0), bent at a right angle; the tip at (1, 0, 1). Spherical joints.
    Joint pendulum;
    NqOBJ *b3 = nullptr, *elbow1 = nullptr, *elbow3 = nullptr, *tip = nullptr;

    NqOBJ *marker_at(NqOBJ *body, double x, double z)
    {
        NqOBJ *m = make(ChCLID_MARKER, body);
        double at[3] = {x, 0, z};
        NqSetAttrs(m, ChMARKERA_AbsPos, at, NqTAG_END);
        return m;
    }
    void SetUp() override
    {
        MoviraToolTest::SetUp();
        pendulum = joint_of_two_bodies(0);
        b3 = make(ChCLID_BODY, pendulum.system);
        elbow1 = marker_at(pendulum.b1, 1, 0);
        elbow3 = marker_at(b3, 1, 0);
        tip = marker_at(b3, 1, 1);
        NqOBJ *elbow = make(ChCLID_LINK, pendulum.system);
        ASSERT_TRUE(NqSendMsgA3(pendulum.link, ChLINKM_JOIN, pendulum.m1, pendulum.m2, (void *)(intptr_t)1));
        ASSERT_TRUE(NqSendMsgA3(elbow, ChLINKM_JOIN, elbow3, elbow1, (void *)(intptr_t)1));
        idle();
    }
    // The joints' largest opening.
    double violation()
    {
        return std::max(distance(position(pendulum.m1), position(pendulum.m2)),
                        distance(position(elbow1), position(elbow3)));
    }
    static NqVECTOR position(NqOBJ *marker)
    {
        double at[3] = {0, 0, 0};
        NqGetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
        return {at[0], at[1], at[2]};
    }
    static double distance(const NqVECTOR &a, const NqVECTOR &b)
    {
        return sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
    }
    // The pixel whose view point is nearest to world (x, 0, z).
    Pixel pixel(double x, double z)
    {
        NqVECTOR o, px, pz;
        NqIaDriverMapPoint(driver, 0, 0, &o);
        NqIaDriverMapPoint(driver, 100, 0, &px);
        NqIaDriverMapPoint(driver, 0, 100, &pz);
        // The view maps pixels linearly: solve for the two pixel coordinates.
        const double ax = (px.r - o.r) / 100, az = (px.t - o.t) / 100, bx = (pz.r - o.r) / 100, bz = (pz.t - o.t) / 100;
        const double det = ax * bz - az * bx, dx = x - o.r, dz = z - o.t;
        return {(int)lround((dx * bz - dz * bx) / det), (int)lround((ax * dz - az * dx) / det)};
    }
    NqVECTOR world(Pixel p)
    {
        NqVECTOR v;
        NqIaDriverMapPoint(driver, p.x, p.y, &v);
        return v;
    }
    NqOBJ *start()
    {
        select({b3});
        return NqIaDriverStart(driver, ChCLID_MOVERINT, 1);
    }
    // Clicks at the tip and drags it in steps to world (x, z); answers the last pointer point.
    NqVECTOR drag_tip_to(double x, double z, int steps = 8)
    {
        const Pixel from = pixel(1, 1), to = pixel(x, z);
        NqIaDriverClick(driver, from.x, from.y);
        for (int i = 1; i <= steps; i++) {
            NqIaDriverMove(driver, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            EXPECT_LT(violation(), 1e-6) << "the joints stay closed, step " << i;
        }
        return world(to);
    }
    int temporaries() const
    {
        int n = 0;
        for (int mark = 2; mark <= 5; mark++)
            if (ChFindByNqTag(scene, ChMOVER_TEMPTAG, mark)) n++;
        return n;
    }
};

TEST_F(MoviraMover, AnInverseKinematicsDragPullsTheBodyWithItsJointClosed)
{
    const int steps = undo_steps();
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    const NqVECTOR target = drag_tip_to(0.4, 1.4);
    EXPECT_EQ(temporaries(), 4) << "ground, its marker, the body's marker and the link";
    EXPECT_EQ(integer(ia, ChMOVA_TargetKind), 3);
    EXPECT_LT(distance(position(tip), target), 0.05) << "the tip follows the pointer";
    NqIaDriverAccept(driver, NULL);
    idle();
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(undo_steps(), steps + 1) << "the interaction is one undo step";
    EXPECT_LT(distance(position(tip), target), 0.05) << "accept keeps the result";
}

TEST_F(MoviraMover, CancelTakesBackTheDragsAndTheTemporaryObjects)
{
    const int kids = children(pendulum.system), steps = undo_steps();
    ASSERT_NE(start(), nullptr);
    drag_tip_to(0.5, 1.5);
    ASSERT_GT(distance(position(tip), {1, 0, 1}), 0.3) << "the drag moved the bodies";
    const Pixel end = pixel(0.5, 1.5);
    NqIaDriverClick(driver, end.x, end.y); // the second click ends the drag
    EXPECT_EQ(temporaries(), 0) << "the second click removes them";
    NqIaDriverSend(driver, NqIAM_CANCEL);
    idle();
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(children(pendulum.system), kids);
    EXPECT_LT(distance(position(tip), {1, 0, 1}), 1e-9) << "the bodies are back";
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(MoviraMover, TwoInteractionsAreTwoUndoSteps)
{
    const int steps = undo_steps();
    for (double x : {1.2, 0.8}) {
        ASSERT_NE(start(), nullptr);
        drag_tip_to(x, 2 - x, 4);
        NqIaDriverAccept(driver, NULL);
        idle();
    }
    EXPECT_EQ(undo_steps(), steps + 2);
}

// The marker of a fixed body moves by the pointer's steps itself, with no temporary object.
TEST_F(MoviraMover, AFixedBodysMarkerIsDraggedDirectly)
{
    NqOBJ *marker = make(ChCLID_MARKER, pendulum.b2);
    double at[3] = {2, 0, 0};
    NqSetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
    idle();
    select({marker});
    NqOBJ *ia = NqIaDriverStart(driver, ChCLID_MOVERINT, 1);
    ASSERT_NE(ia, nullptr);
    const Pixel from = pixel(2, 0), to = pixel(2, 1);
    NqIaDriverClick(driver, from.x, from.y);
    NqIaDriverMove(driver, to.x, to.y);
    EXPECT_EQ(integer(ia, ChMOVA_TargetKind), 2);
    EXPECT_EQ(temporaries(), 0);
    const NqVECTOR moved = world(to), start_point = world(from);
    EXPECT_LT(distance(position(marker), {2 + moved.r - start_point.r, 0, moved.t - start_point.t}), 1e-6);
    NqIaDriverAccept(driver, NULL);
}

// A timer tick moves as the last pointer move did: the ground marker follows the pointer's last
// step once more.
TEST_F(MoviraMover, ATimerTickReplaysTheLastPointerMove)
{
    ASSERT_NE(start(), nullptr);
    const Pixel from = pixel(1, 1), to = pixel(0.8, 1.1);
    NqIaDriverClick(driver, from.x, from.y);
    NqIaDriverMove(driver, to.x, to.y);
    const NqVECTOR before = position(tip);
    std::vector<NqINT> heard;
    NqOBJ *listener = listen_to(prims, &heard);
    NqIaDriverTimer(driver);
    EXPECT_NE(std::find(heard.begin(), heard.end(), (NqINT)ChSYSM_ASSEMBLEPOSITIONS), heard.end())
        << "the tick assembles the mechanism at the last point";
    EXPECT_LT(distance(position(tip), before), 1e-6) << "the same point again: no further pull";
    EXPECT_LT(violation(), 1e-6);
    NqObjectDelete(listener);
    NqIaDriverAccept(driver, NULL);
}

// In select mode a click picks the body to move and ends the mode; the status says which.
TEST_F(MoviraMover, SelectModePicksTheBodyToMove)
{
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *ia = NqIaDriverStart(driver, ChCLID_MOVERINT, 1);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, ChMOVA_SelectMode, 1, NqTAG_END);
    EXPECT_EQ(integer(ia, ChMOVA_SelectMode), 1);
    ChSelector *s = item<ChSelector>(ia, ChSELA_Selector);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->snapmode, 3326);
    EXPECT_EQ(s->class_filter, (std::vector<int32_t>{2008, 2226}));
    NqSetAttrs(ia, ChMOVA_SelectMode, 0, NqTAG_END);
    EXPECT_EQ(s->snapmode, ChSNAP_POINTER);
    EXPECT_TRUE(s->class_filter.empty());
    NqIaDriverSend(driver, NqIAM_CANCEL);
}

// The gadget: the check box shows the select mode and disables the mode cycle while it is on; a
// mode beyond the two shows the first; each choice is recorded at its release only.
TEST_F(MoviraMover, TheGadgetShowsTheModesAndRecordsTheirChanges)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    NqOBJ *gad = bar_gadget(ia, ChCLID_MOVERTOOLGAD);
    ASSERT_NE(gad, nullptr) << "installed for the interactor";
    NqOBJ *box = packed_widget(gad, NqCLID_CHECKBOX), *cycle = packed_widget(gad, NqCLID_CYCLE);
    ASSERT_TRUE(box && cycle);
    NqSetAttrs(ia, ChMOVA_SelectMode, 1, NqTAG_END);
    EXPECT_EQ(integer(box, NqGCBA_Checked), 1) << "select mode shows pressed";
    EXPECT_EQ(integer(cycle, NqGA_Disabled), 1) << "and the mode waits";
    NqSetAttrs(ia, ChMOVA_SelectMode, 0, NqTAG_END);
    EXPECT_EQ(integer(box, NqGCBA_Checked), 0);
    EXPECT_EQ(integer(cycle, NqGA_Disabled), 0);
    NqSetAttrs(ia, ChMOVA_Mode, 1, NqTAG_END);
    EXPECT_EQ(integer(cycle, NqMXGA_Active), 1);
    NqSetAttrs(ia, ChMOVA_Mode, 7, NqTAG_END);
    EXPECT_EQ(integer(cycle, NqMXGA_Active), 0) << "shown as \"Inverse Kinematics\"";

    NqMacroRecorderClear(recorder());
    NqHostGadPress(box);
    NqHostGadLeave(box);
    EXPECT_TRUE(recorded_sets().empty()) << "a press records nothing";
    ASSERT_TRUE(NqHostGadChooseInt(box, 1));
    ASSERT_TRUE(NqHostGadChooseInt(cycle, 1));
    EXPECT_EQ(recorded_sets(), (std::vector<std::pair<NqINT, void *>>{{ChMOVA_SelectMode, NqIntToWord(1)},
                                                                      {ChMOVA_Mode, NqIntToWord(1)}}));
    EXPECT_EQ(integer(ia, ChMOVA_SelectMode), 1);
    EXPECT_EQ(integer(ia, ChMOVA_Mode), 1);
    NqIaDriverSend(driver, NqIAM_CANCEL);
}

} // namespace
