// The small vector arithmetic of the entity classes, and the vectors they read from host
// objects and write into records.
#pragma once

#include <math.h>
#include <stdio.h>

#include "core/nqvector.h"
#include "nqigesentity.h"

namespace nqiges {

inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, double k) { return {a.r * k, a.s * k, a.t * k}; }
inline double len(const NqVECTOR &a) { return sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }
inline double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR d;
    VCross(&d, &a, &b);
    return d;
}
// The unit vector along a; a vector of no length stays as it is.
inline NqVECTOR unit(const NqVECTOR &a)
{
    const double l = len(a);
    return l > 0 ? mul(a, 1.0 / l) : a;
}

// Three coordinates and their delimiters (the record delimiter after the last value); a value
// no number stands for is written as 0.
inline void add_vector(CMyString &record, const NqVECTOR &v, bool last = false, char pd = CEntity::C_ParamDelimiter,
                       char rd = CEntity::C_RecordDelimiter)
{
    char text[1200];
    const double x = isfinite(v.r) ? v.r : 0.0, y = isfinite(v.s) ? v.s : 0.0, z = isfinite(v.t) ? v.t : 0.0;
    snprintf(text, sizeof text, "%f%c%f%c%f%c", x, pd, y, pd, z, last ? rd : pd);
    record.Append(text);
}

inline NqVECTOR get_vector(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// The angle of (x, y) counter-clockwise from the x axis, in [0, 2 pi).
inline double find_angle(double x, double y)
{
    double a = atan2(y, x);
    if (a < 0) a += 2 * M_PI;
    if (a >= 2 * M_PI) a = 0;
    return a;
}

} // namespace nqiges
