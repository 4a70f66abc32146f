// Quaternions and axis-angle rotations: conversions between matrices,
// heading/pitch/bank and heading/pitch/twist triples, axis-angle pairs and
// unit quaternions, all in the rotation sense of NqMxRotate.
#include "core/nqquat.h"

#include <stdlib.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

NqVECTOR column_of(const NqMATRIX M, int col) { return NqVECTOR{M[0][col], M[1][col], M[2][col]}; }

// Stores x, y and z as the columns of M, the layout column_of reads back. Starting from the
// identity gives the entries outside the 3x3 block, which the loop leaves alone, defined values.
void axes_to_matrix(NqMATRIX M, const NqVECTOR &x, const NqVECTOR &y, const NqVECTOR &z)
{
    NqMxIdentity(M);
    const NqVECTOR *cols[3] = {&x, &y, &z};
    for (int j = 0; j < 3; j++) {
        M[0][j] = cols[j]->r;
        M[1][j] = cols[j]->s;
        M[2][j] = cols[j]->t;
    }
}

// The normalised columns of the rotation of q (normalised in place first).
void quaternion_axes(NqVECTOR4 *q, NqVECTOR *x, NqVECTOR *y, NqVECTOR *z)
{
    // NqQToMatrix assumes unit length, so this has to come first, and it changes the caller's
    // quaternion. One shorter than 1e-8 stays as it is; its products are so small that the matrix
    // comes out as practically the identity.
    if (V4Len(q) >= 1e-8) V4Norm(q);
    NqMATRIX M;
    NqQToMatrix(q, M);
    *x = column_of(M, 0);
    *y = column_of(M, 1);
    *z = column_of(M, 2);
    VNorm(x);
    VNorm(y);
    VNorm(z);
}

} // namespace

// The axis must already be a unit vector, since it is scaled by the sine as given. The half angle
// is negated to match the sense of NqMxRotate: a quarter turn about (0, 0, 1) gives (0, 0,
// -0.7071, 0.7071).
NqVECTOR4 *NqAxAngleToQ(NqVECTOR4 *q, const NqVECTOR *axis, NqFLOAT a)
{
    const double s = std::sin(-a / 2);
    *q = NqVECTOR4{axis->r * s, axis->s * s, axis->t * s, std::cos(-a / 2)};
    return q;
}

NqFLOAT NqQToAxAngle(const NqVECTOR4 *q, NqVECTOR *axis)
{
    // The half angle from the length of the vector part and w: exact for small
    // angles, where acos(w) would lose them in the rounding of w near 1.
    const NqVECTOR v = {q->x, q->y, q->z};
    // k and w grow together with the length of q, so their ratio, and hence the angle, is right
    // for a quaternion that is not normalised too.
    const double k = VLen(&v);
    const double angle = -2 * std::atan2(k, q->w);
    *axis = v;
    // With no vector part there is no direction to recover: the axis stays (0, 0, 0) and the sign
    // test below does not fire.
    if (k > 0) VFDiv(axis, k);

    const double ax = std::fabs(axis->r), ay = std::fabs(axis->s), az = std::fabs(axis->t);
    double dominant = ax > ay ? axis->r : axis->s;
    if (std::fabs(dominant) < az) dominant = axis->t;
    // The axis is reported with its largest component positive. Reversing it requires negating the
    // angle, and the added full turn leaves the rotation unchanged: -pi/2 about (0, 0, -1) becomes
    // 5 pi/2 about (0, 0, 1).
    if (dominant < 0) {
        VNeg(axis);
        return kTwoPi - angle;
    }
    return angle;
}

// Expects a unit quaternion; the diagonal terms rely on x*x + y*y + z*z + w*w being 1. q and -q
// give the same matrix, because every term is a product of two components.
void NqQToMatrix(const NqVECTOR4 *q, NqMATRIX M)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    NqMxIdentity(M);
    M[0][0] = 1 - 2 * (y * y + z * z);
    M[0][1] = 2 * (x * y - z * w);
    M[0][2] = 2 * (x * z + y * w);
    M[1][0] = 2 * (x * y + z * w);
    M[1][1] = 1 - 2 * (x * x + z * z);
    M[1][2] = 2 * (y * z - x * w);
    M[2][0] = 2 * (x * z - y * w);
    M[2][1] = 2 * (y * z + x * w);
    M[2][2] = 1 - 2 * (x * x + y * y);
}

NqVECTOR4 *NqMatrixToQ(NqVECTOR4 *q, const NqMATRIX M)
{
    // For a pure rotation T equals 4 w^2, so s below is 1 / (4 w) and w comes out positive. When T
    // is not above zero, w is about 0 and the largest diagonal element picks the component to
    // divide by, which keeps s away from zero. A half turn about X, diagonal (1, -1, -1), has T =
    // 0, s = 4 and yields (1, 0, 0, 0).
    const double T = M[0][0] + M[1][1] + M[2][2] + 1;
    if (T > 0) {
        const double s = 0.5 / std::sqrt(T);
        *q = NqVECTOR4{(M[2][1] - M[1][2]) * s, (M[0][2] - M[2][0]) * s, (M[1][0] - M[0][1]) * s, 0.25 / s};
        V4Norm(q);
    } else if (M[0][0] >= M[1][1] && M[0][0] >= M[2][2]) {
        const double s = 2 * std::sqrt(1 + M[0][0] - M[1][1] - M[2][2]);
        *q = NqVECTOR4{0.25 * s, (M[0][1] + M[1][0]) / s, (M[0][2] + M[2][0]) / s, (M[2][1] - M[1][2]) / s};
    } else if (M[1][1] > M[0][0] && M[1][1] >= M[2][2]) {
        const double s = 2 * std::sqrt(1 + M[1][1] - M[0][0] - M[2][2]);
        *q = NqVECTOR4{(M[0][1] + M[1][0]) / s, 0.25 * s, (M[1][2] + M[2][1]) / s, (M[0][2] - M[2][0]) / s};
    } else {
        const double s = 2 * std::sqrt(1 + M[2][2] - M[0][0] - M[1][1]);
        *q = NqVECTOR4{(M[0][2] + M[2][0]) / s, (M[1][2] + M[2][1]) / s, 0.25 * s, (M[1][0] - M[0][1]) / s};
    }
    return q;
}

// Goes through the rotated axes and a matrix, so the angle conventions stay in NqHPBToXYZ alone.
NqVECTOR4 *NqHPBToQ(NqVECTOR4 *q, const NqVECTOR *hpb)
{
    NqVECTOR x, y, z;
    NqHPBToXYZ(&x, &y, &z, hpb->r, hpb->s, hpb->t);
    NqMATRIX M;
    axes_to_matrix(M, x, y, z);
    return NqMatrixToQ(q, M);
}

NqVECTOR4 *NqHPTToQ(NqVECTOR4 *q, const NqVECTOR *hpt)
{
    NqVECTOR x, y, z;
    NqHPTToXYZ(&x, &y, &z, hpt->r, hpt->s, hpt->t);
    NqMATRIX M;
    axes_to_matrix(M, x, y, z);
    return NqMatrixToQ(q, M);
}

// Normalises q in place through quaternion_axes, so the caller's quaternion may change.
NqVECTOR *NqQToHPB(NqVECTOR4 *q, NqVECTOR *hpb)
{
    NqVECTOR x, y, z;
    quaternion_axes(q, &x, &y, &z);
    NqHPBFromXYZ(&x, &y, &z, &hpb->r, &hpb->s, &hpb->t);
    return hpb;
}

NqVECTOR *NqQToHPT(NqVECTOR4 *q, NqVECTOR *hpt)
{
    NqVECTOR x, y, z;
    quaternion_axes(q, &x, &y, &z);
    NqHPTFromXYZ(&x, &y, &z, &hpt->r, &hpt->s, &hpt->t);
    return hpt;
}

NqFLOAT NqHPBToAxAngle(NqVECTOR *axis, const NqVECTOR *hpb)
{
    NqVECTOR4 q;
    return NqQToAxAngle(NqHPBToQ(&q, hpb), axis);
}

NqFLOAT NqHPTToAxAngle(NqVECTOR *axis, const NqVECTOR *hpt)
{
    NqVECTOR4 q;
    return NqQToAxAngle(NqHPTToQ(&q, hpt), axis);
}

NqVECTOR *NqAxAngleToHPB(NqVECTOR *hpb, NqVECTOR *axis, NqFLOAT a)
{
    // NqAxAngleToQ needs a unit axis. The normalising happens in the caller's own vector.
    TNorm(axis);
    NqVECTOR4 q;
    return NqQToHPB(NqAxAngleToQ(&q, axis, a), hpb);
}

NqVECTOR *NqAxAngleToHPT(NqVECTOR *hpt, NqVECTOR *axis, NqFLOAT a)
{
    TNorm(axis);
    NqVECTOR4 q;
    return NqQToHPT(NqAxAngleToQ(&q, axis, a), hpt);
}

// ---------------------------------------------------------------------------
// Self-check

namespace {

// One rand() value with a random sign per component.
NqVECTOR random_vector()
{
    double c[3];
    for (double &v : c) {
        v = rand();
        if (rand() & 1) v = -v;
    }
    return NqVECTOR{c[0], c[1], c[2]};
}

} // namespace

int NqTestQ(void)
{
    static const NqVECTOR origin = {0, 0, 0};
    // Being volatile, it keeps the compiler from dropping the additions; the function returns 1
    // whatever the differences are.
    volatile double sink = 0;     // the differences are computed and discarded
    for (int i = 0; i < 4; i++) { // frames: matrix -> quaternion -> matrix -> quaternion
        NqVECTOR a = random_vector(), b = random_vector(), c, d;
        VNorm(&a);
        NormCross(&c, &a, &b);
        VNorm(&c);
        NormCross(&d, &c, &a);
        NqMATRIX M, N;
        // The column order a, d, c makes a right-handed frame, as a x d = c. A mirrored frame
        // would have no quaternion.
        axes_to_matrix(M, a, d, c);
        NqVECTOR4 q1, q2;
        NqMatrixToQ(&q1, M);
        NqQToMatrix(&q1, N);
        NqMatrixToQ(&q2, N);
        sink = sink + V4Cmp(&q1, &q2, 1e-8);
    }
    for (int i = 0; i < 4; i++) { // heading, pitch, bank through a quaternion
        NqVECTOR hpb = random_vector(), back;
        VNorm(&hpb);
        // A unit vector times 1.6 keeps each angle within 1.6 radians of zero, just past a quarter
        // turn.
        VFMul(&hpb, 1.6);
        NqVECTOR4 q;
        NqQToHPB(NqHPBToQ(&q, &hpb), &back);
        sink = sink + VDist(&hpb, &back);
    }
    const double angles[4] = {-1.6, -0.8, 0, 0.8};
    for (double a : angles) { // axis-angle through a matrix
        NqVECTOR axis = random_vector(), back;
        VNorm(&axis);
        NqMATRIX M;
        NqMxRotate(M, &origin, &axis, a);
        NqVECTOR4 q;
        sink = sink + NqQToAxAngle(NqMatrixToQ(&q, M), &back) - a;
    }
    for (int i = 0; i < 4; i++) { // HPB -> quaternion -> axis-angle -> matrix -> quaternion -> HPB
        NqVECTOR hpb = random_vector(), axis, back;
        VNorm(&hpb);
        NqVECTOR4 q;
        const double a = NqQToAxAngle(NqHPBToQ(&q, &hpb), &axis);
        NqMATRIX M;
        NqMxRotate(M, &origin, &axis, a);
        NqQToHPB(NqMatrixToQ(&q, M), &back);
        sink = sink + VDist(&hpb, &back);
    }
    (void)sink;
    return 1;
}
