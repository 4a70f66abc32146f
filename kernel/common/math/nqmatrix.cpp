// 4 x 4 transformation matrices: products, inversion, point and direction
// transforms, the constructors (translation, rotation, scaling, frames, skew,
// projections), the heading/pitch/bank, heading/pitch/twist and Euler angle
// conversions, the intuitive decomposition, and matrix transfers.
//
// Matrices act on column vectors; NqMxConcat(d, A, B) = A.B so B acts first.
// A positive angle of NqMxRotate turns clockwise seen from the axis tip.
#include "core/nqmatrix.h"

#include <float.h>
#include <stdio.h>
#include <string.h>

#include <cmath>

#include "nqmathio.h"

namespace {

// Builds, combines, inverts and takes apart 4 x 4 matrices whose first three columns hold the
// images of the axes and whose fourth holds the translation. Constructors fill a whole matrix, and
// their Concat forms multiply it on the right of an existing one, so the added step acts first, in
// local coordinates. Rotations and warps come from a pair of frames: the inverse of the first
// followed by the second, with a transpose as the inverse when the axes are orthonormal. Angle
// extraction compares a frame with reference axes rebuilt from its forward direction, and the
// intuitive form uses those angles for orientation and skew.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;

// Scratch storage for intermediate results. Passing .m hands the callee a pointer to the rows, so
// it writes straight into the struct.
struct Mat {
    NqMATRIX m;
};

inline NqVECTOR make_vector(double x, double y, double z) { return NqVECTOR{x, y, z}; }
inline double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline double component(const NqVECTOR &v, int i) { return i == 0 ? v.r : (i == 1 ? v.s : v.t); }
inline NqVECTOR lin(const NqVECTOR &a, double ka, const NqVECTOR &b, double kb)
{
    return make_vector(a.r * ka + b.r * kb, a.s * ka + b.s * kb, a.t * ka + b.t * kb);
}

// Reads three rows; the entry in the projective fourth row is dropped.
inline NqVECTOR column_of(const NqMATRIX M, int col) { return make_vector(M[0][col], M[1][col], M[2][col]); }
inline void set_column(NqMATRIX M, int col, const NqVECTOR &v)
{
    M[0][col] = v.r;
    M[1][col] = v.s;
    M[2][col] = v.t;
}

// acos and asin of a value that rounding may have pushed just outside [-1, 1].
inline double safe_acos(double c) { return c > 1 ? 0 : (c < -1 ? kPi : std::acos(c)); }

// The three columns as axes of an affine matrix with no translation.
void from_axes(NqMATRIX M, const NqVECTOR &x, const NqVECTOR &y, const NqVECTOR &z)
{
    // The identity supplies the zero translation and the last row 0 0 0 1, which set_column does
    // not touch.
    NqMxIdentity(M);
    set_column(M, 0, x);
    set_column(M, 1, y);
    set_column(M, 2, z);
}

// M = M.X, through a temporary.
void right_multiply(NqMATRIX M, const NqMATRIX X)
{
    // X lands on the right, so it acts on a point before what M already did.
    Mat t;
    NqMxConcat(t.m, M, X);
    NqMxCopy(M, t.m);
}

// True when VNorm could not divide by the length it returned.
inline bool too_short(double len) { return !(len > DBL_MIN); }

} // namespace

// ---------------------------------------------------------------------------
// Basic operations

void NqMxNull(NqMATRIX M) { memset(M, 0, sizeof(NqMATRIX)); }

void NqMxIdentity(NqMATRIX M)
{
    NqMxNull(M);
    M[0][0] = M[1][1] = M[2][2] = M[3][3] = 1;
}

void NqMxCopy(NqMATRIX d, const NqMATRIX M)
{
    // sizeof names the type because M, as an array parameter, is a pointer, and its own size would
    // be that of the pointer.
    if (d != M) memmove(d, M, sizeof(NqMATRIX));
}

void NqMxTranspose(NqMATRIX d, const NqMATRIX M)
{
    // Collected in a temporary, so d may be M.
    Mat t;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) t.m[i][j] = M[j][i];
    NqMxCopy(d, t.m);
}

int NqMxEqual(const NqMATRIX A, const NqMATRIX B)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (A[i][j] != B[i][j]) return 0;
    return 1;
}

int NqMxAlmostEqual(const NqMATRIX A, const NqMATRIX B)
{
    // The tolerance is absolute: 1e-9 and 2e-9 count as equal, while entries near 1e9 have to
    // match exactly, as neighbouring doubles there are about 1e-7 apart.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (std::fabs(A[i][j] - B[i][j]) > 1e-8) return 0;
    return 1;
}

// n may be at most 4; with 3 the last row is left out, which suits an axis or a translation. The
// three functions after this one follow the same rule.
void NqMxColumnToVector(NqFLOAT *dst, const NqMATRIX M, int col, int n)
{
    for (int i = 0; i < n; i++) dst[i] = M[i][col];
}

void NqMxVectorToColumn(const NqFLOAT *src, NqMATRIX M, int col, int n)
{
    for (int i = 0; i < n; i++) M[i][col] = src[i];
}

void NqMxRowToVector(NqFLOAT *dst, const NqMATRIX M, int row, int n)
{
    for (int j = 0; j < n; j++) dst[j] = M[row][j];
}

void NqMxVectorToRow(const NqFLOAT *src, NqMATRIX M, int row, int n)
{
    for (int j = 0; j < n; j++) M[row][j] = src[j];
}

// Returns 1 for a regular matrix and 0 for a singular one, but writes d in both cases, so a caller
// that needs a true inverse must look at the result.
int NqMxInvert(NqMATRIX d, const NqMATRIX M)
{
    // Row k of the inverse is orthogonal to every column but k: the 4D cross
    // product of the columns k + 1, k + 2 and k + 3 (mod 4), scaled so that it
    // meets column k in 1. The four cross products do the same arithmetic on
    // different columns, so they are computed side by side over k (the compiler
    // turns the loops over k into vector instructions); each is the cofactor
    // expansion of det(x, a, b, c) along its first row, as in V4Cross.
    double a[4][4], b[4][4], c[4][4]; // [component][k]: columns k + 1, k + 2, k + 3
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 4; k++) {
            a[i][k] = M[i][(k + 1) % 4];
            b[i][k] = M[i][(k + 2) % 4];
            c[i][k] = M[i][(k + 3) % 4];
        }
    double w[4][4], det[4]; // w[component][k]: row k of the inverse before scaling
    // The determinants alternate in sign, because moving the first column to the end is an odd
    // permutation. For diag(2, 1, 1, 1) det is 2 at k = 0 and -2 at k = 1; the row carries the
    // same sign, so the division cancels it.
    for (int k = 0; k < 4; k++) {
        // The 2 x 2 minors of b and c.
        const double m01 = b[0][k] * c[1][k] - b[1][k] * c[0][k], m02 = b[0][k] * c[2][k] - b[2][k] * c[0][k];
        const double m03 = b[0][k] * c[3][k] - b[3][k] * c[0][k], m12 = b[1][k] * c[2][k] - b[2][k] * c[1][k];
        const double m13 = b[1][k] * c[3][k] - b[3][k] * c[1][k], m23 = b[2][k] * c[3][k] - b[3][k] * c[2][k];
        w[0][k] = a[1][k] * m23 - a[2][k] * m13 + a[3][k] * m12;
        w[1][k] = -(a[0][k] * m23 - a[2][k] * m03 + a[3][k] * m02);
        w[2][k] = a[0][k] * m13 - a[1][k] * m03 + a[3][k] * m01;
        w[3][k] = -(a[0][k] * m12 - a[1][k] * m02 + a[2][k] * m01);
    }
    for (int k = 0; k < 4; k++) det[k] = M[0][k] * w[0][k] + M[1][k] * w[1][k] + M[2][k] * w[2][k] + M[3][k] * w[3][k];

    int regular = 1;
    for (int k = 0; k < 4; k++) {
        // The limit is absolute, so small scales fall below it: a uniform scale of 1e-14 has
        // determinant 1e-42 and counts as singular.
        if (!(std::fabs(det[k]) < 1e-40)) continue;
        regular = 0;
        NqVECTOR4 row = {w[0][k], w[1][k], w[2][k], w[3][k]};
        if (V4Len(&row) < 1e-40) {
            // The other columns are dependent too: fall back on column k itself.
            NqVECTOR4 col[4];
            for (int j = 0; j < 4; j++) col[j] = NqVECTOR4{M[0][j], M[1][j], M[2][j], M[3][j]};
            // Gives the substitute row the size a cross product of three perpendicular columns of
            // these lengths would have.
            const double others = V4Len(&col[(k + 1) % 4]) * V4Len(&col[(k + 2) % 4]) * V4Len(&col[(k + 3) % 4]);
            row = col[k];
            V4Norm(&row);
            V4FMul(&row, others);
            w[0][k] = row.x, w[1][k] = row.y, w[2][k] = row.z, w[3][k] = row.w;
        }
        // Keeps the division below finite and the sign intact. For the scale (1, 1, 0) row 2 has w
        // = (0, 0, 1, 0) and det 0, so its entry becomes 1 / 1e-40 = 1e40.
        det[k] = det[k] < 0 ? -1e-40 : 1e-40;
    }
    // M is read completely above, so d may be M.
    for (int k = 0; k < 4; k++) {
        const double r = 1.0 / det[k]; // one division a row instead of four
        for (int i = 0; i < 4; i++) d[k][i] = w[i][k] * r;
    }
    return regular;
}

int NqMxFInvert(NqMATRIX M) { return NqMxInvert(M, M); }

// Finds the d with d.A = B, the step that leads from A to B. For translations by 1 and by 3 along
// x it is a translation by 2.
void NqMxDelta(NqMATRIX d, const NqMATRIX A, const NqMATRIX B)
{
    Mat inv;
    NqMxInvert(inv.m, A);
    NqMxConcat(d, B, inv.m);
}

void NqMxConcat(NqMATRIX d, const NqMATRIX A, const NqMATRIX B)
{
    // Through a temporary only when d is an operand, so in-place products work too.
    Mat t;
    // The entries of an operand are needed again after the first result is stored, hence the
    // detour for in-place products.
    NqFLOAT(*out)[4] = (d == A || d == B) ? t.m : d;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            out[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j] + A[i][3] * B[3][j];
    if (out == t.m) NqMxCopy(d, t.m);
}

// N acts before M here and after M in the Left form.
void NqMxFConcat(NqMATRIX M, const NqMATRIX N) { NqMxConcat(M, M, N); }
void NqMxFConcatLeft(NqMATRIX M, const NqMATRIX N) { NqMxConcat(M, N, M); }

// Keeps w as it comes out, without the perspective division that NqMxTransform makes.
NqVECTOR4 *NqMxTransform4(NqVECTOR4 *d, const NqMATRIX M, const NqVECTOR4 *v)
{
    const NqVECTOR4 p = *v;
    double out[4];
    for (int i = 0; i < 4; i++) out[i] = M[i][0] * p.x + M[i][1] * p.y + M[i][2] * p.z + M[i][3] * p.w;
    *d = NqVECTOR4{out[0], out[1], out[2], out[3]};
    return d;
}

NqVECTOR *NqMxTransform(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *p)
{
    const NqVECTOR a = *p;
    const double w = M[3][0] * a.r + M[3][1] * a.s + M[3][2] * a.t + M[3][3];
    // A zero w is a point at infinity with no finite image; the null vector stands for it, so
    // callers cannot tell it from a real hit at the origin.
    if (w == 0) return VNull(d);
    const NqVECTOR q = make_vector(M[0][0] * a.r + M[0][1] * a.s + M[0][2] * a.t + M[0][3],
                                   M[1][0] * a.r + M[1][1] * a.s + M[1][2] * a.t + M[1][3],
                                   M[2][0] * a.r + M[2][1] * a.s + M[2][2] * a.t + M[2][3]);
    // An affine matrix gives w = 1 exactly, and a division by 1 changes nothing.
    *d = w == 1 ? q : make_vector(q.r / w, q.s / w, q.t / w);
    return d;
}

NqVECTOR *NqMxFTransform(NqVECTOR *p, const NqMATRIX M) { return NqMxTransform(p, M, p); }

// For directions: the upper 3 x 3 part alone counts, so neither translation nor projection has an
// effect.
NqVECTOR *NqMxTransformL(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *v)
{
    const NqVECTOR a = *v;
    *d = make_vector(M[0][0] * a.r + M[0][1] * a.s + M[0][2] * a.t, M[1][0] * a.r + M[1][1] * a.s + M[1][2] * a.t,
                     M[2][0] * a.r + M[2][1] * a.s + M[2][2] * a.t);
    return d;
}

NqVECTOR *NqMxFTransformL(NqVECTOR *v, const NqMATRIX M) { return NqMxTransformL(v, M, v); }

// Moves the point by the fraction f of its way to M.p. With a translation by 10 and f = 0.25 it
// moves 2.5; f is not limited to 0 to 1.
NqVECTOR *NqMxDeform(NqVECTOR *d, const NqMATRIX M, const NqVECTOR *p, NqFLOAT f)
{
    const NqVECTOR a = *p;
    NqVECTOR moved;
    NqMxTransform(&moved, M, &a);
    *d = make_vector(a.r + (moved.r - a.r) * f, a.s + (moved.s - a.s) * f, a.t + (moved.t - a.t) * f);
    return d;
}

// Builds the cofactors of the upper 3 x 3 part, which are the inverse transpose times the
// determinant. Normals stay perpendicular to the surface, and a singular M needs no division. The
// scale (2, 1, 1) gives diag(1, 2, 2): the normal (1, 1, 0) becomes (1, 2, 0), still perpendicular
// to the tangent (1, -1, 0) stretched to (2, -1, 0). Results are not unit length, and a mirroring
// M flips them.
void NqMxNormal(NqMATRIX N, const NqMATRIX M)
{
    Mat t;
    NqMxIdentity(t.m);
    t.m[0][0] = M[1][1] * M[2][2] - M[2][1] * M[1][2];
    t.m[0][1] = M[1][2] * M[2][0] - M[2][2] * M[1][0];
    t.m[0][2] = M[1][0] * M[2][1] - M[2][0] * M[1][1];
    t.m[1][0] = M[2][1] * M[0][2] - M[2][2] * M[0][1];
    t.m[1][1] = M[2][2] * M[0][0] - M[0][2] * M[2][0];
    t.m[1][2] = M[2][0] * M[0][1] - M[0][0] * M[2][1];
    t.m[2][0] = M[0][1] * M[1][2] - M[1][1] * M[0][2];
    t.m[2][1] = M[0][2] * M[1][0] - M[0][0] * M[1][2];
    t.m[2][2] = M[0][0] * M[1][1] - M[1][0] * M[0][1];
    NqMxCopy(N, t.m);
}

// ---------------------------------------------------------------------------
// Translation, scaling, rotation

void NqMxTranslate(NqMATRIX M, NqFLOAT x, NqFLOAT y, NqFLOAT z)
{
    NqMxIdentity(M);
    M[0][3] = x;
    M[1][3] = y;
    M[2][3] = z;
}

// The shift is in the coordinates M starts from: after a scale by 2, a translation by 3 moves the
// final point by 6.
void NqMxConcatTranslate(NqMATRIX M, NqFLOAT x, NqFLOAT y, NqFLOAT z)
{
    Mat t;
    NqMxTranslate(t.m, x, y, z);
    right_multiply(M, t.m);
}

void NqMxScale(NqMATRIX M, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz)
{
    NqMxIdentity(M);
    M[0][0] = sx;
    M[1][1] = sy;
    M[2][2] = sz;
}

void NqMxConcatScale(NqMATRIX M, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz)
{
    Mat t;
    NqMxScale(t.m, sx, sy, sz);
    right_multiply(M, t.m);
}

void NqMxScaleEx(NqMATRIX M, const NqVECTOR *c, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz)
{
    // T(c).S.T(-c): the point c stays where it is.
    NqMxScale(M, sx, sy, sz);
    // With c->r = 4 and sx = 2 this entry is -4, so x = 4 goes to 8 - 4 = 4.
    M[0][3] = c->r - sx * c->r;
    M[1][3] = c->s - sy * c->s;
    M[2][3] = c->t - sz * c->t;
}

void NqMxConcatScaleEx(NqMATRIX M, const NqVECTOR *c, NqFLOAT sx, NqFLOAT sy, NqFLOAT sz)
{
    Mat t;
    NqMxScaleEx(t.m, c, sx, sy, sz);
    right_multiply(M, t.m);
}

// axis must be a unit vector. A turn by pi/2 about +z takes (1, 0, 0) to (0, -1, 0).
void NqMxRotateUnit(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a)
{
    // A right-handed turn by a about u = -axis: clockwise about axis.
    const NqVECTOR u = make_vector(-axis->r, -axis->s, -axis->t);
    NqVECTOR perp, side;
    VGetPerpVect(&u, &perp, &side);
    const double ca = std::cos(a), sa = std::sin(a);
    const NqVECTOR hb = lin(perp, ca, side, sa);
    const NqVECTOR vb = lin(perp, -sa, side, ca);
    // Expresses the turn as a change of frame: perp and side go to their turned versions, while u
    // and the point c stay.
    NqMxOrthoWarp(M, c, &perp, &side, &u, c, &hb, &vb, &u);
}

void NqMxRotate(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a)
{
    // A copy is normalised, so the caller's axis keeps its length.
    NqVECTOR unit = *axis;
    VNorm(&unit);
    NqMxRotateUnit(M, c, &unit, a);
}

void NqMxConcatRotate(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *axis, NqFLOAT a)
{
    Mat t;
    NqMxRotate(t.m, c, axis, a);
    right_multiply(M, t.m);
}

// ---------------------------------------------------------------------------
// Frames

void NqMxSpace(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n)
{
    // Takes frame coordinates to absolute ones: (0, 0, 0) goes to o and (1, 0, 0) to o + h.
    from_axes(M, *h, *v, *n);
    set_column(M, 3, *o);
}

// The transpose of the NqMxSpace matrix, with the axes in rows and the origin in the last row.
void NqMxSpaceTranspose(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n)
{
    const NqVECTOR rows[3] = {*h, *v, *n};
    for (int i = 0; i < 3; i++) {
        M[i][0] = rows[i].r;
        M[i][1] = rows[i].s;
        M[i][2] = rows[i].t;
        M[i][3] = 0;
    }
    M[3][0] = o->r;
    M[3][1] = o->s;
    M[3][2] = o->t;
    M[3][3] = 1;
}

void NqMxSpaceFromMatrix(const NqMATRIX M, NqVECTOR *o, NqVECTOR *h, NqVECTOR *v, NqVECTOR *n)
{
    *h = column_of(M, 0);
    *v = column_of(M, 1);
    *n = column_of(M, 2);
    *o = column_of(M, 3);
}

// Uses the general inverse, so the axes may be scaled or skewed, but they must be independent; the
// singular result of NqMxInvert is not passed on.
void NqMxInvSpace(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n)
{
    Mat s;
    NqMxSpace(s.m, o, h, v, n);
    NqMxInvert(M, s.m);
}

// Takes coordinates out of frame a and places them in frame b, so oa goes to ob and ha to hb, also
// for skewed frames. Use NqMxOrthoWarp for orthonormal ones to avoid the inversion.
void NqMxSpaceWarp(NqMATRIX M, const NqVECTOR *oa, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na,
                   const NqVECTOR *ob, const NqVECTOR *hb, const NqVECTOR *vb, const NqVECTOR *nb)
{
    Mat to, from;
    NqMxSpace(to.m, ob, hb, vb, nb);
    NqMxInvSpace(from.m, oa, ha, va, na);
    NqMxConcat(M, to.m, from.m);
}

// Sums the products of target and source axes, which sends ha to hb (ha.ha) = hb. This holds for
// an orthonormal source frame, whose inverse is its transpose; other lengths or angles would leak
// into M.
void NqMxSpaceRotation(NqMATRIX M, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na, const NqVECTOR *hb,
                       const NqVECTOR *vb, const NqVECTOR *nb)
{
    NqMxIdentity(M);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            M[i][j] = component(*hb, i) * component(*ha, j) + component(*vb, i) * component(*va, j) +
                      component(*nb, i) * component(*na, j);
}

void NqMxOrthoWarp(NqMATRIX M, const NqVECTOR *oa, const NqVECTOR *ha, const NqVECTOR *va, const NqVECTOR *na,
                   const NqVECTOR *ob, const NqVECTOR *hb, const NqVECTOR *vb, const NqVECTOR *nb)
{
    const NqVECTOR from = *oa, to = *ob; // may alias the axes
    NqMxSpaceRotation(M, ha, va, na, hb, vb, nb);
    NqVECTOR moved;
    // M still has no translation here, so this is the turned oa; the difference to ob then becomes
    // the fourth column.
    NqMxTransformL(&moved, M, &from);
    set_column(M, 3, make_vector(to.r - moved.r, to.s - moved.s, to.t - moved.t));
}

// Builds the shortest turn from one unit vector to another by moving the frame (from, k x from, k)
// onto (to, k x to, k). From x to y, k is z, so x goes to y and y to -x.
void NqMxRotate2VUnit(NqMATRIX M, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback)
{
    NqVECTOR k;
    VCross(&k, from, to);
    // For unit inputs this length is the sine of the angle between them, so it is tiny both for
    // equal and for opposite directions; the dot product tells them apart.
    const double len = VNorm(&k);
    if (len < 1e-12) {
        if (dot(*from, *to) > 0) {
            NqMxIdentity(M);
            return;
        }
        // Opposite directions: turn about the fallback made perpendicular to both.
        k = *fallback;
        // The fallback must not be parallel to from, or nothing is left of it to turn about.
        VOrtUnit(&k, &k, from);
        VOrtUnit(&k, &k, to);
        VNorm(&k);
    } else if (len < 1e-8) {
        // Nearly parallel inputs leave mostly rounding error in the cross product, so k is made
        // perpendicular to both again to keep the frames orthonormal.
        VOrtUnit(&k, &k, from);
        VOrtUnit(&k, &k, to);
        VNorm(&k);
    }
    NqVECTOR kf, kt;
    VCross(&kf, &k, from);
    VCross(&kt, &k, to);
    NqMxSpaceRotation(M, from, &kf, &k, to, &kt, &k);
}

void NqMxRotate2V(NqMATRIX M, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback)
{
    // from and to are normalised in copies; the fallback is handed on unchanged.
    NqVECTOR f = *from, t = *to;
    VNorm(&f);
    VNorm(&t);
    NqMxRotate2VUnit(M, &f, &t, fallback);
}

void NqMxWarp2VUnit(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback)
{
    // Gives the turn of NqMxRotate2VUnit with c as the fixed point: the translation makes up for
    // where the turn alone would carry it.
    const NqVECTOR center = *c;
    NqMxRotate2VUnit(M, from, to, fallback);
    NqVECTOR moved;
    NqMxTransformL(&moved, M, &center);
    set_column(M, 3, make_vector(center.r - moved.r, center.s - moved.s, center.t - moved.t));
}

// Tilts a towards b while b, the normal of their plane and the point c stay fixed. With a = x, b =
// y and angle pi/4, (1, 0, 0) goes to about (0.707, 0.707, 0) and (0, 1, 0) stays. a and b must
// not be parallel, since their frame is inverted.
void NqMxSkew(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle)
{
    NqVECTOR n;
    NormCross(&n, a, b);
    const NqVECTOR turned = lin(*a, std::cos(angle), *b, std::sin(angle));
    NqMxSpaceWarp(M, c, a, b, &n, c, &turned, b, &n);
}

void NqMxConcatSkew(NqMATRIX M, const NqVECTOR *c, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle)
{
    Mat t;
    NqMxSkew(t.m, c, a, b, angle);
    right_multiply(M, t.m);
}

// Shears the line from o through p1 onto the line from o through p2, moving points along r, the
// direction in their plane perpendicular to the first line.
void NqMxSkew3p(NqMATRIX M, const NqVECTOR *o, const NqVECTOR *p1, const NqVECTOR *p2)
{
    NqVECTOR p, q;
    VSub(&p, o, p1);
    VSub(&q, o, p2);
    const double l0 = VNorm(&p);
    VNorm(&q);
    const double qp = dot(q, p);
    // r must be taken while q is still a unit vector, before the division that gives q a component
    // of 1 along p. For o = 0, p1 = (1, 0, 0) and p2 = (1, 1, 0), r is (0, 1, 0) and q ends as (1,
    // 1, 0).
    NqVECTOR r = lin(q, 1, p, -qp);
    const double l1 = VNorm(&r);
    if (qp != 0) VFDiv(&q, qp);
    NqVECTOR s;
    VCross(&s, &r, &p);
    const double ls = VNorm(&s);
    // Coinciding or collinear points span no plane and give the identity.
    if (l0 == 0 || l1 == 0 || ls == 0) {
        NqMxIdentity(M);
        return;
    }
    NqMxSpaceWarp(M, o, &r, &p, &s, o, &r, &q, &s);
}

// ---------------------------------------------------------------------------
// Projections

void NqMxOrthogonal(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b)
{
    // Maps l to -0.5 and r to 0.5, t to -0.5 and b to 0.5, leaving z alone. For l = 0 and r = 4
    // the factor is 0.25 and the offset -0.5. l and r must differ, and so must t and b.
    NqMxIdentity(M);
    M[0][0] = 1 / (r - l);
    M[0][3] = -0.5 * (r + l) / (r - l);
    M[1][1] = 1 / (b - t);
    M[1][3] = -0.5 * (b + t) / (b - t);
}

void NqMxConcatOrthogonal(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT, NqFLOAT)
{
    Mat o;
    NqMxOrthogonal(o.m, l, r, t, b);
    right_multiply(M, o.m);
}

void NqMxPerspective(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT)
{
    // Divide by z (w = z), then map the view window at distance 1 into [-0.5, 0.5].
    Mat o, p;
    // The window is given at distance n; dividing by n brings it to distance 1. With l = -1, r = 1
    // and n = 2, the point (1, 0, 2) has x / z = 0.5 and lands on the right edge at 0.5.
    NqMxOrthogonal(o.m, l / n, r / n, t / n, b / n);
    NqMxNull(p.m);
    p.m[0][0] = 1;
    p.m[1][1] = 1;
    // Row 2 yields the constant 1, so after the division by w the depth is 1 / z, larger for
    // nearer points.
    p.m[2][3] = 1;
    p.m[3][2] = 1;
    NqMxConcat(M, o.m, p.m);
}

void NqMxConcatPerspective(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f)
{
    Mat p;
    NqMxPerspective(p.m, l, r, t, b, n, f);
    right_multiply(M, p.m);
}

void NqMxOrtho(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f)
{
    // Maps the view box to -1 to 1 on the three axes, looking down negative z: z = -n goes to -1
    // and z = -f to 1.
    NqMxNull(M);
    M[0][0] = 2 / (r - l);
    M[0][3] = -(r + l) / (r - l);
    M[1][1] = 2 / (t - b);
    M[1][3] = -(t + b) / (t - b);
    M[2][2] = -2 / (f - n);
    M[2][3] = -(f + n) / (f - n);
    M[3][3] = 1;
}

void NqMxPersp(NqMATRIX M, NqFLOAT l, NqFLOAT r, NqFLOAT t, NqFLOAT b, NqFLOAT n, NqFLOAT f)
{
    // w becomes -z, so points in front of the eye have a positive w. At z = -n the third row gives
    // -n and w is n, hence depth -1; at z = -f it is 1.
    NqMxNull(M);
    M[0][0] = 2 * n / (r - l);
    M[0][2] = (r + l) / (r - l);
    M[1][1] = 2 * n / (t - b);
    M[1][2] = (t + b) / (t - b);
    M[2][2] = -(f + n) / (f - n);
    M[2][3] = -2 * f * n / (f - n);
    M[3][2] = -1;
}

// Projects a point p along the line from the origin onto the plane through q with normal n: the
// result is p (q.n) / (n.p). With q = (0, 0, 5) and n = (0, 0, 1), the point (1, 0, 1) goes to (5,
// 0, 5). A p parallel to the plane has w = 0.
void NqMxPlaneHitByDirection(NqMATRIX M, const NqVECTOR *q, const NqVECTOR *n)
{
    const double qn = dot(*q, *n);
    NqMxIdentity(M);
    M[0][0] = M[1][1] = M[2][2] = qn;
    M[3][0] = n->r;
    M[3][1] = n->s;
    M[3][2] = n->t;
    M[3][3] = 0;
}

// Keeps x and y and replaces z by the plane's height above the point. With q = (0, 0, 5) and n =
// (0, 0, 1), (1, 2, 3) becomes (1, 2, 2). A plane parallel to the z axis has no such height and
// leaves the identity.
void NqMxPlaneHitBySource(NqMATRIX M, const NqVECTOR *q, const NqVECTOR *n)
{
    NqMxIdentity(M);
    if (n->t == 0) return;
    M[2][0] = -n->r / n->t;
    M[2][1] = -n->s / n->t;
    M[2][2] = -1;
    M[2][3] = dot(*q, *n) / n->t;
}

// ---------------------------------------------------------------------------
// Heading, pitch, bank and twist (Y up, z forward)

void NqHPBToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT b)
{
    // At h = pi/2 the forward axis z is (1, 0, 0) and x is (0, 0, -1). A positive pitch lowers the
    // forward axis.
    const double ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p);
    const double cb = std::cos(b), sb = std::sin(b);
    *x = make_vector(ch * cb - sb * sp * sh, -cp * sb, -cb * sh - sb * sp * ch);
    *y = make_vector(ch * sb + sp * sh * cb, cp * cb, cb * sp * ch - sh * sb);
    *z = make_vector(cp * sh, -sp, cp * ch);
}

void NqHPBFromXYZ(const NqVECTOR *x, const NqVECTOR *, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *b)
{
    // z must be a unit vector; d is then the squared cosine of the pitch.
    const double d = z->r * z->r + z->t * z->t;
    NqVECTOR u, v; // the unbanked x axis and the unbanked y axis negated
    if (d >= 1e-40) {
        const double L = std::sqrt(d), c = z->t / L;
        *h = c > 1 ? 0 : (c < -1 ? kPi : std::acos(c));
        if (z->r < 0) *h = -*h;
        *p = z->s > 1 ? -kHalfPi : (z->s < -1 ? kHalfPi : -std::asin(z->s));
        u = make_vector(c, 0, -z->r / L);
        v = make_vector(z->r * z->s / L, -L, z->s * z->t / L);
    } else { // forward axis vertical
        *h = 0;
        *p = z->s > 0 ? -kHalfPi : kHalfPi;
        u = make_vector(1, 0, 0);
        v = make_vector(0, 0, z->s > 0 ? 1 : -1);
    }
    // The products of x with u and v are the cosine and sine of the bank; acos loses the sign,
    // which v restores.
    const double e = dot(u, *x);
    *b = std::fabs(e) < 1 ? std::acos(e) : (e > 0 ? 0 : kPi);
    if (dot(v, *x) < 0) *b = -*b;
}

void NqMxFromHPB(NqMATRIX M, const NqVECTOR *hpb)
{
    NqVECTOR x, y, z;
    NqHPBToXYZ(&x, &y, &z, hpb->r, hpb->s, hpb->t);
    from_axes(M, x, y, z);
}

// The columns are used as they are, so M must hold no scale. y is not examined, and mirroring goes
// unnoticed.
void NqMxToHPB(const NqMATRIX M, NqVECTOR *hpb)
{
    const NqVECTOR x = column_of(M, 0), y = column_of(M, 1), z = column_of(M, 2);
    NqHPBFromXYZ(&x, &y, &z, &hpb->r, &hpb->s, &hpb->t);
}

// The same direction as the z axis of NqHPBToXYZ; zero angles give (0, 0, 1).
NqVECTOR *NqHPToDir(NqVECTOR *dir, NqFLOAT h, NqFLOAT p)
{
    const double cp = std::cos(p);
    *dir = make_vector(std::sin(h) * cp, -std::sin(p), std::cos(h) * cp);
    return dir;
}

// Returns the pitch and stores the heading. dir must be a unit vector for the pitch, while the
// heading is divided by the horizontal length. Straight down, (0, -1, 0), gives heading 0 and
// pitch pi/2.
NqFLOAT NqDirToHP(NqFLOAT *h, const NqVECTOR *dir)
{
    const double d = dir->r * dir->r + dir->t * dir->t;
    if (d < 1e-40) {
        *h = 0;
        return dir->s > 0 ? -kHalfPi : kHalfPi;
    }
    *h = safe_acos(dir->t / std::sqrt(d));
    if (dir->r < 0) *h = -*h;
    return dir->s > 1 ? -kHalfPi : (dir->s < -1 ? kHalfPi : -std::asin(dir->s));
}

namespace {

// The untwisted side axes for the forward axis of heading h and pitch p.
void untwisted_axes(double h, double p, NqVECTOR *x0, NqVECTOR *y0, NqVECTOR *z)
{
    // When the forward axis is (0, 0, -1) the shortest turn is ambiguous, and up makes it a
    // half-turn about y.
    static const NqVECTOR forward = {0, 0, 1}, up = {0, 1, 0}, ex = {1, 0, 0};
    NqHPToDir(z, h, p);
    Mat R;
    NqMxRotate2V(R.m, &forward, z, &up);
    NqMxTransformL(x0, R.m, &ex);
    NqMxTransformL(y0, R.m, &up);
}

} // namespace

// With heading 0 the shortest turn is a pure pitch, so the twist equals the bank of NqHPBToXYZ
// there.
void NqHPTToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT t)
{
    NqVECTOR x0, y0, fwd;
    untwisted_axes(h, p, &x0, &y0, &fwd);
    const double ct = std::cos(t), st = std::sin(t);
    *x = lin(x0, ct, y0, -st);
    *y = lin(x0, st, y0, ct);
    *z = fwd;
}

void NqHPTFromXYZ(const NqVECTOR *x, const NqVECTOR *, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *t)
{
    *p = NqDirToHP(h, z);
    NqVECTOR x0, y0, fwd;
    // Reference axes come from the extracted angles, so they are the ones NqHPTToXYZ will use to
    // rebuild the frame.
    untwisted_axes(*h, *p, &x0, &y0, &fwd);
    const double c = dot(*x, x0);
    *t = c >= 1 ? 0 : (c <= -1 ? kPi : std::acos(c));
    // x = x0 cos t - y0 sin t, so a positive product with y0 means a negative twist.
    if (dot(*x, y0) > 0) *t = -*t;
}

void NqChooseNearestHPB(NqVECTOR *hpb, const NqVECTOR *ref)
{
    // Describes the same orientation, as the sign changes of the sines and cosines cancel in the
    // axes. In degrees, (170, 80, 180) is also (350, 100, 0), far closer to a reference of (0,
    // 100, 0).
    const NqVECTOR alt = make_vector(hpb->r + kPi, kPi - hpb->s, hpb->t - kPi);
    const double given = NqAngleDist(hpb->r, ref->r) + NqAngleDist(hpb->s, ref->s) + NqAngleDist(hpb->t, ref->t);
    const double other = NqAngleDist(alt.r, ref->r) + NqAngleDist(alt.s, ref->s) + NqAngleDist(alt.t, ref->t);
    if (given > other) *hpb = alt;
    hpb->r = NqNearestAngle(ref->r, hpb->r);
    hpb->s = NqNearestAngle(ref->s, hpb->s);
    hpb->t = NqNearestAngle(ref->t, hpb->t);
}

void NqChooseNearestHPT(NqVECTOR *hpt, const NqVECTOR *ref)
{
    // The other pair gives the same forward direction, and the untwisted axes depend on nothing
    // else, so the twist stays valid and is left out of the comparison.
    const double ah = hpt->r + kPi, ap = kPi - hpt->s;
    const double given = NqAngleDist(hpt->r, ref->r) + NqAngleDist(hpt->s, ref->s);
    const double other = NqAngleDist(ah, ref->r) + NqAngleDist(ap, ref->s);
    if (given > other) {
        hpt->r = ah;
        hpt->s = ap;
    }
    hpt->r = NqNearestAngle(ref->r, hpt->r);
    hpt->s = NqNearestAngle(ref->s, hpt->s);
    hpt->t = NqNearestAngle(ref->t, hpt->t);
}

// ---------------------------------------------------------------------------
// Euler angles

void NqMxRotateEuler(NqMATRIX M, NqFLOAT a, NqFLOAT b, NqFLOAT c)
{
    // The product Rx(a).Ry(b).Rz(c) of right-handed turns, so a point is turned about z first.
    // With c = pi/2 alone, (1, 0, 0) goes to (0, 1, 0), opposite in sense to NqMxRotate.
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    NqMxIdentity(M);
    M[0][0] = cb * cc;
    M[0][1] = -cb * sc;
    M[0][2] = sb;
    M[1][0] = sa * sb * cc + ca * sc;
    M[1][1] = ca * cc - sa * sb * sc;
    M[1][2] = -sa * cb;
    M[2][0] = -ca * sb * cc + sa * sc;
    M[2][1] = sa * cc + ca * sb * sc;
    M[2][2] = ca * cb;
}

// The codes rank the axes: rank 1 acts first and rank 3 last, so kx = 3, ky = 2, kz = 1 repeats
// NqMxRotateEuler. A code of 3 must be present, as that pass initialises M; another missing rank
// is skipped, and of two equal codes the first counts.
void NqMxRotateEulerGeneral(NqMATRIX M, int kx, int ky, int kz, NqFLOAT a, NqFLOAT b, NqFLOAT c)
{
    static const NqVECTOR origin = {0, 0, 0};
    static const NqVECTOR axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int codes[3] = {kx, ky, kz};
    const double angles[3] = {a, b, c};
    for (int rank = 3; rank >= 1; rank--) {
        int which = -1;
        for (int i = 0; i < 3 && which < 0; i++)
            if (codes[i] == rank) which = i;
        if (which < 0) continue;
        Mat R; // right-handed, hence the negated angle
        NqMxRotateUnit(R.m, &origin, &axes[which], -angles[which]);
        if (rank == 3)
            NqMxCopy(M, R.m);
        else
            right_multiply(M, R.m);
    }
}

void NqEulerFromXYZ(const NqVECTOR *x, const NqVECTOR *, const NqVECTOR *z, NqFLOAT *a, NqFLOAT *b, NqFLOAT *c)
{
    static const NqVECTOR ex = {1, 0, 0};
    NqVECTOR q, x0; // the y axis and the x axis after Rx(a).Ry(b)
    VCross(&q, &ex, z);
    const double len = VNorm(&q);
    if (len < 1e-40) {
        // z along +-X: b = +-pi/2 and a folds into c. The x axis of Ry(+-pi/2)
        // is (0, 0, -+1), so its sign follows z.
        *a = 0;
        *b = z->r > 0 ? kHalfPi : -kHalfPi;
        q = make_vector(0, 1, 0);
        x0 = make_vector(0, 0, z->r > 0 ? -1 : 1);
    } else {
        // Restricts a to -pi/2 to pi/2, while b and c may reach pi, so the angles can differ from
        // those that built the matrix. A turn by a = pi comes back as a = 0, b = pi, c = pi, the
        // same orientation.
        if (q.s < 0) VNeg(&q);
        *a = q.t > 1 ? kHalfPi : (q.t < -1 ? -kHalfPi : std::asin(q.t));
        NqVECTOR r;
        NormCross(&r, &ex, &q);
        *b = safe_acos(dot(*z, r));
        if (z->r < 0) *b = -*b;
        NormCross(&x0, &q, z);
    }
    *c = safe_acos(dot(*x, x0));
    // x = x0 cos c + q sin c, so the product with q carries the sign of c.
    if (dot(*x, q) < 0) *c = -*c;
}

void NqEulerFromMx(const NqMATRIX M, NqFLOAT *a, NqFLOAT *b, NqFLOAT *c)
{
    // Keeps the x direction, straightens y against it and rebuilds z, so scale, skew and mirroring
    // do not reach the angles. The third column of M is not read.
    NqVECTOR x = column_of(M, 0), y = column_of(M, 1), z;
    VNorm(&x);
    VOrtUnit(&y, &y, &x);
    VNorm(&y);
    NormCross(&z, &x, &y);
    NqEulerFromXYZ(&x, &y, &z, a, b, c);
}

// ---------------------------------------------------------------------------
// The intuitive form: position, scale, orientation, skew

void NqMxFromIntui(NqMATRIX M, const NqMATRIX I)
{
    static const NqVECTOR origin = {0, 0, 0};
    NqVECTOR x, y, z, d;
    NqHPBToXYZ(&x, &y, &z, I[2][0], I[2][1], I[2][2]);
    NqHPToDir(&d, I[3][1], I[3][2]);
    // Taken from the unskewed, unscaled axes, so it has to precede the turn of y and the scaling
    // below. Zero angles give z itself.
    NqVECTOR s = make_vector(x.r * d.r + y.r * d.s + z.r * d.t, x.s * d.r + y.s * d.s + z.s * d.t,
                             x.t * d.r + y.t * d.s + z.t * d.t);
    Mat R;
    NqMxRotateUnit(R.m, &origin, &z, I[3][0]);
    // A clockwise turn about z moves y towards x, so the product of x and y becomes the sine of
    // I[3][0], which NqMxToIntui reads back with asin.
    NqMxFTransformL(&y, R.m);
    VFMul(&x, I[1][0]);
    VFMul(&y, I[1][1]);
    VFMul(&s, I[1][2]);
    from_axes(M, x, y, s);
    set_column(M, 3, make_vector(I[0][0], I[0][1], I[0][2]));
}

// Inverse of NqMxFromIntui. prev may be null; otherwise it supplies the orientation and skew for
// axes that are scaled to nothing, where M no longer holds them.
void NqMxToIntui(NqMATRIX I, const NqMATRIX M, const NqMATRIX prev)
{
    NqVECTOR fx = {1, 0, 0}, fy = {0, 1, 0}, fz = {0, 0, 1};
    if (prev) NqHPBToXYZ(&fx, &fy, &fz, prev[2][0], prev[2][1], prev[2][2]);

    Mat out;
    NqMxNull(out.m);
    out.m[0][0] = M[0][3];
    out.m[0][1] = M[1][3];
    out.m[0][2] = M[2][3];
    NqVECTOR a0 = column_of(M, 0), a1 = column_of(M, 1), a2 = column_of(M, 2);
    out.m[1][0] = VNorm(&a0);
    out.m[1][1] = VNorm(&a1);
    out.m[1][2] = VNorm(&a2);
    if (too_short(out.m[1][0])) a0 = fx;
    if (too_short(out.m[1][1])) a1 = fy;
    NqVECTOR c;
    // For diag(1, 1, -1) the product is -1: a2 turns to (0, 0, 1) and the z scale to -1, which
    // leaves a right-handed frame for the angles.
    if (dot(*VCross(&c, &a0, &a1), a2) < 0) { // mirrored: a negative z scale
        VNeg(&a2);
        out.m[1][2] = -out.m[1][2];
    }
    if (out.m[1][0] != 0 && out.m[1][1] != 0) {
        const double e = dot(a0, a1);
        out.m[3][0] = e > 1 ? kHalfPi : (e < -1 ? -kHalfPi : std::asin(e));
    } else {
        out.m[3][0] = prev ? prev[3][0] : 0;
    }
    VOrtUnit(&a1, &a1, &a0);
    // When the two axes are parallel nothing remains of a1, so the fallback y axis is tried, and
    // after that a free perpendicular.
    if (too_short(TNorm(&a1))) {
        VOrtUnit(&a1, &fy, &a0);
        if (too_short(TNorm(&a1))) {
            NqVECTOR perp;
            VGetPerpVect(&a0, &perp, &a1);
        }
    }
    NqVECTOR z2;
    VCross(&z2, &a0, &a1);
    if (out.m[1][0] != 0 && out.m[1][2] != 0) {
        // The z axis in coordinates of the straightened frame, whose heading and pitch NqHPToDir
        // turns back into this direction.
        const NqVECTOR sd = make_vector(dot(a2, a0), dot(a2, a1), dot(a2, z2));
        out.m[3][2] = NqDirToHP(&out.m[3][1], &sd);
    } else {
        out.m[3][1] = prev ? prev[3][1] : 0;
        out.m[3][2] = prev ? prev[3][2] : 0;
    }
    NqHPBFromXYZ(&a0, &a1, &z2, &out.m[2][0], &out.m[2][1], &out.m[2][2]);
    NqMxCopy(I, out.m);
}

// Makes the axes orthonormal and right-handed in place, giving x priority, then y, and keeps the
// translation. If y is parallel to x, the z column determines the plane instead; if that fails
// too, a free perpendicular is taken.
void NqMxIntuiSpace(NqMATRIX M)
{
    NqVECTOR x = column_of(M, 0), y = column_of(M, 1), z;
    VNorm(&x);
    VOrtUnit(&y, &y, &x);
    if (too_short(TNorm(&y))) {
        z = column_of(M, 2);
        VOrtUnit(&z, &z, &x);
        if (too_short(TNorm(&z))) {
            VGetPerpVect(&x, &y, &z);
        } else {
            VCross(&y, &z, &x);
        }
    } else {
        VCross(&z, &x, &y);
    }
    set_column(M, 0, x);
    set_column(M, 1, y);
    set_column(M, 2, z);
    M[3][0] = M[3][1] = M[3][2] = 0;
    M[3][3] = 1;
}

void NqMxIntuiIdentity(NqMATRIX I)
{
    NqMxNull(I);
    // Unit scales with zero angles: NqMxFromIntui turns this into the identity matrix, while this
    // record itself is not one.
    I[1][0] = I[1][1] = I[1][2] = 1;
}

// ---------------------------------------------------------------------------
// Reading, writing, printing

int NqMxWrite(const NqMATRIX M, NqOBJ *file)
{
    // Sixteen values go out row by row. A failure returns 0 with the earlier values already
    // written.
    for (int i = 0; i < 4; i++)
        if (!nqmath::write_floats(file, {&M[i][0], &M[i][1], &M[i][2], &M[i][3]})) return 0;
    return 1;
}

int NqMxRead(NqMATRIX M, NqOBJ *file)
{
    // Uses the row order of NqMxWrite; after a failure M holds a mixture of new and old entries.
    for (int i = 0; i < 4; i++)
        if (!nqmath::read_floats(file, {&M[i][0], &M[i][1], &M[i][2], &M[i][3]})) return 0;
    return 1;
}

int NqMxPrint(const NqMATRIX M)
{
    for (int i = 0; i < 4; i++) printf("%.2f %.2f %.2f %.2f \n", M[i][0], M[i][1], M[i][2], M[i][3]);
    return 1;
}
