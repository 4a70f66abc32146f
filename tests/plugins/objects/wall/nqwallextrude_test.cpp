// The extrusion of wall outlines: where each segment's body starts and ends, its corner offsets
// (mitres, butts, capped near-reversals), the openings that cut it, its divisions and the roof
// heights sampled above expanding walls, the opening wires and the roof ray test. The body
// builder that receives each segment is recorded here: it keeps what it was handed and, when
// asked, builds the solid cells of the segment as cubes so that rays can be cast through them.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqwallextrude.h"
#include "support/wall_fixture.h"

using namespace nqwall;

namespace {

// What one call of the body builder was handed.
struct Segment {
    NqVECTOR s, e, dir, dlt[4], mp[4], uvbase;
    int start90, end90, fillstart, fillend;
    std::vector<NqHOLE> holes;
    std::vector<NqFLOAT> xdiv, ydiv, h;
    NqBOOL constant_height;
};

struct Recorder {
    std::vector<Segment> segments;
    int fail_at = -1;       // the call (from 0) that answers 0
    NqOBJ *cells = nullptr; // when set, every solid cell of a segment becomes a cube in it
    NqOBJ *wires = nullptr; // the level finished wires go to
} rec;

NqVECTOR plus(NqVECTOR a, NqVECTOR b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR times(NqVECTOR v, NqFLOAT f) { return {v.r * f, v.s * f, v.t * f}; }
NqFLOAT length(NqVECTOR v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }

bool inside_hole(const Segment &seg, NqFLOAT x, NqFLOAT y)
{
    for (const NqHOLE &hole : seg.holes)
        if (hole.x0 + 0.001 < x && x < hole.x1 - 0.001 && hole.y0 + 0.001 < y && y < hole.y1 - 0.001) return true;
    return false;
}

void build_cells(const Segment &seg, NqVECTOR up)
{
    for (size_t i = 0; i + 1 < seg.xdiv.size(); i++)
        for (size_t j = 0; j + 1 < seg.ydiv.size(); j++) {
            const NqFLOAT x0 = seg.xdiv[i], x1 = seg.xdiv[i + 1], y0 = seg.ydiv[j], y1 = seg.ydiv[j + 1];
            if (inside_hole(seg, (x0 + x1) / 2, (y0 + y1) / 2)) continue;
            const NqVECTOR base = plus(plus(seg.s, times(seg.dir, x0)), times(up, y0));
            NqVECTOR p0 = plus(base, seg.dlt[0]), p1 = plus(p0, times(seg.dir, x1 - x0)),
                     p2 = plus(p0, times(up, y1 - y0)), p3 = plus(base, seg.dlt[3]);
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                  NqCUBEA_P3, &p3, NqTAG_END);
            NqSendMsgA3(rec.cells, NqLEVM_ADDTAIL, NULL, NULL, cube);
        }
}

} // namespace

namespace nqwall {

int NqAddWall(NqCLASS *, NqOBJ *, NqWALLDATA *td, NqVECTOR *pp0, NqVECTOR *pp1, NqVECTOR *dir, NqVECTOR *up,
              NqVECTOR *dlt, int start90, int end90, NqHOLE **holearray, int activeholecnt, int xdivcnt, int ydivcnt,
              NqFLOAT *xdiv, NqFLOAT *ydiv, NqFLOAT *h, NqVECTOR *mp0, NqVECTOR *mp1, NqVECTOR *mp2, NqVECTOR *mp3,
              NqVECTOR *uvbase, int fillstart, int fillend)
{
    Segment seg;
    seg.s = *pp0;
    seg.e = *pp1;
    seg.dir = *dir;
    std::copy(dlt, dlt + 4, seg.dlt);
    seg.mp[0] = *mp0;
    seg.mp[1] = *mp1;
    seg.mp[2] = *mp2;
    seg.mp[3] = *mp3;
    seg.uvbase = *uvbase;
    seg.start90 = start90;
    seg.end90 = end90;
    seg.fillstart = fillstart;
    seg.fillend = fillend;
    for (int i = 0; i < activeholecnt; i++) seg.holes.push_back(*holearray[i]);
    seg.xdiv.assign(xdiv, xdiv + xdivcnt);
    seg.h.assign(h, h + xdivcnt);
    seg.ydiv.assign(ydiv, ydiv + ydivcnt);
    seg.constant_height = td->currwallhasconstanth;
    if (rec.cells) build_cells(seg, *up);
    rec.segments.push_back(seg);
    return (int)rec.segments.size() - 1 != rec.fail_at;
}

void NqAddWallWire(NqWALLDATA *, NqOBJ *wire) { NqSendMsgA3(rec.wires, NqLEVM_ADDTAIL, NULL, NULL, wire); }

} // namespace nqwall

namespace {

const NqFLOAT T = 0.2;

class ExtrudeTest : public WallFixture {
  protected:
    NqOBJ *wall = nullptr;
    NqCLASS *cl = nullptr;
    WallData *wd = nullptr;
    NqWALLDATA td;
    NqLIST holes;
    std::vector<NqHOLE> hole_records;

    void SetUp() override
    {
        WallFixture::SetUp();
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        rec = Recorder{};
        rec.wires = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        wall = new_wall();
        ASSERT_NE(wall, nullptr);
        cl = NqClassFind(NqCLID_WALL);
        wd = (WallData *)NqCL_IADDR(cl, wall);
        memset(&td, 0, sizeof td);
        td.up = {0, 2.5, 0};
        td.upunit = {0, 1, 0};
        td.Height = td.maxh = 2.5;
        td.Thickness = T;
        td.Side = NqWALLSIDE_MIDDLE;
        NqNewList(&holes);
    }

    void add_hole(NqVECTOR origin, NqVECTOR hor, NqVECTOR norm, NqBOUNDINGBOX box)
    {
        NqHOLE hole{};
        hole.cs = {origin, hor, {0, 1, 0}, norm};
        hole.bbox = box;
        hole_records.push_back(hole);
    }

    // Extrudes the outline through `points` (absolute space) with the openings added so far, on
    // division arrays of exactly the size the rebuild provides.
    int extrude(const std::vector<NqVECTOR> &points, bool closed = false)
    {
        NqNewList(&holes);
        for (NqHOLE &hole : hole_records) NqAddTail(&holes, &hole.n);
        std::vector<NqHOLE *> holearray(hole_records.size() + 1);
        const size_t room = NqWallDivisionRoom((int)hole_records.size());
        std::vector<NqFLOAT> xdiv(room), ydiv(room), h(room);
        NqOBJ *curve =
            keep((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)points.size()),
                                         NqNUA_Points3, points.data(), NqNUA_Closed, nqw(closed), NqTAG_END));
        return NqExtrudeWall(cl, wall, &td, curve, &holes, holearray.data(), xdiv.data(), ydiv.data(), h.data());
    }

    // A roof of cubes rendered into the wall's ray engine.
    NqOBJ *roof(const std::vector<std::array<NqVECTOR, 4>> &cubes)
    {
        NqOBJ *level = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        for (const auto &c : cubes) {
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &c[0], NqCUBEA_P1, &c[1], NqCUBEA_P2, &c[2],
                                                  NqCUBEA_P3, &c[3], NqTAG_END);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
        }
        EXPECT_EQ(prepare_freng(wd, level), wd->freng);
        return level;
    }
};

void expect_near(const NqVECTOR &got, const NqVECTOR &want, const char *what)
{
    EXPECT_NEAR(got.r, want.r, 1e-9) << what;
    EXPECT_NEAR(got.s, want.s, 1e-9) << what;
    EXPECT_NEAR(got.t, want.t, 1e-9) << what;
}

// An open outline that turns at (4, 0, 0) towards `next`: the end of the first segment is cut
// along the corner's bisector, half the thickness to each side of a middle wall; corners that
// almost reverse are capped, an exact reversal is butted square.
TEST_F(ExtrudeTest, CornersAreMitredAlongTheirBisector)
{
    const NqFLOAT half = T / 2;
    struct Case {
        const char *name;
        NqVECTOR next;
        NqFLOAT mitre;   // length of the end offset dlt[2]
        NqFLOAT across;  // its part across the segment
        bool turns_back; // the next segment's faces swap sides
    };
    const Case cases[] = {
        {"45 degrees", {4 + 4 * cos(M_PI / 4), 0, 4 * sin(M_PI / 4)}, half / sin(67.5 * M_PI / 180), half, false},
        {"right angle", {4, 0, 4}, half * sqrt(2), half, false},
        {"near reversal", {0, 0, 0.004}, half / 0.001, -1, false},
        {"exact reversal", {2, 0, 0}, half, half, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.segments.clear();
        ASSERT_EQ(extrude({{0, 0, 0}, {4, 0, 0}, c.next}), 1);
        ASSERT_EQ(rec.segments.size(), 2u);
        const Segment &first = rec.segments[0], &second = rec.segments[1];
        EXPECT_EQ(first.start90, 1); // the open end
        EXPECT_EQ(first.end90, 0);
        EXPECT_NEAR(length(first.dlt[2]), c.mitre, 1e-9);
        if (c.across >= 0) {
            EXPECT_NEAR(first.dlt[2].t, c.across, 1e-9); // n = dir x up = (0, 0, 1)
        }
        expect_near(first.dlt[1], times(first.dlt[2], -1), "the other face");
        // The next segment starts on the same corner.
        expect_near(second.dlt[3], c.turns_back ? first.dlt[1] : first.dlt[2], "shared corner, +n face");
        expect_near(second.dlt[0], c.turns_back ? first.dlt[2] : first.dlt[1], "shared corner, -n face");
    }
}

// Three sides of a rectangle, middle wall: analytic walls butt at the inner corners (each
// segment a box, the wall after a corner starts half a thickness later and the one before it
// ends half a thickness further); subdivision walls mitre them.
TEST_F(ExtrudeTest, InnerCornersAreButtedInAnalyticModeAndMitredInSubdivisionMode)
{
    const std::vector<NqVECTOR> outline = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}};
    for (const int mode : {NqWG_ANALYTIC, NqWG_SDS}) {
        SCOPED_TRACE(mode == NqWG_ANALYTIC ? "analytic" : "subdivision");
        rec.segments.clear();
        wd->GeomType = mode;
        ASSERT_EQ(extrude(outline), 1);
        ASSERT_EQ(rec.segments.size(), 3u);
        const bool analytic = mode == NqWG_ANALYTIC;
        const int square[3][2] = {{1, analytic}, {analytic, analytic}, {analytic, 1}};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(rec.segments[i].start90, square[i][0]) << i;
            EXPECT_EQ(rec.segments[i].end90, square[i][1]) << i;
            EXPECT_EQ(rec.segments[i].fillstart, i == 0) << i;
            EXPECT_EQ(rec.segments[i].fillend, i == 2) << i;
        }
        const Segment &mid = rec.segments[1];
        if (analytic) {
            expect_near(rec.segments[0].e, {4 + T / 2, 0, 0}, "first ends further");
            expect_near(mid.s, {4, 0, T / 2}, "second starts later");
            expect_near(mid.e, {4, 0, 3 + T / 2}, "second ends further");
            for (int k = 0; k < 4; k++) EXPECT_NEAR(length(mid.dlt[k]), T / 2, 1e-9) << k;
        } else {
            expect_near(mid.s, {4, 0, 0}, "second starts on the corner");
            EXPECT_NEAR(length(mid.dlt[3]), T / 2 * sqrt(2), 1e-9);
        }
        // The texture offset grows along the outline by the drawn lengths.
        EXPECT_NEAR(rec.segments[2].uvbase.r, 7, 1e-9);
    }
}

// The side of the drawn line the body lies on, and the dimension lines on both faces (0.5 out):
// on a straight wall they run along the faces; at a butted corner the wall that turns towards
// its body ends a thickness short and its outer line still reaches the outer corner, while the
// wall after it starts at the corner and its inner line starts where the inner faces meet. A
// segment shorter than the thickness it would be shortened by is left out.
TEST_F(ExtrudeTest, SidesPlaceTheBodyAndItsDimensionLines)
{
    struct Expected {
        NqVECTOR s, e, mp[4];
    };
    struct Case {
        const char *name;
        int side;
        std::vector<NqVECTOR> outline;
        std::vector<Expected> segments;
        NqFLOAT first_uv; // a left-out segment still moves the texture offset on
    };
    const Case cases[] = {
        {"right",
         NqWALLSIDE_RIGHT,
         {{0, 0, 0}, {4, 0, 0}},
         {{{0, 0, 0}, {4, 0, 0}, {{0, 0, 0.7}, {4, 0, 0.7}, {0, 0, -0.5}, {4, 0, -0.5}}}},
         0},
        {"left",
         NqWALLSIDE_LEFT,
         {{0, 0, 0}, {4, 0, 0}},
         {{{0, 0, 0}, {4, 0, 0}, {{0, 0, 0.5}, {4, 0, 0.5}, {0, 0, -0.7}, {4, 0, -0.7}}}},
         0},
        {"middle",
         NqWALLSIDE_MIDDLE,
         {{0, 0, 0}, {4, 0, 0}},
         {{{0, 0, 0}, {4, 0, 0}, {{0, 0, 0.6}, {4, 0, 0.6}, {0, 0, -0.6}, {4, 0, -0.6}}}},
         0},
        {"right, turning towards the body",
         NqWALLSIDE_RIGHT,
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}},
         {{{0, 0, 0}, {4 - T, 0, 0}, {{0, 0, 0.7}, {4 - T, 0, 0.7}, {0, 0, -0.5}, {4, 0, -0.5}}},
          {{4, 0, 0}, {4, 0, 3}, {{3.5 - T, 0, T}, {3.5 - T, 0, 3}, {4.5, 0, 0}, {4.5, 0, 3}}}},
         0},
        {"right, a first wall shorter than the thickness",
         NqWALLSIDE_RIGHT,
         {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0, 3}},
         {{{0.1, 0, 0}, {0.1, 0, 3}, {{-0.4 - T, 0, T}, {-0.4 - T, 0, 3}, {0.6, 0, 0}, {0.6, 0, 3}}}},
         0.1},
    };
    wd->GeomType = NqWG_ANALYTIC;
    wd->Measures = NqMEASURESIDE_BOTH;
    wd->MeasureOffset = 0.5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.segments.clear();
        td.Side = c.side;
        ASSERT_EQ(extrude(c.outline), 1);
        ASSERT_EQ(rec.segments.size(), c.segments.size());
        EXPECT_NEAR(rec.segments[0].uvbase.r, c.first_uv, 1e-9);
        for (size_t i = 0; i < c.segments.size(); i++) {
            SCOPED_TRACE(i);
            expect_near(rec.segments[i].s, c.segments[i].s, "start");
            expect_near(rec.segments[i].e, c.segments[i].e, "end");
            const char *names[4] = {"mp0", "mp1", "mp2", "mp3"};
            for (int k = 0; k < 4; k++) expect_near(rec.segments[i].mp[k], c.segments[i].mp[k], names[k]);
        }
    }
}

// Outlines with nothing to build make nothing and report no failure; a failing segment ends the
// walk with 0.
TEST_F(ExtrudeTest, DegenerateOutlinesBuildNothingAndAFailedSegmentStops)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> points;
        bool closed;
        size_t segments;
        NqFLOAT first_uv; // texture offset of the first built segment
    };
    const Case cases[] = {
        {"no point", {}, false, 0, 0},
        {"one point", {{1, 0, 1}}, false, 0, 0},
        {"one closed point", {{1, 0, 1}}, true, 0, 0},
        {"zero length", {{1, 0, 1}, {1, 0, 1}}, false, 0, 0},
        {"vertical", {{0, 0, 0}, {0, 3, 0}}, false, 0, 0},
        {"repeated point, then a segment", {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, false, 1, 0},
        {"vertical, then a segment", {{0, 0, 0}, {0, 3, 0}, {4, 3, 0}}, false, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.segments.clear();
        EXPECT_EQ(extrude(c.points, c.closed), 1);
        ASSERT_EQ(rec.segments.size(), c.segments);
        if (c.segments) {
            EXPECT_NEAR(rec.segments[0].uvbase.r, c.first_uv, 1e-9);
        }
    }
    rec.segments.clear();
    rec.fail_at = 0;
    EXPECT_EQ(extrude({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}), 0);
    EXPECT_EQ(rec.segments.size(), 1u);
}

// Openings near a straight wall of length 4 along x: which cut it, clipped how, and the
// divisions they give.
TEST_F(ExtrudeTest, OpeningsThatCutTheSegmentAreMeasuredAndDivideIt)
{
    const NqVECTOR x = {1, 0, 0}, minus_x = {-1, 0, 0}, z = {0, 0, 1};
    struct Case {
        const char *name;
        NqVECTOR origin, hor, norm;
        NqBOUNDINGBOX box;
        bool active;
        NqFLOAT x0, x1, y0, y1;
        std::vector<NqFLOAT> xdiv, ydiv;
    };
    const Case cases[] = {
        {"in the middle",
         {0, 0, 0},
         x,
         z,
         {1.5, 2.5, 1, 2, 0, 0},
         true,
         1.5,
         2.5,
         1,
         2,
         {0, 1.5, 2.5, 4},
         {0, 1, 2, 2.5}},
        {"turned round",
         {4, 0, 0.05},
         minus_x,
         z,
         {1.5, 2.5, 1, 2, 0, 0},
         true,
         1.5,
         2.5,
         1,
         2,
         {0, 1.5, 2.5, 4},
         {0, 1, 2, 2.5}},
        {"a door reaching below the base",
         {0, 0, 0},
         x,
         z,
         {1, 2, -0.5, 2, 0, 0},
         true,
         1,
         2,
         0,
         2,
         {0, 1, 2, 4},
         {0, 2, 2.5}},
        {"past the end", {0, 0, 0}, x, z, {3.5, 4.5, 1, 3, 0, 0}, true, 3.5, 4, 1, 2.5, {0, 3.5, 4}, {0, 1, 2.5}},
        {"1.6 thicknesses away", {0, 0, 1.6 * T}, x, z, {1.5, 2.5, 1, 2, 0, 0}, false, 0, 0, 0, 0, {0, 4}, {0, 2.5}},
        {"turned across the wall", {0, 0, 0}, z, x, {1.5, 2.5, 1, 2, 0, 0}, false, 0, 0, 0, 0, {0, 4}, {0, 2.5}},
        {"above the wall", {0, 0, 0}, x, z, {1.5, 2.5, 2.6, 3, 0, 0}, false, 0, 0, 0, 0, {0, 4}, {0, 2.5}},
        {"beyond the end", {0, 0, 0}, x, z, {4.5, 5, 1, 2, 0, 0}, false, 0, 0, 0, 0, {0, 4}, {0, 2.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.segments.clear();
        hole_records.clear();
        add_hole(c.origin, c.hor, c.norm, c.box);
        ASSERT_EQ(extrude({{0, 0, 0}, {4, 0, 0}}), 1);
        ASSERT_EQ(rec.segments.size(), 1u);
        const Segment &seg = rec.segments[0];
        ASSERT_EQ(seg.holes.size(), c.active ? 1u : 0u);
        if (c.active) {
            EXPECT_NEAR(seg.holes[0].x0, c.x0, 1e-9);
            EXPECT_NEAR(seg.holes[0].x1, c.x1, 1e-9);
            EXPECT_NEAR(seg.holes[0].y0, c.y0, 1e-9);
            EXPECT_NEAR(seg.holes[0].y1, c.y1, 1e-9);
        }
        EXPECT_EQ(seg.xdiv, c.xdiv);
        EXPECT_EQ(seg.ydiv, c.ydiv);
        EXPECT_EQ(seg.h, std::vector<NqFLOAT>(c.xdiv.size(), 2.5));
    }
    // Two openings sharing an edge (within the division tolerance) give one division there.
    rec.segments.clear();
    hole_records.clear();
    add_hole({0, 0, 0}, x, z, {1, 2, 1, 2, 0, 0});
    add_hole({0, 0, 0}, x, z, {2.0005, 3, 0.5, 2.0004, 0, 0});
    ASSERT_EQ(extrude({{0, 0, 0}, {4, 0, 0}}), 1);
    EXPECT_EQ(rec.segments.at(0).holes.size(), 2u);
    EXPECT_EQ(rec.segments[0].xdiv, (std::vector<NqFLOAT>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rec.segments[0].ydiv, (std::vector<NqFLOAT>{0, 0.5, 1, 2, 2.5}));
}

// A wall of length 4 with an opening from x 1.5 to 2.5 and y 1 to 2, built from its divisions:
// a ray through the opening passes, a ray beside it meets both faces one thickness apart. An
// emptied engine is hit by nothing.
TEST_F(ExtrudeTest, RaysPassThroughTheOpeningAndMeetBothFacesBesideIt)
{
    add_hole({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1.5, 2.5, 1, 2, 0, 0});
    rec.cells = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    ASSERT_EQ(extrude({{0, 0, 0}, {4, 0, 0}}), 1);
    ASSERT_EQ(prepare_freng(wd, rec.cells), wd->freng);
    ASSERT_NE(wd->freng, nullptr);

    const NqVECTOR along_z = {0, 0, 1};
    NqVECTOR through = {2, 1.5, -5}, beside = {1, 1.5, -5}, hit;
    EXPECT_EQ(NqSafeRayHit(wd->freng, &through, &along_z, &hit), 0);
    ASSERT_EQ(NqSafeRayHit(wd->freng, &beside, &along_z, &hit), 1);
    EXPECT_NEAR(hit.t, -T / 2, 1e-9);
    NqVECTOR behind = {hit.r, hit.s, hit.t + 1e-6}, back;
    ASSERT_EQ(NqSafeRayHit(wd->freng, &behind, &along_z, &back), 1);
    EXPECT_NEAR(back.t - hit.t, T, 1e-9);

    cleanup_freng(wd);
    ASSERT_NE(wd->freng, nullptr); // kept with the wall for the next run
    EXPECT_EQ(NqSafeRayHit(wd->freng, &beside, &along_z, &hit), 0);
}

// A rebuild of the wall empties the roof engine of the run before and keeps the engine.
TEST_F(ExtrudeTest, ARebuildEmptiesTheRoofEngineAndKeepsIt)
{
    using Cube = std::array<NqVECTOR, 4>;
    roof({Cube{{{-1, 3, -1}, {1, 3, -1}, {-1, 4, -1}, {-1, 3, 1}}}});
    NqOBJ *engine = wd->freng;
    ASSERT_NE(engine, nullptr);
    const NqVECTOR base = {0, 0, 0};
    NqVECTOR hit;
    ASSERT_EQ(NqSafeRayHit(engine, &base, &td.upunit, &hit), 1);
    EXPECT_NEAR(hit.s, 3, 1e-9);
    execute(wall);
    EXPECT_EQ(wd->freng, engine);
    EXPECT_EQ(NqSafeRayHit(engine, &base, &td.upunit, &hit), 0);
}

// A ray that misses is cast again from starts moved by at most 0.0005 per coordinate: a roof
// edge just beside the ray is found, one farther away is not.
TEST_F(ExtrudeTest, AMissIsRetriedFromStartsNearby)
{
    using Cube = std::array<NqVECTOR, 4>;
    struct Case {
        NqFLOAT gap; // between the ray and the roof's edge
        int hit;
    };
    const Case cases[] = {{0.00002, 1}, {0.002, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gap);
        roof({Cube{{{c.gap, 3, -1}, {1, 3, -1}, {c.gap, 4, -1}, {c.gap, 3, 1}}}});
        NqRandomSeed(11);
        const NqVECTOR base = {0, 0, 0};
        NqVECTOR hit;
        ASSERT_EQ(NqSafeRayHit(wd->freng, &base, &td.upunit, &hit), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.s, 3, 1e-9);
            EXPECT_LE(fabs(hit.r), 0.0005);
        }
    }
}

// Without the host's ray engine class the roof test cannot be prepared, and nothing is kept.
TEST_F(WallFixture, WithoutARayEngineClassTheRoofTestIsNotPrepared)
{
    NqOBJ *wall = new_wall();
    ASSERT_NE(wall, nullptr);
    WallData *wd = (WallData *)NqCL_IADDR(NqClassFind(NqCLID_WALL), wall);
    NqOBJ *target = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    EXPECT_EQ(prepare_freng(wd, target), nullptr);
    EXPECT_EQ(wd->freng, nullptr);
    cleanup_freng(wd); // nothing to empty
}

// An expanding wall of length 4 under a roof of sheared cubes (the wall's height is the distance
// up to the roof): the roof is sampled and only the samples where its slope changes divide the
// wall.
TEST_F(ExtrudeTest, ExpandingWallsAreDividedWhereTheRoofSlopeChanges)
{
    using Cube = std::array<NqVECTOR, 4>;
    // Bottom faces y = 3 + x / 2 over x 0..2 and y = 5 - x / 2 over 2..4 (a ridge at 2), or one
    // slope y = 3 + x / 4 over the whole wall.
    const std::vector<Cube> ridge = {Cube{{{0, 3, -1}, {2, 4, -1}, {0, 4, -1}, {0, 3, 1}}},
                                     Cube{{{2, 4, -1}, {4, 3, -1}, {2, 5, -1}, {2, 4, 1}}}};
    const std::vector<Cube> slope = {Cube{{{-1, 2.75, -1}, {5, 4.25, -1}, {-1, 3.75, -1}, {-1, 2.75, 1}}}};
    const std::vector<Cube> elsewhere = {Cube{{{10, 3, -1}, {11, 3, -1}, {10, 4, -1}, {10, 3, 1}}}};
    struct Case {
        const char *name;
        const std::vector<Cube> *roof;
        NqFLOAT fit_density, penetration;
        std::vector<NqFLOAT> xdiv, h, ydiv;
        NqBOOL constant;
    };
    const Case cases[] = {
        {"ridge, sampled every 0.4", &ridge, 0.5, 0, {0, 2, 4}, {3, 4, 3}, {0, 3, 4, 10}, 0},
        {"ridge, reaching into the roof", &ridge, 0.5, 0.1, {0, 2, 4}, {3.1, 4.1, 3.1}, {0, 3.1, 4.1, 10}, 0},
        {"ridge, sampling off", &ridge, 1e-9, 0, {0, 4}, {3, 3}, {0, 3, 10}, 1},
        {"one slope", &slope, 0.5, 0, {0, 4}, {3, 4}, {0, 3, 4, 10}, 1},
        {"no roof above", &elsewhere, 0.5, 0.1, {0, 4}, {2.5, 2.5}, {0, 2.5, 10}, 1},
    };
    td.doexpandup = 1;
    td.maxh = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.segments.clear();
        roof(*c.roof);
        td.FitDensity = c.fit_density;
        td.RoofPenetration = c.penetration;
        td.currwallhasconstanth = !c.constant;
        ASSERT_EQ(extrude({{0, 0, 0}, {4, 0, 0}}), 1);
        ASSERT_EQ(rec.segments.size(), 1u);
        const Segment &seg = rec.segments[0];
        ASSERT_EQ(seg.xdiv.size(), c.xdiv.size());
        for (size_t i = 0; i < c.xdiv.size(); i++) {
            EXPECT_NEAR(seg.xdiv[i], c.xdiv[i], 1e-9) << i;
            EXPECT_NEAR(seg.h[i], c.h[i], 1e-9) << i;
        }
        ASSERT_EQ(seg.ydiv.size(), c.ydiv.size());
        for (size_t i = 0; i < c.ydiv.size(); i++) EXPECT_NEAR(seg.ydiv[i], c.ydiv[i], 1e-9) << i;
        EXPECT_EQ(seg.constant_height, c.constant);
    }
}

// A bumpy roof sampled at 100 places and crossed by 20 roof lines keeps more divisions than the
// arrays the rebuild provides: the sample list and the divisions grow for the segment.
TEST_F(ExtrudeTest, RoofLineCrossingsBeyondTheSampleLimitGrowTheDivisions)
{
    using Cube = std::array<NqVECTOR, 4>;
    const NqFLOAT len = 10.1; // samples at every 0.1
    std::vector<Cube> stairs;
    for (int i = 0; i <= 101; i++) {
        const NqFLOAT x = 0.1 * i - 0.05, y = 3 + 0.1 * (i % 2);
        stairs.push_back(Cube{{{x, y, -1}, {x + 0.1, y, -1}, {x, y + 1, -1}, {x, y, 1}}});
    }
    roof(stairs);
    std::vector<NqVECTOR> lines;
    for (int j = 1; j <= 20; j++) {
        const NqFLOAT x = 0.1 * j + 0.025;
        lines.insert(lines.end(), {{x, 0, -1}, {x, 0, 1}, {0, 0, 1}});
    }
    td.rooflines = lines.data();
    td.rooflinecnt = 20;
    td.doexpandup = 1;
    td.maxh = 10;
    td.FitDensity = 0.001;
    ASSERT_EQ(extrude({{0, 0, 0}, {len, 0, 0}}), 1);
    ASSERT_EQ(rec.segments.size(), 1u);
    const Segment &seg = rec.segments[0];
    EXPECT_GT(seg.xdiv.size(), (size_t)NqWallDivisionRoom(0));
    EXPECT_TRUE(std::is_sorted(seg.xdiv.begin(), seg.xdiv.end()));
    EXPECT_EQ(std::adjacent_find(seg.xdiv.begin(), seg.xdiv.end()), seg.xdiv.end());
    EXPECT_NEAR(seg.xdiv.front(), 0, 1e-12);
    EXPECT_NEAR(seg.xdiv.back(), len, 1e-9);
    for (int j = 1; j <= 20; j++) {
        const NqFLOAT x = 0.1 * j + 0.025;
        EXPECT_TRUE(std::any_of(seg.xdiv.begin(), seg.xdiv.end(), [&](NqFLOAT v) { return fabs(v - x) < 1e-9; }))
            << "crossing at " << x;
    }
    EXPECT_EQ(seg.ydiv.size(), 4u); // 0, the two stair heights, the limit
}

// The wire of an opening: a box between the two faces on a thick wall, a rectangle on a thin
// one, up to the lower wall top over its sides (the last column is lower), nothing when the
// opening lies above the wall there. Faces may reach past the last division at a mitred end.
TEST_F(ExtrudeTest, OpeningWiresSpanTheOpeningUpToTheWallTop)
{
    struct Case {
        const char *name;
        NqFLOAT thickness, x1, y0, y1, faces_end;
        NqCLID wire; // 0: none
        NqFLOAT top; // height of the wire's top
    };
    const Case cases[] = {
        {"thick wall", T, 2.5, 1, 2, 4, NqCLID_POLYHEDRON, 2},
        {"thin wall", 0, 2.5, 1, 2, 4, NqCLID_RECT, 2},
        {"reaching over the top", T, 2.5, 1, 3, 4, NqCLID_POLYHEDRON, 2.5},
        {"past the last division", T, 4.1, 1, 3, 4.1, NqCLID_POLYHEDRON, 2.2},
        {"above the wall", T, 2.5, 2.6, 3, 4, 0, 0},
    };
    const NqFLOAT xdiv[] = {0, 1.5, 2.5, 4}, h[] = {2.5, 2.5, 2.5, 2.2};
    const NqVECTOR pp0 = {0, 0, 0}, dir = {1, 0, 0}, n1 = {0, 0, -T / 2}, n2 = {0, 0, T / 2};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        td.Thickness = c.thickness;
        NqHOLE hole{};
        hole.x0 = 1.5;
        hole.x1 = c.x1;
        hole.y0 = c.y0;
        hole.y1 = c.y1;
        const size_t before = children(rec.wires).size();
        ASSERT_EQ(NqAddHoleWire(wd, &td, 4, xdiv, h, &hole, &pp0, &dir, &n1, &n2, 0, c.faces_end, 0, c.faces_end), 1);
        const std::vector<NqOBJ *> wires = children(rec.wires);
        ASSERT_EQ(wires.size(), before + (c.wire ? 1 : 0));
        if (!c.wire) continue;
        NqOBJ *wire = wires.back();
        EXPECT_TRUE(NqObjectIsOfKind(wire, c.wire));
        NqVECTOR top = {}, p0 = {};
        if (c.wire == NqCLID_POLYHEDRON) {
            NqVECTOR *ring = nullptr;
            NqINT count = 0;
            NqGetAttrs(wire, NqPOLYGONA_Points, &ring, NqPOLYGONA_Count, &count, NqPOLYHEDRONA_Extrusion, &top,
                       NqTAG_END);
            ASSERT_EQ(count, 4);
            ASSERT_NE(ring, nullptr);
            p0 = ring[0];
            expect_near(ring[2], {c.x1, c.y0, T / 2}, "far corner");
        } else {
            NqGetAttrs(wire, NqRECTA_P0, &p0, NqRECTA_P2, &top, NqTAG_END);
        }
        expect_near(p0, {1.5, c.y0, -T / 2}, "first corner");
        expect_near(top, {1.5, c.top, -T / 2}, "top");
    }
}

// Repeated points (closer than 0.001) leave a face ring, with their texture coordinates.
TEST(SkipDoublePoints, RepeatedPointsLeaveTheRing)
{
    const NqVECTOR P = {0, 0, 0}, P1 = {0.0005, 0, 0}, Q = {1, 0, 0}, R = {1, 1, 0}, P2 = {0, 0.0005, 0};
    struct Case {
        const char *name;
        std::vector<NqVECTOR> in;
        std::vector<NqFLOAT> kept_u; // the u of each kept point: its index in `in`
    };
    const Case cases[] = {
        {"a repeat after the first", {P, P1, Q, R}, {0, 2, 3}},
        {"a closing repeat", {P, Q, R, P2}, {0, 1, 2}},
        {"two points", {P, Q}, {0, 1}},
        {"two points after a repeat", {P, Q, P2}, {0, 1}},
        {"all one point", {P, P1, P2}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NqVECTOR> uv, res(c.in.size()), resuv(c.in.size());
        for (size_t i = 0; i < c.in.size(); i++) uv.push_back({(NqFLOAT)i, 0, 0});
        const int kept = NqSkipDoublePoints(res.data(), resuv.data(), c.in.data(), uv.data(), (int)c.in.size());
        ASSERT_EQ(kept, (int)c.kept_u.size());
        for (int i = 0; i < kept; i++) {
            EXPECT_EQ(resuv[i].r, c.kept_u[i]) << i;
            expect_near(res[i], c.in[(size_t)c.kept_u[i]], "kept point");
        }
        EXPECT_EQ(NqSkipDoublePoints(res.data(), nullptr, c.in.data(), nullptr, (int)c.in.size()), kept);
    }
}

} // namespace
