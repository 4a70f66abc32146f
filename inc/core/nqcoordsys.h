/*
 * Coordinate systems (frames): an origin and three axis vectors. The axes
 * need not be of unit length nor perpendicular: their lengths carry the size
 * of the frame, their angles a skew; a frame whose norm points against
 * hor x vert is mirrored.
 *
 * The angle functions here use Z up and x forward (the Z-up twins, prefix
 * NqC_, of the Y-up functions of core/nqmatrix.h): R = Rz(h).Ry(-p).Rx(b).
 * Fast angles encode an angle a in [-pi, pi] as 1 - cos a (a >= 0) or
 * cos a - 1 (a < 0); the pitch's fast value is sin p.
 */
#ifndef NQ_CORE_NQCOORDSYS_H
#define NQ_CORE_NQCOORDSYS_H

#include "core/nqmatrix.h"
#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

typedef struct nqcoordsys {
    NqVECTOR origin;
    NqVECTOR hor;  /* x axis */
    NqVECTOR vert; /* y axis */
    NqVECTOR norm; /* z axis */
} NqCOORDSYS;

/* The absolute frame: origin (0, 0, 0), axes (1, 0, 0), (0, 1, 0), (0, 0, 1). */
extern NQ_EXPORT const NqCOORDSYS _nqcs_abs;

void NqCsSet(NqCOORDSYS *cs, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n);
const NqCOORDSYS *NqCSIdentity(NqCOORDSYS *cs);
int NqCsEq(const NqCOORDSYS *a, const NqCOORDSYS *b);
void NqCsNormalize(NqCOORDSYS *cs);
/* 1, or -1 when norm was negated to keep its old side. */
int NqCsNormalizeKeepSpin(NqCOORDSYS *cs);
void NqCsRemoveScale(NqCOORDSYS *cs);
void NqCsRemoveSkew(NqCOORDSYS *cs);
void NqCsRemoveRotation(NqCOORDSYS *cs);
void NqCsRotate(NqCOORDSYS *cs, NqFLOAT a, NqFLOAT b, NqFLOAT c);
void NqCsFRotate2V(NqCOORDSYS *cs, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback);

/* ---- mapping points and frames ---- */
NqVECTOR *NqCsMapV(NqVECTOR *d, const NqVECTOR *p, const NqCOORDSYS *cs);
NqVECTOR *NqCsMapVExt(NqVECTOR *d, const NqVECTOR *p, const NqCOORDSYS *cs);
NqVECTOR *NqCsUnmapV(NqVECTOR *d, const NqVECTOR *l, const NqCOORDSYS *cs);
void NqCsMapCs(NqCOORDSYS *d, const NqCOORDSYS *a, const NqCOORDSYS *cs);
void NqCsUnmapCs(NqCOORDSYS *d, const NqCOORDSYS *l, const NqCOORDSYS *cs);
/* The dual frame: NqCsMapV through it gives coefficients in skewed axes. */
void NqCsPrepareLinComp(NqCOORDSYS *d, const NqCOORDSYS *cs);

/* ---- polar coordinates ---- */
NqFLOAT NqCsVToPolar(NqFLOAT *az, NqFLOAT *el, NqFLOAT *len, NqVECTOR *v, const NqCOORDSYS *cs);
NqVECTOR *NqCsVFromPolar(NqVECTOR *v, const NqCOORDSYS *cs, NqFLOAT az, NqFLOAT el, NqFLOAT r);
NqFLOAT NqCsPToPolar(NqFLOAT *az, NqFLOAT *el, NqFLOAT *len, const NqVECTOR *p, const NqCOORDSYS *cs);
NqVECTOR *NqCsPFromPolar(NqVECTOR *p, const NqCOORDSYS *cs, NqFLOAT az, NqFLOAT el, NqFLOAT r);

/* ---- boxes ---- */
void NqCsBoundingBox(const NqCOORDSYS *cs, const NqVECTOR *pts, int count, NqVECTOR *min, NqVECTOR *max);
/* One step of enlarging cs to contain the parallelepiped box; 1 when cs changed. */
int NqCsFit(NqCOORDSYS *cs, const NqCOORDSYS *box);

/* ---- reading, writing, printing ---- */
int NqCsWrite(const NqCOORDSYS *cs, NqOBJ *file);
int NqCsRead(NqCOORDSYS *cs, NqOBJ *file);
void NqCsPrint(const NqCOORDSYS *cs);

/* ---- Z-up angles ---- */
void NqC_HPBToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT b);
void NqC_HPBFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *b);
void NqC_HPTToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT t);
void NqC_HPTFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *t);
void NqCsHPBToFastAngle(NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb, NqFLOAT h, NqFLOAT p, NqFLOAT b);
void NqCsHPBFromFastAngle(NqFLOAT *h, NqFLOAT *p, NqFLOAT *b, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb);
void NqC_FastToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb);
void NqC_FastFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb);

/* ---- orientation of cs measured in the frame base ---- */
void NqCsGetAngles(NqFLOAT *h, NqFLOAT *p, NqFLOAT *b, const NqCOORDSYS *base, const NqCOORDSYS *cs);
void NqCsGetAnglesT(NqFLOAT *h, NqFLOAT *p, NqFLOAT *t, const NqCOORDSYS *base, const NqCOORDSYS *cs);
void NqCsGetFastAngles(NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb, const NqCOORDSYS *base, const NqCOORDSYS *cs);
/* Set the axes of out (not its origin) to an orientation relative to base. */
void NqCsSetAngles(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT h, NqFLOAT p, NqFLOAT b);
void NqCsSetAnglesT(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT h, NqFLOAT p, NqFLOAT t);
void NqCsSetFastAngles(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb);

NQ_EXTERN_C_END

#endif
