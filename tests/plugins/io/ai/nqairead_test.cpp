// The Illustrator import: small files written in the test read into curves, polygons, polyhedra
// and particles, their colours and groups, the line reader's cut of long lines, and hostile
// files.
#include <math.h>

#include "aitest_support.h"

namespace {

using aitest::AiTest;
using aitest::children;
using aitest::clid_of;
using aitest::color_of;
using AiRead = AiTest;

struct P2 {
    double x, y;
};

std::vector<NqVECTOR> nurbs_points(NqOBJ *o, NqINT *order = nullptr, NqINT *param = nullptr)
{
    NqINT n = 0;
    NqFLOAT *p = nullptr;
    NqGetAttrs(o, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
    if (order) NqGetAttrs(o, NqNUA_Order, order, NqTAG_END);
    if (param) NqGetAttrs(o, NqNUA_Parametrization, param, NqTAG_END);
    std::vector<NqVECTOR> out;
    for (NqINT i = 0; p && i < n; i++) {
        EXPECT_EQ(p[4 * i + 3], 1.0);
        out.push_back({p[4 * i], p[4 * i + 1], p[4 * i + 2]});
    }
    return out;
}

std::vector<NqVECTOR> polygon_points(NqOBJ *o)
{
    NqINT n = 0;
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}

void expect_xy(const std::vector<NqVECTOR> &got, const std::vector<P2> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].r, want[i].x, 1e-12);
        EXPECT_NEAR(got[i].s, want[i].y, 1e-12);
        EXPECT_EQ(got[i].t, 0.0);
    }
}

void expect_color(NqOBJ *o, double r, double g, double b)
{
    const NqVECTOR c = color_of(o);
    EXPECT_DOUBLE_EQ(c.r, r);
    EXPECT_DOUBLE_EQ(c.s, g);
    EXPECT_DOUBLE_EQ(c.t, b);
}

// The Bernstein points of the cubic at t = i / n, i = 1 .. n.
std::vector<P2> bezier(P2 a, P2 b, P2 c, P2 d, int n)
{
    std::vector<P2> out;
    for (int i = 1; i <= n; i++) {
        const double t = (double)i / n, u = 1 - t;
        out.push_back({a.x * u * u * u + 3 * b.x * t * u * u + 3 * c.x * t * t * u + d.x * t * t * t,
                       a.y * u * u * u + 3 * b.y * t * u * u + 3 * c.y * t * t * u + d.y * t * t * t});
    }
    return out;
}

// Colour operators: CMYK, grey and a custom colour whose name has three words; the colour a path
// takes is the one current at its painting word.
TEST_F(AiRead, ColourOperatorsGiveThePathsColour)
{
    struct Case {
        const char *body;
        double r, g, b;
    };
    const Case cases[] = {
        {"0 0 0 1 k\n0 0 m\n10 0 l\nf\n", 0, 0, 0},
        {"0.5 g\n0 0 m\n10 0 l\nf\n", 0.5, 0.5, 0.5},
        {"0.25 0 0.5 0.25 K\n0 0 m\n10 0 l\nS\n", 0.5, 0.75, 0.25},
        {"0 0 0 0 (My Spot Colour) 0.25 x\n0 0 m\n10 0 l\nf\n", 0.75, 0.75, 0.75},
        {"0.5 1 0 1 (Two Words) 0 X\n0 0 m\n10 0 l\nf\n", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_EQ(import(c.body), 1);
        const std::vector<NqOBJ *> o = imported();
        ASSERT_EQ(o.size(), 1u);
        EXPECT_EQ(clid_of(o[0]), NqCLID_NURBS);
        expect_color(o[0], c.r, c.g, c.b);
    }
    // The name is taken whole with its colour: the words below it are the next operator's.
    ASSERT_EQ(import("7 8 0 0 0 0 (My Spot Colour) 0.25 x m\n10 0 l\nf\n"), 1);
    const std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    expect_xy(nurbs_points(o[0]), {{7, 8}, {7, 8}, {10, 0}, {10, 0}});
}

// Operands: D and E exponents, missing operands as 0, unknown operators left on the stack.
TEST_F(AiRead, OperandsTakeDExponentsMissingOnesAreZero)
{
    ASSERT_EQ(import("1.5D-1 2d1 m\n2.5E1 -1e0 l\nn\n"), 1);
    std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    expect_xy(nurbs_points(o[0]), {{0.15, 20}, {0.15, 20}, {25, -1}, {25, -1}});
    // "5 m" takes y = 5 and a missing x; the unknown "w" stays on the stack with its operands,
    // and the "l" takes the top two words: "w" (0) and 3.
    ASSERT_EQ(import("5 m\n1 2 3 w l\nn\n"), 1);
    o = imported();
    ASSERT_EQ(o.size(), 1u);
    expect_xy(nurbs_points(o[0]), {{0, 5}, {0, 5}, {3, 0}, {3, 0}});
}

// Curve paths keep the Bezier control points: m, l, l, n is a curve of 7 points of order 4;
// the same path as polygon and polyhedron keeps its 3 points.
TEST_F(AiRead, PathsBecomeCurvesPolygonsAndPolyhedra)
{
    const char *body = "0 0 m\n10 0 l\n10 10 l\nn\n";
    ASSERT_EQ(import(body), 1);
    std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(clid_of(o[0]), NqCLID_NURBS);
    NqINT order = 0, param = -1;
    expect_xy(nurbs_points(o[0], &order, &param), {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}});
    EXPECT_EQ(order, 4);
    EXPECT_EQ(param, NqNUPC_BEZIER);

    config()->ImportType = 1;
    ASSERT_EQ(import(body), 1);
    o = imported();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(clid_of(o[0]), NqCLID_POLYGON);
    expect_xy(polygon_points(o[0]), {{0, 0}, {10, 0}, {10, 10}});

    config()->ImportType = 2;
    config()->PolyhedronDepth = 3.5;
    ASSERT_EQ(import(body), 1);
    o = imported();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(clid_of(o[0]), NqCLID_POLYHEDRON);
    expect_xy(polygon_points(o[0]), {{0, 0}, {10, 0}, {10, 10}});
    NqVECTOR extrusion = {-1, -1, -1};
    NqFLOAT depth = 0;
    NqGetAttrs(o[0], NqPOLYHEDRONA_Extrusion, &extrusion, NqPOLYHEDRONA_ExtrusionDepth, &depth, NqTAG_END);
    EXPECT_EQ(extrusion.r, 0.0);
    EXPECT_EQ(extrusion.s, 0.0);
    EXPECT_EQ(extrusion.t, 1.0);
    EXPECT_EQ(depth, 3.5);
}

// A curveto sampled at the accuracy: the start and the Bernstein points, as polygon points and
// as the pieces of particles; an accuracy below 1, NaN or huge is bounded.
TEST_F(AiRead, CurvesAreSampledAtTheAccuracy)
{
    const P2 a{0, 0}, b{0, 10}, c{10, 10}, d{10, 0};
    const char *body = "0 0 m\n0 10 10 10 10 0 c\nf\n";
    config()->ImportType = 1;
    config()->SamplingAccuracy = 4;
    ASSERT_EQ(import(body), 1);
    std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    std::vector<P2> want{a};
    for (const P2 &p : bezier(a, b, c, d, 4)) want.push_back(p);
    expect_xy(polygon_points(o[0]), want);

    struct Bound {
        double accuracy;
        size_t points;
    };
    for (const Bound &k : {Bound{0.5, 2}, Bound{NAN, 2}, Bound{-INFINITY, 2}, Bound{3.9, 4}, Bound{1e300, 1001},
                           Bound{INFINITY, 1001}}) {
        SCOPED_TRACE(k.accuracy);
        config()->SamplingAccuracy = k.accuracy;
        ASSERT_EQ(import(body), 1);
        o = imported();
        ASSERT_EQ(o.size(), 1u);
        const std::vector<NqVECTOR> p = polygon_points(o[0]);
        EXPECT_EQ(p.size(), k.points);
        ASSERT_FALSE(p.empty());
        EXPECT_NEAR(p.back().r, 10, 1e-9);
        EXPECT_NEAR(p.back().s, 0, 1e-9);
    }

    // Particles: the pieces between successive samples, then a lineto as one more piece.
    config()->ImportType = 3;
    config()->SamplingAccuracy = 4;
    ASSERT_EQ(import("0 0 m\n0 10 10 10 10 0 c\n20 0 l\nf\n"), 1);
    o = imported();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(clid_of(o[0]), NqCLID_PARTICLE2D);
    NqINT count = 0;
    NqVECTOR *axes = nullptr;
    NqFLOAT *lengths = nullptr;
    NqGetAttrs(o[0], NqPAA_Count, &count, NqPA2DA_Axes, &axes, NqPA2DA_PointwiseLength, &lengths, NqTAG_END);
    ASSERT_EQ(count, 5);
    ASSERT_TRUE(axes && lengths);
    std::vector<P2> ends{a};
    for (const P2 &p : bezier(a, b, c, d, 4)) ends.push_back(p);
    ends.push_back({20, 0});
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(axes[2 * i].r, ends[i].x, 1e-12);
        EXPECT_NEAR(axes[2 * i].s, ends[i].y, 1e-12);
        EXPECT_NEAR(axes[2 * i + 1].r, ends[i + 1].x - ends[i].x, 1e-12);
        EXPECT_NEAR(axes[2 * i + 1].s, ends[i + 1].y - ends[i].y, 1e-12);
        EXPECT_NEAR(lengths[i], hypot(ends[i + 1].x - ends[i].x, ends[i + 1].y - ends[i].y), 1e-12);
    }
    EXPECT_DOUBLE_EQ(lengths[4], 10.0);
}

// The plane and scale of the options: the YZ plane with scale 2 maps (1, 3) to (0, 6, 2).
TEST_F(AiRead, ThePlaneAndScaleMapTheFilePoints)
{
    struct Case {
        NqINT plane;
        NqVECTOR want;
    };
    config()->ImportType = 1;
    config()->ImportScale = 2;
    for (const Case &c : {Case{0, {2, 6, 0}}, Case{1, {2, 0, 6}}, Case{2, {0, 6, 2}}, Case{7, {2, 6, 0}}}) {
        SCOPED_TRACE(c.plane);
        config()->ImportPlane = c.plane;
        ASSERT_EQ(import("1 3 m\n5 5 l\nf\n"), 1);
        const std::vector<NqOBJ *> o = imported();
        ASSERT_EQ(o.size(), 1u);
        const std::vector<NqVECTOR> p = polygon_points(o[0]);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].r, c.want.r);
        EXPECT_EQ(p[0].s, c.want.s);
        EXPECT_EQ(p[0].t, c.want.t);
    }
}

// Groups become nested levels when asked for, the file's order reversed in each level; without
// groups, or with particles, every path lies directly below "AI Import".
TEST_F(AiRead, GroupsBecomeNestedLevels)
{
    const char *body = "u\n0 0 m\n1 0 l\nf\nu\n0 0 m\n2 0 l\nf\n0 0 m\n3 0 l\nf\n0 0 m\n4 0 l\nf\nU\nU\n";
    config()->ImportType = 1;
    ASSERT_EQ(import(body), 1);
    std::vector<NqOBJ *> top = imported();
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(clid_of(top[0]), NqCLID_LEVEL);
    const std::vector<NqOBJ *> outer = children(top[0]);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(clid_of(outer[0]), NqCLID_LEVEL) << "the inner group, last in the file, comes first";
    EXPECT_EQ(clid_of(outer[1]), NqCLID_POLYGON);
    const std::vector<NqOBJ *> inner = children(outer[0]);
    ASSERT_EQ(inner.size(), 3u);
    for (size_t i = 0; i < 3; i++) EXPECT_EQ(polygon_points(inner[i]).back().r, 4.0 - i);

    config()->ImportGroups = 0;
    ASSERT_EQ(import(body), 1);
    const std::vector<NqOBJ *> flat = imported();
    ASSERT_EQ(flat.size(), 4u);
    for (NqOBJ *o : flat) EXPECT_EQ(clid_of(o), NqCLID_POLYGON);

    config()->ImportGroups = 1;
    config()->ImportType = 3;
    ASSERT_EQ(import(body), 1);
    const std::vector<NqOBJ *> one = imported();
    ASSERT_EQ(one.size(), 1u) << "all subpaths of the file form one particle set";
    EXPECT_EQ(clid_of(one[0]), NqCLID_PARTICLE2D);
    NqINT count = 0;
    NqGetAttrs(one[0], NqPAA_Count, &count, NqTAG_END);
    EXPECT_EQ(count, 4);
}

// An unmatched "U" leaves the root current and gives it the current colour.
TEST_F(AiRead, AnUnmatchedEndOfGroupLeavesTheRootCurrent)
{
    ASSERT_EQ(import("0.25 g\nU\n0 0 m\n1 0 l\nf\n"), 1);
    const std::vector<NqOBJ *> all = imports();
    ASSERT_EQ(all.size(), 1u);
    expect_color(all[0], 0.25, 0.25, 0.25);
    const std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(clid_of(o[0]), NqCLID_NURBS);
}

// Paths that are never painted: closed by the next "m", a last one dropped; for particles the
// last one is the set.
TEST_F(AiRead, UnpaintedPathsCloseAtTheNextMovetoTheLastIsDropped)
{
    ASSERT_EQ(import("0 0 m\n1 0 l\n0 0 m\n2 0 l\n0 0 m\n3 0 l\n"), 1);
    EXPECT_EQ(imported().size(), 2u);
    config()->ImportType = 3;
    ASSERT_EQ(import("0 0 m\n1 0 l\n0 0 m\n2 0 l\n"), 1);
    const std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    NqINT count = 0;
    NqGetAttrs(o[0], NqPAA_Count, &count, NqTAG_END);
    EXPECT_EQ(count, 2);
}

// The header: only the first 14 characters count, so the encapsulated form is accepted; another
// version, another file and a directory are refused.
TEST_F(AiRead, TheHeaderDecidesTheFormat)
{
    struct Case {
        const char *first;
        bool taken;
    };
    for (const Case &c : {Case{"%!PS-Adobe-3.0 EPSF-3.0\n", true}, Case{"%!PS-Adobe-3.0\n", true},
                          Case{"%!PS-Adobe-2.0\n", false}, Case{"%!PS-Adobe-3.\n", false}, Case{"", false}}) {
        SCOPED_TRACE(c.first);
        const std::string file = save(std::string(c.first) + "%%EndSetup\n0 0 m\n1 0 l\nf\n%%EOF\n");
        const int rc = import_file(file);
        EXPECT_EQ(rc, c.taken ? 1 : -1);
    }
    EXPECT_EQ(import_file(dir), -1);
    EXPECT_EQ(import_file(path("missing.ai")), -1);
}

// A body that ends without its trailer: the error box, nothing created, READOBJECTS fails; the
// body may end at "%%PageTrailer" with nothing after it.
TEST_F(AiRead, AFileEndingInItsBodyShowsTheErrorAndCreatesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    app->window = window;
    EXPECT_EQ(import_file(save(aitest::ai_file("0 0 m\n1 0 l\nf\n", ""))), 0);
    EXPECT_TRUE(imports().empty());
    ASSERT_EQ(NqHostRequestCount(), 1);
    const char *title = nullptr;
    int type = 0, ok = 0;
    EXPECT_STREQ(NqHostRequestShown(0, &title, &type, &ok), "nqaiimport Error\n\nReading from the file failed!");
    EXPECT_STREQ(title, "nqaiimport Error");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(import_file(save("%!PS-Adobe-3.0\n0 0 m\n")), 0) << "no end of the prolog";
    EXPECT_EQ(NqHostRequestCount(), 2);
    EXPECT_EQ(import_file(save(aitest::ai_file("0 0 m\n1 0 l\nf\n", "%%PageTrailer"))), 1);
    EXPECT_EQ(imported().size(), 1u);
    app->window = nullptr;
    NqObjectDelete(window);
}

// A line of 600 characters is read as 255, 255 and 90: a word across a cut is two words.
TEST_F(AiRead, LongLinesAreCutAt255Characters)
{
    std::string line(600, ' ');
    line[254] = '1', line[255] = '5', line[257] = 'm'; // "1" | "5 m": m takes (1, 5)
    line[509] = '2', line[510] = '5', line[512] = 'l', line[514] = 'f';
    ASSERT_EQ(import(line + "\n"), 1);
    const std::vector<NqOBJ *> o = imported();
    ASSERT_EQ(o.size(), 1u);
    expect_xy(nurbs_points(o[0]), {{1, 5}, {1, 5}, {2, 5}, {2, 5}});
}

// Handles centred on the geometry, and the model centred at the origin.
TEST_F(AiRead, HandlesAndTheModelAreCentred)
{
    config()->ImportType = 1;
    config()->CenterHandles = 1;
    config()->CenterModel = 1;
    ASSERT_EQ(import("10 10 m\n20 10 l\n20 30 l\nf\n"), 1);
    const std::vector<NqOBJ *> all = imports();
    ASSERT_EQ(all.size(), 1u);
    NqBOUNDINGBOX box;
    memset(&box, 0, sizeof box);
    ASSERT_TRUE(NqSendMsgA3(all[0], NqPRIMM_BOUNDINGBOX, NULL, NULL, &box));
    EXPECT_NEAR(box.minx + box.maxx, 0, 1e-9);
    EXPECT_NEAR(box.miny + box.maxy, 0, 1e-9);
}

// Hostile files: deep nesting refused with the box, and NUL bytes, lone words and binary text
// read without harm.
TEST_F(AiRead, HostileFilesAreHarmless)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    app->window = window;
    std::string deep;
    for (int i = 0; i < 200000; i++) deep += "u ";
    EXPECT_EQ(import(deep + "\n0 0 m\n1 0 l\nf\n"), 0);
    EXPECT_TRUE(imports().empty());
    ASSERT_EQ(NqHostRequestCount(), 1);
    EXPECT_NE(std::string(NqHostRequestShown(0, nullptr, nullptr, nullptr)).find("nested too deeply"),
              std::string::npos);
    // As deep as allowed: made without recursion, every level kept.
    std::string allowed;
    for (int i = 0; i < NqAI_MAXNESTING; i++) allowed += "u\n";
    allowed += "0 0 m\n1 0 l\nf\n";
    for (int i = 0; i < NqAI_MAXNESTING; i++) allowed += "U\n";
    config()->ImportType = 1;
    EXPECT_EQ(import(allowed), 1);
    NqOBJ *at = imports().empty() ? nullptr : imports().back();
    int depth = 0;
    for (std::vector<NqOBJ *> c = children(at); c.size() == 1 && clid_of(c[0]) == NqCLID_LEVEL; c = children(c[0]))
        depth++;
    EXPECT_EQ(depth, NqAI_MAXNESTING);
    const std::string odd[] = {
        std::string("m l c v y\n", 10),   std::string("0 0 m\0 9 9 l\nf\n", 15), "x x x X k g\n", "(((( x\n",
        "1e999 -1e999 m\nnan inf l\nf\n", std::string(3000, 'c') + "\n"};
    for (const std::string &body : odd) {
        SCOPED_TRACE(body.substr(0, 20));
        EXPECT_EQ(import(body), 1);
    }
    app->window = nullptr;
    NqObjectDelete(window);
}

} // namespace
