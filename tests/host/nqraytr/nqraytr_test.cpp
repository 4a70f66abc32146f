// The host's render library: the recording render engine, the box mask and the outline font.
#include <set>
#include <string>
#include <vector>

#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

// Each test gets a fresh engine in rt, made after the base fixture has set up app, since
// registering the classes takes app.
class RenderEngineTest : public AppFixture {
  protected:
    NqOBJ *rt = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
        ASSERT_NE(rt, nullptr);
    }
    void TearDown() override
    {
        // The engine goes before the base fixture tears down the application it was registered
        // with.
        NqObjectDelete(rt);
        AppFixture::TearDown();
    }
};

struct Outline {
    // Flat x, y pairs: point i lies at xy[2 * i] and xy[2 * i + 1].
    std::vector<NqFLOAT> xy;
    NqFLOAT offset;
};

int collect(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, void *data)
{
    auto *out = (std::vector<Outline> *)data;
    // cnt counts points, not floats, hence 2 * cnt. Copying lets the test read the outlines after
    // the enumeration has returned.
    out->push_back({std::vector<NqFLOAT>(xy, xy + 2 * cnt), offset});
    return 1;
}

// The counter goes 1, then 2: 1 < 2 answers 1 and goes on, 2 < 2 answers 0 and stops.
int stop_at_second(NqFLOAT *, NqINT, NqFLOAT, void *data) { return ++*(int *)data < 2; }

} // namespace

TEST_F(RenderEngineTest, RecordsCopiesOfWhatTheTagsPointTo)
{
    NqVECTOR center = {1, 2, 3}, mask[2] = {{1, 0, 0}, {0, 1, 0}};
    NqFLOAT r = 0.5;
    NqVECTOR4 points[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    NqFLOAT knots[4] = {-1, -0.75, -0.5, -0.25};
    // The trailing 0 ends the list and is not recorded itself.
    NqCLID classes[] = {NqCLID_SCANLINE, 0};
    EXPECT_EQ(NqSendMsg2(rt, NqFRM_BEGINSURFACE, nqw(NqCLID_SBALL), NqSBALLA_Center, &center, NqSBALLA_R, &r,
                         NqSURFA_Mask, mask, NqSURFA_MaskPoints, nqw(2), NqTAG_END),
              nqw(1));
    EXPECT_EQ(NqSendMsgA2(rt, NqFRM_ENDSURFACE, nullptr, nullptr), nqw(1));
    EXPECT_EQ(NqSendMsg2(rt, NqFRM_BEGINSURFACE, nqw(NqCLID_FRPARTICLECURVE), NqFPCUA_Width, nqw(2), NqFPCUA_Points,
                         points, NqFPCUA_Knots, knots, NqFPCUA_Order, nqw(2), NqFRPAA_RenderClasses, classes,
                         NqTAG_END),
              nqw(1));
    center.r = 99; // the engine keeps its own copies
    mask[0].r = 99;
    points[1].x = 99;
    const std::vector<NqRenderRecord> &log = NqHostRenderLog(rt);
    // Begin, end and begin are logged in the order sent, so log[1] is the end message between the
    // two surfaces.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].clid, NqCLID_SBALL);
    EXPECT_EQ(log[0].vectors.at(NqSBALLA_Center).r, 1);
    EXPECT_EQ(log[0].floats.at(NqSBALLA_R), 0.5);
    ASSERT_EQ(log[0].mask.size(), 2u);
    EXPECT_EQ(log[0].mask[0].r, 1);
    EXPECT_EQ(log[1].method, NqFRM_ENDSURFACE);
    ASSERT_EQ(log[2].points.size(), 2u);
    EXPECT_EQ(log[2].points[1].x, 1);
    // Two points of order 2 take 2 + 2 = 4 knots.
    EXPECT_EQ(log[2].knots, std::vector<NqFLOAT>(knots, knots + 4));
    EXPECT_EQ(log[2].render_classes, std::vector<NqCLID>{NqCLID_SCANLINE});
}

TEST_F(RenderEngineTest, RefusesTheNthMessageOnly)
{
    // The count starts at 1, so 3 refuses the message at index 2; the two after it are accepted
    // again.
    NqHostRenderRefuse(rt, 3);
    std::vector<bool> answers;
    for (int i = 0; i < 5; i++) answers.push_back(NqSendMsgA2(rt, NqFRM_ENDSURFACE, nullptr, nullptr) != nullptr);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true, true}));
    // A refused message is logged too, marked as not accepted.
    EXPECT_FALSE(NqHostRenderLog(rt)[2].accepted);
}

TEST(BoxMidMask, CornersOfTheBox)
{
    // u, v and w are half edges: r runs over 1 ± 1, s over 2 ± 2 and t over 3 ± 3.
    NqVECTOR mid = {1, 2, 3}, u = {1, 0, 0}, v = {0, 2, 0}, w = {0, 0, 3}, mask[8];
    NqBoxMidMask(&mid, &u, &v, &w, mask);
    // Sets make the order of the corners irrelevant, while a repeated corner would leave fewer
    // than eight and fail.
    std::set<std::vector<NqFLOAT>> corners;
    for (const NqVECTOR &p : mask) corners.insert({p.r, p.s, p.t});
    std::set<std::vector<NqFLOAT>> expected;
    for (NqFLOAT x : {0.0, 2.0})
        for (NqFLOAT y : {0.0, 4.0})
            for (NqFLOAT z : {0.0, 6.0}) expected.insert({x, y, z});
    EXPECT_EQ(corners, expected);
}

TEST(EnumStringCurves, OneUnitPerCharacter)
{
    std::vector<Outline> out;
    ASSERT_EQ(NqEnumStringCurves("12.5 x", collect, &out), 1);
    std::set<NqFLOAT> offsets;
    for (const Outline &o : out) {
        offsets.insert(o.offset);
        ASSERT_GE(o.xy.size(), 4u); // at least a segment
        for (size_t i = 0; i < o.xy.size(); i += 2) {
            // The points are relative to their character, so even the one at offset 5 stays within
            // 0 to 1; y may reach a quarter below zero.
            EXPECT_GE(o.xy[i], 0);
            EXPECT_LE(o.xy[i], 1);
            EXPECT_GE(o.xy[i + 1], -0.25);
            EXPECT_LE(o.xy[i + 1], 1);
        }
    }
    // Every character but the blank has outlines; an unknown one ("x") is drawn too.
    EXPECT_EQ(offsets, (std::set<NqFLOAT>{0, 1, 2, 3, 5}));
    int calls = 0;
    // A callback that answers 0 ends the enumeration, which then returns 0 as well.
    EXPECT_EQ(NqEnumStringCurves("888", stop_at_second, &calls), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(NqEnumStringCurves(nullptr, collect, &out), 0);
}
