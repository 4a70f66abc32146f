// The export and import drivers with the curve entities: scenes saved through the filer and
// checked by a second IGES reader (Open CASCADE's), files built line by line and loaded back,
// the entity base's colours and placement, and hostile files.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "igesentities_support.h"
#include "igestest_support.h"
#include "nqigescurve.h"
#include "nqigesentity.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"
#include "nqlayer/nqlayerstandin.h"
#include "support/iges_occt.h"

namespace igesdrivers {

using igestest::IgesTest;
using igestest::Scene;
using nqiges::CConfiguration;
using nqiges::CConvertIGES;
using nqiges::CDirEntry;
using nqiges::CEntity;

// ---- export ----

// A scene without exportable objects: the Start section's 12 lines, the Global lines, nothing in
// the directory or parameters, and a T line that says so; the second reader takes the file.
TEST_F(IgesExport, AnEmptySceneHasStartGlobalAndTerminateOnly)
{
    options()->Hierarchy = 0;
    const Written w = save("empty.igs");
    EXPECT_EQ(w.S.size(), 12u);
    EXPECT_FALSE(w.G.empty());
    EXPECT_TRUE(w.D.empty());
    EXPECT_TRUE(w.P.empty());
    expect_counts(w);
    EXPECT_EQ(w.T[0].substr(16, 16), "D0000000P0000000");
    // The other reader takes the file; its checker says only that there is nothing to check.
    const igesocct::ReadResult r = igesocct::Read(path("empty.igs"));
    EXPECT_TRUE(r.done);
    EXPECT_LE(r.failures.size(), 1u);
    for (const std::string &f : r.failures) EXPECT_EQ(f, "DATA NOT AVAILABLE FOR CHECK");
    EXPECT_TRUE(r.entities.empty());
}

// A colour that is one of the eight IGES colours is its number; any other gets a colour
// definition just before the entity and the entity names it by minus its DE number. Without the
// hierarchy option no groups are written and no entity is marked dependent.
TEST_F(IgesExport, ColoursAreNumbersOrDefinitions)
{
    struct Case {
        NqVECTOR colour;
        std::vector<int> types;
        int number; // the curve's colour field
    };
    const Case cases[] = {
        {{1, 0, 0}, {126}, 2},
        {{0, 1, 1}, {126}, 7},
        {{1, 0.5, 0}, {314, 126}, -1},
    };
    options()->Hierarchy = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        NqOBJ *curve = add_curve(scene->level, {0, 0, 0, 1, 1, 2, 3, 1}, 2, c.colour);
        const Written w = save("colour.igs");
        expect_counts(w);
        std::vector<int> types;
        for (const CDirEntry &e : w.entries) {
            types.push_back(e.GetEntity());
            EXPECT_EQ(e.GetStatus(2), 0);
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(w.entries.back().GetColor(), c.number);
        if (c.number < 0) {
            const std::vector<double> rgb = numbers(w.records[0]);
            ASSERT_EQ(rgb.size(), 4u);
            EXPECT_DOUBLE_EQ(rgb[1], 100.0 * c.colour.r);
            EXPECT_DOUBLE_EQ(rgb[2], 100.0 * c.colour.s);
            EXPECT_DOUBLE_EQ(rgb[3], 100.0 * c.colour.t);
        }
        const igesocct::ReadResult r = igesocct::Read(path("colour.igs"));
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        EXPECT_EQ(types_of(r), c.types);
        EXPECT_EQ(r.shapes, 1);
        NqSendMsgA3(scene->level, NqPRIMM_REMOVE, NULL, NULL, curve);
    }
}

// A file that cannot be written stops the export with code 4.
TEST_F(IgesExport, AFailedWriteIsReported)
{
    add_curve(scene->level, {0, 0, 0, 1, 1, 0, 0, 1}, 2);
    igestest::spill(path("readonly.igs"), "");
    NqOBJ *f = open(path("readonly.igs"), "rb");
    ASSERT_NE(f, nullptr);
    CConvertIGES c;
    c.BeginWrite(nullptr);
    for (int i = 0;; i++) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(scene->level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!o) break;
        c.WriteObjects(o);
    }
    EXPECT_EQ(c.Export(f, "readonly.igs", scene->prims), nqiges::IGES_WRITE);
    NqObjectDelete(f);
    char text[256];
    c.ErrorText(-1, text, sizeof text);
    EXPECT_STREQ(text, "nqiges Error\n\nWriting to the file failed!");
}

// A trim curve is written only by its surface: on its own in a level it gets no entry.
TEST_F(IgesExport, ATrimCurveIsNotWrittenOnItsOwn)
{
    add_curve(scene->level, {0, 0, 0, 1, 1, 0, 0, 1}, 2);
    add_curve(scene->level, {0.1, 0.1, 0, 1, 0.9, 0.9, 0, 1}, 2, {1, 1, 1}, {}, false, NqCLID_TRIMNURBS);
    const Written w = save("trim.igs");
    expect_counts(w);
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].GetEntity(), 126);
}

// The 126 records of curves at the edges of the rules: knots whose span is empty are shifted and
// not scaled, a curve with fewer points than its order is written with degree count - 1, a
// closed curve repeats its first order - 1 points and weights and carries its knots on. The
// second reader transfers the closed and the open curve with the boxes the host evaluates.
TEST_F(IgesExport, CurveRecordsFollowTheRules)
{
    struct Case {
        const char *name;
        std::vector<double> points;
        int order;
        std::vector<double> knots;
        bool closed;
        int K, M, closedFlag;
        std::vector<double> written; // the knots written
        bool transfers;
    };
    const Case cases[] = {
        {"open",
         {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 1, 2, 3, 1, 0, 1},
         3,
         {0, 0, 0, 1, 2, 2, 2},
         false,
         3,
         2,
         0,
         {0, 0, 0, 0.5, 1, 1, 1},
         true},
        {"empty span",
         {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1},
         2,
         {0, 1, 1, 1, 2},
         false,
         2,
         1,
         0,
         {-1, 0, 0, 0, 1},
         false},
        {"one point", {1, 2, 3, 1}, 2, {}, false, 0, 0, 0, {0, 1}, false},
        {"closed",
         {0, 0, 0, 1, 2, 0, 0, 1, 2, 2, 0, 2, 0, 2, 0, 1},
         3,
         {},
         true,
         5,
         2,
         1,
         {-0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5},
         true},
    };
    options()->Hierarchy = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *curve = add_curve(scene->level, c.points, c.order, {1, 1, 1}, c.knots, c.closed);
        const Written w = save("curve.igs");
        expect_counts(w);
        ASSERT_EQ(w.entries.size(), 1u);
        const std::vector<double> v = numbers(w.records[0]);
        ASSERT_GE(v.size(), 7u);
        EXPECT_EQ(v[0], 126);
        EXPECT_EQ(v[1], c.K);
        EXPECT_EQ(v[2], c.M);
        EXPECT_EQ(v[4], c.closedFlag);
        const int count = c.K + 1, nk = c.K + c.M + 2;
        ASSERT_EQ(v.size(), 7u + nk + 4 * count + 5);
        for (int i = 0; i < nk; i++) EXPECT_NEAR(v[7 + i], c.written[i], 1e-6) << i;
        const int n = (int)c.points.size() / 4;
        for (int i = 0; i < count; i++) {
            EXPECT_DOUBLE_EQ(v[7 + nk + i], c.points[4 * (i % n) + 3]);
            for (int k = 0; k < 3; k++) EXPECT_NEAR(v[7 + nk + count + 3 * i + k], c.points[4 * (i % n) + k], 1e-6);
        }
        // The other library's transfer is not asked to make shapes of degenerate curves.
        const igesocct::ReadResult r = igesocct::Read(path("curve.igs"), c.transfers);
        EXPECT_TRUE(r.done);
        EXPECT_EQ(types_of(r), std::vector<int>{126});
        if (c.transfers) {
            EXPECT_TRUE(r.failures.empty()) << r.failures.front();
            ASSERT_EQ(r.boxes.size(), 1u);
            const igesocct::Box ours = curve_box(curve);
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(r.boxes[0].min[k], ours.min[k], 1e-3) << k;
                EXPECT_NEAR(r.boxes[0].max[k], ours.max[k], 1e-3) << k;
            }
        }
        NqSendMsgA3(scene->level, NqPRIMM_REMOVE, NULL, NULL, curve);
    }
}

// The Global section's largest coordinate is that of the curves' points in absolute space, times
// the scale.
TEST_F(IgesExport, TheGlobalSectionHoldsTheLargestCoordinate)
{
    options()->Hierarchy = 0;
    options()->Scale = 2.0;
    NqOBJ *c = add_curve(scene->level, {3, -7, 2, 1, 1, 1, 1, 1}, 2);
    NqMATRIX m;
    NqMxTranslate(m, 0, 0, -10);
    NqSetAttrs(c, NqPRIMA_Matrix, m, NqTAG_END);
    const Written w = save("largest.igs");
    options()->Scale = 1.0;
    std::string global;
    for (const std::string &g : w.G) global += g.substr(0, 72);
    // Split at the delimiter: the first parameter ("1H,") is two pieces, so parameter n (n > 1)
    // is piece n.
    std::vector<std::string> pieces;
    size_t at = 0;
    for (size_t next; (next = global.find(',', at)) != std::string::npos; at = next + 1)
        pieces.push_back(global.substr(at, next - at));
    ASSERT_GT(pieces.size(), 20u);
    EXPECT_EQ(pieces[20], "18.000000");
}

// A trim curve's record in the surface's parameters: a dependent 126 of its own with the
// curve's points; a loop whose winding is the one its inverted flag asks for is written reversed.
TEST_F(IgesExport, TrimCurvesHaveAParameterRecord)
{
    const std::vector<double> square = {0.1, 0.1, 0, 1, 0.9, 0.1, 0, 1, 0.9, 0.9, 0, 1, 0.1, 0.9, 0, 1};
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        NqOBJ *trim = add_curve(nullptr, square, 2, {1, 1, 1}, {}, true, NqCLID_TRIMNURBS);
        ASSERT_NE(trim, nullptr);
        if (inverted) NqSendMsgA3(trim, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
        const bool clockwise = nqiges::CCurve::IsClockwise(trim, nullptr);
        nqiges::CCurve c(trim);
        c.MakeParameters();
        ASSERT_NE(c.GetTrimDirEntry(), nullptr);
        EXPECT_EQ(c.GetTrimDirEntry()->GetEntity(), 126);
        EXPECT_EQ(c.GetTrimDirEntry()->GetStatus(0), 10000);
        EXPECT_EQ(c.GetDirEntry()->GetStatus(0), 10000);
        std::string record = c.GetTrimParameters().GetText();
        record.erase(std::remove(record.begin(), record.end(), ' '), record.end());
        const std::vector<double> v = numbers(record);
        // Closed, order 2: K = 4, five points (the first again), seven knots.
        ASSERT_EQ(v.size(), 7u + 7 + 5 + 15 + 5);
        const bool reversed = clockwise == inverted;
        for (int i = 0; i < 5; i++) {
            // A reversed loop starts at the old last point.
            const int at = reversed ? 3 - i % 4 : i % 4;
            EXPECT_NEAR(v[7 + 7 + 5 + 3 * i], square[4 * at], 1e-6) << i;
            EXPECT_NEAR(v[7 + 7 + 5 + 3 * i + 1], square[4 * at + 1], 1e-6) << i;
        }
        NqObjectDelete(trim);
    }
}

// The scale option scales positions as well as sizes, with and without the hierarchy: two
// curves 10 apart lie 20 apart, each twice as long.
TEST_F(IgesExport, TheScaleMovesPositionsToo)
{
    for (int hierarchy : {0, 1}) {
        SCOPED_TRACE(hierarchy);
        options()->Hierarchy = hierarchy;
        options()->Scale = 2.0;
        std::vector<NqOBJ *> curves;
        for (double x : {0.0, 10.0}) {
            NqOBJ *c = add_curve(scene->level, {0, 0, 0, 1, 1, 0, 0, 1}, 2);
            NqMATRIX m;
            NqMxTranslate(m, x, 0, 0);
            NqSetAttrs(c, NqPRIMA_Matrix, m, NqTAG_END);
            curves.push_back(c);
        }
        const Written w = save("scaled.igs");
        expect_counts(w);
        const igesocct::ReadResult r = igesocct::Read(path("scaled.igs"));
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        ASSERT_EQ(r.boxes.size(), 2u);
        EXPECT_NEAR(r.boxes[1].min[0] - r.boxes[0].min[0], 20.0, 1e-6);
        for (const igesocct::Box &b : r.boxes) EXPECT_NEAR(b.max[0] - b.min[0], 2.0, 1e-6);
        for (NqOBJ *c : curves) NqSendMsgA3(scene->level, NqPRIMM_REMOVE, NULL, NULL, c);
    }
    options()->Scale = 1.0;
}

// A level is written as a group without back pointers (402 form 7) that lists its members'
// numbers, the members marked dependent, when hierarchy is on; with it off no group is written
// and nothing is dependent. Either way the second reader takes the file and the plug-in reads
// its own file back into the three curves, two of them in the level's group.
TEST_F(IgesExport, ALevelIsAGroupOfItsMembers)
{
    add_curve(scene->level, {0, 0, 0, 1, 1, 0, 0, 1}, 2);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Hollow", NqTAG_END);
    NqSendMsgA3(scene->level, NqPRIMM_INSERT, NULL, NULL, level);
    add_curve(level, {0, 1, 0, 1, 1, 1, 0, 1}, 2);
    add_curve(level, {0, 2, 0, 1, 1, 2, 0, 1}, 2);
    for (int hierarchy : {1, 0}) {
        SCOPED_TRACE(hierarchy);
        options()->Hierarchy = hierarchy;
        const Written w = save("hollow.igs");
        expect_counts(w);
        ASSERT_EQ(w.entries.size(), hierarchy ? 4u : 3u);
        for (size_t i = 0; i < 3; i++) EXPECT_EQ(w.entries[i].GetStatus(2), hierarchy && i > 0 ? 1 : 0) << i;
        if (hierarchy) {
            EXPECT_EQ(w.entries[3].GetEntity(), 402);
            EXPECT_EQ(w.entries[3].GetForm(), 7);
            EXPECT_EQ(w.entries[3].GetStatus(3), 3);
            EXPECT_EQ(w.records[3], "402,2,3,5;");
        }
        const igesocct::ReadResult r = igesocct::Read(path("hollow.igs"));
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        EXPECT_EQ(types_of(r), hierarchy ? (std::vector<int>{126, 126, 126, 402}) : (std::vector<int>{126, 126, 126}));
        CConfiguration *c = options();
        plain_import(c);
        Scene other(app);
        ASSERT_TRUE(other.load(path("hollow.igs")));
        int curves = 0, grouped = 0;
        std::vector<std::pair<NqOBJ *, bool>> todo;
        for (int i = 0; i < NqObjectLayerCount(other.prims); i++)
            todo.push_back({NqObjectLayerGet(other.prims, i), false});
        while (!todo.empty()) {
            NqOBJ *o = todo.back().first;
            const bool inside = todo.back().second;
            todo.pop_back();
            if (NqObjectIsOfKind(o, NqCLID_NURBS)) curves++, grouped += inside;
            const bool group = inside || IgesImport::name_of(o).rfind("Hollow", 0) == 0;
            for (int i = 0; NqObjectIsOfKind(o, NqCLID_LEVEL); i++) {
                NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
                if (!child) break;
                todo.push_back({child, group});
            }
        }
        EXPECT_EQ(curves, 3);
        EXPECT_EQ(grouped, hierarchy ? 2 : 0);
    }
}

// ---- import ----

// The control points and weights an arc of `sweep` from angle `start` about (cx, cy) at radius
// r is made of: the span ends on the circle, their middles at r / cos(s) with weight cos(s).
std::vector<double> arc_points(double cx, double cy, double z, double r, double start, double sweep, int count)
{
    const double s = sweep / (count - 1);
    std::vector<double> out;
    for (int i = 0; i < count; i++) {
        const double a = start + i * s, radius = i % 2 ? r / cos(s) : r;
        out.insert(out.end(), {cx + radius * cos(a), cy + radius * sin(a), z, i % 2 ? cos(s) : 1.0});
    }
    return out;
}

// Arcs become rational curves of 3, 5, 7 or 9 points by their sweep, counter-clockwise from
// their start; start = end is a full circle.
TEST_F(IgesImport, ArcsBecomeRationalCurves)
{
    struct Case {
        const char *params;
        int count;
        double start, sweep;
    };
    const Case cases[] = {
        {"100,2.0,1.0,1.0,3.0,1.0,3.0,1.0;", 9, 0, 2 * M_PI},
        {"100,2.0,1.0,1.0,3.0,1.0,1.0,3.0;", 3, 0, M_PI / 2},
        {"100,2.0,1.0,1.0,3.0,1.0,-1.0,1.0;", 5, 0, M_PI},
        {"100,0.0,0.0,0.0,0.0,1.0,1.0,0.0;", 7, M_PI / 2, 3 * M_PI / 2},
        {"100,0.0,0.0,0.0,0.0,1.0,1.0,0.001;", 9, M_PI / 2, 3 * M_PI / 2 + atan(0.001)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params);
        nqiges::CCurve arc(nullptr);
        CDirEntry *e = new CDirEntry;
        e->SetEntity(100);
        arc.SetDirEntry(e);
        arc.SetParameters(c.params);
        ASSERT_EQ(arc.Prepare(), 0);
        ASSERT_EQ(arc.GetCount(), c.count);
        EXPECT_EQ(arc.GetOrder(), 3);
        EXPECT_EQ(arc.GetClosed(), 0);
        EXPECT_NEAR(arc.GetEnd(), c.sweep, 1e-9);
        const bool origin = c.params[4] == '0';
        const std::vector<double> want =
            arc_points(origin ? 0 : 1, origin ? 0 : 1, origin ? 0 : 2, origin ? 1 : 2, c.start, c.sweep, c.count);
        for (int i = 0; i < 4 * c.count; i++) EXPECT_NEAR(arc.GetPoints()[i], want[i], 1e-9) << i;
        const int inner = (c.count - 3) / 2;
        for (int j = 1; j <= inner; j++) {
            EXPECT_DOUBLE_EQ(arc.GetKnots()[1 + 2 * j], (double)j / (inner + 1));
            EXPECT_DOUBLE_EQ(arc.GetKnots()[2 + 2 * j], (double)j / (inner + 1));
        }
        EXPECT_EQ(arc.GetKnots()[c.count + 2], 1.0);
    }
}

// Linear paths: IP 1 gives one z for all points, IP 3 skips three vector values a point, and a
// path of fewer than two points is no curve.
TEST_F(IgesImport, LinearPathsReadTheirPoints)
{
    struct Case {
        const char *params;
        int result;
        std::vector<double> points;
    };
    const Case cases[] = {
        {"106,1,3,5.0,0.0,0.0,1.0,0.0,1.0,1.0;", 0, {0, 0, 5, 1, 1, 0, 5, 1, 1, 1, 5, 1}},
        {"106,3,2,0.0,0.0,0.0,9.0,9.0,9.0,1.0,2.0,3.0,9.0,9.0,9.0;", 0, {0, 0, 0, 1, 1, 2, 3, 1}},
        {"106,2,2,1.0,2.0,3.0,4.0,5.0,6.0;", 0, {1, 2, 3, 1, 4, 5, 6, 1}},
        {"106,2,1,1.0,2.0,3.0;", nqiges::IGES_CONVERSION, {}},
        {"106,2,3,1.0,2.0,3.0;", nqiges::IGES_CONVERSION, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params);
        nqiges::CCurve path(nullptr);
        CDirEntry *e = new CDirEntry;
        e->SetEntity(106);
        e->SetForm(12);
        path.SetDirEntry(e);
        path.SetParameters(c.params);
        ASSERT_EQ(path.Prepare(), c.result);
        if (c.result) {
            EXPECT_EQ(path.GetCount(), 0);
            continue;
        }
        const int n = (int)c.points.size() / 4;
        ASSERT_EQ(path.GetCount(), n);
        EXPECT_EQ(path.GetOrder(), 2);
        EXPECT_EQ(path.GetEnd(), n - 1);
        for (int i = 0; i < 4 * n; i++) EXPECT_DOUBLE_EQ(path.GetPoints()[i], c.points[i]);
        EXPECT_EQ(path.GetKnots()[0], 0.0);
        for (int i = 0; i < n; i++) EXPECT_DOUBLE_EQ(path.GetKnots()[1 + i], (double)i / (n - 1));
        EXPECT_EQ(path.GetKnots()[n + 1], 1.0);
    }
}

// The colour numbers and their RGB, and the colour of a definition read in percent.
TEST_F(IgesImport, ColoursAreReadInPercent)
{
    const double mixed[3] = {1, 0.5, 0}, cyan[3] = {0, 1, 1}, red[3] = {1, 0, 0};
    EXPECT_EQ(CEntity::RGB2Color(mixed), -1);
    EXPECT_EQ(CEntity::RGB2Color(cyan), 7);
    EXPECT_EQ(CEntity::RGB2Color(red), 2);
    double rgba[4];
    CEntity::Color2RGB(0, rgba);
    EXPECT_EQ(std::vector<double>(rgba, rgba + 4), (std::vector<double>{1, 1, 1, 1}));
    CEntity::Color2RGB(4, rgba);
    EXPECT_EQ(std::vector<double>(rgba, rgba + 4), (std::vector<double>{0, 0, 1, 1}));
    build(path("colour.igs"), {{314, "314,100.0,50.0,0.0;"}, {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, -1}});
    CConvertIGES c;
    ASSERT_EQ(import("colour.igs", c), 0);
    const std::vector<NqOBJ *> found = curves();
    ASSERT_EQ(found.size(), 1u);
    NqVECTOR colour = {0, 0, 0};
    NqGetAttrs(found[0], NqPRIMA_Color, &colour, NqTAG_END);
    EXPECT_EQ(colour.r, 1.0);
    EXPECT_EQ(colour.s, 0.5);
    EXPECT_EQ(colour.t, 0.0);
    EXPECT_EQ(CConvertIGES::GetSuccess(314), 1);
    // Without colour groups the curve goes into the one level "IGES root".
    NqOBJ *parent = nullptr;
    NqGetAttrs(found[0], NqPRIMA_Parent, &parent, NqTAG_END);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(name_of(parent), "IGES root");
    char text[2048];
    c.ResultText(text, sizeof text);
    EXPECT_STREQ(text, "IGES-file import successful!\n\nSuccessful conversions:\n1 - Line Entity (110)\n"
                       "1 - Color Definition Entity (314)\n\nConverted 2 of 2 entities");
}

// With "Do not reuse objects" an entity is parsed and created once: a second time answers 15
// and 16; without it every call does the work again.
TEST_F(IgesImport, EntitiesAreMadeOnceWithoutDuplicates)
{
    for (int once : {1, 0}) {
        SCOPED_TRACE(once);
        options()->NoDuplicates = once;
        nqiges::CConvert::c_Config = options();
        nqiges::CCurve line(nullptr);
        CDirEntry *e = new CDirEntry;
        e->SetEntity(110);
        line.SetDirEntry(e);
        line.SetParameters("110,0.0,0.0,0.0,1.0,0.0,0.0;");
        line.SetInsert(false);
        nqiges::CDirectAccess table;
        EXPECT_EQ(line.Prepare(), 0);
        EXPECT_EQ(line.Prepare(), once ? nqiges::IGES_PREPARED : 0);
        EXPECT_EQ(line.Create(table), 0);
        NqOBJ *first = line.GetPrim();
        EXPECT_EQ(line.Create(table), once ? nqiges::IGES_CREATED : 0);
        if (!once) NqObjectDelete(line.GetPrim());
        NqObjectDelete(first);
    }
    options()->NoDuplicates = 0;
}

// Grouping by colour: colour number 2 and a definition of pure red meet in one "Red Layer"; a
// mixed colour has a level named by its components.
TEST_F(IgesImport, GroupingByColourFindsLevelsByTheirColour)
{
    options()->GroupByColor = 1;
    build(path("groups.igs"), {{110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, 2},
                               {314, "314,100.0,0.0,0.0;"},
                               {110, "110,0.0,1.0,0.0,1.0,1.0,0.0;", 0, 0, -3},
                               {314, "314,25.0,50.0,75.0;"},
                               {110, "110,0.0,2.0,0.0,1.0,2.0,0.0;", 0, 0, -7}});
    CConvertIGES c;
    ASSERT_EQ(import("groups.igs", c), 0);
    std::vector<std::string> levels;
    std::vector<int> sizes;
    std::vector<NqOBJ *> top;
    for (int i = 0; i < NqObjectLayerCount(scene->prims); i++) top.push_back(NqObjectLayerGet(scene->prims, i));
    for (int i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(scene->level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        top.push_back(child);
    }
    for (NqOBJ *child : top) {
        if (child == scene->level || !NqObjectIsOfKind(child, NqCLID_LEVEL)) continue;
        levels.push_back(name_of(child));
        std::vector<NqOBJ *> inside;
        walk(child, inside);
        sizes.push_back((int)inside.size());
    }
    std::vector<std::pair<std::string, int>> got;
    for (size_t i = 0; i < levels.size(); i++) got.push_back({levels[i], sizes[i]});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"R:0.25 G:0.5 B:0.75 Layer", 1}, {"Red Layer", 2}}));
}

// Placement: autoscale makes the largest extent from the centre the given value; the IGES scale
// of a millimetre file with model scale 2 is 0.002.
TEST_F(IgesImport, TheModelIsCentredAndScaled)
{
    struct Case {
        const char *name;
        int unit; // of the file written
        double modelScale;
        int igesScale, autoScale, center, yUp;
        double value;
        const char *line;          // the first line
        std::vector<double> first; // its end points after the load
    };
    const Case cases[] = {
        {"autoscale", 4, 1.0, 0, 1, 1, 0, 100.0, "110,0.0,0.0,0.0,4.0,0.0,0.0;", {-100, -50, 0, 100, -50, 0}},
        {"millimetres", 1, 2.0, 1, 0, 0, 0, 1.0, "110,0.0,0.0,0.0,4.0,0.0,0.0;", {0, 0, 0, 4 * 0.002, 0, 0}},
        {"as it is", 4, 1.0, 0, 0, 0, 0, 1.0, "110,0.0,0.0,0.0,4.0,0.0,0.0;", {0, 0, 0, 4, 0, 0}},
        // Z up in the file is Y up in the scene: z goes to y, y to -z.
        {"y up", 4, 1.0, 0, 0, 0, 1, 1.0, "110,0.0,1.0,0.0,0.0,0.0,4.0;", {0, 0, -1, 0, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CConfiguration *o = options();
        o->Unit = c.unit;
        o->ModelScale = c.modelScale;
        build(path("placed.igs"), {{110, c.line}, {110, "110,0.0,2.0,0.0,4.0,2.0,0.0;"}});
        o->Unit = 4;
        o->ModelScale = 1.0;
        o->IGESScale = c.igesScale;
        o->AutoScale = c.autoScale;
        o->CenterModel = c.center;
        o->ImportScaleValue = c.value;
        o->YAsUp = c.yUp;
        Scene fresh(app);
        CConvertIGES conv;
        EXPECT_EQ(import(fresh, "placed.igs", conv), 0);
        plain_import(o);
        const std::vector<NqOBJ *> found = curves(fresh);
        ASSERT_EQ(found.size(), 2u);
        const std::vector<double> p = points(found[0]);
        ASSERT_EQ(p.size(), 8u);
        const double got[6] = {p[0], p[1], p[2], p[4], p[5], p[6]};
        for (int i = 0; i < 6; i++) EXPECT_NEAR(got[i], c.first[i], 1e-9) << i;
    }
}

// Composite curves join their members: members that meet within 1e-5 join without a gap line,
// others with a straight piece between them.
TEST_F(IgesImport, CompositeCurvesJoinTheirMembers)
{
    struct Case {
        const char *second;
        int count;
        int bezier; // the option that makes the first member a Bezier curve
    };
    const Case cases[] = {
        {"110,1.000004,0.0,0.0,2.0,0.0,0.0;", 4, 0},
        {"110,1.5,0.0,0.0,2.0,0.0,0.0;", 6, 0},
        {"110,1.5,0.0,0.0,2.0,0.0,0.0;", 6, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        options()->CurvesToBezier = c.bezier;
        Scene fresh(app);
        build(path("composite.igs"),
              {{102, "102,2,3,5;"}, {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 10000}, {110, c.second, 0, 10000}});
        CConvertIGES conv;
        EXPECT_EQ(import(fresh, "composite.igs", conv), 0);
        const std::vector<NqOBJ *> found = curves(fresh);
        ASSERT_EQ(found.size(), 1u);
        NqINT n = 0;
        NqGetAttrs(found[0], NqNUA_Count, &n, NqTAG_END);
        EXPECT_EQ(n, c.count);
        NqINT param = -1;
        NqGetAttrs(found[0], NqNUA_Parametrization, &param, NqTAG_END);
        EXPECT_EQ(param == NqNUPC_BEZIER, c.bezier != 0);
        EXPECT_EQ(CConvertIGES::GetSuccess(102), 1);
        EXPECT_EQ(CConvertIGES::GetSuccess(110), 2);
    }
}

// B-spline curves written by the other library come in with their control points and knots.
TEST_F(IgesImport, CurvesOfAnotherWriterKeepTheirPointsAndKnots)
{
    igesocct::Curve a;
    a.poles = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 1};
    a.weights = {1, 1, 1, 1};
    a.knots = {0, 1};
    a.multiplicities = {4, 4};
    a.degree = 3;
    igesocct::Curve b;
    b.poles = {0, 0, 0, 1, 1, 1, 2, 0, 2, 3, 1, 3, 4, 0, 4};
    b.weights = {1, 1, 1, 1, 1};
    b.knots = {0, 0.5, 2};
    b.multiplicities = {3, 2, 3};
    b.degree = 2;
    ASSERT_TRUE(igesocct::WriteCurves(path("occt.igs"), {a, b}));
    const std::vector<igesocct::Curve> written = igesocct::ReadCurves(path("occt.igs"));
    ASSERT_EQ(written.size(), 2u);
    CConvertIGES c;
    ASSERT_EQ(import("occt.igs", c), 0);
    const std::vector<NqOBJ *> found = curves();
    ASSERT_EQ(found.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const std::vector<double> p = points(found[i]);
        const igesocct::Curve &w = written[i];
        ASSERT_EQ(p.size(), w.weights.size() * 4);
        for (size_t j = 0; j < w.weights.size(); j++) {
            for (int k = 0; k < 3; k++) EXPECT_NEAR(p[4 * j + k], w.poles[3 * j + k], 1e-9);
            EXPECT_NEAR(p[4 * j + 3], w.weights[j], 1e-12);
        }
        NqINT order = 0;
        const NqFLOAT *knots = nullptr;
        NqGetAttrs(found[i], NqNUA_Order, &order, NqNUA_Knots, &knots, NqTAG_END);
        EXPECT_EQ(order, w.degree + 1);
        ASSERT_NE(knots, nullptr);
        for (size_t j = 0; j < w.knots.size(); j++) EXPECT_NEAR(knots[j], w.knots[j], 1e-9) << j;
    }
}

// Files that fail: without entities the result says so; an entity without parameter lines stops
// with code 14, and a file cut in its parameters with code 5; either creates nothing.
TEST_F(IgesImport, FailedFilesCreateNothing)
{
    build(path("empty.igs"), {});
    {
        CConvertIGES c;
        EXPECT_EQ(import("empty.igs", c), 0);
        char text[2048];
        c.ResultText(text, sizeof text);
        EXPECT_STREQ(text, "IGES-file import unsuccessful!\n\nNo entities couldn't be imported");
    }
    struct Case {
        const char *name;
        std::vector<Ent> ents;
        size_t cut;
        int code;
    };
    const Case cases[] = {
        {"no parameters",
         {{110, "110,0.0,0.0,0.0,1.0,0.0,0.0;"}, {110, "110,0.0,0.0,0.0,1.0,1.0,0.0;", 0, 0, 0, 0, 1}},
         0,
         nqiges::IGES_PARAMETERS},
        {"cut",
         {{110, "110,0.0,0.0,0.0,1.0,0.0,0.0;"}, {110, "110,0.0,0.0,0.0,1.0,1.0,0.0;"}},
         2 * 82,
         nqiges::IGES_READ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build(path("failed.igs"), c.ents, c.cut);
        Scene fresh(app);
        CConvertIGES conv;
        EXPECT_EQ(import(fresh, "failed.igs", conv), c.code);
        EXPECT_TRUE(curves(fresh).empty());
    }
}

// Hostile files: counts no record can hold, pointers to entries that do not exist, records that
// end early and pointers to entries of another kind. Each entity fails on its own (a counted
// failure); nothing stops the program and the sound entity of the file is still made.
TEST_F(IgesImport, HostileFilesFailEntityByEntity)
{
    struct Case {
        const char *name;
        Ent bad;
        int made; // curves made from the bad entity
    };
    const Case cases[] = {
        {"huge count", {126, "126,2147483647,3,0,0,0,0,0.0,0.0,0.0,0.0;"}, 0},
        {"huge degree", {126, "126,1,2147483647,0,0,0,0,0.0,0.0,0.0,0.0;"}, 0},
        {"negative count", {106, "106,2,-5,0.0,0.0,0.0;", 12}, 0},
        {"colour -9", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, -9}, 0},
        {"even colour", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, -2}, 0},
        {"matrix 999999", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, 0, 999999}, 0},
        {"negative matrix", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, 0, -3}, 0},
        {"early end", {110, "110,0.0,0.0,0.0,1.0;"}, 0},
        {"knots of no span", {126, "126,1,1,0,0,1,0,0.0,0.0,0.0,0.0,1.0,1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,0.0;"}, 0},
        {"composite of a colour", {102, "102,1,1;"}, 0},
        {"composite of nothing", {102, "102,2,999999,-7;"}, 0},
        {"matrix of a colour", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, 0, 1}, 1},
        {"colour of a matrix", {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, -5}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(app);
        // A colour definition first (DE 1), the bad entity (DE 3), then a sound line (DE 5), or
        // for the "colour of a matrix" case the matrix it points at.
        std::vector<Ent> ents = {{314, "314,0.0,100.0,0.0;"}, c.bad};
        if (!strcmp(c.name, "colour of a matrix"))
            ents.push_back({124, "124,1.0,0.0,0.0,5.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0;"});
        else
            ents.push_back({110, "110,0.0,5.0,0.0,1.0,5.0,0.0;"});
        build(path("hostile.igs"), ents);
        CConvertIGES conv;
        EXPECT_EQ(import(fresh, "hostile.igs", conv), 0);
        const bool matrixCase = !strcmp(c.name, "colour of a matrix");
        const std::vector<NqOBJ *> found = curves(fresh);
        EXPECT_EQ((int)found.size(), c.made + (matrixCase ? 0 : 1));
        if (c.made) {
            EXPECT_EQ(CConvertIGES::C_Unsuccessful, 0);
            // The pointer to an entry of another kind is no colour or matrix: white, in place.
            const std::vector<double> p = points(found[0]);
            EXPECT_EQ(p[0], 0.0);
            EXPECT_EQ(p[4], 1.0);
            NqVECTOR colour = {0, 0, 0};
            NqGetAttrs(found[0], NqPRIMA_Color, &colour, NqTAG_END);
            EXPECT_EQ(colour.r, 1.0);
            EXPECT_EQ(colour.s, 1.0);
        } else {
            EXPECT_GE(CConvertIGES::C_Unsuccessful, 1);
        }
    }
}

// A matrix or colour definition holding a value that is no number is no matrix or colour: it
// counts as a failure and the entity that names it keeps its own placement and colour.
TEST_F(IgesImport, DefinitionsOfNoNumbersAreRefused)
{
    build(path("nan.igs"), {{124, "124,nan,0.0,0.0,5.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0;"},
                            {314, "314,inf,0.0,0.0;"},
                            {110, "110,0.0,0.0,0.0,1.0,0.0,0.0;", 0, 0, -3, 1}});
    CConvertIGES c;
    ASSERT_EQ(import("nan.igs", c), 0);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 2);
    EXPECT_EQ(CConvertIGES::GetSuccess(124), 0);
    EXPECT_EQ(CConvertIGES::GetSuccess(314), 0);
    const std::vector<NqOBJ *> found = curves();
    ASSERT_EQ(found.size(), 1u);
    const std::vector<double> p = points(found[0]);
    EXPECT_EQ(std::vector<double>(p.begin(), p.begin() + 8), (std::vector<double>{0, 0, 0, 1, 1, 0, 0, 1}));
    NqVECTOR colour = {0, 0, 0};
    NqGetAttrs(found[0], NqPRIMA_Color, &colour, NqTAG_END);
    EXPECT_EQ(colour.r + colour.s + colour.t, 3.0);
}

// Which entries become objects: types and forms the plug-in does not convert are counted as
// unknown and their lines passed over, dependent entities wait for an entity that uses them, and
// a matrix of eleven numbers is none.
TEST_F(IgesImport, OnlyIndependentConvertedEntitiesAreCreated)
{
    const std::string line = "110,0.0,0.0,0.0,1.0,0.0,0.0;";
    struct Case {
        const char *name;
        std::vector<Ent> ents;
        int curves, unknown, failed;
        std::string converted;
    };
    const Case cases[] = {
        {"402 form 12", {{402, "402,1,3;", 12}, {110, line}}, 1, 1, 0, "Converted 1 of 2 entities"},
        {"106 form 40",
         {{106, "106,2,2,0.0,0.0,0.0,1.0,1.0,1.0;", 40}, {110, line}},
         1,
         1,
         0,
         "Converted 1 of 2 entities"},
        {"dependent", {{110, line, 0, 10000}, {110, line}}, 1, 0, 0, "Converted 1 of 2 entities"},
        {"eleven numbers",
         {{124, "124,1.0,0.0,0.0,5.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;"}, {110, line, 0, 0, 0, 1}},
         1,
         0,
         1,
         "Converted 1 of 2 entities"},
        {"no parser", {{112, "112,1,1,1,1,0.0,1.0;"}, {110, line}}, 1, 0, 1, "Converted 1 of 2 entities"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(app);
        build(path("kinds.igs"), c.ents);
        CConvertIGES conv;
        EXPECT_EQ(import(fresh, "kinds.igs", conv), 0);
        const std::vector<NqOBJ *> found = curves(fresh);
        EXPECT_EQ((int)found.size(), c.curves);
        EXPECT_EQ(CConvertIGES::C_Unknown, c.unknown);
        EXPECT_EQ(CConvertIGES::C_Unsuccessful, c.failed);
        char text[2048];
        conv.ResultText(text, sizeof text);
        const std::string t = text;
        EXPECT_EQ(t.substr(t.rfind('\n') + 1), c.converted);
        // The line that stands after the entry comes in untransformed.
        if (!found.empty()) {
            EXPECT_EQ(points(found.back())[4], 1.0);
        }
    }
}

// Without a primitive layer no level can be made to hold what the file makes: each curve is a
// counted failure and nothing is left behind.
TEST_F(IgesImport, CurvesThatCanBePlacedNowhereFail)
{
    build(path("nowhere.igs"), {{110, "110,0.0,0.0,0.0,1.0,0.0,0.0;"}, {102, "102,1,1;"}});
    NqOBJ *f = IgesTest::open(path("nowhere.igs"), "rb");
    ASSERT_NE(f, nullptr);
    CConvertIGES c;
    EXPECT_EQ(c.Import(f, nullptr), 0);
    NqObjectDelete(f);
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 2);
    EXPECT_EQ(CConvertIGES::GetSuccess(110), 1); // as the composite's member
}

// A file of every curve kind with a colour definition and a matrix: each entity is converted,
// the composite's dependent members through it.
TEST_F(IgesImport, AFileOfEveryCurveKindIsRead)
{
    const std::string file = std::string(nqtest::data_dir()) + "/iges/curves.igs";
    igestest::spill(path("curves.igs"), igestest::slurp(file));
    CConvertIGES c;
    ASSERT_EQ(import("curves.igs", c), 0);
    char text[2048];
    c.ResultText(text, sizeof text);
    EXPECT_STREQ(text, "IGES-file import successful!\n\nSuccessful conversions:\n"
                       "1 - Composite Curve Entity (102)\n1 - Rational B-Spline Curve Entity (126)\n"
                       "1 - Linear Path Entity (106)\n3 - Line Entity (110)\n1 - Circular Arc Entity (100)\n"
                       "1 - Color Definition Entity (314)\n1 - Transformation Matrix Entity (124)\n"
                       "\nConverted 9 of 9 entities");
    const std::vector<NqOBJ *> found = curves();
    ASSERT_EQ(found.size(), 5u);
    // The first line: the orange of the definition, moved by the matrix.
    NqVECTOR colour = {0, 0, 0};
    NqGetAttrs(found[0], NqPRIMA_Color, &colour, NqTAG_END);
    EXPECT_EQ(std::vector<double>({colour.r, colour.s, colour.t}), std::vector<double>({1, 0.5, 0}));
    EXPECT_EQ(points(found[0])[0], 5.0);
    std::vector<std::string> names;
    for (NqOBJ *o : found) names.push_back(name_of(o));
    EXPECT_EQ(names, (std::vector<std::string>{"Line", "Arc", "Linear", "Nurbs", "Line"}));
}

// Trim curves of a surface: a parametric one (use flag 05) is brought into the unit rectangle
// and swapped for a surface of revolution, a two-point line becomes three points, a B-spline
// curve keeps only its range, and an object-space one is mapped onto the surface's parameters.
TEST_F(IgesImport, TrimCurvesLieInTheSurfacesParameters)
{
    std::vector<NqVECTOR4> grid;
    for (int v = 0; v < 3; v++)
        for (int u = 0; u < 3; u++) grid.push_back(NqVECTOR4{(double)u, (double)v, 0, 1});
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, grid.data(), NqNUMA_OrderU, NqIntToWord(2),
                                          NqNUMA_OrderV, NqIntToWord(2), NqNUMA_CountU, NqIntToWord(3), NqNUMA_CountV,
                                          NqIntToWord(3), NqTAG_END);
    ASSERT_NE(mesh, nullptr);
    struct Case {
        const char *name;
        int type, surfaceType, use;
        const char *params;
        std::vector<double> first; // the first point (x, y, z) of the trim curve
        int count;
    };
    const Case cases[] = {
        {"parametric line", 110, 128, 5, "110,0.25,0.5,0.0,0.75,0.5,0.0;", {0.25, 0.5, 0}, 3},
        {"revolution", 110, 120, 5, "110,0.25,0.5,0.0,0.75,0.5,0.0;", {0.5, 0.25, 0}, 3},
        {"ranged",
         126,
         128,
         5,
         "126,2,1,0,0,1,0,0.0,0.0,0.5,1.0,1.0,1.0,1.0,1.0,0.0,0.0,0.0,0.5,0.0,0.0,1.0,0.0,0.0,0.25,1.0,0.0,0.0,1.0;",
         {0.25, 0, 0},
         3},
        {"object space", 110, 128, 0, "110,0.5,1.0,3.0,1.5,1.0,3.0;", {0.25, 0.5, 0}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nqiges::CDirectAccess table;
        nqiges::CDirSlot *slot = new nqiges::CDirSlot;
        CEntity *surface = new CEntity(mesh);
        slot->type = c.surfaceType;
        slot->kind = nqiges::CDirSlot::ENTITY;
        slot->pointer = surface;
        ASSERT_TRUE(table.SetAt(0, slot));
        nqiges::CCurve trim(nullptr);
        CDirEntry *e = new CDirEntry;
        e->SetEntity(c.type);
        e->SetStatus(c.use, 3);
        trim.SetDirEntry(e);
        trim.SetParameters(c.params);
        trim.SetTrimSurface(1);
        trim.SetInsert(false);
        ASSERT_EQ(trim.Prepare(), 0);
        ASSERT_EQ(trim.Create(table), 0);
        NqOBJ *made = trim.GetPrim();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(made, NqCLID_TRIMNURBS));
        NqINT n = 0;
        const NqFLOAT *p = nullptr, *k = nullptr;
        NqGetAttrs(made, NqNUA_Count, &n, NqNUA_Points, &p, NqNUA_Knots, &k, NqTAG_END);
        EXPECT_EQ(n, c.count);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(p[i], c.first[i], 1e-5) << i;
        NqObjectDelete(made);
        // A surface that takes no child: the trim curve fails and is not left behind.
        trim.SetInsert(true);
        EXPECT_EQ(trim.Create(table), nqiges::IGES_CONVERSION);
        EXPECT_EQ(trim.GetPrim(), nullptr);
        delete surface;
        delete slot;
    }
    NqObjectDelete(mesh);
}

// A load through the filer is one undo step: undone, the scene holds nothing of the file.
TEST_F(IgesImport, ALoadIsOneUndoStep)
{
    build(path("undo.igs"), {{110, "110,0.0,0.0,0.0,1.0,0.0,0.0;"}, {110, "110,0.0,1.0,0.0,1.0,1.0,0.0;"}});
    ASSERT_TRUE(scene->load(path("undo.igs")));
    EXPECT_EQ(curves().size(), 2u);
    EXPECT_NE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(curves().empty());
}

} // namespace igesdrivers
