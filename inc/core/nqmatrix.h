/*
 * 4 x 4 transformation matrices and the angle conventions built on them.
 *
 *  - NqMATRIX is M[row][column], acting on column vectors p' = M (x, y, z, 1);
 *    the translation is column 3, an affine matrix has the bottom row (0, 0, 0, 1).
 *  - NqMxConcat(d, A, B) stores A.B: B acts first. Every constructor named
 *    NqMxConcat... right-multiplies (M = M.X), so X acts before the old M.
 *  - A positive angle given to NqMxRotate / NqMxRotateUnit turns clockwise
 *    seen from the tip of the axis: about +Z, (1, 0, 0) goes to
 *    (cos a, -sin a, 0). In right-hand terms it is a rotation by -a.
 *  - Heading, pitch and bank here use Y up and z forward:
 *    R = Ry(h).Rx(p).Rz(-b) (the Z-up twins NqC_... are in core/nqcoordsys.h).
 *  - The intuitive form of a matrix is an NqMATRIX used as four rows:
 *    position, scale, orientation (h, p, b) and skew (angle, heading, pitch).
 *
 * A destination must not be one of the operands unless stated; the functions
 * below that allow it say so.
 */
#ifndef NQ_CORE_NQMATRIX_H
#define NQ_CORE_NQMATRIX_H

#include "core/nqvector.h"
#include "core/nqvector4.h"

NQ_EXTERN_C_BEGIN

typedef NqFLOAT NqMATRIX[4][4];

/* ---- basic operations ---- */
void NqMxNull(NqMATRIX M);
void NqMxIdentity(NqMATRIX M);
void NqMxCopy(NqMATRIX d, const NqMATRIX M);
void NqMxTranspose(NqMATRIX d, const NqMATRIX M);
int NqMxEqual(const NqMATRIX A, const NqMATRIX B);
int NqMxAlmostEqual(const NqMATRIX A, const NqMATRIX B); /* every element within 1e-8 */
void NqMxColumnToVector(NqFLOAT *dst, const NqMATRIX M, int col, int n);
void NqMxVectorToColumn(const NqFLOAT *src, NqMATRIX M, int col, int n);
void NqMxRowToVector(NqFLOAT *dst, const NqMATRIX M, int row, int n);
void NqMxVectorToRow(const NqFLOAT *src, NqMATRIX M, int row, int n);
/* d = inverse of M (d may be M); 1 when M is regular, 0 when the singular fallback
   (a large but finite result) was used. */
int NqMxInvert(NqMATRIX d, const NqMATRIX M);
int NqMxFInvert(NqMATRIX M);
void NqMxDelta(NqMATRIX d, const NqMATRIX A, const NqMATRIX B);  /* B.A^-1 */
void NqMxConcat(NqMATRIX d, const NqMATRIX A, const NqMATRIX B); /* A.B */
void NqMxFConcat(NqMATRIX M, const NqMATRIX N);                  /* M = M.N */
void NqMxFConcatLeft(NqMATRIX M, const NqMATRIX N);              /* M = N.M */
NqVECTOR4 *NqMxTransform4(NqVECTOR4 *d, const NqMATRIX M, const NqVECTOR4 *v);
/* Homogeneous point transform; a point with w = 0 goes to the origin. d may be p. */
NqVECTOR *NqMxTransform(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *p);
NqVECTOR *NqMxFTransform(NqVECTOR *p, const NqMATRIX M);
/* Directions: upper-left 3 x 3 only. d may be v. */
NqVECTOR *NqMxTransformL(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *v);
NqVECTOR *NqMxFTransformL(NqVECTOR *v, const NqMATRIX M);
NqVECTOR *NqMxDeform(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *p, NqFLOAT f);
/* Cofactor matrix of the upper-left 3 x 3 (the transform of normals up to scale). */
void NqMxNormal(NqMATRIX N, const NqMATRIX M);

/* ---- constructors ---- */
void NqMxTranslate(NqMATRIX M, NqFLOAT x, NqFLOAT y, NqFLOAT z);
void NqMxConcatTranslate(NqMATRIX M, NqFLOAT x, NqFLOAT y, NqFLOAT z);
void NqMxScale(NqMATRIX M, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz);
void NqMxConcatScale(NqMATRIX M, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz);
void NqMxScaleEx(NqMATRIX M, const NqVECTOR *c, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz);
void NqMxConcatScaleEx(NqMATRIX M, const NqVECTOR *c, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz);
void NqMxRotateUnit(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a);
void NqMxRotate(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a);
void NqMxConcatRotate(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a);
void NqMxSpace(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n);
void NqMxSpaceTranspose(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n);
void NqMxSpaceFromMatrix(const NqMATRIX M, NqVECTOR *o, NqVECTOR *h, NqVECTOR *v, NqVECTOR *n);
void NqMxInvSpace(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n);
void NqMxSpaceWarp(NqMATRIX M, const NqVECTOR *oa, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na,
                   const NqVECTOR *ob, const NqVECTOR *hb, const NqVECTOR *vb, const NqVECTOR *nb);
void NqMxSpaceRotation(NqMATRIX M, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na, const NqVECTOR *hb,
                       const NqVECTOR *vb, const NqVECTOR *nb);
void NqMxOrthoWarp(NqMATRIX M, const NqVECTOR *oa, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na,
                   const NqVECTOR *ob, const NqVECTOR *hb, const NqVECTOR *vb, const NqVECTOR *nb);
void NqMxRotate2VUnit(NqMATRIX M, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback);
void NqMxRotate2V(NqMATRIX M, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback);
void NqMxWarp2VUnit(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback);
void NqMxSkew(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle);
void NqMxConcatSkew(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle);
void NqMxSkew3p(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *p1, const NqVECTOR *p2);
void NqMxOrthogonal(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b);
/* n and f are not used. */
void NqMxConcatOrthogonal(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f);
void NqMxPerspective(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f);
void NqMxConcatPerspective(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f);
/* OpenGL-style orthographic projection to [-1, 1]^3 (t is the top, b the bottom). */
void NqMxOrtho(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f);
/* OpenGL-style perspective frustum. */
void NqMxPersp(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f);
void NqMxPlaneHitByDirection(NqMATRIX M, const NqVECTOR *q, const NqVECTOR *n);
void NqMxPlaneHitBySource(NqMATRIX M, const NqVECTOR *q, const NqVECTOR *n);

/* ---- angle conventions (Y up, z forward) ---- */
void NqHPBToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT b);
void NqHPBFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *b);
void NqMxFromHPB(NqMATRIX M, const NqVECTOR *hpb);
void NqMxToHPB(const NqMATRIX M, NqVECTOR *hpb);
NqVECTOR *NqHPToDir(NqVECTOR *dir, NqFLOAT h, NqFLOAT p);
NqFLOAT NqDirToHP(NqFLOAT *h, const NqVECTOR *dir);
void NqHPTToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT t);
void NqHPTFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *t);
void NqChooseNearestHPB(NqVECTOR *hpb, const NqVECTOR *ref);
void NqChooseNearestHPT(NqVECTOR *hpt, const NqVECTOR *ref);
/* M = Rx(a).Ry(b).Rz(c) with right-handed elementary rotations. */
void NqMxRotateEuler(NqMATRIX M, NqFLOAT a, NqFLOAT b, NqFLOAT c);
/* The same rotations ranked by codes: 3 leftmost, then 2, then 1; other codes leave a
   rotation out. Without a code 3 the rotations are right-multiplied onto M. */
void NqMxRotateEulerGeneral(NqMATRIX M, int kx, int ky, int kz, NqFLOAT a, NqFLOAT b, NqFLOAT c);
void NqEulerFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *z, NqFLOAT *a, NqFLOAT *b, NqFLOAT *c);
void NqEulerFromMx(const NqMATRIX M, NqFLOAT *a, NqFLOAT *b, NqFLOAT *c);

/* ---- the intuitive form ---- */
void NqMxToIntui(NqMATRIX I, const NqMATRIX M, const NqMATRIX prev); /* prev may be NULL */
void NqMxFromIntui(NqMATRIX M, const NqMATRIX I);
void NqMxIntuiSpace(NqMATRIX M);
void NqMxIntuiIdentity(NqMATRIX I);

/* ---- reading, writing, printing ---- */
int NqMxWrite(const NqMATRIX M, NqOBJ *file);
int NqMxRead(NqMATRIX M, NqOBJ *file);
int NqMxPrint(const NqMATRIX M);

NQ_EXTERN_C_END

#endif
