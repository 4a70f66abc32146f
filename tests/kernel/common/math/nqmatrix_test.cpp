// Matrices against Eigen and GLM: rotation sense, product order, inversion,
// the normal matrix, projections, and the heading/pitch/bank, twist, Euler
// and intuitive decompositions with their round trips.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "math_testutil.h"

using namespace mathtest;

namespace {

// Checks the matrix functions against Eigen, GLM and points worked out by hand. Matrices act on
// column vectors, with the translation in column 3 and the right factor of a product applied
// first. The angle tests decompose a rotation, rebuild it from the angles found and compare
// matrices, because at the vertical or in gimbal lock different angles describe the same rotation.
// NqMxRotate turns the opposite way from Eigen's right-handed rotations, while NqMxRotateEuler
// agrees with them.
const NqVECTOR kOrigin = {0, 0, 0};

// p is a copy that NqMxFTransform changes in place, so the caller's point stays. The result is
// already divided by w.
NqVECTOR Apply(const NqMATRIX M, NqVECTOR p)
{
    NqMxFTransform(&p, M);
    return p;
}

// Fills the last row too, so the matrix is in general not affine. Taking rng by reference lets
// successive calls draw different matrices.
void RandomMatrix(std::mt19937 &rng, NqMATRIX M)
{
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) M[i][j] = u(rng);
}

Eigen::Matrix3d FromHPB(double h, double p, double b)
{
    NqVECTOR x, y, z;
    NqHPBToXYZ(&x, &y, &z, h, p, b);
    return AxesMatrix(x, y, z);
}

} // namespace

TEST(MathMatrix, RotationSenseIsClockwiseSeenFromTheAxisTip)
{
    // A positive quarter turn about x takes y to -z, where a right-handed one would give +z.
    struct Case {
        NqVECTOR axis, in, out;
    } cases[] = {
        {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, -1)}, {Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0)},
        {Vec(0, 1, 0), Vec(0, 0, 1), Vec(-1, 0, 0)}, {Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, 1)},
        {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, -1, 0)}, {Vec(0, 0, 1), Vec(0, 1, 0), Vec(1, 0, 0)},
    };
    for (const Case &c : cases) {
        NqMATRIX M;
        NqMxRotate(M, &kOrigin, &c.axis, kPi / 2);
        EXPECT_TRUE(Near(Apply(M, c.in), c.out, 1e-12));
    }
    // Any axis, angle and centre: a right-handed turn by -a about the line through c.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2, 2);
    for (int i = 0; i < 10; i++) {
        // The order in which the arguments draw from rng is unspecified, so the check must hold
        // for whatever values come. The axis is not of unit length: Eigen needs it normalised,
        // NqMxRotate gets it raw.
        const NqVECTOR axis = Vec(u(rng), u(rng), u(rng)), c = Vec(u(rng), u(rng), u(rng)), p = Vec(u(rng), u(rng), 1);
        const double a = 2 * u(rng);
        NqMATRIX M;
        NqMxRotate(M, &c, &axis, a);
        const Eigen::Vector3d expect =
            Eigen::AngleAxisd(-a, ToEigen(axis).normalized()) * (ToEigen(p) - ToEigen(c)) + ToEigen(c);
        EXPECT_TRUE(Near(Apply(M, p), Vec(expect.x(), expect.y(), expect.z()), 1e-12));
    }
}

TEST(MathMatrix, ConcatRightOperandActsFirst)
{
    NqMATRIX T, S, d;
    NqMxTranslate(T, 1, 0, 0);
    NqMxScale(S, 2, 2, 2);
    // T adds 1 to x and S doubles it. T.S takes x = 1 to 2 and then 3; S.T takes it to 2 and then
    // 4.
    NqMxConcat(d, T, S);
    EXPECT_TRUE(Near(Apply(d, Vec(1, 0, 0)), Vec(3, 0, 0)));
    NqMxConcat(d, S, T);
    EXPECT_TRUE(Near(Apply(d, Vec(1, 0, 0)), Vec(4, 0, 0)));
    NqMxCopy(d, T);
    NqMxConcatScale(d, 2, 2, 2); // d = T.S
    EXPECT_TRUE(Near(Apply(d, Vec(1, 0, 0)), Vec(3, 0, 0)));
    NqMxFConcatLeft(d, S); // d = S.T.S
    EXPECT_TRUE(Near(Apply(d, Vec(1, 0, 0)), Vec(6, 0, 0)));
    const NqVECTOR c = Vec(1, 1, 1);
    // d still holds S.T.S, which takes c to (6, 4, 4); c staying put therefore also shows that the
    // old content is replaced.
    NqMxScaleEx(d, &c, 3, 3, 3);
    EXPECT_TRUE(Near(Apply(d, c), c));
}

TEST(MathMatrix, InverseDeterminantAndNormalMatrixAgainstEigen)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 20; i++) {
        NqMATRIX A, inv, prod, N;
        RandomMatrix(rng, A);
        const Eigen::Matrix4d E = ToEigen(A);
        // Rules out a nearly singular draw, whose inverse would be too large for the absolute
        // tolerance.
        ASSERT_GT(std::fabs(E.determinant()), 1e-6);
        EXPECT_EQ(NqMxInvert(inv, A), 1);
        EXPECT_TRUE(Near(ToEigen(inv), E.inverse(), 1e-8));
        NqMxConcat(prod, A, inv);
        EXPECT_TRUE(Near(ToEigen(prod), Eigen::Matrix4d::Identity(), 1e-9));
        NqMxCopy(prod, A);
        EXPECT_EQ(NqMxFInvert(prod), 1); // in place
        EXPECT_TRUE(Near(ToEigen(prod), E.inverse(), 1e-8));
        // Cofactors of the 3 x 3: det * inverse transposed.
        NqMxNormal(N, A);
        const Eigen::Matrix3d E3 = E.topLeftCorner<3, 3>();
        EXPECT_TRUE(Near(Upper3(N), E3.determinant() * E3.inverse().transpose(), 1e-8));
        EXPECT_EQ(N[3][3], 1);
        EXPECT_EQ(N[0][3], 0);
    }

    NqMATRIX singular, inv;
    NqMxIdentity(singular);
    singular[0][1] = 1; // columns 0 and 1 equal
    singular[1][1] = 0;
    singular[0][0] = 1;
    singular[1][0] = 0;
    EXPECT_EQ(NqMxInvert(inv, singular), 0);
    // After a refusal the test leaves the result's values open but wants them finite: no division
    // by a zero pivot may leak through.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(inv[i][j]));
    NqMATRIX zero;
    NqMxNull(zero);
    EXPECT_EQ(NqMxInvert(inv, zero), 0);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(inv[i][j]));
}

TEST(MathMatrix, ProjectionsAgainstGlm)
{
    // Unequal bounds make a swapped pair visible. The kernel takes top before bottom, GLM bottom
    // before top.
    const double l = -1.5, r = 2, t = 1.25, b = -0.75, n = 0.5, f = 20;
    NqMATRIX M;
    NqMxOrtho(M, l, r, t, b, n, f);
    const glm::dmat4 go = glm::ortho(l, r, b, t, n, f);
    NqMATRIX P;
    NqMxPersp(P, l, r, t, b, n, f);
    const glm::dmat4 gp = glm::frustum(l, r, b, t, n, f);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            EXPECT_NEAR(M[i][j], go[j][i], 1e-12) << i << j; // GLM is column-major
            EXPECT_NEAR(P[i][j], gp[j][i], 1e-12) << i << j;
        }
    NqMxOrtho(M, -1, 1, 1, -1, 1, 3);
    // With n = 1 and f = 3 the view runs along -z: z = -1 goes to -1, and the middle z = -2 to 0.
    EXPECT_TRUE(Near(Apply(M, Vec(0, 0, -2)), Vec(0, 0, 0)));
    EXPECT_TRUE(Near(Apply(M, Vec(1, 1, -1)), Vec(1, 1, -1)));

    // The kernel's own perspective: x/z and y/z into [-0.5, 0.5], z to 1/z.
    NqMxPerspective(M, -1, 1, -1, 1, 2, 0);
    EXPECT_TRUE(Near(Apply(M, Vec(1, 1, 2)), Vec(0.5, 0.5, 0.5)));
    NqMATRIX W; // w = 0 goes to the origin
    NqMxIdentity(W);
    W[3][3] = 0;
    // w is now x, so a point with x = 0 cannot be divided by it and must come out as the origin.
    W[3][0] = 1;
    EXPECT_TRUE(Near(Apply(W, Vec(0, 5, 5)), Vec(0, 0, 0), 0));

    const NqVECTOR q = Vec(0, 0, 4), nz = Vec(0, 0, 2);
    // Points slide along their ray from the origin to the plane z = 4: from z = 2 the factor is 4
    // / 2 = 2. The normal given has length 2, so it need not be a unit vector.
    NqMxPlaneHitByDirection(M, &q, &nz);
    EXPECT_TRUE(Near(Apply(M, Vec(1, 2, 2)), Vec(2, 4, 4)));
    NqMxPlaneHitBySource(M, &q, &nz);
    EXPECT_TRUE(Near(Apply(M, Vec(1, 2, 1)), Vec(1, 2, 3))); // 4 above, 1 below: 3
}

TEST(MathMatrix, HeadingPitchBankConventionAndRoundTrips)
{
    // Y up: R = Ry(h).Rx(p).Rz(-b).
    EXPECT_TRUE(Near(FromHPB(0.4, 0.2, 0.3), Ry(0.4) * Rx(0.2) * Rz(-0.3), 1e-12));
    NqVECTOR x, y, z;
    NqHPBToXYZ(&x, &y, &z, 0, kPi / 2, 0);
    EXPECT_TRUE(Near(z, Vec(0, -1, 0), 1e-12));

    const double pitches[] = {-kPi / 2, -1.2, -0.3, 0, 0.7, kPi / 2};
    for (double h : {-2.5, -0.4, 0.0, 1.0, 3.0})
        for (double p : pitches)
            for (double b : {-3.0, -0.5, 0.0, 0.3, 2.0}) {
                NqHPBToXYZ(&x, &y, &z, h, p, b);
                double h2, p2, b2;
                NqHPBFromXYZ(&x, &y, &z, &h2, &p2, &b2);
                // At pitch +-pi/2 heading and bank merge into one turn, so the axes are compared
                // at each pitch but the angles just away from the vertical.
                EXPECT_TRUE(Near(FromHPB(h2, p2, b2), AxesMatrix(x, y, z), 1e-7)) << h << " " << p << " " << b;
                if (std::fabs(p) < 1.5) { // acos near 1 resolves angles to about 1.5e-8
                    EXPECT_NEAR(h2, h, 1e-7);
                    EXPECT_NEAR(p2, p, 1e-7);
                    EXPECT_NEAR(b2, b, 1e-7);
                }
                double t2;
                NqHPTToXYZ(&x, &y, &z, h, p, b);
                NqHPTFromXYZ(&x, &y, &z, &h2, &p2, &t2);
                NqVECTOR x2, y2, z2;
                NqHPTToXYZ(&x2, &y2, &z2, h2, p2, t2);
                EXPECT_TRUE(Near(AxesMatrix(x2, y2, z2), AxesMatrix(x, y, z), 1e-7)) << h << " " << p << " " << b;
            }
    NqHPBToXYZ(&x, &y, &z, 0, kPi / 2, 0);
    double h2, p2, b2;
    // Of the many heading and bank pairs that fit a vertical pitch, the one with heading 0 is
    // expected.
    NqHPBFromXYZ(&x, &y, &z, &h2, &p2, &b2);
    EXPECT_EQ(h2, 0);
    EXPECT_NEAR(p2, kPi / 2, 1e-12);
    // Exactly vertical forward axes take the fallback branch; the bank still comes out.
    for (double sign : {1.0, -1.0})
        for (auto cs : {std::pair{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}, {0.6, 0.8}}) {
            // c and s are cosine and sine of one turn. x cross y equals z for either sign, so the
            // axes form a true rotation, and z is exactly vertical, which cos(kPi / 2), about
            // 6e-17, would not give.
            const double c = cs.first, s = cs.second;
            x = Vec(c, 0, -sign * s);
            y = Vec(s, 0, sign * c);
            z = Vec(0, -sign, 0);
            NqHPBFromXYZ(&x, &y, &z, &h2, &p2, &b2);
            EXPECT_TRUE(Near(FromHPB(h2, p2, b2), AxesMatrix(x, y, z), 1e-12)) << sign << " " << c << " " << s;
        }

    // Half turns about all three axes cancel out, so (pi, pi, pi) is the same rotation as zero;
    // the nearer triple replaces it in place.
    NqVECTOR hpb = Vec(kPi, kPi, kPi), zero = Vec(0, 0, 0);
    NqChooseNearestHPB(&hpb, &zero);
    EXPECT_TRUE(Near(hpb, zero, 1e-12));
    NqVECTOR hpb2 = Vec(0.4 + 2 * kPi, 0.2, 0.3), ref = Vec(0.5, 0.1, 0.2);
    NqChooseNearestHPB(&hpb2, &ref);
    EXPECT_TRUE(Near(hpb2, Vec(0.4, 0.2, 0.3), 1e-12));
}

TEST(MathMatrix, EulerAnglesRoundTripIncludingGimbalLock)
{
    NqMATRIX M, G;
    NqMxRotateEuler(M, 0.3, -0.7, 1.1);
    EXPECT_TRUE(Near(Upper3(M), Rx(0.3) * Ry(-0.7) * Rz(1.1), 1e-12));
    // The codes give each axis, in the order x, y, z, its place in the product, 3 being leftmost:
    // 3, 2, 1 yields Rx.Ry.Rz and 1, 2, 3 yields Rz.Ry.Rx. The angles stay with their axes.
    NqMxRotateEulerGeneral(G, 3, 2, 1, 0.3, -0.7, 1.1);
    EXPECT_TRUE(Near(ToEigen(G), ToEigen(M), 1e-12));
    NqMxRotateEulerGeneral(G, 1, 2, 3, 0.3, -0.7, 1.1);
    EXPECT_TRUE(Near(Upper3(G), Rz(1.1) * Ry(-0.7) * Rx(0.3), 1e-12));
    NqMxTranslate(G, 1, 2, 3); // without a code 3 the rotations right-multiply M
    // Code 0 leaves x out, so its angle 0.3 has no effect; the translation in G survives.
    NqMxRotateEulerGeneral(G, 0, 2, 1, 0.3, -0.7, 1.1);
    EXPECT_TRUE(Near(Upper3(G), Ry(-0.7) * Rz(1.1), 1e-12));
    EXPECT_EQ(G[0][3], 1);

    for (double a : {-1.2, 0.0, 0.4})
        for (double b : {-kPi / 2, -1.0, 0.0, 0.5, kPi / 2})
            for (double c : {-2.0, 0.0, 1.3, 3.0}) {
                NqMxRotateEuler(M, a, b, c);
                double a2, b2, c2;
                NqEulerFromMx(M, &a2, &b2, &c2);
                EXPECT_GE(a2, -kPi / 2);
                EXPECT_LE(a2, kPi / 2);
                NqMxRotateEuler(G, a2, b2, c2);
                EXPECT_TRUE(Near(ToEigen(G), ToEigen(M), 1e-7)) << a << " " << b << " " << c;
            }

    // Every exact axis permutation with a positive determinant (24 rotations).
    int permutations = 0;
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto &perm : perms)
        for (int signs = 0; signs < 8; signs++) {
            Eigen::Matrix3d R = Eigen::Matrix3d::Zero();
            // Column col gets 1 or -1 in row perm[col], with bit col of signs choosing -1. For the
            // first permutation signs = 5 gives diag(-1, 1, -1), determinant 1. Of the 6 * 8 = 48
            // matrices half are mirrored and skipped.
            for (int col = 0; col < 3; col++) R(perm[col], col) = (signs >> col) & 1 ? -1 : 1;
            if (R.determinant() < 0) continue;
            permutations++;
            NqMxIdentity(M);
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++) M[i][j] = R(i, j);
            double a2, b2, c2;
            NqEulerFromMx(M, &a2, &b2, &c2);
            NqMxRotateEuler(G, a2, b2, c2);
            EXPECT_TRUE(Near(Upper3(G), R, 1e-12));
        }
    EXPECT_EQ(permutations, 24);
}

TEST(MathMatrix, IntuitiveFormRoundTrip)
{
    NqMATRIX I, M, back;
    NqMxIntuiIdentity(I);
    NqMxFromIntui(M, I);
    EXPECT_TRUE(Near(ToEigen(M), Eigen::Matrix4d::Identity(), 0));

    // Position, scale (with a mirrored z), orientation and skew survive a round trip.
    const double form[4][3] = {{1, -2, 3}, {2, 0.5, -1.5}, {0.4, 0.2, 0.3}, {0.25, 0.3, -0.2}};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) I[i][j] = form[i][j];
    NqMxFromIntui(M, I);
    NqMATRIX I2;
    NqMxToIntui(I2, M, nullptr);
    EXPECT_LT(I2[1][2], 0);
    NqMxFromIntui(back, I2);
    EXPECT_TRUE(Near(ToEigen(back), ToEigen(M), 1e-9));
    // Stricter than comparing matrices: the decomposition has to find these very numbers, not an
    // equivalent set.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(I2[i][j], form[i][j], 1e-9) << i << j;

    // A frame with a zero column keeps the previous orientation's axis.
    NqMATRIX flat;
    NqMxScale(flat, 2, 0, 1);
    NqMxToIntui(I2, flat, I);
    EXPECT_EQ(I2[1][1], 0);
    EXPECT_TRUE(std::isfinite(I2[2][0]) && std::isfinite(I2[2][1]) && std::isfinite(I2[2][2]));

    NqMATRIX sk;
    NqMxIdentity(sk);
    // Column 1 becomes (0.5, 1, 0); making the axes orthonormal drops the skew and gives the
    // identity again, with the translation kept.
    sk[0][1] = 0.5;
    sk[0][3] = 4;
    NqMxIntuiSpace(sk);
    EXPECT_TRUE(Near(Upper3(sk), Eigen::Matrix3d::Identity(), 1e-12));
    EXPECT_EQ(sk[0][3], 4);
}

TEST(MathMatrix, RotateTwoVectorsAndFrames)
{
    const NqVECTOR from = Vec(1, 0, 0), fallback = Vec(0, 1, 0);
    // Besides ordinary turns, these are opposite, equal and nearly opposite directions. For
    // exactly opposite ones the cross product is zero and yields no axis, hence the fallback.
    for (NqVECTOR to : {Vec(0, 1, 0), Vec(-1, 0, 0), Vec(1, 0, 0), Vec(0.6, 0, 0.8), Vec(-1, 1e-10, 0)}) {
        NqMATRIX M;
        NqMxRotate2V(M, &from, &to, &fallback);
        VNorm(&to);
        EXPECT_TRUE(Near(Apply(M, from), to, 1e-9));
        // Determinant 1 rules out a mirror, which could also carry from onto to.
        EXPECT_NEAR(Upper3(M).determinant(), 1, 1e-9);
    }
    // Frames: space to world and back, warping frame a onto frame b.
    const NqVECTOR o = Vec(1, 2, 3), h = Vec(0, 1, 0), v = Vec(-1, 0, 0), n = Vec(0, 0, 2);
    NqMATRIX S, Inv, W;
    NqMxSpace(S, &o, &h, &v, &n);
    EXPECT_TRUE(Near(Apply(S, Vec(1, 1, 1)), Vec(0, 3, 5)));
    NqMxInvSpace(Inv, &o, &h, &v, &n);
    // n has length 2, so the way back must undo the scale as well: (5 - 3) / 2 = 1.
    EXPECT_TRUE(Near(Apply(Inv, Vec(0, 3, 5)), Vec(1, 1, 1)));
    const NqVECTOR ob = Vec(0, 0, 0), hb = Vec(1, 0, 0), vb = Vec(0, 1, 0), nb = Vec(0, 0, 1);
    // Frame b is the standard one, so this warp has to equal the inverse of S.
    NqMxSpaceWarp(W, &o, &h, &v, &n, &ob, &hb, &vb, &nb);
    EXPECT_TRUE(Near(Apply(W, Vec(0, 3, 5)), Vec(1, 1, 1)));
    const NqVECTOR p1 = Vec(1, 0, 0), p2 = Vec(1, 1, 0);
    NqMxSkew3p(W, &ob, &p1, &p2);
    NqVECTOR turned = Apply(W, p1);
    EXPECT_NEAR(AbsCos(&turned, &p2), 1, 1e-9);
    NqMxSkew3p(W, &ob, &p1, &p1); // degenerate: identity
    EXPECT_TRUE(Near(ToEigen(W), Eigen::Matrix4d::Identity(), 0));
}
