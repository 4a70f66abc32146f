// The Link's wireframe, as the loaded plug-in registers it, updated and drawn into the host's
// recording draw context: nothing for an unbound link, the glyph of the link's type at marker 2
// in yellow (green when disabled, orange while an engine or actuator learns) and the red joining line to
// marker 1, straight or a zig-zag for a spring; the glyph rebuilt when the type changes.
#include <math.h>

#include <vector>

#include "chrono/chlinks.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// The tests compare these literals exactly, so a shade changed in the wire has to be changed here
// to the same digits.
const NqFLOATCOLOR wire_yellow = {1, 1, 0, 1}, wire_green = {0.2, 1, 0.2, 1}, wire_orange = {0.9, 0.6, 0.3, 1},
                   wire_red = {1, 0.1, 0.1, 1};

// No tolerance is allowed: all four components, alpha included, must be equal.
bool same_wire_color(const NqFLOATCOLOR &a, const NqFLOATCOLOR &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class MoviraLinkWire : public MoviraTest {
  protected:
    NqOBJ *dc = nullptr;
    // The test owns these. wire_of adds each wire it obtains; a wire got in another way, such as a
    // copy, must be pushed by hand or nothing here deletes it.
    std::vector<NqOBJ *> wires;
    void SetUp() override
    {
        MoviraTest::SetUp();
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override
    {
        // Wires and draw context go before the base's TearDown, so the fixture is still standing
        // while they are deleted.
        for (NqOBJ *w : wires) NqObjectDelete(w);
        // The check matters because googletest runs TearDown even after the ASSERT in SetUp has
        // failed on a null context.
        if (dc) NqObjectDelete(dc);
        MoviraTest::TearDown();
    }
    struct WiredJoint : Joint {
        NqOBJ *wire;
    };
    // The fixture's two bodies joined as `type` (-1: not joined), and the Link's wire.
    WiredJoint joint(int type, double x = 1)
    {
        WiredJoint j;
        // Assigns only the Joint part of j; the wire member is still unset until the next line.
        static_cast<Joint &>(j) = joint_of_two_bodies(x);
        // The wire is asked for before the join, so a glyph that fits `type` has to come from a
        // later update, not from the wire's creation.
        j.wire = wire_of(j.link);
        if (type >= 0) {
            // The type travels as an integer inside the third pointer argument, and a null answer
            // means the join was refused. EXPECT is used because ASSERT cannot return from a
            // function with a result.
            EXPECT_NE(NqSendMsgA3(j.link, ChLINKM_JOIN, j.m1, j.m2, (void *)(intptr_t)type), nullptr);
        }
        return j;
    }
    // The Link's own wire, as the scene draw asks it for one.
    NqOBJ *wire_of(NqOBJ *link)
    {
        NqOBJ *w = (NqOBJ *)NqSendMsgA3(link, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
        EXPECT_NE(w, nullptr);
        wires.push_back(w);
        return w;
    }
    // The calls of an update and a draw of `wire`.
    std::vector<NqWIREDRAWCALL> drawn(NqOBJ *wire, bool update = true)
    {
        // Passing false draws what the wire already holds, which is how the copy's own geometry is
        // tested.
        if (update) {
            EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL), wire);
        }
        NqWireDCClear(dc);
        EXPECT_NE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL), nullptr);
        std::vector<NqWIREDRAWCALL> calls;
        // Records are copied out because the next call of drawn clears the context, while a test
        // may still be reading these.
        for (int i = 0; i < NqWireDCCount(dc); i++) calls.push_back(*NqWireDCCall(dc, i));
        return calls;
    }
    // The point counts of the polylines drawn, the joining line last when there is one.
    static std::vector<int> counts(const std::vector<NqWIREDRAWCALL> &calls)
    {
        // Colour calls are left out, so positions differ from those in `calls`: with the colour
        // set first, counts[0] belongs to calls[1].
        std::vector<int> n;
        for (const NqWIREDRAWCALL &c : calls)
            if (c.method == NqWFDCM_DRAWPOLY) n.push_back(c.count);
        return n;
    }
    // Colour decides, not the number of points: a wheel's glyph also ends in a two-point polyline,
    // its spoke, and that must not pass for the joining line.
    static bool has_line(const std::vector<NqWIREDRAWCALL> &calls)
    {
        return !calls.empty() && calls.back().method == NqWFDCM_DRAWPOLY &&
               same_wire_color(calls.back().color, wire_red);
    }
};

TEST_F(MoviraLinkWire, AnUnboundLinkDrawsNothingAndALockIsAYellowCubeWithARedLine)
{
    ASSERT_NE(NqClassFind(ChCLID_LINKWIRE), nullptr) << "registered by the loaded plug-in";
    WiredJoint j = joint(-1);
    NqOBJ *drawn_link = nullptr;
    NqGetAttrs(j.wire, NqWIREA_Object, &drawn_link, NqTAG_END);
    EXPECT_EQ(drawn_link, j.link) << "the Link answers a wire of its own";
    NqINT clid = 0;
    NqGetAttrs(j.wire, NqRA_ClassID, &clid, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)ChCLID_LINKWIRE);
    std::vector<NqWIREDRAWCALL> calls = drawn(j.wire);
    ASSERT_EQ(calls.size(), 1u) << "the colour alone";
    EXPECT_EQ(calls[0].method, NqWFDCM_SETCOLOR);

    // The same wire is drawn again after the join, so it must notice that its link became bound.
    ASSERT_NE(NqSendMsgA3(j.link, ChLINKM_JOIN, j.m1, j.m2, (void *)(intptr_t)LNK_LOCK), nullptr);
    calls = drawn(j.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{8, 8, 2}));
    EXPECT_TRUE(same_wire_color(calls[1].color, wire_yellow));
    // The extremes start inverted, so the first point replaces both of them on each axis.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    // Starts at 1 because calls[0] sets the colour; both eight-point polylines are needed to span
    // the cube.
    for (int k = 1; k <= 2; k++)
        for (int i = 0; i < 8; i++) {
            const NqVECTOR &p = calls[(size_t)k].points[i];
            const double v[3] = {p.r, p.s, p.t};
            for (int c = 0; c < 3; c++) lo[c] = fmin(lo[c], v[c]), hi[c] = fmax(hi[c], v[c]);
        }
    for (int c = 0; c < 3; c++) EXPECT_NEAR(hi[c] - lo[c], 0.04, 1e-12) << "a cube of side 0.04, axis " << c;
    ASSERT_TRUE(has_line(calls));
    // Points are relative to marker 2, so the line starts at x = 0 and ends at x = 1, the default
    // distance of joint().
    EXPECT_NEAR(calls.back().points[0].r, 0, 1e-12);
    EXPECT_NEAR(calls.back().points[1].r, 1, 1e-9) << "to marker 1";

    // Red starts at 0, so reading 1 shows that the class attribute was really written.
    NqFLOATCOLOR3 own = {0, 0, 0};
    NqGetClassAttrs(ChCLID_LINKWIRE, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, 1);
    EXPECT_EQ(own.green, 0) << "the class colour, magenta";
}

TEST_F(MoviraLinkWire, ADisabledRevoluteIsGreenWithoutLineAndADisabledActuatorKeepsItsLine)
{
    WiredJoint rev = joint(LNK_REVOLUTE);
    std::vector<NqWIREDRAWCALL> calls = drawn(rev.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{19, 19, 2}));
    EXPECT_NEAR(calls[1].points[0].t, 0.01, 1e-12);
    EXPECT_NEAR(calls[2].points[0].t, -0.01, 1e-12);
    NqSetAttrs(rev.link, ChLINKA_Disabled, 1, NqTAG_END);
    calls = drawn(rev.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{19, 19}));
    EXPECT_TRUE(same_wire_color(calls[1].color, wire_green));

    WiredJoint act = joint(LNK_LINACTUATOR);
    NqSetAttrs(act.link, ChLINKA_Disabled, 1, NqTAG_END);
    calls = drawn(act.wire);
    // The first 2 is part of the actuator's glyph; only the last polyline is the red line.
    ASSERT_EQ(counts(calls), (std::vector<int>{18, 18, 2, 2}));
    EXPECT_TRUE(has_line(calls));
    // Enabled again in the same call, so that the orange is checked on a link that is no longer
    // disabled.
    NqSetAttrs(act.link, ChLINKA_Disabled, 0, ChLINKA_LinLearn, 1, NqTAG_END);
    calls = drawn(act.wire);
    EXPECT_TRUE(same_wire_color(calls[1].color, wire_orange)) << "learning";
    // The cage between x = 0 and the offset, along the markers' line, radius 0.02.
    const double offset = 0.1;
    NqSetAttrs(act.link, ChLINKA_LinOffset, &offset, NqTAG_END);
    calls = drawn(act.wire);
    EXPECT_NEAR(calls[1].points[0].r, 0, 1e-12);
    EXPECT_NEAR(calls[1].points[1].r, offset, 1e-12);
    // The distance from the x axis, along which the markers lie, is the cage's radius.
    EXPECT_NEAR(hypot(calls[1].points[1].s, calls[1].points[1].t), 0.02, 1e-12);
    EXPECT_NEAR(calls[3].points[1].r, 1, 1e-9) << "polyline 3 out to marker 1";
}

TEST_F(MoviraLinkWire, ASpringOrAnActiveDistanceForceIsAZigZag)
{
    WiredJoint lock = joint(LNK_LOCK);
    ChLinkForce force;
    force.Set_active(true);
    NqSetAttrs(lock.link, ChLINKA_ForceD, &force, NqTAG_END);
    std::vector<NqWIREDRAWCALL> calls = drawn(lock.wire);
    ASSERT_TRUE(has_line(calls));
    // Points 0 to 1 and 26 to 27 are the end pieces; the zig-zag fills the part from 0.2 to 0.8 of
    // the unit distance.
    ASSERT_EQ(calls.back().count, 28);
    EXPECT_NEAR(calls.back().points[1].r, 0.2, 1e-9);
    EXPECT_NEAR(calls.back().points[26].r, 0.8, 1e-9);
    EXPECT_NEAR(calls.back().points[27].r, 1, 1e-9);
    EXPECT_NEAR(hypot(calls.back().points[5].s, calls.back().points[5].t), 0.02, 1e-12);
    force.Set_active(false);
    // The link holds its own copy of the force, so switching off the local one has no effect until
    // it is set again.
    NqSetAttrs(lock.link, ChLINKA_ForceD, &force, NqTAG_END);
    calls = drawn(lock.wire);
    EXPECT_EQ(calls.back().count, 2) << "straight again";

    WiredJoint spring = joint(LNK_SPRING);
    calls = drawn(spring.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{28})) << "no glyph, the zig-zag";
}

// An engine or an actuator that learns is drawn orange, yellow again once it stops.
TEST_F(MoviraLinkWire, AnEngineOrActuatorThatLearnsIsOrange)
{
    struct Case {
        int type;
        NqINT learn;
    } cases[] = {{LNK_ENGINE, ChLINKA_EngLearn}, {LNK_LINACTUATOR, ChLINKA_LinLearn}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        WiredJoint j = joint(c.type);
        EXPECT_TRUE(same_wire_color(drawn(j.wire)[1].color, wire_yellow));
        NqSetAttrs(j.link, c.learn, 1, NqTAG_END);
        NqINT on = 0;
        // Reading the flag back separates a refused attribute from a wire that fails to show it.
        NqGetAttrs(j.link, c.learn, &on, NqTAG_END);
        EXPECT_EQ(on, 1);
        EXPECT_TRUE(same_wire_color(drawn(j.wire)[1].color, wire_orange));
        NqSetAttrs(j.link, c.learn, 0, NqTAG_END);
        EXPECT_TRUE(same_wire_color(drawn(j.wire)[1].color, wire_yellow));
    }
}

TEST_F(MoviraLinkWire, TheGlyphIsRebuiltWhenTheTypeChanges)
{
    WiredJoint j = joint(LNK_LOCK);
    // This draw makes the wire build the lock's glyph first; without it the next one would be a
    // first build, not a rebuild.
    drawn(j.wire);
    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_PRISMATIC, NqTAG_END);
    std::vector<NqWIREDRAWCALL> calls = drawn(j.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{8, 8, 2}));
    double lo = 1e9, hi = -1e9;
    // Lock and prismatic have the same point counts, so only the extent tells them apart: 0.16
    // along this axis against the lock's 0.04.
    for (int i = 0; i < 8; i++) lo = fmin(lo, calls[1].points[i].t), hi = fmax(hi, calls[1].points[i].t);
    EXPECT_NEAR(lo, -0.08, 1e-12);
    EXPECT_NEAR(hi, 0.08, 1e-12);

    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_ENGINE, NqTAG_END);
    EXPECT_EQ(counts(drawn(j.wire)), (std::vector<int>{8, 8, 19, 2})) << "engine: box and ring";
    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_LOCK, NqTAG_END);
    EXPECT_EQ(counts(drawn(j.wire)), (std::vector<int>{8, 8, 2}));
    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_ENGINE, NqTAG_END);
    EXPECT_EQ(counts(drawn(j.wire)), (std::vector<int>{8, 8, 19, 2})) << "drawn again at once";
    // The type stays the same here, so the glyph must also be rebuilt when the engine's mode
    // changes.
    NqSetAttrs(j.link, ChLINKA_EngMode, 4, NqTAG_END);
    EXPECT_EQ(counts(drawn(j.wire)), (std::vector<int>{19, 19, 19, 2})) << "mode 4: three rings";

    NqSetAttrs(j.link, ChLINKA_LinkType, LNK_SCREW, NqTAG_END);
    // An advance of 2 pi * 0.01 per turn is 0.01 per radian; three turns are 6 pi radians, so the
    // last of the 36 points stands at about 0.188.
    const double thread = 2 * M_PI * 0.01;
    NqSetAttrs(j.link, ChLINKA_ScrewThread, &thread, NqTAG_END);
    calls = drawn(j.wire);
    ASSERT_EQ(counts(calls), (std::vector<int>{36, 2}));
    EXPECT_NEAR(calls[1].points[35].t, 0.01 * 6 * M_PI, 1e-9) << "three turns of the helix";

    // The copy keeps the glyph and has no joining line.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(j.wire, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    wires.push_back(copy);
    // Without an update, the helix drawn can only be what the copy took over from the original.
    calls = drawn(copy, false);
    ASSERT_EQ(counts(calls), (std::vector<int>{36}));
    EXPECT_NEAR(calls[1].points[35].t, 0.01 * 6 * M_PI, 1e-9);
}

TEST_F(MoviraLinkWire, KindsWithoutJoiningLineAndALinkWhoseMarkerWent)
{
    for (int type : {LNK_WHEEL, LNK_TRAJECTORY, LNK_POINTSPLINE, LNK_PNEUMATIC}) {
        WiredJoint j = joint(type);
        std::vector<NqWIREDRAWCALL> calls = drawn(j.wire);
        EXPECT_FALSE(has_line(calls)) << type;
        if (type == LNK_WHEEL) {
            // The rim round marker 1 (the wheel's centre) and a spoke back to it.
            ASSERT_EQ(counts(calls), (std::vector<int>{21, 21, 2}));
            // The wheel's centre is marker 1 at x = 1, hence the subtraction before the radius of
            // 0.1 is measured.
            EXPECT_NEAR(hypot(calls[1].points[3].r - 1, calls[1].points[3].s), 0.1, 1e-9);
            EXPECT_NEAR(calls[1].points[20].r, 1, 1e-9);
        }
        if (type == LNK_PNEUMATIC) {
            // The 11-point polyline comes last but is not red, so has_line was false above.
            EXPECT_EQ(counts(calls), (std::vector<int>{18, 18, 11}));
        }
    }
    WiredJoint j = joint(LNK_REVOLUTE);
    // Two rings and the line are drawn first, so the single call at the end shows that they were
    // cleared.
    ASSERT_EQ(counts(drawn(j.wire)).size(), 3u);
    NqSendMsgA3(j.b1, NqLEVM_REMOVE, NqIntToWord(1), NULL, j.m1); // deleted
    // The rebuild finds marker 1 gone and makes the link invalid; the following update of the same
    // wire then has to empty it.
    GLOBAL_VarsNqD->HI_Rebuild();
    std::vector<NqWIREDRAWCALL> calls = drawn(j.wire);
    // The one call left is the colour, as for a link that was never bound.
    EXPECT_EQ(calls.size(), 1u) << "not valid: every polyline and the line cleared";
}

} // namespace
