// The host's geometry support: the angle between two directions seen from a point.
#include "nqobj/nqgeosupport.h"

#include <math.h>

NqFLOAT NqAngle2V(const NqVECTOR *o, const NqVECTOR *a, const NqVECTOR *b)
{
    if (!o || !a || !b) return 0;
    NqVECTOR u, v, c;
    VSub(&u, o, a); // a - o
    VSub(&v, o, b);
    VCross(&c, &u, &v);
    const NqFLOAT sine = VLen(&c), cosine = PMul(&u, &v);
    if (isnan(sine) || isnan(cosine)) return NAN;
    if (sine == 0 && cosine == 0) return 0;
    return atan2(sine, cosine); // steadier than acos near 0 and pi
}
