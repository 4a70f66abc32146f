// Evaluation at unit parameters (cube, NURBS curve and mesh, sphere) in the three spaces, with
// parameters kept, wrapped or extrapolated; points added and read in absolute space (NURBS
// curve, 1D and 2D particles); and a level's refresh by an INSERT without a child.
#include <math.h>

#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqevalpoints.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"
#include "support/hostile_dependent.h"

namespace {

// Puts one level at r = 10 under the tests, so an answer in the wrong space is off by 10 and can't
// pass by chance.
class Evaluate : public AppFixture {
  protected:
    NqOBJ *level = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqVECTOR at = {10, 0, 0};
        NqSetAttrs(level, NqPRIMA_Position, &at, NqTAG_END); // object space is not absolute space
        NqSendMsgA(level, NqRM_REF, NULL);
    }
    void TearDown() override
    {
        NqObjectDelete(level);
        AppFixture::TearDown();
    }
    // The level has the object from here on; the tests don't delete what they place, and TearDown
    // deletes just the level.
    NqOBJ *placed(NqOBJ *o)
    {
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    // Expects the call to succeed, so cases that must be refused send the message themselves. The
    // -99 shows up when a method answers but writes nothing.
    static NqVECTOR eval(NqOBJ *o, int method, int space, NqVECTOR uvw)
    {
        NqVECTOR out = {-99, -99, -99};
        EXPECT_NE(NqSendMsgA3(o, method, nqw(space), &uvw, &out), nullptr);
        return out;
    }
};

// A component that is no number fails the comparison, as NAN is not <= eps.
bool near_vec(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    return fabs(a.r - b.r) <= eps && fabs(a.s - b.s) <= eps && fabs(a.t - b.t) <= eps;
}

TEST_F(Evaluate, TheCubeIsEvaluatedOverItsCornersInEachSpace)
{
    // The edges are 2, 3 and 1 long, so (0.5, 0.5, 1) is (1 + 1, 1 + 1.5, 1 + 1) = (2, 2.5, 2),
    // and 12 in r once the level's 10 is added. The cube has no matrix of its own, so parent space
    // equals object space. (1.5, -1, 0) is kept to (1, 0, 0), which is P1, or extrapolated to (1 +
    // 3, 1 - 3, 1).
    NqVECTOR p0 = {1, 1, 1}, p1 = {3, 1, 1}, p2 = {1, 4, 1}, p3 = {1, 1, 2};
    NqOBJ *c = placed((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqTAG_END));
    struct Case {
        int method, space;
        NqVECTOR uvw, want;
    } cases[] = {
        {NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.5, 0.5, 1}, {2, 2.5, 2}},
        {NqPRIMM_EVALUATE, NqSPACE_ABSOLUTE, {0.5, 0.5, 1}, {12, 2.5, 2}},
        {NqPRIMM_EVALUATE, NqSPACE_PARENT, {0.5, 0.5, 1}, {2, 2.5, 2}},
        {NqPRIMM_EVALUATE, NqSPACE_OBJECT, {1.5, -1, 0}, {3, 1, 1}},     // kept to the box
        {NqPRIMM_EVALUATEEXT, NqSPACE_OBJECT, {1.5, -1, 0}, {4, -2, 1}}, // extrapolated
    };
    for (const Case &k : cases)
        EXPECT_TRUE(near_vec(eval(c, k.method, k.space, k.uvw), k.want))
            << k.method << " " << k.space << " " << k.uvw.r;
    NqVECTOR out;
    EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_EVALUATE, NULL, NULL, &out), nullptr); // no parameter
}

TEST_F(Evaluate, ACubeEvaluatesAnArrayAsEachPointAloneAndASubclassIsAskedPointByPoint)
{
    // A skewed cube turned in its level (the level itself moved), so that all three spaces differ.
    NqVECTOR p0 = {1, 1, 1}, p1 = {3, 1.5, 1}, p2 = {0.5, 4, 1.25}, p3 = {1, 1.5, 2};
    NqMATRIX turn;
    NqMxRotateEuler(turn, 0.1, 0.2, 0.3);
    NqOBJ *c = placed((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqPRIMA_Matrix, turn, NqTAG_END));
    // Parameters inside, on and outside the box, so that keeping and extrapolating give different
    // points.
    const std::vector<NqVECTOR> params = {{0.5, 0.5, 1}, {1.5, -1, 0}, {-0.25, 2, 0.3}, {0.1, 0.2, 0.3}, {1, 1, 1}};
    for (int method : {NqPRIMM_EVALUATE, NqPRIMM_EVALUATEEXT})
        for (int space : {NqSPACE_ABSOLUTE, NqSPACE_OBJECT, NqSPACE_PARENT}) {
            std::vector<NqVECTOR> out(params.size(), NqVECTOR{-99, -99, -99});
            NqEVALPOINTS e = {method, (NqINT)params.size(), params.data()};
            ASSERT_NE(NqSendMsgA3(c, NqPRIMM_EVALUATEPOINTS, nqw(space), &e, out.data()), nullptr);
            for (size_t i = 0; i < params.size(); i++) {
                const NqVECTOR one = eval(c, method, space, params[i]);
                // Compared exactly, not within an eps: a caller may go from single points to an
                // array without any number changing.
                EXPECT_EQ(out[i].r, one.r) << method << " " << space << " " << i;
                EXPECT_EQ(out[i].s, one.s) << method << " " << space << " " << i;
                EXPECT_EQ(out[i].t, one.t) << method << " " << space << " " << i;
            }
        }
    // Records that are not whole are not evaluated; no points are.
    NqVECTOR out[2];
    // Refused in turn: a count below 0, points promised but not given, and a method that is not an
    // evaluation.
    const NqEVALPOINTS bad[] = {
        {NqPRIMM_EVALUATE, -1, params.data()}, {NqPRIMM_EVALUATE, 2, nullptr}, {NqPRIMM_NORMAL, 2, params.data()}};
    for (const NqEVALPOINTS &e : bad) EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_EVALUATEPOINTS, NULL, (void *)&e, out), nullptr);
    // No points need no parameter array, and that succeeds; a missing output array is refused even
    // then.
    const NqEVALPOINTS none = {NqPRIMM_EVALUATE, 0, nullptr};
    EXPECT_NE(NqSendMsgA3(c, NqPRIMM_EVALUATEPOINTS, NULL, (void *)&none, out), nullptr);
    EXPECT_EQ(NqSendMsgA3(c, NqPRIMM_EVALUATEPOINTS, NULL, (void *)&none, NULL), nullptr);

    // A subclass may evaluate otherwise: it is not answered for, and is asked point by point.
    NqCLASSREG reg{};
    const NqCLASSDEF def = {NqCLID_CUBE, 39991, NULL, 0, "testcube", "tests", NULL, 0, NULL, NULL};
    ASSERT_TRUE(NqClassRegister(app, &def, &reg));
    NqOBJ *sub = placed((NqOBJ *)NqObjectCreate(39991, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqTAG_END));
    ASSERT_NE(sub, nullptr);
    const NqEVALPOINTS two = {NqPRIMM_EVALUATE, 2, params.data()};
    // NULL tells the caller to fall back to one EVALUATE for each point, which the subclass still
    // answers below.
    EXPECT_EQ(NqSendMsgA3(sub, NqPRIMM_EVALUATEPOINTS, NULL, (void *)&two, out), nullptr);
    EXPECT_TRUE(near_vec(eval(sub, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {1, 0, 0}), p1));
}

TEST_F(Evaluate, ACurveRunsOverItsWholeKnotRangeAndAClosedOneWraps)
{
    // Order 2 joins the points by straight lines, so the parameter times 3 is the r to expect: 0.5
    // gives 1.5. 1.5 is kept to the end at 3 or runs on to 4.5, and -0.5 runs back to -1.5, which
    // is 8.5 with the level's 10.
    std::vector<NqVECTOR> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    NqOBJ *c = placed((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, nqw(4), NqNUA_Order, nqw(2), NqNUA_Points3,
                                              line.data(), NqTAG_END));
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0, 0, 0}), {0, 0, 0}));
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.5, 0, 0}), {1.5, 0, 0}));
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {1.5, 0, 0}), {3, 0, 0}));
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATEEXT, NqSPACE_OBJECT, {1.5, 0, 0}), {4.5, 0, 0}, 1e-6));
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATEEXT, NqSPACE_ABSOLUTE, {-0.5, 0, 0}), {8.5, 0, 0}, 1e-6));
    NqSetAttrs(c, NqNUA_Closed, nqw(1), NqTAG_END);
    const NqVECTOR a = eval(c, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.25, 0, 0});
    // Once closed, 1.25 is a full turn past 0.25 and must land on the same point instead of
    // running on.
    EXPECT_TRUE(near_vec(eval(c, NqPRIMM_EVALUATEEXT, NqSPACE_OBJECT, {1.25, 0, 0}), a));
}

TEST_F(Evaluate, AMeshAndASphereAreEvaluatedByTwoParameters)
{
    // All weights are 1, so the middle is the plain mean of the four points and its t is 1 / 4. u
    // = 1 reaches the second point, so the array runs along u first.
    NqVECTOR4 grid[4] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 1}, {2, 2, 1, 1}};
    NqOBJ *m =
        placed((NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, nqw(2), NqNUMA_CountV, nqw(2), NqNUMA_OrderU,
                                       nqw(2), NqNUMA_OrderV, nqw(2), NqNUMA_Points, grid, NqTAG_END));
    EXPECT_TRUE(near_vec(eval(m, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.5, 0.5, 0}), {1, 1, 0.25}));
    EXPECT_TRUE(near_vec(eval(m, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {1, 0, 0}), {2, 0, 0}));
    NqFLOAT r = 2;
    NqOBJ *s = placed((NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Radius, &r, NqTAG_END));
    // The first parameter turns about the t axis and 0.25 of it is a quarter turn, from r to s.
    // The second goes from pole to pole: 0.5 is the equator and 1 the upper pole, where the first
    // one no longer matters.
    EXPECT_TRUE(near_vec(eval(s, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0, 0.5, 0}), {2, 0, 0}));
    EXPECT_TRUE(near_vec(eval(s, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.25, 0.5, 0}), {0, 2, 0}));
    EXPECT_TRUE(near_vec(eval(s, NqPRIMM_EVALUATE, NqSPACE_OBJECT, {0.7, 1, 0}), {0, 0, 2}));
}

TEST_F(Evaluate, PointsAreAddedAndReadInAbsoluteSpace)
{
    // The curve starts with a point, so four more make 5 and its last index is 4. The particles
    // start empty and end at index 3.
    NqVECTOR first = {0, 0, 0};
    NqOBJ *c = placed((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, nqw(1), NqNUA_Order, nqw(4), NqNUA_Points3,
                                              &first, NqTAG_END));
    NqOBJ *dots = placed((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END));
    NqOBJ *dashes = placed((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqTAG_END));
    for (int i = 1; i <= 4; i++) {
        // Absolute positions: with the level at 10, point i is kept as (i, i, 0) in the object.
        NqVECTOR p = {10.0 + i, (double)i, 0};
        EXPECT_NE(NqSendMsgA3(c, NqPRIMM_ADDPOINT, NULL, NULL, &p), nullptr);
        EXPECT_NE(NqSendMsgA3(dots, NqPRIMM_ADDPOINT, NULL, NULL, &p), nullptr);
        // These particles take two vectors, the point and then its axis, so p3 must point to both.
        NqVECTOR axis[2] = {p, {1, 0, 0}};
        EXPECT_NE(NqSendMsgA3(dashes, NqPRIMM_ADDPOINT, NULL, NULL, axis), nullptr);
    }
    NqINT count = 0, order = 0;
    NqGetAttrs(c, NqNUA_Count, &count, NqNUA_Order, &order, NqTAG_END);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(order, 4); // a curve of one point reaches the order it was made with
    for (NqOBJ *o : {c, dots, dashes}) {
        NqVECTOR got = {-1, -1, -1};
        const int last = o == c ? 4 : 3;
        ASSERT_NE(NqSendMsgA3(o, NqPRIMM_GETPOINT, &got, NULL, nqw(last)), nullptr);
        // Read back with the level's 10 added again, so the last point is (14, 4, 0) as it was
        // given.
        EXPECT_TRUE(near_vec(got, {14, 4, 0})) << got.r;
        EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_GETPOINT, &got, NULL, nqw(last + 1)), nullptr);
    }
    NqVECTOR *own = nullptr;
    NqGetAttrs(dots, NqPA1DA_Points, &own, NqTAG_END);
    EXPECT_TRUE(near_vec(own[0], {1, 1, 0})) << "kept in object space";
    NqVECTOR bad = {NAN, 0, 0};
    // Refused before it is stored, since one such point would spoil whatever is measured over the
    // whole array.
    EXPECT_EQ(NqSendMsgA3(dots, NqPRIMM_ADDPOINT, NULL, NULL, &bad), nullptr);
}

TEST_F(Evaluate, AnInsertWithoutChildTellsTheLevelsDependents)
{
    NqOBJ *watcher = hostile::watch(level, hostile::Act::Nothing);
    NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, NULL);
    // The dependents hear the level's child count named as what changed, though no child came or
    // went.
    EXPECT_EQ(hostile::data(watcher)->tag, NqLEVA_SubCount);
    hostile::release(watcher);
}

} // namespace
