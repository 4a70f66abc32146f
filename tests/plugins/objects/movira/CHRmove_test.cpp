// Moves of host objects onto matrices, and the nearest points of curves and surfaces against
// brute-force sampling.
#include <cmath>

#include "chrono/choptimizer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "plugins/objects/movira/CHRmove.h"
#include "plugins/objects/movira/CHRutils.h"
#include "movira_fixture.h"

namespace {

// Checks the move functions by reading the object's absolute matrix back, and the nearest-point
// searches by comparing their distance with the best of many evaluated samples. abs_matrix and
// eval are the two ways the tests look at a host object, while curve and patch build small shapes
// whose geometry can be worked out by hand. The wheel search is also watched from outside, through
// its count of global searches and the state of the random generator.
class MoviraMoves : public MoviraTest {
  protected:
    void abs_matrix(NqOBJ *obj, NqMATRIX m)
    {
        NqMxIdentity(m);
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    }
    static double dist(const NqVECTOR &a, const NqVECTOR &b)
    {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
    }
    NqVECTOR eval(NqOBJ *obj, double u, double v)
    {
        // For a curve only u counts and callers pass 0 for v; the tests sample both parameters
        // from 0 to 1.
        NqVECTOR uvw = {u, v, 0}, p = {0, 0, 0};
        NqSendMsgA3(obj, NqPRIMM_EVALUATE, NULL, &uvw, &p);
        return p;
    }
    NqOBJ *curve(const std::vector<NqVECTOR> &pts, bool closed)
    {
        std::vector<NqFLOAT> p;
        // Each point gets the weight 1, and with order 2 the curve is the straight polyline
        // through the points.
        for (const NqVECTOR &v : pts) p.insert(p.end(), {v.r, v.s, v.t, 1.0});
        return add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count,
                                           NqIntToWord((intptr_t)pts.size()), NqNUA_Points, p.data(), NqNUA_Closed,
                                           NqIntToWord(closed ? 1 : 0), NqTAG_END));
    }
    // The bilinear patch over (0, 0, 0) .. (2, 2, z).
    NqOBJ *patch(double z11)
    {
        // Only one corner is lifted, so the height is z11 * x * y / 4: with z11 = 1 the middle (1,
        // 1) lies at 0.25, and with 0 the patch is a flat square.
        NqVECTOR4 pts[4] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 1}, {2, 2, z11, 1}};
        return add((NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV, NqIntToWord(2),
                                           NqNUMA_OrderU, NqIntToWord(2), NqNUMA_OrderV, NqIntToWord(2), NqNUMA_Points,
                                           pts, NqTAG_END));
    }
};

TEST_F(MoviraMoves, AScaledSkewedObjectReachesTheTargetAndItsOwnMatrixChangesNothing)
{
    NqOBJ *obj = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    // The axes are the columns: X (2, 0, 0), Y (0.5, 1, 0), Z (0, 0.3, 3), with the position (1,
    // 2, 3) last. They differ in length and are not perpendicular, so a rotation and a shift alone
    // could not reach this matrix.
    NqMATRIX skewed = {{2, 0.5, 0, 1}, {0, 1, 0.3, 2}, {0, 0, 3, 3}, {0, 0, 0, 1}};
    ASSERT_EQ(MoveObjToMatr(obj, skewed), 1);
    NqMATRIX now;
    abs_matrix(obj, now);
    EXPECT_TRUE(NqMxAlmostEqual(now, skewed));
    // The flag is global and outlives the call, so one left up would carry over into later moves.
    EXPECT_EQ(chrono::GLOBAL_VarsNqD->moved_by_plugin, 0) << "the flag is down again";
    MoveObjToMatr(obj, now);
    NqMATRIX again;
    abs_matrix(obj, again);
    EXPECT_TRUE(NqMxAlmostEqual(again, skewed)) << "its own matrix: the identity move";

    // The Y-axis move keeps the object's scale and skew; Y lands on the target's Y.
    NqMATRIX target;
    NqMxIdentity(target);
    // The target's Y column becomes (-1, 0, 0), which is where the -1 expected below comes from.
    target[0][0] = 0, target[0][1] = -1, target[1][0] = 1, target[1][1] = 0; // a quarter about Z
    target[0][3] = 5;
    ASSERT_EQ(MoveObjToMatrYaxis(obj, target), 1);
    abs_matrix(obj, now);
    const NqVECTOR y = {now[0][1], now[1][1], now[2][1]};
    // The Y column (0.5, 1, 0) of the skewed matrix has the length sqrt(1.25), about 1.118, and
    // the move must not bring it to 1.
    const double ylen = std::sqrt(0.5 * 0.5 + 1.0);
    EXPECT_NEAR(VLen(&y), ylen, 1e-9) << "the Y length stays";
    EXPECT_NEAR(y.r / ylen, -1, 1e-9) << "along the target's Y";
    EXPECT_NEAR(now[0][3], 5, 1e-9);

    // A cube, whose corners move with it.
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    ASSERT_NE(cube, nullptr);
    chrono::ChMatrix33<double> rot;
    rot.FillDiag(1);
    chrono::ChVector<double> pos(3, 4, 5);
    MoveObjToCsys(cube, &rot, &pos);
    abs_matrix(cube, now);
    EXPECT_NEAR(now[0][3], 3, 1e-9);
    EXPECT_NEAR(now[2][3], 5, 1e-9);
}

TEST_F(MoviraMoves, NearestLinePointAgreesWithSampling)
{
    const NqVECTOR targets[] = {{0.5, -0.3, 0}, {1.2, 0.7, 0.1}, {-0.2, 0.8, 0}, {0.9, 0.1, 0.4}};
    // Closing adds the side from (0, 1, 0) back to the origin, which changes some answers: (-0.2,
    // 0.8, 0) is then 0.2 from that side, while on the open curve its nearest point is the end (0,
    // 1, 0), about 0.283 away.
    for (bool closed : {false, true}) {
        NqOBJ *c = curve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, closed);
        ASSERT_NE(c, nullptr);
        for (NqVECTOR P : targets) {
            double best = 1e9;
            // Over a length of 3 or 4 the 4001 samples lie about 0.001 apart, fine enough for the
            // tolerance of 1e-3 below.
            for (int i = 0; i <= 4000; i++) best = std::min(best, dist(eval(c, i / 4000.0, 0), P));
            // -1 lies outside the parameter range, so a search that writes nothing fails the range
            // check.
            double u = -1;
            FindNearestLinePoint(c, &P, &u, 0, 1e-7);
            EXPECT_GE(u, 0);
            EXPECT_LE(u, 1);
            EXPECT_NEAR(dist(eval(c, u, 0), P), best, 1e-3) << closed << " " << P.r << "," << P.s;
        }
        NqVECTOR on = eval(c, 0.4, 0);
        double u = -1;
        EXPECT_EQ(FindNearestLinePoint(c, &on, &u, 0, 1e-6), 1) << "a point on the curve";
        EXPECT_LT(dist(eval(c, u, 0), on), 1e-5);
    }
}

TEST_F(MoviraMoves, NearestSurfacePointWithAndWithoutRadius)
{
    NqOBJ *s = patch(1.0);
    ASSERT_NE(s, nullptr);
    NqVECTOR P = {0.5, 1.5, 1.2};
    double grid = 1e9;
    for (int i = 0; i <= 100; i++)
        for (int j = 0; j <= 100; j++) grid = std::min(grid, dist(eval(s, i / 100.0, j / 100.0), P));
    double u = -1, v = -1;
    ASSERT_EQ(FindNearestSurfPoint(s, &P, &u, &v, 0, 0, 1e-9, 0), 1);
    // The grid's best distance is only an upper bound, as the true nearest point may lie between
    // its nodes, so the search may beat it but not be worse.
    EXPECT_LE(dist(eval(s, u, v), P), grid + 1e-3);
    // The last argument now asks for a point 1.5 away from P. One exists: the patch is at most
    // 1.02 away right below P and about 2.44 away at the corner (2, 0, 0), so the distance passes
    // through 1.5 in between.
    ASSERT_EQ(FindNearestSurfPoint(s, &P, &u, &v, 0, 0, 1e-9, 1.5), 1);
    EXPECT_NEAR(dist(eval(s, u, v), P), 1.5, 1e-3) << "a point at the radius";
}

TEST_F(MoviraMoves, WheelSearchRunsTheGlobalStageOnlyWhenForcedOrFarOff)
{
    NqOBJ *s = patch(0.0);
    NqVECTOR P = eval(s, 0.3, 0.6);
    chrono::ChMatrix33<double> o;
    double u = 0.3, v = 0.6, zero = 7;
    // The counter keeps running across calls, so the test compares differences and not absolute
    // counts.
    const long before = ChWheelGlobalSearches();
    // Seeding, drawing one number and seeding again tells in advance what the generator gives
    // next. If the local search drew even one number, the later draw would no longer match it.
    chrono::CHsetRandomSeed(99);
    const double next = chrono::ChRandom();
    chrono::CHsetRandomSeed(99);
    FindNearestSurfWheel(s, &P, &o, &u, &v, &zero, 0, 1e-6, 0);
    EXPECT_EQ(ChWheelGlobalSearches(), before) << "in contact: the local search only";
    EXPECT_EQ(chrono::ChRandom(), next) << "the random generator untouched";
    EXPECT_EQ(zero, 0);
    FindNearestSurfWheel(s, &P, &o, &u, &v, &zero, 1, 1e-6, 0);
    EXPECT_EQ(ChWheelGlobalSearches(), before + 1) << "forced";
    // This start lies about 1.7 units from P on the flat patch, too far for the local search
    // alone, so the global stage has to run without being forced.
    u = 0.95, v = 0.05;
    FindNearestSurfWheel(s, &P, &o, &u, &v, &zero, 0, 1e-6, 0);
    EXPECT_EQ(ChWheelGlobalSearches(), before + 2) << "far off";
    EXPECT_LT(dist(eval(s, u, v), P), 1e-2);
}

} // namespace
