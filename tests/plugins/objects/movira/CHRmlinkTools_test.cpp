// The motor, spring and actuator tools: the Link each makes from two bodies and two clicks with
// the tool's own settings, the settings undone with the Link, a spring that carries a hanging
// body, and an accept before the last step that makes nothing.
#include <math.h>

#include "chrono/chfunction.h"
#include "chrono/chlinks.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmlinkTools.h"
#include "mlink_fixture.h"

namespace {

// Drives the motor, spring and actuator interactors the way a user would and reads the result back
// from the Link itself. Most tests go through link_by, which selects two bodies before the tool
// starts, clicks twice and then asks the tool for the Link it made. A test that has to act between
// the start and the clicks, or that needs other bodies, writes those steps out in the same order.
// Values come back through the fixture's attribute readers and number, and the undo test also
// counts what is left in the scene.
class MLinkTools : public MLinkTest {
  protected:
    void SetUp() override
    {
        MLinkTest::SetUp();
        ASSERT_TRUE(ChrRegisterMotorInteractorClass(app) && ChrRegisterSpringInteractorClass(app) &&
                    ChrRegisterLinactInteractorClass(app));
    }
    double number(NqOBJ *o, NqINT tag)
    {
        // The start value stays if the attribute is not answered, so a missing value fails the
        // comparison instead of passing as a plausible zero.
        double v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // Two bodies of a System at x = -2 and 2, both selected, the tool started and its two
    // markers clicked at (a, 0) and (b, 0): the Link it made.
    NqOBJ *link_by(NqCLID tool_clid, double a, double b, NqOBJ **tool_out = nullptr)
    {
        NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
        select(b1);
        select(b2);
        NqOBJ *tool = start(tool_clid);
        // A failed start leaves tool_out unwritten, so a caller has to check the returned link
        // before it uses the tool.
        if (!tool) return nullptr;
        if (tool_out) *tool_out = tool;
        click(a, 0);
        click(b, 0);
        return object(tool, ChMLINKA_CreatedLink);
    }
};

TEST_F(MLinkTools, TheMotorToolMakesARotationMotorOfItsSpeed)
{
    NqOBJ *tool = nullptr;
    NqOBJ *link = link_by(ChCLID_MOTORINT, 0, 0, &tool);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(name_of(tool), "link-motor");
    EXPECT_EQ(integer(link, ChLINKA_LinkType), 31);
    EXPECT_EQ(name_of(link), "motor link");
    EXPECT_EQ(integer(link, ChLINKA_EngMode), 1);
    chrono::ChFunction *speed = nullptr;
    NqGetAttrs(link, ChLINKA_EngRotFunct + 1, &speed, NqTAG_END);
    ASSERT_NE(speed, nullptr);
    // Two times are sampled because a ramp that starts at 1 would pass at 0 alone; equal values at
    // 0 and 7 point to a constant speed.
    EXPECT_DOUBLE_EQ(speed->Get_y(0), 1.0);
    EXPECT_DOUBLE_EQ(speed->Get_y(7), 1.0);
}

TEST_F(MLinkTools, TheMotorsSpeedSetOnTheToolIsTheNextMotors)
{
    // The steps of link_by are written out here because the speed has to be set after the start
    // and before the first click.
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MOTORINT);
    ASSERT_NE(tool, nullptr);
    // 2.5 differs from the 1.0 an untouched tool gives in the test above, so a setting that is
    // ignored cannot pass.
    double s = 2.5;
    NqSetAttrs(tool, ChMOTORA_Speed, &s, NqTAG_END);
    click(0, 0);
    click(0, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    chrono::ChFunction *speed = nullptr;
    NqGetAttrs(link, ChLINKA_EngRotFunct + 1, &speed, NqTAG_END);
    ASSERT_NE(speed, nullptr);
    EXPECT_DOUBLE_EQ(speed->Get_y(0), 2.5);
}

TEST_F(MLinkTools, TheSpringRestsAtTheMarkersDistanceWithTheToolsStiffnessAndDamping)
{
    NqOBJ *tool = nullptr;
    NqOBJ *link = link_by(ChCLID_SPRINGINT, -2, 1, &tool);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(name_of(tool), "link-spring");
    EXPECT_EQ(integer(link, ChLINKA_LinkType), 25);
    // The expected length, nominally 1 - (-2) = 3, is taken from the mapped clicks, so any shift
    // the view gives a click is on both sides. The plain difference in r is the distance only
    // because both clicks share the second coordinate 0.
    EXPECT_NEAR(number(link, ChLINKA_SpringRest), mapped(1, 0).r - mapped(-2, 0).r, 1e-9);
    EXPECT_DOUBLE_EQ(number(link, ChLINKA_SpringK), 100);
    EXPECT_DOUBLE_EQ(number(link, ChLINKA_SpringR), 10);
}

TEST_F(MLinkTools, OneUndoTakesTheSpringWithItsSettingsAway)
{
    NqOBJ *link = link_by(ChCLID_SPRINGINT, -2, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(integer(prims, NqOLAYA_LockDepth), 0) << "the accept let the layer go";
    EXPECT_EQ(integer(prims, NqOLAYA_UndoDepth), 0) << "and closed its bracket";
    // A single undo has to take the link, both markers and the settings. The two bodies were made
    // before the tool started and must survive it, so the step may not reach further back.
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 0);
    EXPECT_EQ(count_of(scene, ChCLID_MARKER), 0);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 2);
}

TEST_F(MLinkTools, TheActuatorKeepsTheMarkersDistanceAsItsOffset)
{
    NqOBJ *tool = nullptr;
    NqOBJ *link = link_by(ChCLID_LINACTINT, -2, 2, &tool);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(name_of(tool), "actuator");
    EXPECT_EQ(integer(link, ChLINKA_LinkType), 27);
    EXPECT_EQ(name_of(link), "linear actuator");
    EXPECT_NEAR(number(link, ChLINKA_LinOffset), mapped(2, 0).r - mapped(-2, 0).r, 1e-9);
}

TEST_F(MLinkTools, AnAcceptBeforeTheLastStepMakesNothing)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    // The body is neither selected nor clicked, so the accept arrives with nothing picked.
    body_at(-2, sys);
    NqOBJ *tool = start(ChCLID_SPRINGINT);
    ASSERT_NE(tool, nullptr);
    // The accept answers 1 although nothing is made, so only the created link tells whether the
    // tool succeeded.
    EXPECT_EQ(NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(object(tool, ChMLINKA_CreatedLink), nullptr);
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 0);
    EXPECT_EQ(count_of(scene, ChCLID_MARKER), 0);
}

// A body hung on a spring made with the tool from a fixed ground comes to rest m g / K below
// the spring's rest length.
TEST_F(MLinkTools, ABodyHungOnTheSpringStretchesItByItsWeightOverTheStiffness)
{
    const double G = 9.81, m = 2, K = 100;
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = body_at(0, sys), *bob = body_at(-2, sys);
    // Gravity points along -x, from the ground at 0 towards the bob at -2, so the weight pulls
    // straight along the spring and stretches it.
    double g[3] = {-G, 0, 0}, mass = m;
    NqSetAttrs(sys, ChSYSA_Gravity, g, NqTAG_END);
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Mass, &mass, NqTAG_END);
    select(bob);
    select(ground);
    NqOBJ *tool = start(ChCLID_SPRINGINT);
    ASSERT_NE(tool, nullptr);
    click(-2, 0);
    for (int i = 0; i < 40; i++) move(0, 0);
    click(0, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    const double rest = number(link, ChLINKA_SpringRest);
    // The clicks at -2 and 0 should give a rest length near 2; this stops the test if both markers
    // fell on one spot, where the spring would have no direction.
    ASSERT_GT(rest, 1);
    NqSendMsgA3(sys, ChSYSM_STATICS, NULL, NULL, NULL);
    // The stretch is 2 * 9.81 / 100 = 0.1962, measured once from the marker distance and once as
    // the link's own deformation, which must be positive when the spring is pulled longer.
    EXPECT_NEAR(number(link, ChLINKA_Dist) - rest, m * G / K, 1e-3);
    EXPECT_NEAR(number(link, ChLINKA_SpringDeform), m * G / K, 1e-3);
}

} // namespace
