// The host's curve: values between and beyond its points, the selection and its y edit, the
// reports of edits to the bound object, copies, and its record in a real file.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "support/app_fixture.h"

namespace {

// A model class of the test that notes the methods a curve sends it and their change lists.
constexpr NqCLID CLID_CURVEWATCHER = 3311;
// Method numbers made from the class id times 1000: 3311 gives 3311000 and 3311001.
constexpr int PREPARE = 3311000, CHANGED = 3311001;

// One call as the watcher heard it. Tags compare in order, so a report that names the right
// sub-curves in another order is not equal.
struct CurveHeard {
    int method;
    std::vector<NqINT> tags;
    bool operator==(const CurveHeard &o) const { return method == o.method && tags == o.tags; }
};

// The dispatcher is a plain function with no way to the fixture, so the log lives here. It
// outlasts a test, which is why SetUp empties it.
std::vector<CurveHeard> &curve_heard()
{
    static std::vector<CurveHeard> log;
    return log;
}

// Notes the two report methods and passes the rest to the superclass, which the watcher needs to
// be created and deleted as a model. Only the tag idents are kept, not their values.
void *curve_watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == PREPARE || method == CHANGED) {
        CurveHeard h{method, {}};
        NqTAG *state = (NqTAG *)p3, *t;
        while (state && (t = NqTagNext(&state)) != NULL) h.tags.push_back(t->ident);
        curve_heard().push_back(h);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class CurveTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        curve_heard().clear();
    }

    // Both ranges run from 0 to 1, which the clamping checks below count on: a y of 5 becomes 1
    // and one of -3 becomes 0.
    static NqOBJ *curve(int ncurves, int npoints = 2)
    {
        NqFLOAT zero = 0, one = 1;
        return (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, nqw(ncurves), NqCURVA_NumPoints, nqw(npoints),
                                       NqCURVA_MaxX, &one, NqCURVA_MinX, &zero, NqCURVA_MaxY, &one, NqCURVA_MinY, &zero,
                                       NqTAG_END);
    }

    // The method replaces the x it is given by the curve's value there. x is a copy, so the
    // caller's own number is left alone.
    static NqFLOAT at(NqOBJ *c, NqFLOAT x, int sub = 0)
    {
        NqSendMsgA3(c, NqCURVM_TRANSFORM_F, nqw(sub), nullptr, &x);
        return x;
    }

    // Copies the points out, so that what a test holds does not change with a later edit. A curve
    // without points may answer no array, which becomes an empty vector. sub indexes the tag
    // tables and must be 0 to 2.
    static std::vector<NqVECTOR> points(NqOBJ *c, int sub = 0)
    {
        const NqINT count_tags[] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};
        const NqINT point_tags[] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(c, count_tags[sub], &n, point_tags[sub], &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }

    // A curve of three sub-curves bound to a new watcher of the test.
    static NqOBJ *watched_curve(NqOBJ **watcher)
    {
        // The class is created on first need; later calls find it.
        if (!NqClassFind(CLID_CURVEWATCHER))
            NqClassCreate(NqCLID_MODEL, CLID_CURVEWATCHER, curve_watcher_dispatch, 0, NqRCA_Name, "watcher", NqTAG_END);
        *watcher = (NqOBJ *)NqObjectCreate(CLID_CURVEWATCHER, NqTAG_END);
        NqOBJ *c = curve(3);
        if (!*watcher || !c) return nullptr;
        // Bound after the curve is made. The tests compare the log without clearing it first, so
        // neither making nor binding the curve may leave a report in it.
        NqSetAttrs(c, NqCURVA_PrepareChangesMth, nqw(PREPARE), NqCURVA_AlsoChangesObj, *watcher, NqCURVA_AlsoChangesMth,
                   nqw(CHANGED), NqTAG_END);
        return c;
    }

    // Gives both points of the first ncurves sub-curves the same y. It selects points 0 and 1, so
    // it flattens only curves of two points.
    static void flatten(NqOBJ *c, int ncurves, NqFLOAT y)
    {
        for (int k = 0; k < ncurves; k++)
            for (int i = 0; i < 2; i++) NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(k), nullptr, nqw(i));
        NqFLOAT ys[3] = {y, y, y};
        NqSendMsgA3(c, NqCURVM_SETSELECTEDY, nullptr, nullptr, ys);
        // A selection lasts until it is dropped and would be carried along by the next
        // SETSELECTEDY.
        NqSendMsgA3(c, NqCURVM_UNSELECTALL, nullptr, nullptr, nullptr);
    }
};

TEST_F(CurveTest, ValuesArePiecewiseLinearAndKeepTheEndValuesBeyondTheEnds)
{
    NqOBJ *c = curve(1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(points(c).size(), 2u); // a new curve runs from (0, 0) to (1, 1)
    EXPECT_DOUBLE_EQ(at(c, 0.25), 0.25);
    NqVECTOR pts[3] = {{0, 0.2, 0}, {0.5, 1, 0}, {1, 0, 0}};
    NqSetAttrs(c, NqCURVA_PointCount0, nqw(3), NqCURVA_Points, pts, NqTAG_END);
    // 0.25 lies halfway from (0, 0.2) to (0.5, 1), so 0.6; 0.75 lies halfway down to (1, 0), so
    // 0.5. An x of -1 takes the first y and one of 7 the last. An x that is no number also answers
    // the first y, not NAN.
    const struct {
        NqFLOAT x, y;
    } cases[] = {{-1, 0.2}, {0, 0.2}, {0.25, 0.6}, {0.5, 1}, {0.75, 0.5}, {1, 0}, {7, 0}, {NAN, 0.2}};
    for (const auto &k : cases) EXPECT_NEAR(at(c, k.x), k.y, 1e-12) << k.x;
    // Points are kept sorted and inside the ranges.
    NqVECTOR wild[2] = {{2, 5, 0}, {-1, -3, 0}};
    // (2, 5) is brought to (1, 1) and (-1, -3) to (0, 0), and then they change places, since the
    // smaller x comes first.
    NqSetAttrs(c, NqCURVA_PointCount0, nqw(2), NqCURVA_Points, wild, NqTAG_END);
    const std::vector<NqVECTOR> kept = points(c);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].r, 0);
    EXPECT_EQ(kept[0].s, 0);
    EXPECT_EQ(kept[1].r, 1);
    EXPECT_EQ(kept[1].s, 1);
    NqObjectDelete(c);
}

TEST_F(CurveTest, SelectedPointsTakeTheirSubCurvesYAndVectorsMapComponentBySubCurve)
{
    NqOBJ *c = curve(3);
    NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(1), nullptr, nqw(0));
    NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(2), nullptr, nqw(1));
    // An index one past the end answers NULL and selects nothing, for points and for sub-curves
    // alike.
    EXPECT_EQ(NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(2), nullptr, nqw(2)), nullptr); // no point 2
    EXPECT_EQ(NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(3), nullptr, nqw(0)), nullptr); // no sub-curve 3
    // One y for each sub-curve. The 0.9 goes nowhere, because no point of sub-curve 0 is selected.
    NqFLOAT ys[3] = {0.9, 0.5, -3};
    NqSendMsgA3(c, NqCURVM_SETSELECTEDY, nullptr, nullptr, ys);
    // Each component is the x for its own sub-curve and is replaced by the y found there: r = 0.5
    // through sub-curve 0, s = 0 through sub-curve 1, t = 0.5 through sub-curve 2.
    NqVECTOR v = {0.5, 0, 0.5};
    NqSendMsgA3(c, NqCURVM_TRANSFORM_V, nullptr, nullptr, &v);
    EXPECT_NEAR(v.r, 0.5, 1e-12); // untouched sub-curve 0
    EXPECT_NEAR(v.s, 0.5, 1e-12); // sub-curve 1 flat at 0.5 from its first point
    EXPECT_NEAR(v.t, 0, 1e-12);   // sub-curve 2 ends at 0 (-3 clamped into the range)
    NqSendMsgA3(c, NqCURVM_UNSELECTALL, nullptr, nullptr, nullptr);
    flatten(c, 3, 1);
    NqFLOATCOLOR3 col = {0.1, 0.2, 0.3};
    NqSendMsgA3(c, NqCURVM_TRANSFORM_C, nullptr, nullptr, &col);
    // With all points at 1 the answer is 1 whatever the colour was, so this checks that each of
    // the three components is mapped.
    EXPECT_EQ(col.red, 1);
    EXPECT_EQ(col.green, 1);
    EXPECT_EQ(col.blue, 1);
    // A one-curve curve maps every component through its only sub-curve.
    NqOBJ *one = curve(1);
    NqVECTOR w = {0.1, 0.2, 0.3};
    NqSendMsgA3(one, NqCURVM_TRANSFORM_V, nullptr, nullptr, &w);
    // Only t is looked at, the component that would need a third sub-curve. The single one still
    // runs from (0, 0) to (1, 1) and gives 0.3 back.
    EXPECT_NEAR(w.t, 0.3, 1e-12);
    NqObjectDelete(one);
    NqObjectDelete(c);
}

TEST_F(CurveTest, EachEditIsReportedToTheBoundObjectBeforeAndAfterAndACopyIsBoundToNothing)
{
    NqOBJ *w = nullptr;
    NqOBJ *c = watched_curve(&w);
    ASSERT_NE(c, nullptr);
    NqVECTOR pts[2] = {{0, 0.5, 0}, {1, 0.5, 0}};
    NqSetAttrs(c, NqCURVA_Points1, pts, NqTAG_END);
    // Two calls for one edit, in this order, and both name the sub-curve that was set by its
    // points tag.
    EXPECT_EQ(curve_heard(), (std::vector<CurveHeard>{{PREPARE, {NqCURVA_Points1}}, {CHANGED, {NqCURVA_Points1}}}));
    curve_heard().clear();
    NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(0), nullptr, nqw(1));
    NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, nqw(2), nullptr, nqw(1));
    EXPECT_EQ(curve_heard(), std::vector<CurveHeard>{}); // selecting changes no point
    // The selected points of a new curve already have y = 1, yet the edit is reported: reports
    // follow the edit, not a difference in value.
    NqFLOAT ys[3] = {1, 1, 1};
    NqSendMsgA3(c, NqCURVM_SETSELECTEDY, nullptr, nullptr, ys);
    // One pair of reports covers the whole edit and names just the sub-curves with a selected
    // point. Sub-curve 1 is given a y too, but has none selected.
    const std::vector<NqINT> both = {NqCURVA_Points, NqCURVA_Points2};
    EXPECT_EQ(curve_heard(), (std::vector<CurveHeard>{{PREPARE, both}, {CHANGED, both}}));
    // A copy has its own points and tells nobody.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(c, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    curve_heard().clear();
    NqVECTOR low[2] = {{0, 0.2, 0}, {1, 0.2, 0}};
    NqSetAttrs(copy, NqCURVA_Points, low, NqTAG_END);
    EXPECT_EQ(curve_heard(), std::vector<CurveHeard>{});
    // The original still runs from (0, 0) to (1, 1); points shared with the copy would make this
    // 0.2.
    EXPECT_NEAR(at(c, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(at(copy, 0.5), 0.2, 1e-12);
    NqObjectDelete(copy);
    NqObjectDelete(c);
    // The watcher goes last, since c names it as the object to tell for as long as c exists.
    NqObjectDelete(w);
}

TEST_F(CurveTest, ASetTakesOnlyNumbersAndCountsInsideTheirBounds)
{
    NqOBJ *c = curve(2, 3);
    NqVECTOR good[2] = {{0, 0.1, 0}, {1, 0.3, 0}};
    NqVECTOR nan_y[2] = {{0, NAN, 0}, {1, 0.5, 0}};
    NqVECTOR inf_x[2] = {{0, 0.5, 0}, {INFINITY, 0.5, 0}};
    const NqFLOAT nan = NAN, inf = INFINITY, half = 0.5;
    // The rows run in turn on one curve. The refused ones have to leave the three points of the
    // start, with 0.5 at the middle; the first accepted row replaces them, and the last row builds
    // on its two points.
    const struct Case {
        const char *what;
        NqINT tag;
        void *value;
        NqINT count_tag, count; // the count given with the points (0: none)
        NqFLOAT min_x, at_half; // MinX and sub-curve 0's value at 0.5 after the SET
        size_t points;          // sub-curve 0's points after it
    } cases[] = {
        {"MinX no number", NqCURVA_MinX, (void *)&nan, 0, 0, 0, 0.5, 3},
        {"MinX infinite", NqCURVA_MinX, (void *)&inf, 0, 0, 0, 0.5, 3},
        {"points with a y that is no number", NqCURVA_Points, nan_y, NqCURVA_PointCount0, 2, 0, 0.5, 3},
        {"points with an infinite x", NqCURVA_Points, inf_x, NqCURVA_PointCount0, 2, 0, 0.5, 3},
        {"a count of none", NqCURVA_Points, good, NqCURVA_PointCount0, 0, 0, 0.5, 3},
        {"a count beyond the most", NqCURVA_Points, good, NqCURVA_PointCount0, NqCURVE_MAXPOINTS + 1, 0, 0.5, 3},
        {"two finite points", NqCURVA_Points, good, NqCURVA_PointCount0, 2, 0, 0.2, 2},
        {"MinX a number", NqCURVA_MinX, (void *)&half, 0, 0, 0.5, 0.2, 2},
    };
    for (const Case &k : cases) {
        // The tag, not the count, decides whether a count is sent, so the row with a count of 0
        // does send that 0 and has it refused.
        if (k.count_tag)
            NqSetAttrs(c, k.tag, k.value, k.count_tag, nqw(k.count), NqTAG_END);
        else
            NqSetAttrs(c, k.tag, k.value, NqTAG_END);
        // Outside what any row expects, so a get that writes nothing is noticed.
        NqFLOAT min_x = -1;
        NqGetAttrs(c, NqCURVA_MinX, &min_x, NqTAG_END);
        EXPECT_EQ(min_x, k.min_x) << k.what;
        // The two good points give 0.2 halfway from 0.1 to 0.3. Raising MinX to 0.5 keeps that
        // value: the points stay where they are, while one pulled from x = 0 to 0.5 would answer
        // 0.1 there.
        EXPECT_NEAR(at(c, 0.5), k.at_half, 1e-12) << k.what;
        EXPECT_EQ(points(c).size(), k.points) << k.what;
    }
    NqObjectDelete(c);
}

TEST_F(CurveTest, TheRecordLoadsBackAndADamagedOneFails)
{
    NqOBJ *c = curve(2, 3);
    NqVECTOR pts[3] = {{0, 0.1, 0}, {0.3, 0.9, 0}, {1, 0.4, 0}};
    // No count goes with the points, so the curve's count of 3 stands and the array must hold
    // three.
    NqSetAttrs(c, NqCURVA_Points1, pts, NqTAG_END);
    const std::string path = home.path() + "/curve.rec";
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(NqObjectSave(c, NqRA_FileObject, file, NqTAG_END));
    NqObjectDelete(file);
    // Opens the path anew on each call, so it reads whatever was last written there, and it
    // deletes the file object whether or not the load worked.
    auto load = [&]() {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
        return o;
    };
    NqOBJ *back = load();
    ASSERT_NE(back, nullptr);
    NqINT n = 0;
    NqGetAttrs(back, NqCURVA_NCurves, &n, NqTAG_END);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(at(back, 0.3, 1), 0.9, 1e-12);
    EXPECT_NEAR(at(back, 0.5, 0), 0.5, 1e-12);
    NqObjectDelete(back);
    // Every shortened record, and one whose point count is damaged, fails to load.
    FILE *f = fopen(path.c_str(), "rb");
    std::vector<unsigned char> bytes;
    // ch is an int because EOF must stay apart from a byte of 0xff.
    for (int ch; (ch = fgetc(f)) != EOF;) bytes.push_back((unsigned char)ch);
    fclose(f);
    auto write = [&](const std::vector<unsigned char> &b) {
        FILE *o = fopen(path.c_str(), "wb");
        fwrite(b.data(), 1, b.size(), o);
        fclose(o);
    };
    // The last sub-curve's three points take 48 bytes, so cuts of 40, 33, 26, 19, 12 and 5 bytes
    // from the end all fall inside them, some between values and some within one. The size is
    // unsigned: a record shorter than 40 bytes would wrap round.
    for (size_t cut = bytes.size() - 40; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        write(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        EXPECT_EQ(load(), nullptr);
    }
    std::vector<unsigned char> damaged = bytes;
    // Counted from the end: three points of 16 bytes and the 4 bytes of the count before them, 52
    // in all. A change to the record's layout moves this place.
    const size_t count_at = bytes.size() - 3 * 16 - 4; // the second sub-curve's point count
    // The last of the count's four bytes. Stored low byte first, 3 becomes 0x7f000003, far more
    // points than the record holds.
    damaged[count_at + 3] = 0x7f;
    write(damaged);
    EXPECT_EQ(load(), nullptr);
    NqObjectDelete(c);
}

TEST_F(CurveTest, AddedPointsGoIntoTheirSubCurvesInOneEditAndABadOneAddsNothing)
{
    NqOBJ *w = nullptr;
    NqOBJ *c = watched_curve(&w);
    ASSERT_NE(c, nullptr);
    // t holds the x and v the y of three points, one for each sub-curve: (0.25, 0.1), (0.5, 0.2)
    // and (0.75, 0.3).
    NqVECTOR t = {0.25, 0.5, 0.75}, v = {0.1, 0.2, 0.3};
    EXPECT_NE(NqSendMsgA3(c, NqCURVM_ADDPOINT, nqw(NqTID_VECTOR), &t, &v), nullptr);
    const std::vector<NqINT> all = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
    EXPECT_EQ(curve_heard(), (std::vector<CurveHeard>{{PREPARE, all}, {CHANGED, all}}));
    for (int k = 0; k < 3; k++) {
        const std::vector<NqVECTOR> p = points(c, k);
        ASSERT_EQ(p.size(), 3u) << k;
        // Reads the vector as an array from r, so k picks r, s or t; this needs the three to lie
        // next to each other in NqVECTOR.
        EXPECT_EQ(p[1].r, (&t.r)[k]) << k; // between the curve's two points (0, 0) and (1, 1)
        EXPECT_EQ(p[1].s, (&v.r)[k]) << k;
    }
    // A float point goes into sub-curve 0 alone; one at an x already there takes the new y.
    NqFLOAT x = 0.25, y = 0.9;
    EXPECT_NE(NqSendMsgA3(c, NqCURVM_ADDPOINT, nqw(NqTID_FLOAT), &x, &y), nullptr);
    // 0.25 is where sub-curve 0's middle point already stands, so its y goes from 0.1 to 0.9 and
    // the count stays 3.
    EXPECT_EQ(points(c, 0).size(), 3u);
    EXPECT_EQ(points(c, 0)[1].s, 0.9);
    EXPECT_EQ(points(c, 1)[1].s, 0.2);
    // A value that is no number, or a type the curve does not know, adds nothing anywhere.
    curve_heard().clear();
    // Only the middle x is bad. Sub-curves 0 and 2 could take their points at 0.6, so the check
    // has to come before the first of them is changed.
    NqVECTOR bad = {0.6, NAN, 0.6};
    EXPECT_EQ(NqSendMsgA3(c, NqCURVM_ADDPOINT, nqw(NqTID_VECTOR), &bad, &v), nullptr);
    EXPECT_EQ(NqSendMsgA3(c, NqCURVM_ADDPOINT, nqw(NqTID_INTEGER), &x, &y), nullptr);
    EXPECT_EQ(curve_heard(), std::vector<CurveHeard>{});
    for (int k = 0; k < 3; k++) EXPECT_EQ(points(c, k).size(), 3u) << k;
    // A one-curve curve takes the first component only.
    NqOBJ *one = curve(1);
    EXPECT_NE(NqSendMsgA3(one, NqCURVM_ADDPOINT, nqw(NqTID_VECTOR), &t, &v), nullptr);
    ASSERT_EQ(points(one).size(), 3u);
    EXPECT_EQ(points(one)[1].s, 0.1);
    NqObjectDelete(one);
    NqObjectDelete(c);
    NqObjectDelete(w);
}

} // namespace

// A curve cleared and filled again point by point, three sub-curves at a time, as a converter
// rebuilds its sky curve; it keeps its type, and a cleared curve loads back from its record.
TEST_F(CurveTest, AClearedCurveTakesNewPointsAndKeepsItsTypeThroughItsRecord)
{
    // A count other than the usual two, so that clearing has more than the end points to remove.
    NqOBJ *c = curve(3, 4);
    ASSERT_NE(c, nullptr);
    NqSetAttrs(c, NqCURVA_Type, nqw(2), NqTAG_END);
    // This is the way to a curve of no points: a SET with a count of 0 is refused.
    EXPECT_NE(NqSendMsgA(c, NqCURVM_DELETEALLPOINTS, NULL), nullptr);
    for (int k = 0; k < 3; k++) EXPECT_TRUE(points(c, k).empty()) << k;
    EXPECT_EQ(at(c, 0.5, 1), 0) << "a cleared sub-curve is 0 everywhere";
    const std::string path = home.path() + "/cleared.rec";
    auto save = [&](NqOBJ *o) {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        const bool ok = NqObjectSave(o, NqRA_FileObject, f, NqTAG_END) != 0;
        NqObjectDelete(f);
        return ok;
    };
    auto load = [&]() {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
        return o;
    };
    ASSERT_TRUE(save(c));
    NqOBJ *back = load();
    ASSERT_NE(back, nullptr) << "a cleared curve loads";
    // An empty sub-curve is a valid record and must not be taken for a damaged one.
    EXPECT_TRUE(points(back, 2).empty());
    NqObjectDelete(back);
    // The second row, at x = 0, is added last but belongs first, so afterwards p[0] carries its y
    // and p[1] the x of the first row.
    const NqVECTOR xs[] = {{0.5, 0.25, 0.75}, {0, 0, 0}}, ys[] = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}};
    for (int i = 0; i < 2; i++) {
        NqVECTOR x = xs[i], y = ys[i];
        EXPECT_NE(NqSendMsgA3(c, NqCURVM_ADDPOINT, nqw(10), &x, &y), nullptr);
    }
    for (int k = 0; k < 3; k++) {
        const std::vector<NqVECTOR> p = points(c, k);
        ASSERT_EQ(p.size(), 2u) << k;
        EXPECT_EQ(p[0].s, (&ys[1].r)[k]) << k;
        EXPECT_EQ(p[1].r, (&xs[0].r)[k]) << k;
    }
    NqINT type = -1;
    NqGetAttrs(c, NqCURVA_Type, &type, NqTAG_END);
    // Neither clearing nor refilling may put the type back to its default.
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(save(c));
    back = load();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(points(back, 1).size(), 2u);
    NqObjectDelete(back);
    NqObjectDelete(c);
}
