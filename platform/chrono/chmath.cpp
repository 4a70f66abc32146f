// Constants and quaternion functions of the library's math.
#include "chrono/chmath.h"

namespace chrono {

// The quaternion constants put the scalar part e0 first, so QUNIT (1, 0, 0, 0) is the rotation
// that turns nothing, while QNULL is no rotation at all.
const ChVector<double> VNULL(0, 0, 0);
const ChVector<double> VECT_X(1, 0, 0);
const ChVector<double> VECT_Y(0, 1, 0);
const ChVector<double> VECT_Z(0, 0, 1);
const ChQuaternion<double> QUNIT(1, 0, 0, 0);
const ChQuaternion<double> QNULL(0, 0, 0, 0);
const ChCoordsys<double> CSYSNORM(ChVector<double>(0, 0, 0), ChQuaternion<double>(1, 0, 0, 0));

ChQuaternion<double> Q_from_AngAxis(double angle, const ChVector<double> &axis)
{
    // The axis is copied because Normalize() works in place. An axis it cannot normalise gives
    // QUNIT, whatever the angle.
    ChVector<double> a = axis;
    if (!a.Normalize()) return QUNIT;
    double s = std::sin(angle / 2);
    // Half a turn about Z gives cos(pi/2) = 0 and s = 1, so (0, 0, 0, 1).
    return {std::cos(angle / 2), a.x * s, a.y * s, a.z * s};
}

// With w the absolute angular velocity, q' = 1/2 (0, w) q.
ChQuaternion<double> Qdt_from_AngAxis(const ChQuaternion<double> &q, double angle_dt, const ChVector<double> &axis)
{
    ChVector<double> w = axis.GetNormalized() * angle_dt;
    // The factor order puts w in absolute axes. With q = QUNIT and a rate of 2 about Z the result
    // is (0, 0, 0, 1).
    return Qscale(ChQuaternion<double>(0, w) * q, 0.5);
}

// q'' = 1/2 (0, a) q + 1/2 (0, w) q', and (0, w) = 2 q' q*, so the second term is q' q* q'.
ChQuaternion<double> Qdtdt_from_AngAxis(double angle_dtdt, const ChVector<double> &axis, const ChQuaternion<double> &q,
                                        const ChQuaternion<double> &q_dt)
{
    ChVector<double> acc = axis.GetNormalized() * angle_dtdt;
    return Qscale(ChQuaternion<double>(0, acc) * q, 0.5) + q_dt * q.GetConjugate() * q_dt;
}

ChQuaternion<double> Qsub(const ChQuaternion<double> &a, const ChQuaternion<double> &b)
{
    return {a.e0 - b.e0, a.e1 - b.e1, a.e2 - b.e2, a.e3 - b.e3};
}

ChQuaternion<double> Qscale(const ChQuaternion<double> &q, double s)
{
    return {q.e0 * s, q.e1 * s, q.e2 * s, q.e3 * s};
}

bool Qequal(const ChQuaternion<double> &a, const ChQuaternion<double> &b)
{
    // The comparison is exact, and q and -q differ here though they turn alike.
    return a.e0 == b.e0 && a.e1 == b.e1 && a.e2 == b.e2 && a.e3 == b.e3;
}

ChQuaternion<double> Qnorm(const ChQuaternion<double> &q)
{
    double l = q.Length();
    // Written as !(l > 0) so that a NaN length is caught along with zero.
    if (!(l > 0) || !std::isfinite(l)) return QUNIT;
    return Qscale(q, 1 / l);
}

} // namespace chrono
