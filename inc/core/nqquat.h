/*
 * Quaternions and axis-angle rotations. A quaternion is an NqVECTOR4 with
 * x, y, z the vector part and w the scalar part; the functions expect and
 * produce unit quaternions.
 *
 * The rotation sense is that of NqMxRotate: the axis-angle pair (axis, a)
 * is the rotation NqMxRotate(origin, axis, a), a right-handed turn by -a.
 * Heading/pitch/bank and heading/pitch/twist triples are NqVECTOR records
 * (r, s, t) in the Y-up convention of core/nqmatrix.h.
 */
#ifndef NQ_CORE_NQQUAT_H
#define NQ_CORE_NQQUAT_H

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"

NQ_EXTERN_C_BEGIN

/* axis must be of unit length. */
NqVECTOR4 *NqAxAngleToQ(NqVECTOR4 *q, const NqVECTOR *axis, NqFLOAT a);
/* Stores the unit axis (0 for the identity) and returns the angle, in [-2 pi, 0]
   or, with the axis flipped to make its largest component positive, in [2 pi, 4 pi]. */
NqFLOAT NqQToAxAngle(const NqVECTOR4 *q, NqVECTOR *axis);
void NqQToMatrix(const NqVECTOR4 *q, NqMATRIX M);
NqVECTOR4 *NqMatrixToQ(NqVECTOR4 *q, const NqMATRIX M);
NqVECTOR4 *NqHPBToQ(NqVECTOR4 *q, const NqVECTOR *hpb);
NqVECTOR4 *NqHPTToQ(NqVECTOR4 *q, const NqVECTOR *hpt);
/* q is normalised in place when its length is at least 1e-8. */
NqVECTOR *NqQToHPB(NqVECTOR4 *q, NqVECTOR *hpb);
NqVECTOR *NqQToHPT(NqVECTOR4 *q, NqVECTOR *hpt);
NqFLOAT NqHPBToAxAngle(NqVECTOR *axis, const NqVECTOR *hpb);
NqFLOAT NqHPTToAxAngle(NqVECTOR *axis, const NqVECTOR *hpt);
/* axis is normalised in place first. */
NqVECTOR *NqAxAngleToHPB(NqVECTOR *hpb, NqVECTOR *axis, NqFLOAT a);
NqVECTOR *NqAxAngleToHPT(NqVECTOR *hpt, NqVECTOR *axis, NqFLOAT a);
/* Runs the conversions on pseudo-random input from rand(); always 1. */
int NqTestQ(void);

NQ_EXTERN_C_END

#endif
