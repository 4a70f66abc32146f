// The position mark wire: its binding, the cross or the leader line at the mark's point, the
// label of absolute coordinates at its origin, and picking the mark by its point.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "nqmsrwire_test.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"

namespace {

// Drives a position mark's wire by messages and compares the recorded draw calls, pick answers and
// enumerated points with worked values. The fixture makes the mark first and its wire from it;
// place() then moves the mark's space away from its point, so a mix-up of own and absolute
// coordinates shows. Drawing works straight away, while picking and enumerating need
// NqWIREM_DOUPDATE first. The element's integers must match CROSS exactly, in length and order.
const std::vector<NqINT> CROSS = {2, 4, 4, 1, 1, 2, -4, -4, -1, -1, 2, -4, 4, -1, 1, 2, 4, -4, 1, -1, 0};

class PosMarkWireTest : public MeasureWireFixture {
  protected:
    NqOBJ *mark = nullptr, *wire = nullptr;

    void SetUp() override
    {
        MeasureWireFixture::SetUp();
        mark = (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqTAG_END);
        ASSERT_NE(mark, nullptr);
        wire = wire_for(mark);
        ASSERT_NE(wire, nullptr);
    }
    void TearDown() override
    {
        // The wire goes before the mark it was made for, and both before the base fixture is torn
        // down. GoogleTest runs TearDown even when an ASSERT stopped SetUp, so either pointer may
        // still be null here.
        for (NqOBJ *o : {wire, mark})
            if (o) NqObjectDelete(o);
        MeasureWireFixture::TearDown();
    }

    // The mark's point at `point` in its own space, its space moved by `offset`.
    void place(NqVECTOR point, NqVECTOR offset)
    {
        NqMATRIX m;
        NqMxIdentity(m);
        // The translation sits in the fourth column: a point {1, 2, 3} with offset {10, 0, 0} lies
        // at {11, 2, 3} in absolute space.
        m[0][3] = offset.r;
        m[1][3] = offset.s;
        m[2][3] = offset.t;
        NqSetAttrs(mark, NqPRIMA_Matrix, m, NqPRIMA_Points, &point, NqTAG_END);
    }

    // Returns the wire's answer, which the tests expect to be 0 for a hit and -1 for a miss. Both
    // `param` and `box` may be null; their tags are passed all the same.
    int hit(NqVECTOR at, NqFLOAT *param, NqWORD *box = nullptr)
    {
        NqTAG tags[] = {{NqWIREA_HitParam, param}, {NqWIREA_HitBox, box}, {NqTAG_END, NULL}};
        return NqWordToInt(NqSendMsgA3(wire, NqWIREM_HITCURVEU, &at, cam, tags));
    }
};

// Travels to the hook through NqRA_HookData: `points` gathers what the wire reports, and `answer`
// is what the hook returns to it.
struct Enumerated {
    std::vector<NqVECTOR> points;
    NqINT answer;
};

// Copies the point instead of keeping the pointer, so the collected values don't depend on the
// caller's storage.
NqINT collect(void *data, NqVECTOR *point)
{
    Enumerated *e = (Enumerated *)data;
    e->points.push_back(*point);
    return e->answer;
}

} // namespace

TEST_F(PosMarkWireTest, TheMarkMakesItsWireWithoutCurves)
{
    EXPECT_TRUE(NqObjectIsOfKind(wire, NqCLID_WIPOSITIONMARK));
    EXPECT_EQ(wire_int(wire, NqWIREA_DensityU), 1);
    EXPECT_EQ(wire_int(wire, NqWIREA_DontDrawU), 1);
    EXPECT_EQ(wire_int(wire, NqWIREA_DontDrawV), 1);
}

TEST_F(PosMarkWireTest, DrawsItsStyleAtThePointAndTheAbsoluteCoordinatesAtTheOrigin)
{
    struct Case {
        const char *what;
        NqINT style, showname;
        bool cross, line;
        const char *label; // NULL: none
    } cases[] = {
        {"dot", NqPOSMSTYLE_DOT, 0, true, false, " 11 2 3"},
        {"leader line", NqPOSMSTYLE_LINE, 0, false, true, " 11 2 3"},
        {"label only", NqPOSMSTYLE_NONE, 0, false, false, " 11 2 3"},
        {"the name instead of coordinates", NqPOSMSTYLE_DOT, 1, true, false, nullptr},
    };
    // The cross and the leader line are expected in the mark's own space, at {1, 2, 3}, while the
    // label shows the absolute 1 + 10 = 11. The origin is that of the own space too.
    const NqVECTOR point = {1, 2, 3}, origin = {0, 0, 0};
    place(point, {10, 0, 0});
    NqFLOAT text = 12;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One mark serves all the cases, so style and name switch are both set on each pass;
        // otherwise a case would inherit them from the one before.
        NqSetAttrs(mark, NqPOSMA_Style, NqIntToWord(c.style), NqPRIMA_ShowName, NqIntToWord(c.showname),
                   NqMSRBASEA_TextSize, &text, NqTAG_END);
        ASSERT_EQ(draw(wire), 1);
        auto elements = calls(NqWFDCM_DRAWFIXEDELEMENT);
        ASSERT_EQ(elements.size(), c.cross ? 1u : 0u);
        if (c.cross) {
            EXPECT_VEC_NEAR(elements[0]->points[0], point, 1e-12);
            EXPECT_EQ(std::vector<NqINT>(elements[0]->element, elements[0]->element + elements[0]->elementcount),
                      CROSS);
        }
        auto polys = calls(NqWFDCM_DRAWPOLY);
        auto s = calls(NqWFDCM_DRAWNUMSTRING);
        // Index of the label among the drawn strings. The leader line draws its ">" first, so
        // there the label is s[1] of two; in the dot case it is s[0] of one, and with the name
        // shown no string is expected.
        size_t next = 0;
        ASSERT_EQ(polys.size(), c.line ? 1u : 0u);
        if (c.line) {
            ASSERT_EQ(polys[0]->count, 2);
            EXPECT_VEC_NEAR(polys[0]->points[0], point, 1e-12);
            EXPECT_VEC_NEAR(polys[0]->points[1], origin, 1e-12);
            ASSERT_GE(s.size(), 1u);
            EXPECT_STREQ(s[0]->text, ">");
            EXPECT_VEC_NEAR(s[0]->start, point, 1e-12);
            EXPECT_VEC_NEAR(s[0]->end, origin, 1e-12);
            EXPECT_EQ(s[0]->size, 12);
            next = 1;
        }
        ASSERT_EQ(s.size(), next + (c.label ? 1 : 0));
        if (c.label) {
            EXPECT_STREQ(s[next]->text, c.label);
            EXPECT_VEC_NEAR(s[next]->start, origin, 1e-12);
            EXPECT_VEC_NEAR(s[next]->end, origin, 1e-12);
            EXPECT_EQ(s[next]->size, 12);
            EXPECT_EQ(s[next]->center, 0);
        }
    }
}

TEST_F(PosMarkWireTest, TheLabelIsWrittenByTheViewsUnitConverter)
{
    ASSERT_TRUE(NqRegisterCodeClasses(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    place({1, 2, 3}, {10, 0, 0});
    NqVECTOR absolute = {11, 2, 3};
    // The expected text comes from the same converter, given the absolute point 1 + 10 = 11, so
    // the test fixes the leading space and the choice of point but not the converter's number
    // format.
    char expected[NqUNITCONV_MAXTEXT] = "";
    NqSendMsgA3(converter, NqUNITCONVM_VECTORTOSTRING, NqIntToWord(NqUNIT_LENGTH), &absolute, expected);
    NqTAG tags[] = {{NqWIREA_UnitConverter, converter}, {NqTAG_END, NULL}};
    ASSERT_EQ(draw(wire, tags), 1);
    EXPECT_EQ(strings(), std::vector<std::string>{std::string(" ") + expected});
    NqObjectDelete(converter);
}

TEST_F(PosMarkWireTest, ACrossThatCannotBeDrawnEndsTheDrawing)
{
    NqSetAttrs(cam, NqVCA_Projection, NqIntToWord(NqVCP_PERSPECTIVE), NqTAG_END);
    place({0, 50, 0}, {0, 0, 0}); // behind the eye
    // The answer is 0 instead of the usual 1, and the label must be missing as well: a failed
    // cross stops the drawing before the string is reached.
    EXPECT_EQ(draw(wire), 0);
    EXPECT_TRUE(calls(NqWFDCM_DRAWNUMSTRING).empty());
}

TEST_F(PosMarkWireTest, IsPickedByItsAbsolutePoint)
{
    // The mark's point is the origin of its space, moved to (1, 0, 0): 64 pixels right of the
    // view's centre. The pick distance is 4 pixels.
    place({0, 0, 0}, {1, 0, 0});
    NqFLOAT param[2] = {-1, -1};
    // 1.03 is 0.03 * 64 = 1.92 pixels from the mark's point, inside the pick distance, so only the
    // missing update can explain this miss.
    EXPECT_EQ(hit({1.03, 0, 0}, param), -1) << "a wire not yet made for its object is not hit";
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);

    // The point projects to pixel (384, 240), the middle of `around`. `beside` spans 300 to 330
    // across and so misses it, but it holds the view's centre at 320, where the point would land
    // if the mark's offset were ignored.
    NqWORD around[4] = {380, 236, 388, 244}, beside[4] = {300, 236, 330, 244};
    struct Case {
        const char *what;
        NqVECTOR at;
        NqWORD *box;
        int answer;
    } cases[] = {
        {"near the point", {1.03, 0, 0}, nullptr, 0},
        {"at its place in its own space", {0, 0, 0}, nullptr, -1},
        {"in a box around it", {5, 0, 0}, around, 0},
        {"in a box beside it", {1, 0, 0}, beside, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqFLOAT p[2] = {-1, -1};
        EXPECT_EQ(hit(c.at, p, c.box), c.answer);
        // The parameters start at -1 for each case, so a miss has to leave them untouched and a
        // hit has to write 0 to both.
        EXPECT_EQ(p[0], c.answer == 0 ? 0 : -1);
        EXPECT_EQ(p[1], c.answer == 0 ? 0 : -1);
    }
    EXPECT_EQ(hit({1.03, 0, 0}, nullptr), 0) << "without a place for the parameters";
}

TEST_F(PosMarkWireTest, EnumeratesItsAbsolutePointAsTheOnlyHitPoint)
{
    place({1, 0, 0}, {0, 0, 2});
    Enumerated e = {{}, 1};
    NqTAG tags[] = {{NqRA_Hook, (void *)collect}, {NqRA_HookData, &e}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(wire, NqWIREM_ENUMHITPOINTS, NULL, NULL, tags)), 0) << "not yet made";
    EXPECT_TRUE(e.points.empty());

    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    // The enumeration hands back the hook's own answer, here 1; the same call below gives 0 once
    // the hook answers 0.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(wire, NqWIREM_ENUMHITPOINTS, NULL, NULL, tags)), 1);
    ASSERT_EQ(e.points.size(), 1u);
    EXPECT_VEC_NEAR(e.points[0], (NqVECTOR{1, 0, 2}), 1e-12);
    // The tag list holds the address of `e`, so the changed answer reaches the hook without
    // building new tags.
    e.answer = 0;
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(wire, NqWIREM_ENUMHITPOINTS, NULL, NULL, tags)), 0);
    NqTAG no_hook[] = {{NqTAG_END, NULL}};
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(wire, NqWIREM_ENUMHITPOINTS, NULL, NULL, no_hook)), 0);
}
