// Four-dimensional vectors: arithmetic, the four-dimensional cross product
// behind matrix inversion, conversions between homogeneous and Cartesian
// point arrays, and transfers through files.
#include "core/nqvector4.h"

#include <float.h>

#include <cmath>

#include "nqmathio.h"

namespace {

inline NqVECTOR4 make_vector4(double x, double y, double z, double w) { return NqVECTOR4{x, y, z, w}; }
inline double dot4(const NqVECTOR4 &a, const NqVECTOR4 &b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Drops w without dividing by it, so callers get the stored x, y and z even if w is not 1.
inline NqVECTOR xyz(const NqVECTOR4 &p) { return NqVECTOR{p.x, p.y, p.z}; }

// 3 x 3 determinant of the rows a, b, c restricted to the columns i, j, k.
inline double det3(const double *a, const double *b, const double *c, int i, int j, int k)
{
    // The column indices let one routine produce the four minors that V4Cross needs.
    return a[i] * (b[j] * c[k] - b[k] * c[j]) - a[j] * (b[i] * c[k] - b[k] * c[i]) + a[k] * (b[i] * c[j] - b[j] * c[i]);
}

} // namespace

NqVECTOR4 *V4Set(NqVECTOR4 *v, NqFLOAT x, NqFLOAT y, NqFLOAT z, NqFLOAT w)
{
    *v = make_vector4(x, y, z, w);
    return v;
}

NqVECTOR4 *V4Add(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b)
{
    *d = make_vector4(a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
    return d;
}

// Computes b - a, as VSub does; V4FSub passes v second and so gets v - a.
NqVECTOR4 *V4Sub(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b)
{
    *d = make_vector4(b->x - a->x, b->y - a->y, b->z - a->z, b->w - a->w);
    return d;
}

NqVECTOR4 *V4FAdd(NqVECTOR4 *v, const NqVECTOR4 *a) { return V4Add(v, v, a); }
NqVECTOR4 *V4FSub(NqVECTOR4 *v, const NqVECTOR4 *a) { return V4Sub(v, a, v); }

NqVECTOR4 *V4Mul(NqVECTOR4 *d, const NqVECTOR4 *a, NqFLOAT f)
{
    *d = make_vector4(a->x * f, a->y * f, a->z * f, a->w * f);
    return d;
}

NqVECTOR4 *V4FMul(NqVECTOR4 *v, NqFLOAT f) { return V4Mul(v, v, f); }

NqVECTOR4 *V4Div(NqVECTOR4 *d, const NqVECTOR4 *a, NqFLOAT f)
{
    *d = make_vector4(a->x / f, a->y / f, a->z / f, a->w / f);
    return d;
}

NqVECTOR4 *V4FDiv(NqVECTOR4 *v, NqFLOAT f) { return V4Div(v, v, f); }

NqVECTOR4 *V4Neg(NqVECTOR4 *v)
{
    *v = make_vector4(-v->x, -v->y, -v->z, -v->w);
    return v;
}

NqVECTOR4 *C4Mul(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b)
{
    *d = make_vector4(a->x * b->x, a->y * b->y, a->z * b->z, a->w * b->w);
    return d;
}

NqVECTOR4 *C4FMul(NqVECTOR4 *v, const NqVECTOR4 *a) { return C4Mul(v, v, a); }

// Divides a by b, the reverse of CDiv, and puts nothing in place of a zero divisor.
NqVECTOR4 *C4Div(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b)
{
    *d = make_vector4(a->x / b->x, a->y / b->y, a->z / b->z, a->w / b->w);
    return d;
}

NqVECTOR4 *C4FDiv(NqVECTOR4 *v, const NqVECTOR4 *a) { return C4Div(v, v, a); }

NqFLOAT P4Mul(const NqVECTOR4 *a, const NqVECTOR4 *b) { return dot4(*a, *b); }
NqFLOAT V4Len(const NqVECTOR4 *v) { return std::sqrt(dot4(*v, *v)); }

// Returns the length from before the scaling; a zero vector returns 0 and becomes (1, 0, 0, 0).
NqFLOAT V4Norm(NqVECTOR4 *v)
{
    const double len = V4Len(v);
    if (len > DBL_MIN)
        V4FDiv(v, len);
    else
        v->x = 1;
    return len;
}

NqVECTOR4 *V4Comp(NqVECTOR4 *d, const NqVECTOR4 *n, const NqVECTOR4 *v)
{
    const double k = dot4(*v, *n);
    return V4Mul(d, n, k);
}

// Needs a unit n, since k is not divided by n.n. V4Ort normalises a copy first, which leaves the
// caller's n unchanged.
NqVECTOR4 *V4OrtUnit(NqVECTOR4 *d, const NqVECTOR4 *v, const NqVECTOR4 *n)
{
    const double k = dot4(*v, *n);
    *d = make_vector4(v->x - n->x * k, v->y - n->y * k, v->z - n->z * k, v->w - n->w * k);
    return d;
}

NqVECTOR4 *V4Ort(NqVECTOR4 *d, const NqVECTOR4 *v, const NqVECTOR4 *n)
{
    NqVECTOR4 u = *n;
    V4Norm(&u);
    return V4OrtUnit(d, v, &u);
}

NqVECTOR4 *V4Cross(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b, const NqVECTOR4 *c)
{
    // Copying the operands into arrays lets det3 pick columns by index. The result is
    // perpendicular to a, b and c, because its product with one of them is a determinant with two
    // equal rows. The y, z and w unit vectors, in that order, give (1, 0, 0, 0).
    const double A[4] = {a->x, a->y, a->z, a->w};
    const double B[4] = {b->x, b->y, b->z, b->w};
    const double C[4] = {c->x, c->y, c->z, c->w};
    // Cofactor expansion of det(x, a, b, c) along its first row.
    *d = make_vector4(det3(A, B, C, 1, 2, 3), -det3(A, B, C, 0, 2, 3), det3(A, B, C, 0, 1, 3), -det3(A, B, C, 0, 1, 2));
    return d;
}

// Not the exact opposite of V4Cmp: when the largest difference equals eps, both return 0.
int V4AEq(const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT eps)
{
    return std::fabs(a->x - b->x) < eps && std::fabs(a->y - b->y) < eps && std::fabs(a->z - b->z) < eps &&
           std::fabs(a->w - b->w) < eps;
}

int V4Cmp(const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT eps)
{
    return std::fabs(a->x - b->x) > eps || std::fabs(a->y - b->y) > eps || std::fabs(a->z - b->z) > eps ||
           std::fabs(a->w - b->w) > eps;
}

NqVECTOR4 *V4Interpolate(NqVECTOR4 *d, const NqVECTOR4 *a, const NqVECTOR4 *b, NqFLOAT t)
{
    const double u = 1 - t;
    *d = make_vector4(a->x * u + b->x * t, a->y * u + b->y * t, a->z * u + b->z * t, a->w * u + b->w * t);
    return d;
}

NqVECTOR4 *V4ClipTo3D(NqVECTOR4 *d, const NqVECTOR4 *a)
{
    *d = make_vector4(a->x, a->y, a->z, 1);
    return d;
}

// ---------------------------------------------------------------------------
// Arrays of homogeneous points

void NqProjectTo3D(NqVECTOR4 *pts, int count)
{
    // w must not be zero and is kept as it is, which allows NqLiftTo4D to undo the division: (6,
    // 4, 2, 2) becomes (3, 2, 1, 2) and back. A second projection would divide again.
    for (int i = 0; i < count; i++) {
        NqVECTOR4 &p = pts[i];
        p.x /= p.w;
        p.y /= p.w;
        p.z /= p.w;
    }
}

void NqLiftTo4D(NqVECTOR4 *pts, int count) { NqLiftTo4DCopy(pts, pts, count); }

void NqLiftTo4DCopy(NqVECTOR4 *dst, const NqVECTOR4 *src, int count)
{
    for (int i = 0; i < count; i++) {
        // Each element is read in full before its slot is written, as NqLiftTo4D needs when it
        // passes one array as both. A dst that begins further along inside src would overwrite
        // elements not yet read.
        const NqVECTOR4 p = src[i];
        dst[i] = make_vector4(p.x * p.w, p.y * p.w, p.z * p.w, p.w);
    }
}

void NqConvertTo3D(NqVECTOR *dst, const NqVECTOR4 *src, int count)
{
    // Copies x, y and z undivided, so points still multiplied by w have to go through
    // NqProjectTo3D first.
    for (int i = 0; i < count; i++) dst[i] = xyz(src[i]);
}

NqVECTOR *V4Average(NqVECTOR *d, int count, const NqVECTOR4 *pts)
{
    // The mean ignores w, so all points weigh the same. count must be at least 1, otherwise VDiv
    // computes 0 / 0.
    NqVECTOR sum = {0, 0, 0};
    for (int i = 0; i < count; i++) {
        sum.r += pts[i].x;
        sum.s += pts[i].y;
        sum.t += pts[i].z;
    }
    return VDiv(d, &sum, count);
}

NqFLOAT V4Radius(const NqVECTOR *c, const NqVECTOR4 *pts, int count)
{
    // The first point is always read, even for count below 1.
    NqVECTOR p = xyz(pts[0]);
    double best = VDist(c, &p);
    for (int i = 1; i < count; i++) {
        p = xyz(pts[i]);
        const double d = VDist(c, &p);
        if (d > best) best = d;
    }
    return best;
}

void V4PlaneNormal(NqVECTOR *d, const NqVECTOR4 *pts, int count)
{
    // d keeps the caller's value here, and also when no triangle below has any area.
    if (count <= 2) return;
    const NqVECTOR p0 = xyz(pts[0]);
    double best = 0;
    for (int i = 2; i < count; i++) {
        NqVECTOR a = xyz(pts[i - 1]), b = xyz(pts[i]), c;
        // VSub subtracts its second argument from its third, so this makes a the edge from p0 to
        // the point; reading and writing a in one call is allowed.
        VSub(&a, &p0, &a);
        VSub(&b, &p0, &b);
        VCross(&c, &a, &b);
        // VNorm returns twice the triangle's area while it scales c. The largest area wins, but a
        // length above 0.001 ends the scan at once, so the choice can depend on the order of the
        // points.
        const double len = VNorm(&c);
        if (len > best) {
            best = len;
            *d = c;
        }
        if (len > 0.001) break;
    }
}

int NqVector4Write(const NqVECTOR4 *v, NqOBJ *file) { return nqmath::write_floats(file, {&v->x, &v->y, &v->z, &v->w}); }
// Reads the components in the order NqVector4Write stores them; the two lists must change
// together.
int NqVector4Read(NqVECTOR4 *v, NqOBJ *file) { return nqmath::read_floats(file, {&v->x, &v->y, &v->z, &v->w}); }
