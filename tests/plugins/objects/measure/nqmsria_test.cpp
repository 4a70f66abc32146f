// The measure interactors, started by their tools and driven through the headless driver as a
// user clicks: what they create, as how many undo steps, what they tell in the status bar, and
// what a numeric entry sets and a recorded macro replays.
#include <math.h>

#include <algorithm>

#include "core/nqmatrix.h"
#include "nqmsria_test.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"

namespace {

// A dependent that keeps the tags of the changes it is told of.
constexpr NqCLID CLID_LISTENER = 3270;
std::vector<NqINT> heard;
void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    heard.push_back((NqINT)NqWordToInt(p3));
    return NqIntToWord(1);
}

bool was_heard(NqINT tag) { return std::find(heard.begin(), heard.end(), tag) != heard.end(); }

struct Pixel {
    int x, y;
};

struct ClickCase {
    const char *name;
    NqCLID tool, measure;
    std::vector<Pixel> clicks;
    std::vector<NqVECTOR> points; // absolute, of the measure made
    const char *first_status, *last_status;
};

// Each tool's interactor makes its measure from the clicks alone: one object, one undo step,
// and the status bar tells what to do and then what was made.
TEST_F(MeasureToolTest, ClicksMakeOneMeasureInOneUndoStep)
{
    const ClickCase cases[] = {
        {"distance",
         NqCLID_MEASURETOOL,
         NqCLID_MEASURE,
         {{320, 240}, {448, 240}},
         {{0, 0, 0}, {2, 0, 0}},
         "Define the points of the line with two mouse clicks",
         "Measuring line created"},
        {"angle",
         NqCLID_ANGLEMEASURETOOL,
         NqCLID_ANGLEMEASURE,
         {{320, 240}, {384, 240}, {320, 176}},
         {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
         "Define the base line with two mouse clicks",
         "Angle measure created"},
        {"position mark",
         NqCLID_POSITIONMARKTOOL,
         NqCLID_POSITIONMARK,
         {{384, 176}},
         {{1, 0, -1}},
         "Define the position with a mouse click",
         "Position mark created"},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps_before = steps(prims);
        const size_t before = top(c.measure).size();
        NqOBJ *ia = press(c.tool);
        ASSERT_NE(ia, nullptr);
        NqIaDriverSend(driver, NqIAM_UPDATESTATUS); // as the host does when the interactor starts
        NqIaDriverMove(driver, 100, 100);           // a preview follows the pointer; nothing is made yet
        EXPECT_EQ(top(c.measure).size(), before);
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        NqOBJ *preview = (NqOBJ *)NqSendMsgA3(ilayer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(preview, c.measure));
        EXPECT_EQ(get_float(preview, NqPRIMA_HiddenVisibility), 0.6);
        NqVECTOR pointer;
        NqIaDriverMapPoint(driver, 100, 100, &pointer);
        EXPECT_NEAR_VEC(abs_points(preview, 1)[0], pointer);
        for (const Pixel &p : c.clicks) NqIaDriverClick(driver, p.x, p.y);
        NqIaDriverClick(driver, 200, 300); // a click after the accept makes no second measure
        const std::vector<NqOBJ *> made = top(c.measure);
        ASSERT_EQ(made.size(), before + 1);
        NqOBJ *m = made.back();
        EXPECT_EQ(get_int(m, NqPRIMA_RtInvisible), 1);
        const std::vector<NqVECTOR> pts = abs_points(m, (int)c.points.size());
        ASSERT_EQ(pts.size(), c.points.size());
        for (size_t i = 0; i < pts.size(); i++) EXPECT_NEAR_VEC(pts[i], c.points[i]);
        EXPECT_EQ(steps(prims), steps_before + 1);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        EXPECT_STREQ(NqIaStatusText(ia, 0), c.first_status);
        EXPECT_STREQ(NqIaDriverStatus(driver), c.last_status);
        EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
        EXPECT_EQ(top(c.measure).size(), before);
    }
}

// Clicks the interactors correct: two on one spot give a measure of length 0.5 along x; an angle
// whose legs start on the vertex gets its ends moved off it.
TEST_F(MeasureToolTest, CoincidentClicksAreMovedApart)
{
    press(NqCLID_MEASURETOOL);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 320, 240);
    ASSERT_EQ(top(NqCLID_MEASURE).size(), 1u);
    std::vector<NqVECTOR> pts = abs_points(top(NqCLID_MEASURE)[0], 2);
    EXPECT_NEAR_VEC(pts[1], (NqVECTOR{0.5, 0, 0}));

    press(NqCLID_ANGLEMEASURETOOL);
    for (int i = 0; i < 3; i++) NqIaDriverClick(driver, 320, 240);
    ASSERT_EQ(top(NqCLID_ANGLEMEASURE).size(), 1u);
    pts = abs_points(top(NqCLID_ANGLEMEASURE)[0], 3);
    EXPECT_NEAR_VEC(pts[1], (NqVECTOR{0.5, 0, 0}));
    EXPECT_NEAR_VEC(pts[2], (NqVECTOR{0, 0.5, 0}));
}

// The distance interactor's length and the angle interactor's angle: what setting them does to
// the points and what getting them answers.
TEST_F(MeasureToolTest, LengthAndAngleMoveTheLastPoint)
{
    struct LengthCase {
        NqVECTOR p1, p2;
        NqFLOAT length;
        NqVECTOR expected;
    } lengths[] = {
        {{1, 0, 0}, {1, 0, 2}, 3, {1, 0, 3}},
        {{1, 0, 0}, {1, 0, 0}, 2, {3, 0, 0}},   // coincident: along x
        {{1, 0, 0}, {1, 0, 0}, -2, {-1, 0, 0}}, // negative: the other side
    };
    NqOBJ *ia = press(NqCLID_MEASURETOOL);
    ASSERT_NE(ia, nullptr);
    for (const LengthCase &c : lengths) {
        NqSetAttrs(ia, NqIAMEASUREA_P1, &c.p1, NqIAMEASUREA_P2, &c.p2, NqTAG_END);
        NqSetAttrs(ia, NqIAMEASUREA_Length, &c.length, NqTAG_END);
        NqVECTOR p2 = {};
        NqGetAttrs(ia, NqIAMEASUREA_P2, &p2, NqTAG_END);
        EXPECT_NEAR_VEC(p2, c.expected);
        EXPECT_NEAR(get_float(ia, NqIAMEASUREA_Length), fabs(c.length), 1e-12);
    }

    struct AngleCase {
        const char *name;
        NqVECTOR p0, p1, p2;
        NqFLOAT set;     // < 0: only get
        NqVECTOR expect; // p2 after the set
        NqFLOAT angle;   // answered afterwards
    } angles[] = {
        {"right angle", {0, 0, 0}, {1, 0, 0}, {0, 0, 2}, -1, {0, 0, 2}, M_PI / 2},
        {"one ray", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, -1, {3, 0, 0}, 0},
        {"turned in the legs' plane", {0, 0, 0}, {1, 0, 0}, {0, 0, 2}, M_PI / 4, {sqrt(2.0), 0, sqrt(2.0)}, M_PI / 4},
        // collinear: turned towards normal x base line, in the construction plane (normal +y)
        {"collinear", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, M_PI / 2, {0, 0, -2}, M_PI / 2},
        {"second leg of length 0", {1, 1, 1}, {2, 1, 1}, {1, 1, 1}, M_PI / 3, {1, 1, 1}, 0},
    };
    ia = press(NqCLID_ANGLEMEASURETOOL);
    ASSERT_NE(ia, nullptr);
    for (const AngleCase &c : angles) {
        SCOPED_TRACE(c.name);
        NqSetAttrs(ia, NqIAAMEA_P0, &c.p0, NqIAAMEA_P1, &c.p1, NqIAAMEA_P2, &c.p2, NqTAG_END);
        if (c.set >= 0) NqSetAttrs(ia, NqIAAMEA_Angle, &c.set, NqTAG_END);
        NqVECTOR p2 = {};
        NqGetAttrs(ia, NqIAAMEA_P2, &p2, NqTAG_END);
        EXPECT_NEAR_VEC(p2, c.expect);
        EXPECT_NEAR(get_float(ia, NqIAAMEA_Angle), c.angle, 1e-9);
    }

    // Non-finite or huge values, as a script or a replayed macro sets them, leave the points.
    const NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 0, 2};
    NqSetAttrs(ia, NqIAAMEA_P0, &p0, NqIAAMEA_P1, &p1, NqIAAMEA_P2, &p2, NqTAG_END);
    NqOBJ *dist = nullptr;
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        const NqVECTOR bad = {v, 0, 0};
        NqSetAttrs(ia, NqIAAMEA_Angle, &v, NqIAAMEA_P2, &bad, NqTAG_END);
        NqVECTOR now = {};
        NqGetAttrs(ia, NqIAAMEA_P2, &now, NqTAG_END);
        EXPECT_NEAR_VEC(now, p2);
    }
    dist = press(NqCLID_MEASURETOOL);
    ASSERT_NE(dist, nullptr);
    const NqVECTOR a = {1, 0, 0}, b = {1, 0, 2};
    NqSetAttrs(dist, NqIAMEASUREA_P1, &a, NqIAMEASUREA_P2, &b, NqTAG_END);
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        const NqVECTOR bad = {0, v, 0};
        NqSetAttrs(dist, NqIAMEASUREA_Length, &v, NqIAMEASUREA_P1, &bad, NqIAMEASUREA_P2, &bad, NqTAG_END);
        NqVECTOR q1 = {}, q2 = {};
        NqGetAttrs(dist, NqIAMEASUREA_P1, &q1, NqIAMEASUREA_P2, &q2, NqTAG_END);
        EXPECT_NEAR_VEC(q1, a);
        EXPECT_NEAR_VEC(q2, b);
    }
}

// An angle typed after the base line is fixed: accepting without a point uses the turned leg.
TEST_F(MeasureToolTest, TypedAngleMakesTheMeasure)
{
    press(NqCLID_ANGLEMEASURETOOL);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 448, 240); // base line along x, 2 units
    NqIaDriverMove(driver, 320, 176);  // the pointer one unit off the vertex, along -z
    const NqFLOAT angle = M_PI / 3;
    record_on_interactor(NqIAAMEA_Angle, angle);
    EXPECT_EQ(top(NqCLID_ANGLEMEASURE).size(), 0u);
    NqIaDriverAccept(driver, nullptr);
    ASSERT_EQ(top(NqCLID_ANGLEMEASURE).size(), 1u);
    NqOBJ *m = top(NqCLID_ANGLEMEASURE)[0];
    EXPECT_NEAR(get_float(m, NqAMEA_Angle), angle, 1e-9);
    const std::vector<NqVECTOR> pts = abs_points(m, 3);
    EXPECT_NEAR_VEC(pts[1], (NqVECTOR{2, 0, 0}));
    EXPECT_NEAR_VEC(pts[2], (NqVECTOR{0.5, 0, -sqrt(3.0) / 2})); // the leg keeps its length 1
}

// A length typed after the first click gives a measure of exactly that length towards the
// pointer; the typed length and the accept are recorded, and replaying them in a fresh scene
// whose first click lies at the same point makes the same measure.
TEST_F(MeasureToolTest, NumericEntryGivesTheExactLengthAndReplays)
{
    press(NqCLID_MEASURETOOL);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverMove(driver, 384, 176); // towards (1, 0, -1)
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    const NqFLOAT length = 2.75;
    record_on_interactor(NqIAMEASUREA_Length, length);
    NqVECTOR end = {};
    NqGetAttrs(NqIaDriverInteractor(driver), NqIAMEASUREA_P2, &end, NqTAG_END);
    record_on_interactor(0, 0, &end);
    NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "typed", NqTAG_END);
    ASSERT_EQ(top(NqCLID_MEASURE).size(), 1u);
    EXPECT_NEAR(get_float(top(NqCLID_MEASURE)[0], NqMEASUREA_Length), length, 1e-12);
    const std::vector<NqVECTOR> made = abs_points(top(NqCLID_MEASURE)[0], 2);
    EXPECT_NEAR_VEC(made[1], (NqVECTOR{length / sqrt(2.0), 0, -length / sqrt(2.0)}));

    NqOBJ *fresh_layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *fresh_prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqIADRIVER *fresh = NqIaDriverCreate(fresh_layer, fresh_prims, NULL);
    NqMacroRecorderSetScene(macros(), fresh_layer, fresh_prims);
    ASSERT_NE(NqIaDriverStart(fresh, NqCLID_IAMEASURE, 1), nullptr);
    NqIaDriverClick(fresh, 320, 240);
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "typed"), 2);
    ASSERT_EQ(NqObjectLayerCount(fresh_prims), 1);
    NqOBJ *replayed = NqObjectLayerGet(fresh_prims, 0);
    EXPECT_NEAR(get_float(replayed, NqMEASUREA_Length), length, 1e-12);
    const std::vector<NqVECTOR> again = abs_points(replayed, 2);
    for (int i = 0; i < 2; i++) EXPECT_NEAR_VEC(again[i], made[i]);
    NqIaDriverDelete(fresh);
    NqObjectDelete(fresh_layer);
    NqObjectDelete(fresh_prims);
    NqMacroRecorderSetScene(macros(), current, prims);
}

// After the accept a further enter changes no point, and a re-initialised interactor starts
// again; undo takes a click back, tells the dependents (NqIAM_UNDO is the change) and shows
// the status again; a cancel makes nothing.
TEST_F(MeasureToolTest, EnterAfterAcceptUndoAndCancel)
{
    NqOBJ *ia = press(NqCLID_MEASURETOOL);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 384, 240);
    const int shown = NqIaStatusCount(ia);
    NqVECTOR elsewhere = {5, 0, 5};
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &elsewhere);
    NqVECTOR p2 = {};
    NqGetAttrs(ia, NqIAMEASUREA_P2, &p2, NqTAG_END);
    EXPECT_NEAR_VEC(p2, (NqVECTOR{1, 0, 0}));
    EXPECT_EQ(NqIaStatusCount(ia), shown + 1);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Measuring line created");
    // Ready for the next measure: a fresh preview follows the pointer, the status starts again.
    NqIaDriverSend(driver, NqIAM_REINIT);
    NqIaDriverClick(driver, 320, 176);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the points of the line with two mouse clicks");
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    NqOBJ *preview = (NqOBJ *)NqSendMsgA3(ilayer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR_VEC(abs_points(preview, 1)[0], (NqVECTOR{0, 0, -1}));

    ia = press(NqCLID_ANGLEMEASURETOOL);
    ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_LISTENER, listener_dispatch, 0, NqRCA_Name, "listener", NqTAG_END));
    NqOBJ *listener = (NqOBJ *)NqObjectCreate(CLID_LISTENER, NqTAG_END);
    NqSendMsgA3(ia, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF), NULL, listener);
    heard.clear();
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 384, 240);
    NqIaDriverMove(driver, 320, 176);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the angle");
    NqIaDriverSend(driver, NqIAM_UNDO);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the base line with two mouse clicks");
    EXPECT_TRUE(was_heard(NqIAAMEA_Angle));
    EXPECT_TRUE(was_heard(NqIAM_UNDO));
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_CANCELLED);
    EXPECT_EQ(top(NqCLID_ANGLEMEASURE).size(), 0u);
    NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, listener);
    NqObjectDelete(listener);
}

} // namespace
