// The host's line and outline functions and its random source.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "nqobj/nqgeomfuncs.h"

// Checks the geometry functions against tables of hand-worked cases: a test walks its rows, passes
// the row's vectors by address and compares the answer and the output vectors with the row.
// Several outputs are filled beforehand with values that no successful row expects, which exposes
// both a missing write and an unwanted one. Vectors are compared by component within a tolerance,
// and the stream operator prints the one that failed. The random test works on state shared
// between calls instead, so it seeds before each of the two sequences it compares.
static std::ostream &operator<<(std::ostream &os, const NqVECTOR &v)
{
    return os << "(" << v.r << ", " << v.s << ", " << v.t << ")";
}

namespace {

// Each component must differ by less than eps. A NaN makes its comparison false, so a broken
// result fails the test.
bool near(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    return std::fabs(a.r - b.r) < eps && std::fabs(a.s - b.s) < eps && std::fabs(a.t - b.t) < eps;
}

TEST(GeomFuncs, InfiniteLinesCrossOnlyWhereTheyMeet)
{
    struct Case {
        const char *what;
        // Each line is a point and a direction, not two points, and the direction need not have
        // unit length. In the "long directions" row the lines meet at 3/7 of d1 and -1/3 of d2, at
        // (1, 1, 4).
        NqVECTOR p1, d1, p2, d2;
        int crosses;
        NqVECTOR at;
    } cases[] = {
        {"perpendicular", {0, 0, 0}, {1, 0, 0}, {3, -2, 0}, {0, 1, 0}, 1, {3, 0, 0}},
        {"beyond both starts", {0, 0, 0}, {1, 1, 0}, {10, 0, 0}, {-1, 1, 0}, 1, {5, 5, 0}},
        {"long directions", {1, 1, 1}, {0, 0, 7}, {0, 1, 4}, {-3, 0, 0}, 1, {1, 1, 4}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, 0, {}},
        {"the same line", {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {-1, 0, 0}, 0, {}},
        {"skew", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, {}},
        {"no direction", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, {}},
    };
    for (const Case &c : cases) {
        // Without a crossing the output must keep these values, which the check below relies on.
        NqVECTOR x = {-7, -7, -7};
        EXPECT_EQ(NqInfiniteLineCross(&x, &c.p1, &c.d1, &c.p2, &c.d2), c.crosses) << c.what;
        EXPECT_TRUE(near(x, c.crosses ? c.at : NqVECTOR{-7, -7, -7})) << c.what << " " << x;
    }
}

TEST(GeomFuncs, DistanceToLineIsSafeWhenItsEndsCoincide)
{
    struct Case {
        NqVECTOR p, a, b;
        double dist;
    } cases[] = {
        {{0, 3, 0}, {-1, 0, 0}, {1, 0, 0}, 3},   // beside the segment
        {{10, -2, 0}, {-1, 0, 0}, {1, 0, 0}, 2}, // beyond its end: the whole line counts
        {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 0},    // on the line
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5},    // both ends at one point: from that point
    };
    // The point comes first here, but third in NqDistanceToLine, after the two ends; all are
    // vectors, so the compiler can't catch a swap.
    for (const Case &c : cases) EXPECT_NEAR(NqDistanceToLineSimple(&c.p, &c.a, &c.b), c.dist, 1e-12);
}

TEST(GeomFuncs, DistanceToLineMeasuresToTheSegmentOnly)
{
    struct Case {
        const char *what;
        NqVECTOR p, a, b;
        double dist;
        NqVECTOR closest;
        // Fraction of the way from a to b, held to 0..1. For the slanted row it is (0*2 + 2*2) /
        // (2*2 + 2*2) = 0.5.
        double t;
    } cases[] = {
        {"beside the middle", {1, 3, 0}, {0, 0, 0}, {2, 0, 0}, 3, {1, 0, 0}, 0.5},
        {"on the segment", {0.5, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {0.5, 0, 0}, 0.25},
        {"at its start", {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {0, 0, 0}, 0},
        {"at its end", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {2, 0, 0}, 1},
        {"before its start", {-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5, {0, 0, 0}, 0},
        {"beyond its end", {5, 0, 4}, {0, 0, 0}, {2, 0, 0}, 5, {2, 0, 0}, 1},
        {"a slanted segment", {0, 2, 0}, {0, 0, 0}, {2, 2, 0}, std::sqrt(2.0), {1, 1, 0}, 0.5},
        {"a segment of no length", {3, 4, 1}, {0, 0, 1}, {0, 0, 1}, 5, {0, 0, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Neither start value is a valid answer, so a segment of no length must still write its
        // start point and a fraction of 0.
        NqVECTOR closest = {99, 99, 99};
        NqFLOAT t = -1;
        EXPECT_NEAR(NqDistanceToLine(&c.a, &c.b, &c.p, &closest, &t), c.dist, 1e-12);
        EXPECT_TRUE(near(closest, c.closest)) << closest;
        EXPECT_NEAR(t, c.t, 1e-12);
        EXPECT_NEAR(NqDistanceToLine(&c.a, &c.b, &c.p, NULL, NULL), c.dist, 1e-12); // the outputs are optional
    }
}

TEST(GeomFuncs, LinePlaneHitAllMeetsThePlaneOnEitherSideOfThePoint)
{
    // Serves as both the starting output and the expected one, so rows with no hit prove that
    // nothing was written.
    const NqVECTOR untouched = {7, 7, 7};
    struct Case {
        const char *what;
        // The normal's length cancels out: in the slanted row the step along dir is (3*2) / (1*2)
        // = 3, which gives (3, 3, 3).
        NqVECTOR point, dir, plane_point, normal;
        int hits;
        NqVECTOR at;
    } cases[] = {
        {"straight down onto the ground", {1, 5, 2}, {0, -1, 0}, {0, 0, 0}, {0, 1, 0}, 1, {1, 0, 2}},
        {"the plane behind the point", {1, 5, 2}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, 1, {1, 0, 2}},
        {"a slanted line, an offset plane", {0, 0, 0}, {1, 1, 1}, {0, 0, 3}, {0, 0, 2}, 1, {3, 3, 3}},
        {"a line in the plane", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, untouched},
        {"a line parallel above it", {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0, untouched},
        {"no direction", {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, untouched},
        {"no normal", {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqVECTOR out = untouched;
        EXPECT_EQ(NqLinePlaneHitAll(&out, &c.point, &c.dir, &c.plane_point, &c.normal), c.hits);
        EXPECT_TRUE(near(out, c.at)) << out;
    }
}

TEST(GeomFuncs, MinDistPointOfLinesAnswersTheParameterAlongTheFirstLine)
{
    struct Case {
        NqVECTOR p1, d1, p2, d2;
        // Counted in multiples of d1 from p1: in the second row, two steps of (-1, 0, 0) from (2,
        // 0, 0) reach the origin.
        double s;
        NqVECTOR at;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {4, 5, 3}, {0, 0, 1}, 4, {4, 0, 0}},  // skew lines
        {{2, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, 2, {0, 0, 0}}, // backwards direction
        {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0, {1, 1, 0}},  // parallel: its own start
    };
    for (const Case &c : cases) {
        NqVECTOR q;
        EXPECT_NEAR(NqMinDistPointOfLines(&q, &c.p1, &c.d1, &c.p2, &c.d2), c.s, 1e-12);
        EXPECT_TRUE(near(q, c.at)) << q;
    }
}

TEST(GeomFuncs, FurthestPointAndDirectionToTheNextPoint)
{
    // A closed square with a repeated corner.
    const NqVECTOR sq[] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const NqVECTOR centre = {0.5, 0.5, 0};
    // The squared distances from the centre are 0.5, 2.5, 2.5, 4.5 and 2.5, so index 3 is the
    // furthest; with no points the answer is -1.
    EXPECT_EQ(NqFurthestPoint(sq, &centre, 5), 3);
    EXPECT_EQ(NqFurthestPoint(sq, &centre, 0), -1);
    struct Case {
        int index, closed;
        // The answer has unit length although the edges are 2 long. An index outside 0..4 gives
        // the zero vector, even on a closed curve, where 5 does not wrap round to 0.
        NqVECTOR dir;
    } cases[] = {
        {0, 1, {1, 0, 0}},  {1, 1, {0, 1, 0}}, // the repeated point is stepped over
        {4, 1, {0, -1, 0}},                    // wraps round to the first point
        {4, 0, {-1, 0, 0}},                    // open: the end keeps its last edge's direction
        {5, 1, {0, 0, 0}},  {-1, 0, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        NqVECTOR d = {9, 9, 9};
        EXPECT_EQ(DirToNext(&d, sq, 5, c.index, c.closed, 0), &d);
        EXPECT_TRUE(near(d, c.dir)) << c.index << " " << d;
    }
    const NqVECTOR same[] = {{1, 1, 1}, {1, 1, 1}};
    NqVECTOR d;
    // With no distinct point to step to, the zero vector must be written, since d starts
    // uninitialised.
    EXPECT_TRUE(near(*DirToNext(&d, same, 2, 0, 1, 0), {0, 0, 0}));
}

TEST(GeomFuncs, OffsetCurveMovesEveryEdgeByTheOffset)
{
    // A 10 x 6 rectangle in the ground plane, Y up; its points run anticlockwise seen from above.
    const NqVECTOR rect[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, -6}, {0, 0, -6}};
    const NqVECTOR up = {0, 1, 0};
    struct Case {
        const char *what;
        int closed;
        NqVECTOR offset;
        // Corners land where the shifted edges meet, so 0.5 outwards takes (10, 0, 0) to (10.5, 0,
        // 0.5). The slanted offset is sqrt(2.4² + 3.2²) = 4 long, hence the shift of 4 with no
        // change in height. An open curve's ends move only square to their own edge.
        NqVECTOR expect[4];
    } cases[] = {
        {"closed, outwards", 1, {0, 0, 0.5}, {{-0.5, 0, 0.5}, {10.5, 0, 0.5}, {10.5, 0, -6.5}, {-0.5, 0, -6.5}}},
        {"closed, inwards", 1, {0, 0, -0.5}, {{0.5, 0, -0.5}, {9.5, 0, -0.5}, {9.5, 0, -5.5}, {0.5, 0, -5.5}}},
        // only the length of the offset counts, its side at the first edge
        {"slanted offset", 1, {0, 2.4, 3.2}, {{-4, 0, 4}, {14, 0, 4}, {14, 0, -10}, {-4, 0, -10}}},
        {"open ends square", 0, {0, 0, 1}, {{0, 0, 1}, {11, 0, 1}, {11, 0, -7}, {0, 0, -7}}},
    };
    for (const Case &c : cases) {
        NqVECTOR out[4];
        ASSERT_EQ(NqCreateOffsetCurve(out, rect, 4, c.closed, &c.offset, &up), 1) << c.what;
        for (int i = 0; i < 4; i++) EXPECT_TRUE(near(out[i], c.expect[i], 1e-9)) << c.what << " " << i << out[i];
    }
    // A repeated point moves with its neighbours instead of making a spike.
    const NqVECTOR twice[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, -6}};
    const NqVECTOR off = {0, 0, 1};
    NqVECTOR out[4];
    ASSERT_EQ(NqCreateOffsetCurve(out, twice, 4, 0, &off, &up), 1);
    EXPECT_TRUE(near(out[1], {11, 0, 1})) << out[1];
    EXPECT_TRUE(near(out[2], {11, 0, 1})) << out[2];
    const NqVECTOR none = {0, 0, 0};
    // A single point has no edge to offset, and a zero up vector gives no plane to offset in: both
    // answer 0.
    EXPECT_EQ(NqCreateOffsetCurve(out, rect, 1, 0, &off, &up), 0);
    EXPECT_EQ(NqCreateOffsetCurve(out, rect, 4, 0, &off, &none), 0);
}

TEST(GeomFuncs, RandomIsUniformRepeatableAndSafeAcrossThreads)
{
    NqRandomSeed(42);
    std::vector<double> first;
    double sum = 0;
    for (int i = 0; i < 10000; i++) {
        const double r = NqRandom();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        if (i < 10) first.push_back(r);
        sum += r;
    }
    // The mean of 10000 uniform draws has a standard deviation of about 0.003, so 0.02 leaves
    // ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    NqRandomSeed(42);
    // The same seed must repeat the stream exactly, so no tolerance is used.
    for (double r : first) EXPECT_EQ(NqRandom(), r);
    // Four threads drawing at once take distinct steps of the one stream.
    std::vector<double> drawn[4];
    std::vector<std::thread> threads;
    for (auto &d : drawn)
        threads.emplace_back([&d] {
            // Each thread fills a vector of its own, so the generator is the only state they
            // share.
            for (int i = 0; i < 1000; i++) d.push_back(NqRandom());
        });
    // The vectors may be read only once their threads have finished.
    for (auto &t : threads) t.join();
    std::set<double> all;
    for (auto &d : drawn) all.insert(d.begin(), d.end());
    // A set drops duplicates, so two threads given the same step would leave fewer than 4000
    // values.
    EXPECT_EQ(all.size(), 4000u);
}

} // namespace
