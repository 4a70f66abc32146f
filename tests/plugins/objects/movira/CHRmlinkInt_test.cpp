// The multi-step link interactor driven as a user drives it: its steps from clicks and from the
// selection, the Link made on the last step (with a System where the scene has none), undo,
// type changes, the link-type refusal, and a pendulum made with it.
#include <math.h>

#include "chrono/chobjects.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "mlink_fixture.h"

namespace {

// Adds nothing to MLinkTest; it gives these tests a suite name of their own. They share no state
// beyond what the base fixture sets up, and they read the tool's progress from ChMLINKA_Step: 0
// and 1 take the bodies, 2 and 3 take the markers, and the click in step 3 makes the Link.
class MLinkInt : public MLinkTest {};

TEST_F(MLinkInt, TwoSelectedBodiesAndTwoClicksMakeOneLinkNamedByItsTypeUnderTheSystem)
{
    // The order of selection matters below: b1 is selected first and must end up holding Marker1,
    // b2 second and holding Marker2.
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 2) << "the selected bodies fill the first two steps";
    EXPECT_EQ(integer(tool, ChMLINKA_LinkType), 1);
    // The type is changed in step 2, before a marker has been placed, so there is nothing to take
    // back and the step stays 2. The same change in step 3 costs a step, as ATypeChangeInStepThree
    // shows.
    NqSetAttrs(tool, ChMLINKA_LinkType, NqIntToWord(8), NqTAG_END);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 2);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Select where is the link reference for body 1.");
    const NqVECTOR p1 = mapped(-1, 0), p2 = mapped(1, 0);
    for (int i = 0; i < 40; i++) move(1, 0); // past the moves that reuse the first frame
    click(-1, 0);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 3);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Select where is the link reference for body 2.");
    // This run of moves decides where the second marker goes. With fewer than 30 moves since the
    // first click the tool would reuse the first marker's frame, and m2 would lie at p1 instead of
    // p2.
    for (int i = 0; i < 40; i++) move(1, 0);
    click(1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(object(link, NqPRIMA_Parent), sys);
    // The Link gets its name from the type: 8 gives "revolute" here, while the untouched default 1
    // gives "spherical" in the next test and 5 gives "prismatic" further down.
    EXPECT_EQ(name_of(link), "revolute");
    EXPECT_EQ(integer(link, ChLINKA_LinkType), 8);
    EXPECT_EQ(integer(link, ChLINKA_Valid), 1);
    NqOBJ *m1 = object(link, ChLINKA_Marker1), *m2 = object(link, ChLINKA_Marker2);
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(object(m1, NqPRIMA_Parent), b1);
    EXPECT_EQ(object(m2, NqPRIMA_Parent), b2);
    EXPECT_NEAR(origin_of(m1).r, p1.r, 1e-9);
    EXPECT_NEAR(origin_of(m2).r, p2.r, 1e-9);
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 1);
    EXPECT_EQ(count_of(scene, ChCLID_SYSTEM), 1);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 0) << "the tool starts over";
    EXPECT_FALSE(selected(b1) || selected(b2)) << "the selection is cleared";
}

TEST_F(MLinkInt, WithoutASystemOneIsMadeNextToTheFirstBodyAndOneUndoTakesAllBack)
{
    // The bodies sit in a plain level with no System above them, so the tool has to make one. It
    // must appear beside the first body, which means its parent is this group.
    NqOBJ *group = make(NqCLID_LEVEL), *b1 = body_at(-2, group), *b2 = body_at(2, group);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    // No moves are made between the two clicks, so the second marker takes the first one's frame.
    // That is enough here, because the test looks at parents and counts and not at positions.
    click(-1, 0);
    click(1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    NqOBJ *sys = object(link, NqPRIMA_Parent);
    ASSERT_TRUE(sys && NqObjectIsOfKind(sys, ChCLID_SYSTEM));
    EXPECT_EQ(object(sys, NqPRIMA_Parent), group);
    EXPECT_EQ(name_of(link), "spherical");
    EXPECT_EQ(count_of(scene, ChCLID_MARKER), 2);
    // A single undo on the primitives layer has to remove the Link, the System and both markers
    // together. The two bodies were made by the test and not by the tool, so their count stays 2.
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 0);
    EXPECT_EQ(count_of(scene, ChCLID_SYSTEM), 0);
    EXPECT_EQ(count_of(scene, ChCLID_MARKER), 0);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 2);
}

TEST_F(MLinkInt, StepZeroIgnoresEmptySpaceAndStepOneTakesItForTheGround)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 0);
    EXPECT_EQ(NqIaDriverStatus(driver), std::string("Select first part to constrain (body 1)."));
    click(0, 0);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 0) << "step 0 needs a body";
    NqSendMsgA3(tool, NqIAM_CANCEL, NULL, NULL, NULL);
    select(b1);
    // The body is selected while the tool is already running, so the tool is told to look at the
    // selection again before the step is read. Tests that select before start() do without this
    // message.
    NqSendMsgA3(tool, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 1) << "the selected body is body 1";
    click(0, 0);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 2) << "nothing clicked: the ground";
    // Both marker steps are clicked at the same point: the first click takes step 2 to 3, the
    // second makes the Link. Where the markers lie is of no interest here, just whose child
    // Marker2 is.
    click(-1, 0);
    click(-1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    NqOBJ *m2 = object(link, ChLINKA_Marker2);
    ASSERT_NE(m2, nullptr);
    // The test made no second body, so this parent comes from the tool: a body named "ground BODY"
    // with its Fixed flag set, which stands for the empty space clicked in step 1.
    NqOBJ *ground = object(m2, NqPRIMA_Parent);
    EXPECT_EQ(name_of(ground), "ground BODY");
    EXPECT_EQ(integer(ground, ChBODYA_Fixed), 1);
}

TEST_F(MLinkInt, ASecondMarkerClickedBeforeThirtyMovesTakesTheFirstMarkersFrame)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    const NqVECTOR first = mapped(-1, 0);
    click(-1, 0);
    for (int i = 0; i < 28; i++) move(1, 1); // the click moves once more: 29
    click(1, 1);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    // The second click was at (1, 1), the first at (-1, 0). They differ in both directions, so
    // comparing r and t shows that the whole position was taken from the first marker.
    NqVECTOR at = origin_of(object(link, ChLINKA_Marker2));
    EXPECT_NEAR(at.r, first.r, 1e-9);
    EXPECT_NEAR(at.t, first.t, 1e-9);
    // Making the Link cleared the selection and put the tool back to step 0. Selecting the bodies
    // again and sending the update brings the same tool to step 2 for the second round.
    select(b1);
    select(b2);
    NqSendMsgA3(tool, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    click(-1, 0);
    // 30 moves and the one made by the click give 31, past the limit, where the 28 + 1 = 29 of the
    // first round stayed below it.
    for (int i = 0; i < 30; i++) move(1, 1);
    click(1, 1);
    link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    at = origin_of(object(link, ChLINKA_Marker2));
    EXPECT_NEAR(at.r, mapped(1, 1).r, 1e-9) << "after 30 moves the click is the marker's";
    EXPECT_NEAR(at.t, mapped(1, 1).t, 1e-9);
}

TEST_F(MLinkInt, UndoGoesBackOneStepAndGivesUpTheSecondBody)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    NqSendMsgA3(tool, NqIAM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 0) << "nothing to take back in step 0";
    select(b1);
    select(b2);
    NqSendMsgA3(tool, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 2);
    // Undo answers 1 when it took a step back. Going from step 2 to step 1 reopens the choice of
    // the second body, so b2 is deselected while b1 keeps its place.
    EXPECT_EQ(NqSendMsgA3(tool, NqIAM_UNDO, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 1);
    EXPECT_FALSE(selected(b2));
    EXPECT_TRUE(selected(b1));
    // The tool is in step 1 and 3 is asked for. ChMLINKM_GOTOSTEP goes to earlier steps, so this
    // request is answered with NULL and leaves the step alone.
    EXPECT_EQ(NqSendMsgA3(tool, ChMLINKM_GOTOSTEP, NULL, NULL, NqIntToWord(3)), nullptr) << "no going forward";
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 1);
}

TEST_F(MLinkInt, ATypeChangeInStepThreeKeepsTheBodiesAndAnUnknownTypeIsRefused)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    click(-1, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 3);
    // One marker is already placed when the type changes. The tool drops it and returns from step
    // 3 to step 2 with both bodies kept, which is why the first marker is clicked again below.
    NqSetAttrs(tool, ChMLINKA_LinkType, NqIntToWord(5), NqTAG_END);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 2);
    EXPECT_TRUE(selected(b1) && selected(b2));
    click(-1, 0);
    // Emptied first, so that a report found after the next call must come from the refused type.
    reports().clear();
    NqSetAttrs(tool, ChMLINKA_LinkType, NqIntToWord(9), NqTAG_END); // no type 9 in the table
    EXPECT_EQ(integer(tool, ChMLINKA_LinkType), 5);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 3) << "the steps stay as they were";
    EXPECT_FALSE(reports().empty());
    click(1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(integer(link, ChLINKA_LinkType), 5);
    EXPECT_EQ(name_of(link), "prismatic");
}

TEST_F(MLinkInt, GridSnappingIsOnlyForTheMarkerSteps)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    EXPECT_EQ(integer(tool, NqIAA_DoSnapGrid), 0);
    select(b1);
    NqSendMsgA3(tool, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    EXPECT_EQ(integer(tool, NqIAA_DoSnapGrid), 0);
    select(b2);
    NqSendMsgA3(tool, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    // Snapping is off while bodies are picked (steps 0 and 1) and switches on with step 2. The
    // click below leads to step 3, where it must still be on.
    EXPECT_EQ(integer(tool, NqIAA_DoSnapGrid), 1);
    click(0, 0);
    EXPECT_EQ(integer(tool, NqIAA_DoSnapGrid), 1);
}

TEST_F(MLinkInt, APointGivenByScriptIsAClick)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    double p[3] = {0.5, 0, 0};
    NqSetAttrs(tool, ChMLINKA_Point, p, NqTAG_END);
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 3);
    double back[3] = {0, 0, 0};
    NqGetAttrs(tool, ChMLINKA_Point, back, NqTAG_END);
    EXPECT_EQ(back[0], 0.5);
}

// A revolute made with the tool between a body hanging below a fixed ground and the ground
// swings with the pendulum's period.
TEST_F(MLinkInt, ARevoluteMadeWithTheToolSwingsAtThePendulumsPeriod)
{
    const double G = 9.81, m = 1, L = 2, I = 0.4 * m * 0.15 * 0.15, theta0 = 0.05;
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = make(ChCLID_BODY, sys), *bob = make(ChCLID_BODY, sys);
    double step = 0.001, g[3] = {0, -G, 0}, mass = m, inertia[3] = {I, I, I};
    // The bob starts at distance L from the origin, turned by theta0 from straight down: about
    // (0.1, -1.9975, 0). The hinge is later placed at the origin, so L is the pendulum's length.
    double pos[3] = {L * sin(theta0), -L * cos(theta0), 0};
    NqSetAttrs(sys, ChSYSA_Step, &step, ChSYSA_Gravity, g, ChSYSA_Mode, 1, NqTAG_END);
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, inertia, ChBODYA_Position, pos, NqTAG_END);
    select(bob);
    select(ground);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    NqSetAttrs(tool, ChMLINKA_LinkType, NqIntToWord(8), NqTAG_END);
    // Both markers at the origin with the absolute frame: the hinge turns about Z.
    const NqVECTOR hinge = mapped(0, 0);
    ASSERT_NEAR(hinge.r * hinge.r + hinge.s * hinge.s + hinge.t * hinge.t, 0, 1e-18);
    click(0, 0);
    click(0, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(integer(link, ChLINKA_Valid), 1);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    std::vector<double> crossings;
    double prev_t = 0, prev_x = pos[0];
    // 110 frames of 0.04 make 4.4 seconds. With a period near 2.84 the bob passes x = 0 going down
    // in x at about 0.71 and 3.55, so two crossings fall inside the run.
    for (int frame = 1; frame <= 110; frame++) {
        const double t = frame * 0.04;
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
        chrono::ChBody *cb = nullptr;
        NqGetAttrs(bob, ChBODYA_Body, &cb, NqTAG_END);
        ASSERT_NE(cb, nullptr);
        const double x = cb->GetPos().x;
        // Crossings from positive to negative x alone are counted, so neighbours are one whole
        // period apart. The time is interpolated linearly: prev_x = 0.003 and x = -0.001 put it
        // 0.75 * 0.04 = 0.03 after prev_t. The divisor can't be zero, since prev_x > 0 >= x.
        if (prev_x > 0 && x <= 0) crossings.push_back(prev_t + (t - prev_t) * prev_x / (prev_x - x));
        prev_t = t, prev_x = x;
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    // With fewer than two crossings the division below would have no interval to work on.
    ASSERT_GE(crossings.size(), 2u);
    const double period = (crossings.back() - crossings.front()) / (double)(crossings.size() - 1);
    // The plain pendulum gives 2.837 seconds. The second root adds the bob's own inertia (1 +
    // 0.009 / 4) and the last factor the first term for the swing's width (1 + 0.0025 / 16),
    // together about 2.841.
    EXPECT_NEAR(period, 2 * M_PI * sqrt(L / G) * sqrt(1 + I / (m * L * L)) * (1 + theta0 * theta0 / 16), 5e-3);
}

} // namespace
