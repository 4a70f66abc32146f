// The cam interactor: its settings and their stored values, the preview it keeps in the
// interactive layer, the follower the law places, and the levels each accept puts into the scene
// as one undo step.
#include <math.h>

#include "chrono/chfunction.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqnurbs.h"
#include "plugins/objects/movira/CHRcam.h"
#include "tool_fixture.h"

namespace {

using namespace chrono;

// Starts a cam interactor through the driver before each test. A test then sets an attribute, the
// interactor rebuilds its preview, and the helpers look up the new levels by name. What an accept
// leaves behind is looked for elsewhere, by named(), in the scene and the prims layer. Since a
// change rebuilds the preview from scratch, an object found in it must not be used after a later
// set; the helpers therefore search again on each call.
class MoviraCam : public MoviraToolTest {
  protected:
    NqOBJ *ia = nullptr;
    void SetUp() override
    {
        MoviraToolTest::SetUp();
        ia = NqIaDriverStart(driver, ChCLID_CAMINT, 1);
        ASSERT_NE(ia, nullptr);
    }
    double number(NqINT tag)
    {
        // -99 means that nothing was written: if the interactor does not answer the tag, the
        // comparison in the test fails on it.
        NqFLOAT v = -99;
        NqGetAttrs(ia, tag, &v, NqTAG_END);
        return v;
    }
    // A floating-point value travels by address, an integer packed into a pointer-sized word as in
    // set_int. Nothing in the variadic call tells the two apart, so the helper has to match the
    // type of the tag.
    void set_number(NqINT tag, double v) { NqSetAttrs(ia, tag, &v, NqTAG_END); }
    void set_int(NqINT tag, NqINT v) { NqSetAttrs(ia, tag, NqIntToWord(v), NqTAG_END); }
    NqOBJ *interactive() { return item<NqOBJ>(ia, NqIAA_InteractiveLayer); }
    // The preview's level of that name.
    NqOBJ *preview(const char *name)
    {
        NqOBJ *il = interactive();
        // Without an interactive layer the condition is false at once and the result is nullptr.
        // The name is reset to null for each object, so an unnamed one cannot inherit the name of
        // the one before it.
        for (int i = 0; il && i < NqObjectLayerCount(il); i++) {
            NqOBJ *o = NqObjectLayerGet(il, i);
            const char *n = nullptr;
            NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
            if (n && !strcmp(n, name)) return o;
        }
        return nullptr;
    }
    // The control points of the profile of a "cam" level, (x, y, z, w) each.
    static std::vector<NqFLOAT> profile(NqOBJ *cam)
    {
        // A missing level ends as an empty vector, while a level without a curve makes at(0)
        // throw, which fails the test too.
        NqOBJ *curve = cam ? of_kind(cam, NqCLID_NURBS).at(0) : nullptr;
        NqINT n = 0;
        const NqFLOAT *p = nullptr;
        if (curve) NqGetAttrs(curve, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
        // The points are copied out, since the curve they belong to may go with the next rebuild.
        return p ? std::vector<NqFLOAT>(p, p + 4 * n) : std::vector<NqFLOAT>();
    }
    // The centre of the follower's roller in the preview.
    NqVECTOR roller()
    {
        // NAN fails every EXPECT_NEAR, so a missing follower cannot pass for one at the origin.
        NqVECTOR c = {NAN, NAN, NAN};
        NqOBJ *follower = preview("follower");
        // The first ellipse is unambiguous for the kinds the tests ask about, 1 and 2, which have
        // just one. A follower with no ellipse makes at(0) throw.
        if (NqOBJ *e = follower ? of_kind(follower, NqCLID_ELLIPSE).at(0) : nullptr)
            NqGetAttrs(e, NqELLIPSEA_Center, &c, NqTAG_END);
        return c;
    }
    void sine_law(double amp)
    {
        // A frequency of 1 / (2 pi) makes the angular frequency 1, so the law is amp * sin(angle)
        // with the angle in radians.
        ChFunction_Sine law(0, 1 / (2 * M_PI), amp);
        // The conversion to the base class pointer is made here because a variadic call would not
        // make it. The law itself dies when the method returns, which works only because the
        // interactor keeps a copy.
        ChFunction *given = &law;
        NqSetAttrs(ia, ChCAMA_Law, given, NqTAG_END);
    }
    std::vector<NqOBJ *> named(const char *name)
    {
        std::vector<NqOBJ *> out, top = of_kind(scene, NqCLID_LEVEL);
        // Levels are gathered from both the scene and the layer, without removing duplicates, so
        // the exact counts in the tests hold only while a level shows up in one of the two.
        for (int i = 0; i < NqObjectLayerCount(prims); i++) top.push_back(NqObjectLayerGet(prims, i));
        for (NqOBJ *o : top) {
            const char *n = nullptr;
            NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
            if (n && !strcmp(n, name)) out.push_back(o);
        }
        return out;
    }
};

TEST_F(MoviraCam, ANewCamHasItsSettingsAndPreviewsAnOscillatingRoller)
{
    // The kind is 0, the oscillating roller, whose base radius follows from the law of cosines:
    // two sides of 0.5 with 0.3 radians between them give sqrt(0.5 - 0.5 * cos(0.3)), about 0.149.
    EXPECT_EQ(integer(ia, ChCAMA_Type), 0);
    EXPECT_EQ(integer(ia, ChCAMA_Resolution), 100);
    EXPECT_NEAR(number(ChCAMA_Rb), sqrt(0.5 * 0.5 + 0.5 * 0.5 - 2 * 0.5 * 0.5 * cos(0.3)), 1e-12)
        << "the oscillating follower's Rb, written back before the profile is built";
    EXPECT_STREQ(NqIaDriverStatus(driver), "Create a cam-follower mechanism. Set parameters then accept (optional, "
                                           "enter the center of cam with the mouse)");
    ASSERT_NE(preview("cam"), nullptr);
    ASSERT_NE(preview("follower"), nullptr);
    ASSERT_NE(preview("ground"), nullptr);
    EXPECT_EQ(profile(preview("cam")).size(), 400u);
    ChFunction_Recorder *pressure = item<ChFunction_Recorder>(ia, ChCAMA_Pressure);
    ASSERT_NE(pressure, nullptr);
    EXPECT_GT(pressure->GetPointsCount(), 50) << "refilled by the build";
    EXPECT_EQ(NqObjectLayerCount(interactive()), 3) << "each change rebuilds the preview from scratch";
    // If a rebuild added to the old preview instead of replacing it, the count after this change
    // would be 6.
    set_number(ChCAMA_Rr, 0.04);
    EXPECT_EQ(NqObjectLayerCount(interactive()), 3);
}

// A zero law: the profile is the base circle; a face lies on it, a roller's centre runs on it.
TEST_F(MoviraCam, AZeroLawGivesACircularProfileAboutTheCentre)
{
    // A centre away from the origin shows that the profile is moved along with it; the distances
    // below are measured from here.
    NqVECTOR centre = {0.3, -0.2, 0};
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &centre);
    // Each case pairs a follower kind with the radius expected for Rb 0.1. The flat face gives 0.1
    // itself; the roller gives 0.1 - 0.05 = 0.05, because its own radius, 0.05 on a new cam, lies
    // between its centre and the profile.
    const struct {
        NqINT type;
        double radius;
    } cases[] = {{3, 0.1}, {1, 0.1 - 0.05}};
    for (const auto &c : cases) {
        set_int(ChCAMA_Type, c.type);
        set_number(ChCAMA_Rb, 0.1); // the oscillating follower of a new cam left its own
        const std::vector<NqFLOAT> p = profile(preview("cam"));
        ASSERT_EQ(p.size(), 400u) << c.type;
        for (size_t i = 0; i < p.size(); i += 4)
            ASSERT_NEAR(hypot(p[i] - centre.r, p[i + 1] - centre.s), c.radius, 1e-9) << c.type << " point " << i / 4;
    }
}

TEST_F(MoviraCam, StoredValuesKeepTheirRules)
{
    // The two limits act in different places. A resolution that is too low is raised in the stored
    // value, so 5 reads back as 10; one that is too high is cut only while building, so the
    // attribute may exceed the number of points made.
    set_int(ChCAMA_Resolution, 5);
    EXPECT_EQ(integer(ia, ChCAMA_Resolution), 10);
    EXPECT_EQ(profile(preview("cam")).size(), 40u);
    set_int(ChCAMA_Resolution, 5000);
    EXPECT_EQ(integer(ia, ChCAMA_Resolution), 5000) << "stored";
    EXPECT_EQ(profile(preview("cam")).size(), 4000u) << "but 1000 points made";
    // Negative lengths are brought to 0, unlike a bad radius or eccentricity, which leaves the
    // former value in place.
    set_number(ChCAMA_Distance, -1);
    set_number(ChCAMA_Length, -2);
    EXPECT_EQ(number(ChCAMA_Distance), 0);
    EXPECT_EQ(number(ChCAMA_Length), 0);
    // A law given is copied: the caller keeps its own.
    ChFunction_Const law(0.25);
    ChFunction *given = &law;
    NqSetAttrs(ia, ChCAMA_Law, given, NqTAG_END);
    ChFunction *kept = item<ChFunction>(ia, ChCAMA_Law);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, given);
    EXPECT_EQ(kept->Get_y(1), 0.25);
}

TEST_F(MoviraCam, AnEccentricityBeyondTheBaseRadiusIsRefused)
{
    set_int(ChCAMA_Type, 2);
    set_number(ChCAMA_Rb, 0.1);
    set_number(ChCAMA_Eccentric, 0.05);
    EXPECT_EQ(number(ChCAMA_Eccentric), 0.05);
    reports().clear();
    // With Rb 0.1 the offset must stay within the circle on either side, which is why -0.11 is
    // tried as well as 0.5. NAN needs its own case, as it compares false with any limit.
    for (double bad : {0.5, -0.11, (double)NAN, (double)INFINITY}) {
        set_number(ChCAMA_Eccentric, bad);
        EXPECT_EQ(number(ChCAMA_Eccentric), 0.05) << bad << ": kept as it was";
    }
    EXPECT_FALSE(reports().empty()) << "the refusal is reported";
    const NqVECTOR c = roller();
    EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.s));
    // The roller's centre stays at distance Rb from the cam's centre with the offset as its second
    // coordinate, so the first is sqrt(0.01 - 0.0025), about 0.0866. An offset above Rb would put
    // a negative number under the root.
    EXPECT_NEAR(c.r, sqrt(0.1 * 0.1 - 0.05 * 0.05), 1e-12);
    EXPECT_NEAR(c.s, 0.05, 1e-12);
    for (NqFLOAT v : profile(preview("cam"))) ASSERT_TRUE(std::isfinite(v));

    // A base radius below the offset is refused as well, and so is a change to the eccentric
    // slider that an offset set before leaves off the circle; the order of one set does not count.
    reports().clear();
    set_number(ChCAMA_Rb, 0.01);
    EXPECT_EQ(number(ChCAMA_Rb), 0.1);
    set_int(ChCAMA_Type, 1);
    // Kind 1 does not use the offset, so 0.3 is stored although Rb is 0.1. The conflict arises
    // only with the change to kind 2, and there it is the kind that is refused.
    set_number(ChCAMA_Eccentric, 0.3);
    set_int(ChCAMA_Type, 2);
    EXPECT_EQ(integer(ia, ChCAMA_Type), 1) << "the offset lies beyond the base radius";
    EXPECT_FALSE(reports().empty());
    const double e = 0.4, rb = 0.5;
    // The tags are ordered so that a check made tag by tag would fail: 0.4 is beyond the old Rb of
    // 0.1 and fits only the 0.5 that comes last. The rule must be applied to the values as they
    // stand after the whole list.
    NqSetAttrs(ia, ChCAMA_Eccentric, &e, ChCAMA_Type, NqIntToWord(2), ChCAMA_Rb, &rb, NqTAG_END);
    EXPECT_EQ(integer(ia, ChCAMA_Type), 2);
    EXPECT_EQ(number(ChCAMA_Eccentric), 0.4);
    EXPECT_EQ(number(ChCAMA_Rb), 0.5);
    for (double bad : {0.0, -1.0}) {
        set_number(ChCAMA_Rr, bad);
        EXPECT_EQ(number(ChCAMA_Rr), 0.05) << bad << ": a radius is above 0";
    }
}

// The sliding roller follows the law as the cam turns; a negative cam has it on the other side.
TEST_F(MoviraCam, TheFollowerMovesByTheLawAsTheCamTurns)
{
    set_int(ChCAMA_Type, 1);
    set_number(ChCAMA_Rb, 0.1);
    sine_law(0.02);
    // Only the base position changes side, not the sense of the law: at phase 1.9 the lift is
    // about 0.0189, which puts the roller at 0.1189 or at -0.0811.
    for (int negative : {0, 1}) {
        set_int(ChCAMA_Negative, negative);
        for (double phase : {0.0, 0.7, 1.9, 3.3, 5.0}) {
            set_number(ChCAMA_Phase, phase);
            const NqVECTOR c = roller();
            EXPECT_NEAR(c.r, (negative ? -0.1 : 0.1) + 0.02 * sin(phase), 1e-12) << negative << " " << phase;
            EXPECT_NEAR(c.s, 0, 1e-12);
            // The turned profile touches the roller.
            double nearest = 1e9;
            const std::vector<NqFLOAT> p = profile(preview("cam"));
            // The distance is taken to the control points and not to the curve between them, so
            // the match with the roller radius of 0.05 is held to 2e-3 and not to rounding error.
            for (size_t i = 0; i < p.size(); i += 4) nearest = std::min(nearest, hypot(p[i] - c.r, p[i + 1] - c.s));
            EXPECT_NEAR(nearest, 0.05, 2e-3) << negative << " " << phase;
        }
    }
    set_number(ChCAMA_Phase, 0.4);
    EXPECT_TRUE(NqSendMsgA(ia, ChCAMM_ANIMATE, NULL));
    EXPECT_EQ(number(ChCAMA_Phase), 0) << "a played turn ends at phase 0";
    EXPECT_EQ(NqObjectLayerCount(interactive()), 3);
}

TEST_F(MoviraCam, EachAcceptPutsOneSetOfLevelsIntoTheSceneAsOneUndoStep)
{
    const int before = undo_steps();
    set_number(ChCAMA_Phase, 1.0);
    ASSERT_TRUE(NqSendMsgA(ia, NqIAM_ACCEPT, NULL));
    EXPECT_EQ(undo_steps(), before + 1);
    // The second cam needs a fresh start, and ia has to point to the new interactor because the
    // helpers work through it.
    ia = NqIaDriverStart(driver, ChCLID_CAMINT, 1);
    ASSERT_NE(ia, nullptr);
    ASSERT_TRUE(NqSendMsgA(ia, NqIAM_ACCEPT, NULL));
    EXPECT_EQ(undo_steps(), before + 2);
    for (const char *name : {"cam", "follower", "ground"}) EXPECT_EQ(named(name).size(), 2u) << name;
    EXPECT_EQ(profile(named("cam").at(0)).size(), 400u);
    EXPECT_EQ(of_kind(named("follower").at(0), NqCLID_ELLIPSE).size(), 2u) << "roller and pivot";
    // One undo has to take all three levels of the second accept and leave those of the first.
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    for (const char *name : {"cam", "follower", "ground"}) EXPECT_EQ(named(name).size(), 1u) << name;
}

TEST_F(MoviraCam, EachFollowerKindHasItsGeometryAndThePreviewLeavesTheSceneAlone)
{
    const int scene_children = children(scene), top = NqObjectLayerCount(prims);
    // The columns count what lies directly in the follower level. Kind 4 therefore shows no curve
    // of its own but one nested level, whose two curves are checked after the loop.
    const struct {
        NqINT type;
        size_t ellipses, curves, levels;
    } cases[] = {{0, 2, 1, 0}, {1, 1, 1, 0}, {2, 1, 1, 0}, {3, 0, 2, 0}, {4, 1, 0, 1}};
    for (const auto &c : cases) {
        set_int(ChCAMA_Type, c.type);
        NqOBJ *follower = preview("follower");
        ASSERT_NE(follower, nullptr) << c.type;
        EXPECT_EQ(of_kind(follower, NqCLID_ELLIPSE).size(), c.ellipses) << c.type;
        EXPECT_EQ(of_kind(follower, NqCLID_NURBS).size(), c.curves) << c.type;
        EXPECT_EQ(of_kind(follower, NqCLID_LEVEL).size(), c.levels) << c.type;
        EXPECT_EQ(of_kind(preview("ground"), NqCLID_NURBS).size(), 1u) << c.type;
    }
    // This relies on kind 4 being the last case, since the preview still shows the kind set last.
    EXPECT_EQ(of_kind(of_kind(preview("follower"), NqCLID_LEVEL).at(0), NqCLID_NURBS).size(), 2u)
        << "the arm and the face of the oscillating flat follower";
    EXPECT_EQ(children(scene), scene_children) << "nothing of the preview in the scene";
    EXPECT_EQ(NqObjectLayerCount(prims), top);
}

} // namespace
