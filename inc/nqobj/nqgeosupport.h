/*
 * Geometry support routines of the host.
 */
#ifndef NQ_NQOBJ_NQGEOSUPPORT_H
#define NQ_NQOBJ_NQGEOSUPPORT_H

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The angle at o between the directions to a and to b, in radians from 0 to pi; 0 when a or b
   coincides with o, NaN when a coordinate is not a number. */
NqFLOAT NqAngle2V(const NqVECTOR *o, const NqVECTOR *a, const NqVECTOR *b);

NQ_EXTERN_C_END

#endif
