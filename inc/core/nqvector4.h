/*
 * Four-dimensional vectors: homogeneous points, RGBA colours and quaternions
 * (x, y, z the vector part, w the scalar part), with the conventions of the
 * three-dimensional functions: destination first, F variants in place,
 * V4Sub(d, a, b) = b - a. The array functions at the end work on the first
 * three components of four-dimensional points.
 */
#ifndef NQ_CORE_NQVECTOR4_H
#define NQ_CORE_NQVECTOR4_H

#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

typedef struct nqvector4 {
    NqFLOAT x, y, z, w;
} NqVECTOR4;

/* ---- statement macros on pointers to NqVECTOR4 (k is a scalar) ---- */
#define V4ADD(a, b, c)                                                                                                 \
    do {                                                                                                               \
        (a)->x = (b)->x + (c)->x;                                                                                      \
        (a)->y = (b)->y + (c)->y;                                                                                      \
        (a)->z = (b)->z + (c)->z;                                                                                      \
        (a)->w = (b)->w + (c)->w;                                                                                      \
    } while (0)
#define V4FADD(a, b)                                                                                                   \
    do {                                                                                                               \
        (a)->x += (b)->x;                                                                                              \
        (a)->y += (b)->y;                                                                                              \
        (a)->z += (b)->z;                                                                                              \
        (a)->w += (b)->w;                                                                                              \
    } while (0)
#define V4MUL(a, k, b)                                                                                                 \
    do {                                                                                                               \
        (a)->x = (b)->x * (k);                                                                                         \
        (a)->y = (b)->y * (k);                                                                                         \
        (a)->z = (b)->z * (k);                                                                                         \
        (a)->w = (b)->w * (k);                                                                                         \
    } while (0)
#define V4FMUL(a, k)                                                                                                   \
    do {                                                                                                               \
        (a)->x *= (k);                                                                                                 \
        (a)->y *= (k);                                                                                                 \
        (a)->z *= (k);                                                                                                 \
        (a)->w *= (k);                                                                                                 \
    } while (0)

NqVECTOR4 *V4Set(NqVECTOR4 *v, NqFLOAT x, NqFLOAT y, NqFLOAT z, NqFLOAT w);
NqVECTOR4 *V4Add(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b);
NqVECTOR4 *V4Sub(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b); /* b - a */
NqVECTOR4 *V4FAdd(NqVECTOR4 *v, const NqVECTOR4 *a);
NqVECTOR4 *V4FSub(NqVECTOR4 *v, const NqVECTOR4 *a);
NqVECTOR4 *V4Mul(NqVECTOR4 *d, const NqVECTOR4 *a, NqFLOAT f);
NqVECTOR4 *V4FMul(NqVECTOR4 *v, NqFLOAT f);
NqVECTOR4 *V4Div(NqVECTOR4 *d, const NqVECTOR4 *a, NqFLOAT f);
NqVECTOR4 *V4FDiv(NqVECTOR4 *v, NqFLOAT f);
NqVECTOR4 *V4Neg(NqVECTOR4 *v);
NqVECTOR4 *C4Mul(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b);
NqVECTOR4 *C4FMul(NqVECTOR4 *v, const NqVECTOR4 *a);
NqVECTOR4 *C4Div(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b); /* a / b, no zero handling */
NqVECTOR4 *C4FDiv(NqVECTOR4 *v, const NqVECTOR4 *a);
NqFLOAT P4Mul(const NqVECTOR4 *a, const NqVECTOR4 *b);
NqFLOAT V4Len(const NqVECTOR4 *v);
/* Normalises in place, returns the old length; a vector too short to divide gets x = 1. */
NqFLOAT V4Norm(NqVECTOR4 *v);
NqVECTOR4 *V4Comp(NqVECTOR4 *d, const NqVECTOR4 *n, const NqVECTOR4 *v);
NqVECTOR4 *V4OrtUnit(NqVECTOR4 *d, const NqVECTOR4 *v, const NqVECTOR4 *n);
NqVECTOR4 *V4Ort(NqVECTOR4 *d, const NqVECTOR4 *v, const NqVECTOR4 *n);
/* The vector orthogonal to a, b and c: x . V4Cross(a, b, c) = det(x, a, b, c). */
NqVECTOR4 *V4Cross(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b, const NqVECTOR4 *c);
int V4AEq(const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT eps);
int V4Cmp(const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT eps); /* 1 when they differ */
NqVECTOR4 *V4Interpolate(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT t);
NqVECTOR4 *V4ClipTo3D(NqVECTOR4 *d, const NqVECTOR4 *a); /* (a.x, a.y, a.z, 1) */

/* ---- arrays of homogeneous points ---- */
void NqProjectTo3D(NqVECTOR4 *pts, int count); /* x, y, z divided by w */
void NqLiftTo4D(NqVECTOR4 *pts, int count);    /* x, y, z multiplied by w */
void NqLiftTo4DCopy(NqVECTOR4 *dst, const NqVECTOR4 *src, int count);
void NqConvertTo3D(NqVECTOR *dst, const NqVECTOR4 *src, int count);
NqVECTOR *V4Average(NqVECTOR *d, int count, const NqVECTOR4 *pts);
NqFLOAT V4Radius(const NqVECTOR *c, const NqVECTOR4 *pts, int count);
void V4PlaneNormal(NqVECTOR *d, const NqVECTOR4 *pts, int count);

int NqVector4Write(const NqVECTOR4 *v, NqOBJ *file);
int NqVector4Read(NqVECTOR4 *v, NqOBJ *file);

NQ_EXTERN_C_END

#endif
