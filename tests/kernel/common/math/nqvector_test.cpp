// Vectors and scalar geometry, 3D and 4D: argument orders, degenerate inputs,
// plane angles, the axis solvers and the 4D cross product.
#include <climits>

#include "math_testutil.h"

using namespace mathtest;

// Each check uses operands whose swapped order would give another result, because these functions
// differ in which argument is taken from which. Several calls overwrite an operand, so the order
// of the checks matters.
TEST(MathVector, ArgumentOrderAndAliasing)
{
    NqVECTOR a = Vec(1, 2, 3), b = Vec(4, 6, 8), d;
    EXPECT_TRUE(Near(*VSub(&d, &a, &b), Vec(3, 4, 5))); // b - a
    NqVECTOR v = Vec(1, 1, 1), zero = Vec(0, 0, 0);
    EXPECT_TRUE(Near(*VSubF(&v, &zero), Vec(-1, -1, -1))); // a - v
    VSUB(&d, &a, &b);                                      // macro: third minus second
    EXPECT_TRUE(Near(d, Vec(3, 4, 5)));
    // VFSub writes into its first argument and takes the second away from it, (4, 6, 8) - (1, 2,
    // 3), the reverse of VSubF's order. b holds the difference from here on.
    VFSub(&b, &a);
    EXPECT_TRUE(Near(b, Vec(3, 4, 5)));

    NqVECTOR x = Vec(1, 2, 3), y = Vec(-2, 0.5, 4);
    // Computed before VCross overwrites x. The product is (6.5, -10, 4.5); storing 6.5 in x too
    // early would turn the second component into 3 * -2 - 6.5 * 4 = -32.
    const Eigen::Vector3d expect = ToEigen(x).cross(ToEigen(y));
    VCross(&x, &x, &y); // destination is an operand
    EXPECT_TRUE(Near(x, Vec(expect.x(), expect.y(), expect.z())));

    NqVECTOR dir = Vec(0, 0, 2), part = Vec(3, 4, 5), unit = Vec(0, 0, 1), o;
    EXPECT_TRUE(Near(*VComp(&o, &unit, &part), Vec(0, 0, 5))); // direction first
    // dir has length 2, so the result must not depend on a unit direction: 10 / 4 * (0, 0, 2) =
    // (0, 0, 5) is what comes off part.
    EXPECT_TRUE(Near(*VOrt(&o, &part, &dir), Vec(3, 4, 0)));   // vector first
    NqVECTOR zeroAxes[3] = {Vec(2, 0, 0), Vec(0, 2, 0), Vec(0, 0, 2)}, c = Vec(1, 1, 1);
    // The divisors come second and the dividends third. zero holds ones after this call, so a
    // check that needs a null vector has to stand above it.
    EXPECT_TRUE(Near(*CDiv(&o, &zero, &c), Vec(1, 1, 1))); // zero divisors become 1 in place
    EXPECT_TRUE(Near(zero, Vec(1, 1, 1)));
    EXPECT_TRUE(Near(*VRot(&o, &c, zeroAxes), Vec(2, 2, 2)));
}

// The normalisers all return 0 for a null vector but leave different things behind: VNorm the x
// axis, V4Norm an x of 1, TNorm the zeros. z is cleared again in between because VNorm has changed
// it.
TEST(MathVector, DegenerateNormalisation)
{
    NqVECTOR z = Vec(0, 0, 0);
    EXPECT_EQ(VNorm(&z), 0);
    EXPECT_TRUE(Near(z, Vec(1, 0, 0), 0));
    z = Vec(0, 0, 0);
    EXPECT_EQ(TNorm(&z), 0);
    EXPECT_TRUE(Near(z, Vec(0, 0, 0), 0));
    NqVECTOR4 q = {0, 0, 0, 0};
    EXPECT_EQ(V4Norm(&q), 0);
    EXPECT_EQ(q.x, 1);

    // Parallel line: no hit, destination untouched.
    NqVECTOR hit = Vec(7, 7, 7), p = Vec(0, 0, 1), dir = Vec(1, 0, 0), q0 = Vec(0, 0, 0), n = Vec(0, 0, 1);
    EXPECT_EQ(LinePlaneHit(&hit, &p, &dir, &q0, &n), 0);
    EXPECT_TRUE(Near(hit, Vec(7, 7, 7), 0));
    // The line starts at z = 1 and falls by 2 per unit of its parameter, so it meets the plane z =
    // 0 at 0.5, where x is 0.5.
    dir = Vec(1, 0, -2);
    EXPECT_EQ(LinePlaneHit(&hit, &p, &dir, &q0, &n), 1);
    EXPECT_TRUE(Near(hit, Vec(0.5, 0, 0)));

    // Collinear polygon: the normal is left alone; a real one is found.
    NqVECTOR line[3] = {Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2)}, normal = Vec(9, 9, 9);
    PlaneNormal(&normal, line, 3);
    EXPECT_TRUE(Near(normal, Vec(9, 9, 9), 0));
    NqVECTOR square[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)};
    PlaneNormal(&normal, square, 4);
    EXPECT_TRUE(Near(normal, Vec(0, 0, 1)));
}

TEST(MathVector, ClassificationTable)
{
    // The type names the components that are not zero; 1e-9 counts as zero and the null vector as
    // Z. Largest and smallest go by absolute value, so -3 beats 1, and ties go to the higher
    // index: (0, 0, 1) has its minimum at 1, not 0.
    struct Case {
        NqVECTOR v;
        int type, maxc, minc;
    } cases[] = {
        {Vec(0, 0, 0), NqVEC_Z, 2, 2}, {Vec(1, 1, 1e-9), NqVEC_XY, 1, 2}, {Vec(1, 1, 0), NqVEC_XY, 1, 2},
        {Vec(0, 0, 1), NqVEC_Z, 2, 1}, {Vec(0, 3, 0), NqVEC_Y, 1, 2},     {Vec(0, 1, 2), NqVEC_YZ, 2, 0},
        {Vec(5, 0, 0), NqVEC_X, 0, 2}, {Vec(1, 0, -3), NqVEC_XZ, 2, 1},   {Vec(1, 2, 3), NqVEC_C, 2, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NqFindVecType(&c.v), c.type) << c.v.r << " " << c.v.s << " " << c.v.t;
        EXPECT_EQ(VMaxComp(&c.v), c.maxc) << c.v.r << " " << c.v.s << " " << c.v.t;
        EXPECT_EQ(VMinComp(&c.v), c.minc) << c.v.r << " " << c.v.s << " " << c.v.t;
    }
}

TEST(MathVector, AngleReductionAndPlaneAngles)
{
    // The reduced range is half open: pi itself folds to -pi, so a half turn has a single
    // representation.
    EXPECT_DOUBLE_EQ(NqAngleDiv(kPi), -kPi);
    EXPECT_DOUBLE_EQ(NqAngleDiv(-kPi), -kPi);
    EXPECT_NEAR(NqAngleDist(0.1, 2 * kPi - 0.1), 0.2, 1e-12);
    // The multiples of 2 pi around 10 are 6.28 and 12.57, at distances 3.72 and 2.57, so the
    // second one wins.
    EXPECT_NEAR(NqNearestAngle(10, 0), 4 * kPi, 1e-12);
    for (double ref : {-7.0, -1.0, 0.0, 3.0, 20.0})
        for (double x : {-9.0, -3.1, 0.5, 3.2, 11.0}) {
            const double n = NqNearestAngle(ref, x);
            EXPECT_LE(std::fabs(n - ref), kPi + 1e-9);
            // std::remainder is signed and stays near 0 on both sides of a multiple, where fmod
            // could give almost 2 pi.
            EXPECT_NEAR(std::remainder(n - x, 2 * kPi), 0, 1e-9);
        }

    const NqVECTOR ref = Vec(1, 0, 0), side = Vec(0, 0, 1), zero = Vec(0, 0, 0), back = Vec(-3, 0, 0);
    EXPECT_EQ(FindAngle(&zero, &ref, &side), 0);
    EXPECT_EQ(FindAngle(&ref, &ref, &side), 0);
    EXPECT_DOUBLE_EQ(FindAngle(&back, &ref, &side), kPi);
    // The two axes are neither perpendicular nor equally long, so t is the parameter of a cos t +
    // b sin t and not the angle between p and a. The values above pi require an answer that does
    // not turn negative.
    const NqVECTOR a = Vec(2, 0, 0), b = Vec(1, 1, 0.5);
    for (double t : {0.0, 0.7, 2.0, 3.5, 5.9}) {
        NqVECTOR p;
        AngleToVec(&p, &a, &b, t);
        EXPECT_NEAR(FindEllipticAngle(&p, &a, &b), t, 1e-9) << t;
    }
}

// All four sets are linearly independent, the last with determinant -1, so the coefficients are
// unique even where an x component or the xy minor vanishes. Combining the axes with known
// coefficients and solving them back needs no table of results.
TEST(MathVector, LinearCombinationInSkewedAxes)
{
    // Includes axis sets whose first (and second) axis has no x component.
    const NqVECTOR sets[][3] = {
        {Vec(1, 0.2, 0), Vec(0.3, 1, 0.1), Vec(0.2, 0.4, 1)},
        {Vec(0, 1, 0.5), Vec(1, 0.5, 0), Vec(0.1, 0.3, 2)},
        {Vec(0, 1, 0), Vec(0, 0.3, 1), Vec(2, 1, 1)},
        {Vec(1, 1, 0), Vec(2, 2, 1), Vec(0, 1, 1)}, // xy minor of the first two is 0
    };
    const NqVECTOR coef = Vec(0.7, -1.3, 2.5);
    for (const auto &axes : sets) {
        NqVECTOR v;
        VUnRot(&v, &coef, axes);
        // The nines make a coefficient that was never written fail the comparison.
        double got[3] = {9, 9, 9};
        VLinComp(got, &v, axes);
        EXPECT_TRUE(Near(Vec(got[0], got[1], got[2]), coef, 1e-9));
    }
}

TEST(MathVector, OrthogonalAxisSets)
{
    NqVECTOR oa, ob;
    const NqVECTOR a = Vec(2, 0, 0), b = Vec(1, 1, 0);
    NqOrthSys2(&oa, &ob, &a, &b);
    EXPECT_NEAR(PMul(&oa, &ob), 0, 1e-9);
    EXPECT_GE(VLen(&oa), VLen(&ob)); // oa is the major axis
    NqVECTOR c1, c2;
    // Both cross products must point to the same side, so the new pair keeps the sense of rotation
    // from a to b.
    VCross(&c1, &oa, &ob);
    VCross(&c2, &a, &b);
    EXPECT_GT(PMul(&c1, &c2), 0);
    // The major semi-axis of a cos t + b sin t: the largest radius on the ellipse.
    double best = 0;
    // The exact value is sqrt(3 + sqrt(5)), about 2.288 and longer than a. The radius is flat
    // around its maximum, so this step size errs far less than the tolerance.
    for (int k = 0; k < 100000; k++) {
        NqVECTOR p;
        AngleToVec(&p, &a, &b, 2 * kPi * k / 100000);
        best = std::max(best, VLen(&p));
    }
    EXPECT_NEAR(VLen(&oa), best, 1e-3);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 20; i++) {
        NqVECTOR axes[3];
        for (NqVECTOR &v : axes) v = Vec(u(rng), u(rng), u(rng));
        NqOrthSys3(axes);
        EXPECT_NEAR(AbsCos(&axes[0], &axes[1]), 0, 1e-9);
        EXPECT_NEAR(AbsCos(&axes[0], &axes[2]), 0, 1e-9);
        EXPECT_NEAR(AbsCos(&axes[1], &axes[2]), 0, 1e-9);
    }
}

TEST(MathVector, ScrollNumber)
{
    struct Case {
        // The step is 10^(length - position): 123 at position 2 of 3 gains 10. A negative value at
        // position 1 flips its sign instead, -5 to 5. Direction 0 counts up like 1, and a step
        // such as 10^39 stops at the int limits.
        int value, length, position, direction, expect;
    } cases[] = {
        {123, 3, 2, 1, 133},
        {-5, 3, 1, 1, 5},
        {5, 3, 3, -1, 4},
        {5, 3, 3, 0, 6},
        {INT_MAX, 3, 3, 1, INT_MAX},
        {0, 40, 1, 1, INT_MAX},
        {0, 40, 1, -1, INT_MIN},
        {INT_MIN, 3, 1, 1, INT_MAX}, // the sign flip of the most negative value saturates
    };
    for (const Case &c : cases)
        EXPECT_EQ(NqScrollNumber(c.value, c.length, c.position, c.direction), c.expect)
            << c.value << " " << c.length << " " << c.position << " " << c.direction;
}

TEST(MathVector, FourDimensional)
{
    NqVECTOR4 d, e1 = {1, 0, 0, 0}, e2 = {0, 1, 0, 0}, e3 = {0, 0, 1, 0};
    // The sign follows from the determinant rule below: moving e4 from the first row past three
    // others is an odd permutation, hence -1.
    V4Cross(&d, &e1, &e2, &e3);
    const NqVECTOR4 expect = {0, 0, 0, -1};
    EXPECT_TRUE(V4AEq(&d, &expect, 1e-15));

    // x . V4Cross(a, b, c) = det(x, a, b, c) for random vectors.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-2, 2);
    auto rnd = [&] { return NqVECTOR4{u(rng), u(rng), u(rng), u(rng)}; };
    for (int i = 0; i < 10; i++) {
        NqVECTOR4 x = rnd(), a = rnd(), b = rnd(), c = rnd(), w;
        V4Cross(&w, &a, &b, &c);
        Eigen::Matrix4d m;
        m << x.x, x.y, x.z, x.w, a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w;
        EXPECT_NEAR(P4Mul(&x, &w), m.determinant(), 1e-9);
        // With a in place of x the determinant has two equal rows, so the product is orthogonal to
        // its operands.
        EXPECT_NEAR(P4Mul(&a, &w), 0, 1e-9);
    }

    NqVECTOR4 pts[2] = {{2, 4, 6, 2}, {0, 0, 0, 5}};
    // Projection divides x, y and z by w but keeps w, which is what lets the lift multiply them
    // back.
    NqProjectTo3D(pts, 1);
    const NqVECTOR4 projected = {1, 2, 3, 2}, lifted = {2, 4, 6, 2};
    EXPECT_TRUE(V4AEq(&pts[0], &projected, 1e-15));
    NqLiftTo4D(pts, 1);
    EXPECT_TRUE(V4AEq(&pts[0], &lifted, 1e-15));
    NqVECTOR4 avg[2] = {{0, 0, 0, 5}, {2, 2, 2, 7}};
    NqVECTOR mean;
    // The weights 5 and 7 do not enter: weighting by them would give 14 / 12 instead of 1.
    EXPECT_TRUE(Near(*V4Average(&mean, 2, avg), Vec(1, 1, 1)));
    NqVECTOR4 s = {1, 2, 3, 4}, t = {5, 5, 5, 5};
    V4Sub(&d, &s, &t); // t - s
    const NqVECTOR4 diff = {4, 3, 2, 1};
    EXPECT_TRUE(V4AEq(&d, &diff, 1e-15));
    // V4Cmp answers true for a difference, the opposite sense of V4AEq. A tolerance of 0 works
    // because small integers are exact.
    EXPECT_FALSE(V4Cmp(&d, &diff, 0));
}
