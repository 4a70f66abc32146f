/*
 * Three-dimensional vectors and scalar geometry.
 *
 * Conventions of the whole math library:
 *  - the destination comes first, the operands follow; a name with F after
 *    the leading V works in place on its first argument;
 *  - functions that produce a vector return their destination pointer;
 *  - VSub(d, a, b) stores b - a (the vector from a to b), VSubF(v, a) stores
 *    a - v, and the macro VSUB(a, b, c) stores c - b in a;
 *  - angles are radians; Y is the up axis of the plane-angle functions;
 *  - destination and operands may be the same record in every component-wise
 *    operation and in VCross.
 */
#ifndef NQ_CORE_NQVECTOR_H
#define NQ_CORE_NQVECTOR_H

#include <math.h>

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ---- records ---- */
typedef struct nqvector {
    NqFLOAT r, s, t; /* x, y, z (red, green, blue where a vector is a colour) */
} NqVECTOR;

typedef struct nqaxis {
    NqVECTOR pos; /* a point on the line */
    NqVECTOR dir; /* its direction */
} NqAXIS;

typedef struct nqboundingbox {
    NqFLOAT minx, maxx, miny, maxy, minz, maxz;
} NqBOUNDINGBOX;

/* ---- vector-type flags of NqFindVecType ---- */
#define NqVEC_X 1
#define NqVEC_Y 2
#define NqVEC_Z 4
#define NqVEC_XY 8
#define NqVEC_XZ 16
#define NqVEC_YZ 32
#define NqVEC_C 64

/* ---- tolerances ---- */
#define NqTOLERANCE 0.00000001
#define NqMEDTOLERANCE 0.0001
#define NqLOWTOLERANCE 0.01

/* ---- statement macros on pointers to NqVECTOR (k is a scalar) ---- */
#define SQRT(n) sqrt(n)
#define PMUL(a, b) ((a)->r * (b)->r + (a)->s * (b)->s + (a)->t * (b)->t)
#define PFMUL(a) ((a)->r * (a)->r + (a)->s * (a)->s + (a)->t * (a)->t)
#define VADD(a, b, c)                                                                                                  \
    do {                                                                                                               \
        (a)->r = (b)->r + (c)->r;                                                                                      \
        (a)->s = (b)->s + (c)->s;                                                                                      \
        (a)->t = (b)->t + (c)->t;                                                                                      \
    } while (0)
#define VFADD(a, b)                                                                                                    \
    do {                                                                                                               \
        (a)->r += (b)->r;                                                                                              \
        (a)->s += (b)->s;                                                                                              \
        (a)->t += (b)->t;                                                                                              \
    } while (0)
#define VSUB(a, b, c)                                                                                                  \
    do {                                                                                                               \
        (a)->r = (c)->r - (b)->r;                                                                                      \
        (a)->s = (c)->s - (b)->s;                                                                                      \
        (a)->t = (c)->t - (b)->t;                                                                                      \
    } while (0)
#define VFSUB(a, b)                                                                                                    \
    do {                                                                                                               \
        (a)->r -= (b)->r;                                                                                              \
        (a)->s -= (b)->s;                                                                                              \
        (a)->t -= (b)->t;                                                                                              \
    } while (0)
#define VSUBF(a, b)                                                                                                    \
    do {                                                                                                               \
        (a)->r = (b)->r - (a)->r;                                                                                      \
        (a)->s = (b)->s - (a)->s;                                                                                      \
        (a)->t = (b)->t - (a)->t;                                                                                      \
    } while (0)
#define VMUL(a, k, b)                                                                                                  \
    do {                                                                                                               \
        (a)->r = (b)->r * (k);                                                                                         \
        (a)->s = (b)->s * (k);                                                                                         \
        (a)->t = (b)->t * (k);                                                                                         \
    } while (0)
#define VFMUL(a, k)                                                                                                    \
    do {                                                                                                               \
        (a)->r *= (k);                                                                                                 \
        (a)->s *= (k);                                                                                                 \
        (a)->t *= (k);                                                                                                 \
    } while (0)
#define VDIV(a, k, b)                                                                                                  \
    do {                                                                                                               \
        (a)->r = (b)->r / (k);                                                                                         \
        (a)->s = (b)->s / (k);                                                                                         \
        (a)->t = (b)->t / (k);                                                                                         \
    } while (0)
#define VFDIV(a, k)                                                                                                    \
    do {                                                                                                               \
        (a)->r /= (k);                                                                                                 \
        (a)->s /= (k);                                                                                                 \
        (a)->t /= (k);                                                                                                 \
    } while (0)
#define CMUL(a, b, c)                                                                                                  \
    do {                                                                                                               \
        (a)->r = (b)->r * (c)->r;                                                                                      \
        (a)->s = (b)->s * (c)->s;                                                                                      \
        (a)->t = (b)->t * (c)->t;                                                                                      \
    } while (0)
/* f = length of a; a is divided by f unless f is 0 (a zero vector stays zero). */
#define VNORM(a, f)                                                                                                    \
    do {                                                                                                               \
        (f) = sqrt(PFMUL(a));                                                                                          \
        if ((f) != 0) VFDIV(a, f);                                                                                     \
    } while (0)
/* As VNORM, multiplying by 1/f. */
#define FASTNORM(a, f)                                                                                                 \
    do {                                                                                                               \
        (f) = sqrt(PFMUL(a));                                                                                          \
        if ((f) != 0) {                                                                                                \
            NqFLOAT _nq_inv = 1.0 / (f);                                                                               \
            VFMUL(a, _nq_inv);                                                                                         \
        }                                                                                                              \
    } while (0)

/* ---- constants (never written through the pointers) ---- */
const NqVECTOR *VIdentityX(void); /* (1, 0, 0) */
const NqVECTOR *VIdentityY(void); /* (0, 1, 0) */
const NqVECTOR *VIdentityZ(void); /* (0, 0, 1) */
const NqVECTOR *VIdentityO(void); /* (0, 0, 0) */

/* ---- setting and copying ---- */
NqVECTOR *VSet(NqVECTOR *v, NqFLOAT x, NqFLOAT y, NqFLOAT z);
NqVECTOR *VCopy(NqVECTOR *d, const NqVECTOR *a);
NqVECTOR *VNull(NqVECTOR *v);
NqVECTOR *VSetNeg(NqVECTOR *d, const NqVECTOR *a);
void VSwap(NqVECTOR *a, NqVECTOR *b);
void FSwap(NqFLOAT *a, NqFLOAT *b);
void ISwap(int *a, int *b);

/* ---- arithmetic ---- */
NqVECTOR *VAdd(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b); /* a + b */
NqVECTOR *VSub(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b); /* b - a */
NqVECTOR *VMul(NqVECTOR *d, const NqVECTOR *a, NqFLOAT f);
NqVECTOR *VDiv(NqVECTOR *d, const NqVECTOR *a, NqFLOAT f); /* f is not checked */
NqVECTOR *VFAdd(NqVECTOR *v, const NqVECTOR *a);
NqVECTOR *VFSub(NqVECTOR *v, const NqVECTOR *a);
NqVECTOR *VSubF(NqVECTOR *v, const NqVECTOR *a); /* v = a - v */
NqVECTOR *VFMul(NqVECTOR *v, NqFLOAT f);
NqVECTOR *VFDiv(NqVECTOR *v, NqFLOAT f);
NqVECTOR *VNeg(NqVECTOR *v);
NqVECTOR *CMul(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *CFMul(NqVECTOR *v, const NqVECTOR *a);
/* d = b / a per component; components of a that are exactly 0 are set to 1 in a first. */
NqVECTOR *CDiv(NqVECTOR *d, NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *VMid(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *VInterpolate(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT t);
NqVECTOR *VAverage(NqVECTOR *d, int count, const NqVECTOR *pts);

/* ---- products and lengths ---- */
NqFLOAT PMul(const NqVECTOR *a, const NqVECTOR *b);
NqFLOAT PFMul(const NqVECTOR *v);
NqFLOAT VLen(const NqVECTOR *v);
NqFLOAT VDist(const NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *VCross(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *NormCross(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b);
/* Normalises in place and returns the old length; a vector too short to divide gets r = 1. */
NqFLOAT VNorm(NqVECTOR *v);
/* As VNorm, but a vector too short to normalise is left unchanged. */
NqFLOAT TNorm(NqVECTOR *v);
NqFLOAT AbsCos(const NqVECTOR *a, const NqVECTOR *b);
NqFLOAT VRadius(const NqVECTOR *c, const NqVECTOR *pts, int count);

/* ---- projections, planes and lines ---- */
NqVECTOR *VComp(NqVECTOR *d, const NqVECTOR *n, const NqVECTOR *v);    /* n (v.n), n unit */
NqVECTOR *VOrtUnit(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *n); /* v - n (v.n), n unit */
NqVECTOR *VOrt(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *n);     /* v - n (v.n)/(n.n) */
void VPtoPlane(NqVECTOR *d, const NqVECTOR *p, const NqVECTOR *q, const NqVECTOR *n);
NqVECTOR *VMirr(NqVECTOR *d, const NqVECTOR *p, const NqVECTOR *q, const NqVECTOR *n);
int LinePlaneHit(NqVECTOR *hit, const NqVECTOR *p, const NqVECTOR *dir, const NqVECTOR *q, const NqVECTOR *n);
NqVECTOR *CoDir(NqVECTOR *v, const NqVECTOR *ref);
NqVECTOR *OppDir(NqVECTOR *v, const NqVECTOR *ref);

/* ---- comparisons and classification ---- */
int VEq(const NqVECTOR *a, const NqVECTOR *b);
int VAEq(const NqVECTOR *a, const NqVECTOR *b, NqFLOAT eps);
int VCompare(const NqVECTOR *a, const NqVECTOR *b, NqFLOAT eps); /* 1 when they differ */
int VMaxComp(const NqVECTOR *v);
int VMinComp(const NqVECTOR *v);
int NqFindVecType(const NqVECTOR *v);

/* ---- normals, frames and linear combinations ---- */
NqVECTOR *P3Normal(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, const NqVECTOR *c);
void PlaneNormal(NqVECTOR *d, const NqVECTOR *pts, int count);
NqVECTOR *VGetPerpVect(const NqVECTOR *v, NqVECTOR *perp, NqVECTOR *side);
NqVECTOR *VRot(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *axes);
NqVECTOR *VUnRot(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *axes);
void VLinComp(NqFLOAT *coef, const NqVECTOR *v, const NqVECTOR *axes);
void LinComp(NqFLOAT *ca, NqFLOAT *cb, NqFLOAT *cc, const NqVECTOR *v, const NqVECTOR *A, const NqVECTOR *B,
             const NqVECTOR *D);
void NqOrthSys2(NqVECTOR *oa, NqVECTOR *ob, const NqVECTOR *a, const NqVECTOR *b);
void NqOrthSys3(NqVECTOR *axes);
NqFLOAT MaxTrace(int n, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT r0, NqFLOAT r1, NqFLOAT angle);
NqFLOAT MinTrace(int n, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT r0, NqFLOAT r1, NqFLOAT angle);

/* ---- angles in a plane ---- */
NqFLOAT FindAngle(const NqVECTOR *v, const NqVECTOR *ref, const NqVECTOR *side);
NqFLOAT FindAngleUnit(const NqVECTOR *v, const NqVECTOR *ref, const NqVECTOR *side);
NqFLOAT FindEllipticAngle(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b);
NqVECTOR *AngleToVec(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle);
void NqVEllipse(NqVECTOR *d, int count, const NqVECTOR *center, const NqVECTOR *a, const NqVECTOR *b);
NqFLOAT NqAngleMod(NqFLOAT x);
NqFLOAT NqAngleDiv(NqFLOAT x);
NqFLOAT NqAngleDist(NqFLOAT x, NqFLOAT y);
NqFLOAT NqNearestAngle(NqFLOAT ref, NqFLOAT x);

/* ---- reading, writing, printing ---- */
int NqVectorWrite(const NqVECTOR *v, NqOBJ *file);
int NqVectorRead(NqVECTOR *v, NqOBJ *file);
int NqVector2Write(const NqVECTOR *v, NqOBJ *file);
int NqVector2Read(NqVECTOR *v, NqOBJ *file);
int VPrint(const NqVECTOR *v);

/* Steps value by one unit of the digit at position (1 = sign) of a length-digit field. */
int NqScrollNumber(int value, int length, int position, int direction);

NQ_EXTERN_C_END

#endif
