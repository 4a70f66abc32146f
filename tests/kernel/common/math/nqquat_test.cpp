// Quaternions and axis-angle pairs: the rotation sense of NqMxRotate, every
// branch of the matrix conversion, and small angles.
#include "math_testutil.h"

using namespace mathtest;

namespace {

const NqVECTOR kOrigin = {0, 0, 0};

Eigen::Matrix3d QuaternionMatrix(const NqVECTOR4 &q)
{
    NqMATRIX M;
    NqQToMatrix(&q, M);
    return Upper3(M);
}

Eigen::Matrix3d RotateMatrix(const NqVECTOR &axis, double a)
{
    NqMATRIX M;
    NqMxRotate(M, &kOrigin, &axis, a);
    return Upper3(M);
}

} // namespace

TEST(MathQuat, AxisAngleFollowsTheSenseOfRotate)
{
    NqVECTOR4 q;
    const NqVECTOR z = Vec(0, 0, 1);
    NqAxAngleToQ(&q, &z, kPi / 2);
    const Eigen::Vector3d moved = QuaternionMatrix(q) * Eigen::Vector3d(1, 0, 0);
    EXPECT_TRUE(Near(moved, Eigen::Vector3d(0, -1, 0), 1e-12));

    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 10; i++) {
        NqVECTOR axis = Vec(u(rng), u(rng), u(rng));
        VNorm(&axis);
        const double a = 3 * u(rng);
        NqAxAngleToQ(&q, &axis, a);
        EXPECT_TRUE(Near(QuaternionMatrix(q), RotateMatrix(axis, a), 1e-12));
        NqVECTOR back;
        const double a2 = NqQToAxAngle(&q, &back);
        EXPECT_TRUE(Near(RotateMatrix(back, a2), RotateMatrix(axis, a), 1e-9));
    }

    NqVECTOR axis;
    NqAxAngleToQ(&q, &z, 0.5);
    EXPECT_NEAR(NqQToAxAngle(&q, &axis), 2 * kPi + 0.5, 1e-12);
    EXPECT_TRUE(Near(axis, z, 1e-12));
    const NqVECTOR4 identity = {0, 0, 0, 1};
    EXPECT_EQ(NqQToAxAngle(&identity, &axis), 0);
    EXPECT_TRUE(Near(axis, Vec(0, 0, 0), 0));
}

TEST(MathQuat, SmallAnglesKeepTheirAngle)
{
    // Below about 1.6 degrees w rounds to within 1e-4 of 1; the angle must not collapse to 0.
    const NqVECTOR axes[] = {Vec(0, 0, 1), Vec(0.6, 0.8, 0), Vec(0, -1, 0)};
    for (const NqVECTOR &axis : axes)
        for (double a : {1e-9, 1e-6, 1e-3, 0.01, 0.02, 0.028, 0.03}) {
            NqVECTOR4 q;
            NqAxAngleToQ(&q, &axis, a);
            NqVECTOR back;
            const double a2 = NqQToAxAngle(&q, &back);
            EXPECT_TRUE(Near(RotateMatrix(back, a2), RotateMatrix(axis, a), 1e-14)) << a;
            // The same rotation as (axis, a) or as (-axis, 2 pi - a) folded by the sign rule.
            const double folded = PMul(&back, &axis) > 0 ? a2 - 2 * kPi : -a2;
            EXPECT_NEAR(std::remainder(folded - a, 2 * kPi), 0, 1e-12) << a;
        }
}

TEST(MathQuat, MatrixConversionOnEachBranch)
{
    // The trace branch and the three diagonal branches (turns by pi about X, Y and Z).
    struct Case {
        NqVECTOR axis;
        double angle;
    } cases[] = {
        {Vec(0.3, -0.5, 0.8), 1.0}, {Vec(1, 0, 0), kPi}, {Vec(0, 1, 0), kPi}, {Vec(0, 0, 1), kPi},
        {Vec(1, 1, 0), 3.0},        {Vec(0, 1, 1), 3.1}, {Vec(1, 0, 1), 3.0},
    };
    for (const Case &c : cases) {
        NqVECTOR axis = c.axis;
        VNorm(&axis);
        NqMATRIX M;
        NqMxRotate(M, &kOrigin, &axis, c.angle);
        NqVECTOR4 q;
        NqMatrixToQ(&q, M);
        EXPECT_NEAR(V4Len(&q), 1, 1e-12);
        EXPECT_TRUE(Near(QuaternionMatrix(q), Upper3(M), 1e-12)) << c.angle;
    }
    NqMATRIX M;
    const NqVECTOR x = Vec(1, 0, 0);
    NqMxRotate(M, &kOrigin, &x, kPi);
    NqVECTOR4 q;
    NqMatrixToQ(&q, M);
    EXPECT_NEAR(std::fabs(q.x), 1, 1e-12);
}

TEST(MathQuat, HeadingPitchBankThroughQuaternions)
{
    for (double h : {-2.0, 0.0, 0.4})
        for (double p : {-1.0, 0.2, 1.4})
            for (double b : {-0.3, 0.0, 2.5}) {
                NqVECTOR hpb = Vec(h, p, b), back;
                NqVECTOR4 q;
                NqHPBToQ(&q, &hpb);
                NqQToHPB(&q, &back);
                EXPECT_TRUE(Near(back, hpb, 1e-7)); // acos resolution near 1
                NqHPTToQ(&q, &hpb);
                NqQToHPT(&q, &back);
                EXPECT_TRUE(Near(back, hpb, 1e-7)); // acos resolution near 1
                NqVECTOR axis;
                const double a = NqHPBToAxAngle(&axis, &hpb);
                NqAxAngleToHPB(&back, &axis, a);
                EXPECT_TRUE(Near(back, hpb, 1e-7)); // acos resolution near 1
            }
    NqVECTOR4 q = {0, 0, 0, 2}; // length 2 is halved in place
    NqVECTOR hpb;
    NqQToHPB(&q, &hpb);
    EXPECT_DOUBLE_EQ(q.w, 1);
    EXPECT_EQ(NqTestQ(), 1);
}
