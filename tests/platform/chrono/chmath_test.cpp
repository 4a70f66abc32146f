// The multibody library's math against the kernel's matrices: quaternions, rotation matrices,
// their derivatives, frames, the host conversions, and a matrix access out of range.
#include <gtest/gtest.h>

#include "chrono/chlog.h"
#include "chrono/chmath.h"
#include "chrono/chnqconv.h"

namespace {

using namespace chrono;

// The axes {1, 2, 2}, of length 3, and {0.3, -1, 0.2} are not unit vectors, so these cases also
// hold Q_from_AngAxis to normalising its axis. At 3.1, close to pi, the quaternion's e0 is only
// cos(1.55), about 0.02.
struct Turn {
    double angle;
    ChVector<double> axis;
} const turns[] = {{0.0, {1, 0, 0}}, {0.3, {0, 0, 1}}, {1.2, {1, 2, 2}}, {-2.5, {0.3, -1, 0.2}}, {3.1, {0, 1, 0}}};

// The kernel measures its angles the other way round an axis.
void kernel_rotation(NqMATRIX m, const Turn &t)
{
    // The rotation is concatenated onto what m already holds, so m has to start as the identity.
    NqMxIdentity(m);
    NqVECTOR c = {0, 0, 0}, axis = {t.axis.x, t.axis.y, t.axis.z};
    NqMxConcatRotate(m, &c, &axis, -t.angle);
}

double qdist(const ChQuaternion<double> &a, const ChQuaternion<double> &b)
{
    // q and -q are one rotation
    double plus = Qsub(a, b).Length(), minus = (a + Qscale(b, 1)).Length();
    // For unit quaternions with b = -a, plus is 2 and minus is 0, so the smaller one reports no
    // difference.
    return std::min(plus, minus);
}

TEST(ChMath, QuaternionsAndMatricesAgreeWithTheKernel)
{
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.angle);
        NqMATRIX k;
        kernel_rotation(k, t);
        ChQuaternion<double> q = Q_from_AngAxis(t.angle, t.axis);
        EXPECT_NEAR(q.Length(), 1, 1e-12);
        ChMatrix33<double> A(q);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_NEAR(A(r, c), k[r][c], 1e-12) << r << "," << c;
        // A is the same matrix for q and for -q, so it cannot tell which sign it was built from;
        // qdist accepts either.
        EXPECT_LT(qdist(A.Get_A_quaternion(), q), 1e-12);
        ChVector<double> v(0.5, -2, 1.5);
        NqVECTOR kv = {v.x, v.y, v.z}, out;
        NqMxTransform(&out, k, &kv);
        ChVector<double> turned = q.Rotate(v);
        EXPECT_NEAR(turned.x, out.r, 1e-12);
        EXPECT_NEAR(turned.y, out.s, 1e-12);
        EXPECT_NEAR(turned.z, out.t, 1e-12);
    }
    EXPECT_EQ(Q_from_AngAxis(1.0, VNULL), QUNIT) << "no axis, no turn";
    EXPECT_EQ(Qnorm(QNULL), QUNIT);
    // The length is sqrt(8), so e0 becomes 2 / sqrt(8) = sqrt(0.5).
    EXPECT_NEAR(Qnorm(ChQuaternion<double>(2, 0, 0, 2)).e0, sqrt(0.5), 1e-15);
}

// theta(t) = 0.3 + 0.7 t + 0.2 t^2 about a fixed axis: the derivatives against differences.
TEST(ChMath, QuaternionDerivativesFollowTheTurn)
{
    const ChVector<double> axis(1, -2, 0.5);
    auto theta = [](double t) { return 0.3 + 0.7 * t + 0.2 * t * t; };
    auto q_at = [&](double t) { return Q_from_AngAxis(theta(t), axis); };
    for (double t : {0.0, 0.8, 2.0}) {
        const double h = 1e-4;
        ChQuaternion<double> q = q_at(t);
        // The central difference errs by the order of h^2 = 1e-8, which fits under the limit of
        // 1e-7 below.
        ChQuaternion<double> numeric_dt = Qscale(Qsub(q_at(t + h), q_at(t - h)), 1 / (2 * h));
        // Dividing by h^2 = 1e-8 magnifies rounding of about 1e-16 to about 1e-8, hence the looser
        // limit of 1e-5 for the second derivative.
        ChQuaternion<double> numeric_dtdt = Qscale(Qsub(q_at(t + h) + q_at(t - h), Qscale(q, 2)), 1 / (h * h));
        // The second argument is theta'(t) = 0.7 + 0.4 t, for example 1.02 at t = 0.8.
        ChQuaternion<double> q_dt = Qdt_from_AngAxis(q, 0.7 + 0.4 * t, axis);
        // theta'' is the constant 0.4; q_dt is an input here, so it has to be computed first.
        ChQuaternion<double> q_dtdt = Qdtdt_from_AngAxis(0.4, axis, q, q_dt);
        EXPECT_LT(Qsub(q_dt, numeric_dt).Length(), 1e-7) << t;
        EXPECT_LT(Qsub(q_dtdt, numeric_dtdt).Length(), 1e-5) << t;
    }
}

TEST(ChMath, FramesAndTransformsGoThereAndBack)
{
    ChFrame<double> f(ChVector<double>(1, 2, 3), Q_from_AngAxis(0.9, ChVector<double>(0, 1, 1)));
    ChVector<double> p(-4, 0.5, 2);
    ChVector<double> back = f.TrasformParentToLocal(f.TrasformLocalToParent(p));
    EXPECT_NEAR((back - p).Length(), 0, 1e-12);
    // This form takes the position and the matrix separately and must agree with the coordinate
    // system, which carries its rotation as a quaternion.
    ChVector<double> local = ChTrasform<double>::TrasformParentToLocal(p, f.GetPos(), f.GetA());
    EXPECT_NEAR((local - f.GetCoord().TrasformParentToLocal(p)).Length(), 0, 1e-12);
    // The kernel's inverse of the frame's matrix gives the same local point.
    NqMATRIX m;
    NqMatrix_From_Chrono(m, f.GetCoord(), nullptr);
    // The inversion is in place: before it m takes local points to the parent, after it parent
    // points such as p to local ones.
    NqMxFInvert(m);
    NqVECTOR kp = {p.x, p.y, p.z}, out;
    NqMxTransform(&out, m, &kp);
    EXPECT_NEAR((local - ChVector<double>(out.r, out.s, out.t)).Length(), 0, 1e-12);
}

TEST(ChMath, HostMatricesConvertBothWays)
{
    ChCoordsys<double> cs(ChVector<double>(3, -1, 2), Q_from_AngAxis(1.3, ChVector<double>(1, 1, 0)));
    NqMATRIX m;
    NqMatrix_From_Chrono(m, cs, nullptr);
    EXPECT_EQ(m[3][0], 0);
    EXPECT_EQ(m[3][3], 1);
    ChCoordsys<double> back;
    NqMatrix_To_Chrono(m, back);
    EXPECT_NEAR((back.pos - cs.pos).Length(), 0, 1e-12);
    EXPECT_LT(qdist(back.rot, cs.rot), 1e-12);
    // With the unit rotation any centre gives the plain translation.
    ChVector<double> centre(5, 5, -7);
    NqMatrix_From_Chrono(m, ChCoordsys<double>(cs.pos, QUNIT), &centre);
    EXPECT_EQ(ChVector<double>(m[0][3], m[1][3], m[2][3]), cs.pos);
    // The axes as columns, the origin as the translation.
    ChMatrix33<double> A(cs.rot);
    MakeNordMatrix4(m, A, cs.pos);
    ChMatrix33<double> B;
    ChVector<double> p;
    NqMatrix_To_Chrono(m, B, &p);
    EXPECT_EQ(p, cs.pos);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) EXPECT_NEAR(B(r, c), A(r, c), 1e-15);
}

class CapturingLog : public ChLog {
  public:
    std::string text;
    // n gives the number of bytes, so the text is appended by length and does not rely on a
    // terminating zero.
    void Output(const char *data, int n) override { text.append(data, (size_t)n); }
};

TEST(ChMath, AnElementOutsideTheMatrixIsReportedNotTouched)
{
    CapturingLog log;
    // log is a local object, so SetLogDefault has to run before the test returns, or the library
    // would be left with a destroyed log. The checks in between are EXPECTs, which do not leave
    // the test early as an ASSERT would.
    SetLog(log);
    ChMatrix<double> m(2, 3);
    m(1, 2) = 4;
    m(2, 0) = 9; // outside: reported, written nowhere
    m(0, -1) = 9;
    EXPECT_EQ(m.GetElement(5, 5), 0);
    EXPECT_EQ(m(1, 2), 4);
    // Going through all six elements shows that neither stray write was redirected to a valid
    // place, as clamping (2, 0) to (1, 0) would do.
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(m(r, c), r == 1 && c == 2 ? 4 : 0);
    EXPECT_NE(log.text.find("(2, 0) is outside the 2 x 3 matrix"), std::string::npos) << log.text;
    SetLogDefault();
    EXPECT_NE(&GetLog(), &log);
}

} // namespace
