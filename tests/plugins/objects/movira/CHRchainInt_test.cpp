// The chain tool driven as a user drives it: clicked points become rods joined by the chosen
// joints, from the ground or the selected bodies, the limits on its points and kinds, undo of a
// point and of a whole chain, and a rod that swings as a compound pendulum.
#include <math.h>

#include <string>

#include "chrono/chobjects.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRchainInt.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "mlink_fixture.h"

namespace {

// Clicks points into the chain tool, accepts, and then inspects what stands in the scene. The tool
// holds the points until the accept, which turns each pair of neighbours into a rod and adds
// joints according to how the chain starts and ends. Rods, links and markers may lie inside
// levels, so the helpers walk the scene recursively. A chain system is made first in each test,
// before the tool is started.
class ChainInt : public MLinkTest {
  protected:
    void SetUp() override
    {
        MLinkTest::SetUp();
        // The tool's class must be known to the app before a test can start it by its class id.
        ASSERT_TRUE(ChrRegisterChainInteractorClass(app));
    }
    double number(NqOBJ *o, NqINT tag)
    {
        double v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // The bodies of the scene named as the chain's rods.
    std::vector<NqOBJ *> rods(NqOBJ *root = nullptr)
    {
        // Without a root the walk starts at the scene. It lists an object before what lies under
        // it, and the tests use r[0] and r[1] in that order.
        std::vector<NqOBJ *> out;
        for (NqOBJ *c : children(root ? root : scene)) {
            // Rods are told from the ground and from bodies made by the test only by this part of
            // their name.
            if (NqObjectIsOfKind(c, ChCLID_BODY) && name_of(c).find("_rod") != std::string::npos) out.push_back(c);
            if (NqObjectIsOfKind(c, NqCLID_LEVEL))
                for (NqOBJ *r : rods(c)) out.push_back(r);
        }
        return out;
    }
    std::vector<NqOBJ *> all_of(NqOBJ *root, NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *c : children(root)) {
            if (NqObjectIsOfKind(c, clid)) out.push_back(c);
            if (NqObjectIsOfKind(c, NqCLID_LEVEL))
                for (NqOBJ *r : all_of(c, clid)) out.push_back(r);
        }
        return out;
    }
    static NqVECTOR column_of(NqOBJ *o, int c)
    {
        NqMATRIX m;
        // The matrix starts as the identity, so it holds defined values even if the object does
        // not answer the message. Columns 0 to 2 are the object's axes in absolute space.
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return {m[0][c], m[1][c], m[2][c]};
    }
    // Preview parts are numbered from 100, so bar 1 is asked for as 101.
    NqOBJ *preview_part(NqINT tag, int i) { return in_preview(tag, 100 + i); }
};

TEST_F(ChainInt, ThreeClicksFromTheGroundMakeTwoRodsAndTwoJoints)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(name_of(tool), "link");
    EXPECT_EQ(integer(tool, ChSELA_KeepSnap), 1);
    EXPECT_EQ(integer(tool, ChSELA_ViewAlignedAxes), 1);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for beginning joint respect to ground");
    click(0, 0);
    click(1, 0);
    click(2, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), 3);
    // The prompt names the point to come, one more than the count: after three clicks it asks for
    // the fourth.
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for joint n.4. (Choose 'Accept' to end chain)");
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), 0);
    const std::vector<NqOBJ *> r = rods();
    ASSERT_EQ(r.size(), 2u);
    // The prefix is read from the first rod and not spelled out, so the test demands only that
    // both rods share it and are numbered from 0.
    const std::string prefix = name_of(r[0]).substr(0, name_of(r[0]).find("_rod"));
    EXPECT_EQ(name_of(r[0]), prefix + "_rod0");
    EXPECT_EQ(name_of(r[1]), prefix + "_rod1");
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 3) << "the ground and two rods";
    const std::vector<NqOBJ *> links = all_of(scene, ChCLID_LINK);
    ASSERT_EQ(links.size(), 2u);
    for (NqOBJ *l : links) {
        EXPECT_EQ(integer(l, ChLINKA_LinkType), 8);
        EXPECT_EQ(integer(l, ChLINKA_Valid), 1);
        EXPECT_EQ(name_of(l), "revolute");
    }
    NqOBJ *m1 = object(links[0], ChLINKA_Marker1), *m2 = object(links[0], ChLINKA_Marker2);
    ASSERT_TRUE(m1 && m2);
    NqOBJ *b1 = HI_GetParNqD(m1, ChCLID_BODY, nullptr), *b2 = HI_GetParNqD(m2, ChCLID_BODY, nullptr);
    ASSERT_TRUE(b1 && b2);
    // Which marker lies on the ground is left open; the inequality holds when exactly one of the
    // two bodies is fixed.
    EXPECT_TRUE((integer(b1, ChBODYA_Fixed) == 1) != (integer(b2, ChBODYA_Fixed) == 1))
        << "the first joint holds a rod to the ground";
    EXPECT_NEAR(origin_of(r[0]).r, (mapped(0, 0).r + mapped(1, 0).r) / 2, 1e-9) << "a rod sits between its points";
    EXPECT_EQ(count_of(scene, ChCLID_PLACER), 2) << "one Placer in each rod";
}

TEST_F(ChainInt, AChainEndedOnTheGroundHasAJointAtItsLastPoint)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    // With this setting the last point gets a joint as well, so two points give one rod and two
    // links, where a free end would give one link.
    NqSetAttrs(tool, ChCHAINA_GroundEnd, NqIntToWord(1), NqTAG_END);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for beginning joint respect to ground");
    click(0, 0);
    click(1, 0);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for joint n.3. (Choose 'Accept' to end chain to ground)");
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    EXPECT_EQ(rods().size(), 1u);
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 2);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 2) << "one ground for both ends";
}

TEST_F(ChainInt, AChainBetweenTwoSelectedBodiesStartsAndEndsOnThem)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-3, sys), *b2 = body_at(3, sys);
    // The order of selection matters: the body selected first carries the start of the chain, the
    // second its end.
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_CHAININT);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for beginning joint respect to 1st selected body");
    click(-1, 0);
    click(0, 0);
    click(1, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    // Both ends are held, so each of the three points has a joint: one on b1, one between the rods
    // and one on b2.
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 3);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 4) << "the two bodies and two rods, no ground";
    int on_b1 = 0, on_b2 = 0;
    // Each selected body must have received exactly one marker, its half of the joint at its end
    // of the chain.
    for (NqOBJ *m : all_of(scene, ChCLID_MARKER)) {
        on_b1 += object(m, NqPRIMA_Parent) == b1;
        on_b2 += object(m, NqPRIMA_Parent) == b2;
    }
    EXPECT_EQ(on_b1, 1);
    EXPECT_EQ(on_b2, 1);
    EXPECT_FALSE(selected(b1) || selected(b2));
}

TEST_F(ChainInt, ARodsMassAndInertiaFollowItsLengthAndTheLinearMass)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    double lm = 3, back = 0;
    NqSetAttrs(tool, ChCHAINA_LinearMass, &lm, NqTAG_END);
    NqGetAttrs(tool, ChCHAINA_LinearMass, &back, NqTAG_END);
    EXPECT_EQ(back, 3);
    click(0, 0);
    click(2, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    // The setting changes after the accept, yet the rod is still expected to weigh 3 per unit of
    // length: a rod's mass is fixed when it is made.
    lm = 1;
    NqSetAttrs(tool, ChCHAINA_LinearMass, &lm, NqTAG_END);
    const std::vector<NqOBJ *> r = rods();
    ASSERT_EQ(r.size(), 1u);
    // The two points differ only along X, so the difference of that coordinate is the length. A
    // rod of length 2 would weigh 6 and have inertias of 0.5 * 6 * 0.4 = 1.2 about its own axis
    // and 6 * 4 / 3 = 8 about the other two.
    const double L = mapped(2, 0).r - mapped(0, 0).r, m = 3 * L;
    EXPECT_NEAR(number(r[0], ChBODYA_Mass), m, 1e-9);
    double inertia[3] = {0, 0, 0};
    NqGetAttrs(r[0], ChBODYA_InertiaXX, inertia, NqTAG_END);
    EXPECT_NEAR(inertia[0], 0.5 * m * (L / 5.0), 1e-9);
    EXPECT_NEAR(inertia[1], m * L * L / 3.0, 1e-9);
    EXPECT_NEAR(inertia[2], m * L * L / 3.0, 1e-9);
    NqOBJ *placer = nullptr;
    for (NqOBJ *c : children(r[0]))
        if (NqObjectIsOfKind(c, ChCLID_PLACER)) placer = c;
    ASSERT_NE(placer, nullptr);
    EXPECT_NEAR(number(placer, ChPLACERA_Dist), L, 1e-9);
}

TEST_F(ChainInt, APrismaticJointSlidesAlongItsRod)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    NqSetAttrs(tool, ChCHAINA_JointKind, NqIntToWord(1), NqTAG_END);
    click(0, 0);
    // The rod is laid diagonally so that a joint left along a coordinate axis could not pass.
    click(1, 1);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    const std::vector<NqOBJ *> links = all_of(scene, ChCLID_LINK);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(integer(links[0], ChLINKA_LinkType), 5);
    const NqVECTOR a = mapped(0, 0), b = mapped(1, 1);
    const double dx = b.r - a.r, dy = b.s - a.s, dz = b.t - a.t, L = sqrt(dx * dx + dy * dy + dz * dz);
    for (NqINT tag : {ChLINKA_Marker1, ChLINKA_Marker2}) {
        NqOBJ *marker = object(links[0], tag);
        ASSERT_NE(marker, nullptr);
        const NqVECTOR z = column_of(marker, 2);
        // The dot product over L is the cosine between the joint's Z and the rod. Its absolute
        // value is compared with 1 because either direction along the rod will do.
        EXPECT_NEAR(fabs(z.r * dx + z.s * dy + z.t * dz) / L, 1, 1e-9) << "the joint's Z runs along the rod";
    }
}

TEST_F(ChainInt, TheLockKindMakesLockJointsAndAnUnknownKindIsRefused)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    NqSetAttrs(tool, ChCHAINA_JointKind, NqIntToWord(2), NqTAG_END);
    reports().clear();
    // Kinds run from 0 to ChCHAIN_KINDS - 1, so this is the first value above the range and the -1
    // below is the first one under it. Both must leave the lock kind chosen before.
    NqSetAttrs(tool, ChCHAINA_JointKind, NqIntToWord(ChCHAIN_KINDS), NqTAG_END);
    EXPECT_EQ(integer(tool, ChCHAINA_JointKind), 2);
    EXPECT_FALSE(reports().empty());
    NqSetAttrs(tool, ChCHAINA_JointKind, NqIntToWord(-1), NqTAG_END);
    EXPECT_EQ(integer(tool, ChCHAINA_JointKind), 2);
    click(0, 0);
    click(1, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    const std::vector<NqOBJ *> links = all_of(scene, ChCLID_LINK);
    ASSERT_EQ(links.size(), 1u);
    // The tool's own kind number and the link type differ: joint kind 2 makes links of type 0.
    EXPECT_EQ(integer(links[0], ChLINKA_LinkType), 0);
    EXPECT_EQ(name_of(links[0]), chrono::LinkNqD_FromTypeToLabel(0));
}

TEST_F(ChainInt, TheFiftiethPointIsRefusedWithTheLimitReported)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    // Steps of 0.15 from -4 place the last of the 49 points at 3.2, so no two coincide and the
    // click at 4 is refused for the limit alone.
    for (int i = 0; i < ChCHAIN_MAXPOINTS - 1; i++) click(-4 + i * 0.15, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), ChCHAIN_MAXPOINTS - 1);
    reports().clear();
    click(4, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), ChCHAIN_MAXPOINTS - 1);
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("more than 48 segments"), std::string::npos);
    // A further attempt is refused too and must not disturb the points already held.
    click(4.2, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), ChCHAIN_MAXPOINTS - 1);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    EXPECT_EQ(rods().size(), (size_t)ChCHAIN_MAXPOINTS - 1) << "49 points, 48 rods";
}

TEST_F(ChainInt, UndoForgetsTheLastPointAndItsBar)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    click(0, 0);
    click(1, 0);
    // Moving without a click adds a provisional bar from the last point to the pointer, so bar 1
    // joins the two clicked points and bar 2 follows the mouse. The undo has to clear both.
    move(2, 0);
    EXPECT_NE(preview_part(ChCHAINA_BarSymbol, 1), nullptr);
    EXPECT_NE(preview_part(ChCHAINA_BarSymbol, 2), nullptr);
    NqSendMsgA3(tool, NqIAM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), 1);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Enter position for joint n.2. (Choose 'Accept' to end chain)");
    EXPECT_EQ(preview_part(ChCHAINA_BarSymbol, 1), nullptr);
    EXPECT_EQ(preview_part(ChCHAINA_BarSymbol, 2), nullptr);
    click(3, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    const std::vector<NqOBJ *> r = rods();
    ASSERT_EQ(r.size(), 1u);
    // The mass equals the length at a linear mass of 1, so a rod reaching from 0 to 3 proves that
    // the forgotten point at 1 left no trace.
    EXPECT_NEAR(number(r[0], ChBODYA_Mass), mapped(3, 0).r - mapped(0, 0).r, 1e-9);
    EXPECT_EQ(preview_part(ChCHAINA_BarSymbol, 1), nullptr) << "the accept clears the preview";
}

TEST_F(ChainInt, AClickOnThePreviousPointIsRefused)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    click(0, 0);
    reports().clear();
    click(0, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), 1) << "no rod of no length";
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("previous one"), std::string::npos);
    // The refusal must leave the tool usable: a click elsewhere is still taken as the second
    // point.
    click(1, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_PointCount), 2);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    const std::vector<NqOBJ *> r = rods();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GT(number(r[0], ChBODYA_Mass), 0.5);
}

TEST_F(ChainInt, OneUndoOfTheLayerTakesTheWholeChainAway)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    click(0, 0);
    click(1, 0);
    click(2, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    ASSERT_EQ(rods().size(), 2u);
    // The rods, the joints and the ground all came with the accept and go in one step. The system
    // was made before it and has to stay.
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(rods().size(), 0u);
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 0);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 0);
    EXPECT_EQ(count_of(scene, ChCLID_SYSTEM), 1);
}

TEST_F(ChainInt, AnAcceptWithoutPointsMakesNothing)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    // Not even a ground body may be left behind when there is nothing to attach to it.
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    EXPECT_EQ(count_of(scene, ChCLID_BODY), 0);
    EXPECT_EQ(count_of(scene, ChCLID_LINK), 0);
}

// One rod hinged to the ground and released across gravity swings as a compound pendulum of
// amplitude 90 degrees.
TEST_F(ChainInt, OneRodHingedToTheGroundSwingsAsACompoundPendulum)
{
    const double G = 9.81;
    NqOBJ *sys = make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_CHAININT);
    click(0, 0);
    click(1, 0);
    NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
    const std::vector<NqOBJ *> r = rods();
    ASSERT_EQ(r.size(), 1u);
    NqOBJ *link = all_of(scene, ChCLID_LINK).at(0);
    NqOBJ *marker = object(link, ChLINKA_Marker1);
    ASSERT_NE(marker, nullptr);
    const NqVECTOR z = column_of(marker, 2), p0 = mapped(0, 0), p1 = mapped(1, 0);
    const double L = p1.r - p0.r;
    // The rod lies along X: gravity across both the rod and the hinge.
    const double ux[3] = {1, 0, 0};
    // The cross product of the hinge axis and the rod's direction is at right angles to both, so
    // gravity along it has no part along the hinge and its full turning effect at the start.
    double g[3] = {z.s * ux[2] - z.t * ux[1], z.t * ux[0] - z.r * ux[2], z.r * ux[1] - z.s * ux[0]};
    const double n = sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    // The length of the cross product is the sine of the angle between hinge and rod; close to 1
    // means that they are perpendicular, as the pendulum formula needs.
    ASSERT_GT(n, 0.99);
    // Dividing by n before scaling gives gravity a magnitude of exactly G.
    for (double &c : g) c *= -G / n;
    double step = 0.0005;
    NqSetAttrs(sys, ChSYSA_Step, &step, ChSYSA_Gravity, g, ChSYSA_Mode, 1, NqTAG_END);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    // Holds the moments at which the rod's centre passes below the hinge line of X from the
    // positive side. That happens once in a full swing, so neighbouring entries are one period
    // apart.
    std::vector<double> crossings;
    // The rod starts at rest with its centre half a length from the hinge, which gives the first
    // frame a previous value to compare with.
    double prev_t = 0, prev_x = L / 2;
    // The 160 frames of 0.02 cover 3.2 units of time. The first crossing comes after a quarter of
    // a period and the second after five quarters, so the run has to be longer than that for two
    // crossings.
    for (int frame = 1; frame <= 160; frame++) {
        const double t = frame * 0.02;
        NqFLOAT time = t;
        // Setting the time is what carries the simulation on, so the frames have to be taken in
        // rising order. The body's position is read only afterwards.
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
        chrono::ChBody *cb = nullptr;
        NqGetAttrs(r[0], ChBODYA_Body, &cb, NqTAG_END);
        ASSERT_NE(cb, nullptr);
        const double x = cb->GetPos().x - p0.r;
        // The crossing is placed between two frames by linear interpolation. With x going from
        // 0.03 to -0.01 it lies at 0.03 / 0.04, three quarters of the way through the frame.
        if (prev_x > 0 && x <= 0) crossings.push_back(prev_t + (t - prev_t) * prev_x / (prev_x - x));
        prev_t = t, prev_x = x;
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    ASSERT_GE(crossings.size(), 2u);
    // Averaging over all the intervals spreads the error of the first and last crossing; n
    // crossings enclose n - 1 periods.
    const double period = (crossings.back() - crossings.front()) / (double)(crossings.size() - 1);
    // About the hinge: the rod's own m L^2 / 3 and m (L / 2)^2; at 90 degrees the period is
    // 2 K(sin 45) / pi = 1.18034 times the small swing's.
    const double T0 = 2 * M_PI * sqrt((L * L / 3 + L * L / 4) / (G * L / 2));
    // The mass cancels out of the period, so only L and G matter. The factor for the wide swing is
    // essential: the small-swing value alone would be about 15 percent too short.
    EXPECT_NEAR(period, T0 * 1.180341, 2e-2);
}

} // namespace
