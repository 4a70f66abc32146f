// Three-dimensional vectors and scalar geometry: arithmetic, products,
// projections, plane and line hits, plane angles, orthogonalisation of axis
// sets, the linear-combination solver and vector transfers through files.
//
// Every component-wise function reads its operands before it writes the
// destination, so destination and operands may be the same record.
#include "core/nqvector.h"

#include <float.h>
#include <stdio.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "nqmathio.h"

namespace {

// The VIdentity functions hand out the addresses of these four records, which live as long as the
// program, so callers have nothing to free.
const NqVECTOR nqv_hor = {1, 0, 0};
const NqVECTOR nqv_vert = {0, 1, 0};
const NqVECTOR nqv_norm = {0, 0, 1};
const NqVECTOR nqv_null = {0, 0, 0};

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Normalisation divides only by lengths above the smallest normal double.
constexpr double kMinLength = DBL_MIN;

// Builds a whole record before the caller assigns it; this is what lets a destination alias an
// operand in the functions below.
inline NqVECTOR make_vector(double x, double y, double z) { return NqVECTOR{x, y, z}; }
inline double dot3(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
// Gives a - b, the opposite argument order to the public VSub.
inline NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return make_vector(a.r - b.r, a.s - b.s, a.t - b.t); }
inline NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return make_vector(a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r);
}

} // namespace

// ---------------------------------------------------------------------------
// Constants, setting and copying

const NqVECTOR *VIdentityX(void) { return &nqv_hor; }
const NqVECTOR *VIdentityY(void) { return &nqv_vert; }
const NqVECTOR *VIdentityZ(void) { return &nqv_norm; }
const NqVECTOR *VIdentityO(void) { return &nqv_null; }

NqVECTOR *VSet(NqVECTOR *v, NqFLOAT x, NqFLOAT y, NqFLOAT z)
{
    *v = make_vector(x, y, z);
    return v;
}

NqVECTOR *VCopy(NqVECTOR *d, const NqVECTOR *a)
{
    *d = *a;
    return d;
}

NqVECTOR *VNull(NqVECTOR *v)
{
    *v = nqv_null;
    return v;
}

NqVECTOR *VSetNeg(NqVECTOR *d, const NqVECTOR *a)
{
    *d = make_vector(-a->r, -a->s, -a->t);
    return d;
}

void VSwap(NqVECTOR *a, NqVECTOR *b) { std::swap(*a, *b); }
void FSwap(NqFLOAT *a, NqFLOAT *b) { std::swap(*a, *b); }
void ISwap(int *a, int *b) { std::swap(*a, *b); }

// ---------------------------------------------------------------------------
// Arithmetic

NqVECTOR *VAdd(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    *d = make_vector(a->r + b->r, a->s + b->s, a->t + b->t);
    return d;
}

// Computes b - a, the vector from a to b: a = (1, 0, 0) and b = (4, 0, 0) give (3, 0, 0).
NqVECTOR *VSub(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    *d = minus(*b, *a);
    return d;
}

NqVECTOR *VMul(NqVECTOR *d, const NqVECTOR *a, NqFLOAT f)
{
    *d = make_vector(a->r * f, a->s * f, a->t * f);
    return d;
}

// There is no guard on f: a zero f gives infinities, or NaN for zero components. VNorm, TNorm and
// NormCross test the length before they divide.
NqVECTOR *VDiv(NqVECTOR *d, const NqVECTOR *a, NqFLOAT f)
{
    *d = make_vector(a->r / f, a->s / f, a->t / f);
    return d;
}

NqVECTOR *VFAdd(NqVECTOR *v, const NqVECTOR *a) { return VAdd(v, v, a); }
// Passing v as the second operand of VSub makes this v - a, while VSubF passes it first and leaves
// a - v in v. With 5 in v and 2 in a, the results are 3 and -3.
NqVECTOR *VFSub(NqVECTOR *v, const NqVECTOR *a) { return VSub(v, a, v); }
NqVECTOR *VSubF(NqVECTOR *v, const NqVECTOR *a) { return VSub(v, v, a); }
NqVECTOR *VFMul(NqVECTOR *v, NqFLOAT f) { return VMul(v, v, f); }
NqVECTOR *VFDiv(NqVECTOR *v, NqFLOAT f) { return VDiv(v, v, f); }
NqVECTOR *VNeg(NqVECTOR *v) { return VSetNeg(v, v); }

NqVECTOR *CMul(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    *d = make_vector(a->r * b->r, a->s * b->s, a->t * b->t);
    return d;
}

NqVECTOR *CFMul(NqVECTOR *v, const NqVECTOR *a) { return CMul(v, v, a); }

// Divides b by a, so a is the divisor. It is not const because zero divisors are replaced in the
// caller's own record.
NqVECTOR *CDiv(NqVECTOR *d, NqVECTOR *a, const NqVECTOR *b)
{
    // A zero divisor becomes 1, which passes b's component through: a = (2, 0, 4) and b = (6, 5,
    // 8) give (3, 5, 2) and leave a as (2, 1, 4).
    if (a->r == 0) a->r = 1;
    if (a->s == 0) a->s = 1;
    if (a->t == 0) a->t = 1;
    *d = make_vector(b->r / a->r, b->s / a->s, b->t / a->t);
    return d;
}

NqVECTOR *VMid(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    *d = make_vector((a->r + b->r) * 0.5, (a->s + b->s) * 0.5, (a->t + b->t) * 0.5);
    return d;
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside 0..1 extrapolate along the
// same line. Components 2 and 10 with t = 0.25 give 1.5 + 2.5 = 4.
NqVECTOR *VInterpolate(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT t)
{
    const double u = 1 - t;
    *d = make_vector(a->r * u + b->r * t, a->s * u + b->s * t, a->t * u + b->t * t);
    return d;
}

// count must be at least 1: with 0 the loop is skipped and VDiv computes 0 / 0, which leaves NaN
// in d.
NqVECTOR *VAverage(NqVECTOR *d, int count, const NqVECTOR *pts)
{
    // Summing into a local keeps the points intact while they are read, so d may be one of them.
    NqVECTOR sum = nqv_null;
    for (int i = 0; i < count; i++) VFAdd(&sum, &pts[i]);
    return VDiv(d, &sum, count);
}

// ---------------------------------------------------------------------------
// Products and lengths

NqFLOAT PMul(const NqVECTOR *a, const NqVECTOR *b) { return dot3(*a, *b); }
NqFLOAT PFMul(const NqVECTOR *v) { return dot3(*v, *v); }
NqFLOAT VLen(const NqVECTOR *v) { return std::sqrt(dot3(*v, *v)); }

NqFLOAT VDist(const NqVECTOR *a, const NqVECTOR *b)
{
    const NqVECTOR d = minus(*b, *a);
    return VLen(&d);
}

NqVECTOR *VCross(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    *d = cross(*a, *b);
    return d;
}

// Parallel or zero operands give length 0, and the zero vector is then stored undivided, where
// VNorm would have produced (1, 0, 0).
NqVECTOR *NormCross(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b)
{
    NqVECTOR c = cross(*a, *b);
    const double len = VLen(&c);
    if (len != 0) VFDiv(&c, len);
    *d = c;
    return d;
}

// Returns the length from before the scaling. PlaneNormal uses it to judge how reliable a
// direction is, and a return of 0 reveals that the unit vector is a substitute.
NqFLOAT VNorm(NqVECTOR *v)
{
    const double len = VLen(v);
    if (len > kMinLength)
        VFDiv(v, len);
    else
        v->r = 1; // a zero vector becomes (1, 0, 0)
    return len;
}

// Differs from VNorm in leaving a vector that is too short to divide by as it was, so callers must
// test the returned length, as FindAngle does.
NqFLOAT TNorm(NqVECTOR *v)
{
    const double len = VLen(v);
    if (len > kMinLength) VFDiv(v, len);
    return len;
}

// The absolute value makes opposite directions count as parallel: 0 means perpendicular and 1
// parallel, up to rounding. A zero-length operand also yields 0.
NqFLOAT AbsCos(const NqVECTOR *a, const NqVECTOR *b)
{
    const double lens = VLen(a) * VLen(b);
    if (lens == 0) return 0;
    return std::fabs(dot3(*a, *b)) / lens;
}

NqFLOAT VRadius(const NqVECTOR *c, const NqVECTOR *pts, int count)
{
    // The first point is always read, even for count below 1.
    NqVECTOR d = minus(pts[0], *c);
    // Squared distances have the same maximum as distances, so a single square root at the end is
    // enough.
    double best = dot3(d, d);
    for (int i = 1; i < count; i++) {
        d = minus(pts[i], *c);
        const double q = dot3(d, d);
        if (q > best) best = q;
    }
    return std::sqrt(best);
}

// ---------------------------------------------------------------------------
// Projections, planes and lines

NqVECTOR *VComp(NqVECTOR *d, const NqVECTOR *n, const NqVECTOR *v)
{
    // There is no division by n.n, so n must have unit length: n = (2, 0, 0) and v = (1, 0, 0)
    // would give (4, 0, 0) instead of (1, 0, 0).
    const double k = dot3(*v, *n);
    return VMul(d, n, k);
}

// Removes from v its part along n, again for a unit n. VOrt accepts other lengths because it
// divides by n.n.
NqVECTOR *VOrtUnit(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *n)
{
    const double k = dot3(*v, *n);
    *d = make_vector(v->r - n->r * k, v->s - n->s * k, v->t - n->t * k);
    return d;
}

NqVECTOR *VOrt(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *n)
{
    const double nn = dot3(*n, *n);
    // The limit applies to the squared length, so an n shorter than 1e-6 counts as having no
    // direction and v passes through unchanged.
    if (nn < 1e-12) return VCopy(d, v);
    const double k = dot3(*v, *n) / nn;
    *d = make_vector(v->r - n->r * k, v->s - n->s * k, v->t - n->t * k);
    return d;
}

// With a unit n, k is the signed distance of p from the plane through q, and stepping back by k
// along n lands on the plane.
void VPtoPlane(NqVECTOR *d, const NqVECTOR *p, const NqVECTOR *q, const NqVECTOR *n)
{
    const double k = dot3(minus(*p, *q), *n);
    *d = make_vector(p->r - n->r * k, p->s - n->s * k, p->t - n->t * k);
}

NqVECTOR *VMirr(NqVECTOR *d, const NqVECTOR *p, const NqVECTOR *q, const NqVECTOR *n)
{
    // Twice the signed distance carries p to the mirrored position: for n = (0, 0, 1), q at the
    // origin and p = (1, 2, 3), k is 6 and the image is (1, 2, -3). n must have unit length.
    const double k = 2 * dot3(minus(*p, *q), *n);
    *d = make_vector(p->r - n->r * k, p->s - n->s * k, p->t - n->t * k);
    return d;
}

// Solves (p + s * dir - q) . n = 0 for s. Neither dir nor n needs unit length, since their scale
// cancels in the hit point. s may be negative, so this is an unbounded line and not a ray.
int LinePlaneHit(NqVECTOR *hit, const NqVECTOR *p, const NqVECTOR *dir, const NqVECTOR *q, const NqVECTOR *n)
{
    const double d = dot3(*dir, *n);
    // The negated comparison also sends a NaN product to the early exit.
    if (!(std::fabs(d) > 2 * DBL_MIN)) return 0; // parallel: hit untouched
    const double s = dot3(minus(*q, *p), *n) / d;
    *hit = make_vector(p->r + dir->r * s, p->s + dir->s * s, p->t + dir->t * s);
    return 1;
}

// A v perpendicular to ref has a dot product of 0 and keeps its sign, here and in OppDir.
NqVECTOR *CoDir(NqVECTOR *v, const NqVECTOR *ref)
{
    if (dot3(*v, *ref) < 0) VNeg(v);
    return v;
}

NqVECTOR *OppDir(NqVECTOR *v, const NqVECTOR *ref)
{
    if (dot3(*v, *ref) > 0) VNeg(v);
    return v;
}

// ---------------------------------------------------------------------------
// Comparisons and classification

int VEq(const NqVECTOR *a, const NqVECTOR *b) { return a->r == b->r && a->s == b->s && a->t == b->t; }

// Requires each component to differ by less than eps, while VCompare reports that some component
// differs by more. They are not exact opposites: when the largest difference equals eps, both
// return 0.
int VAEq(const NqVECTOR *a, const NqVECTOR *b, NqFLOAT eps)
{
    return std::fabs(a->r - b->r) < eps && std::fabs(a->s - b->s) < eps && std::fabs(a->t - b->t) < eps;
}

int VCompare(const NqVECTOR *a, const NqVECTOR *b, NqFLOAT eps)
{
    return std::fabs(a->r - b->r) > eps || std::fabs(a->s - b->s) > eps || std::fabs(a->t - b->t) > eps;
}

// Ties go to the later index.
int VMaxComp(const NqVECTOR *v)
{
    // Compares magnitudes and returns an index: (-5, 3, 4) gives 0, while (5, 5, 1) fails r > s,
    // goes on to s > t and gives 1.
    const double r = std::fabs(v->r), s = std::fabs(v->s), t = std::fabs(v->t);
    if (r > s) return r > t ? 0 : 2;
    return s > t ? 1 : 2;
}

// Ties go to the later index here too: for (1, 1, 2) the test s > r fails and s < t gives 1.
int VMinComp(const NqVECTOR *v)
{
    const double r = std::fabs(v->r), s = std::fabs(v->s), t = std::fabs(v->t);
    if (s > r) return r < t ? 0 : 2;
    return s < t ? 1 : 2;
}

// The limit of 1e-8 is absolute, so the type depends on the length of v as well as its direction.
// The zero vector comes out as NqVEC_Z, because rz and sz together decide before tz is looked at.
int NqFindVecType(const NqVECTOR *v)
{
    const bool rz = std::fabs(v->r) < 1e-8, sz = std::fabs(v->s) < 1e-8, tz = std::fabs(v->t) < 1e-8;
    if (rz) {
        if (sz) return NqVEC_Z;
        return tz ? NqVEC_Y : NqVEC_YZ;
    }
    if (sz) return tz ? NqVEC_X : NqVEC_XZ;
    return tz ? NqVEC_XY : NqVEC_C;
}

// ---------------------------------------------------------------------------
// Normals and frames

NqVECTOR *P3Normal(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, const NqVECTOR *c)
{
    *d = cross(minus(*b, *a), minus(*c, *a));
    // Collinear points give a zero cross product, which VNorm turns into (1, 0, 0). Exchanging b
    // and c reverses the normal.
    VNorm(d);
    return d;
}

void PlaneNormal(NqVECTOR *d, const NqVECTOR *pts, int count)
{
    // best stays 0 until a triangle with area turns up, so with fewer than three points, or with
    // all cross products zero, d is not written and keeps the caller's value.
    double best = 0;
    for (int i = 2; i < count; i++) {
        NqVECTOR c = cross(minus(pts[i - 1], pts[0]), minus(pts[i], pts[0]));
        // The length is twice the triangle's area. A degenerate triangle returns 0, so its
        // substitute (1, 0, 0) is not copied to d.
        const double len = VNorm(&c);
        if (len > best) {
            best = len;
            *d = c;
        }
        if (len > 0.001) break; // good enough: stop scanning
    }
}

// perp is a unit vector with s = 0, and side is v x perp with the length of v: v = (0, 0, 1) gives
// perp = (1, 0, 0) and side = (0, 1, 0). v is read again after perp is written, so the two must be
// different records.
NqVECTOR *VGetPerpVect(const NqVECTOR *v, NqVECTOR *perp, NqVECTOR *side)
{
    const double h = v->r * v->r + v->t * v->t;
    // A v along the s axis has no r-t part to turn by a right angle; the fixed x axis is
    // perpendicular to it.
    if (h > 1e-50) {
        const double l = std::sqrt(h);
        *perp = make_vector(v->t / l, 0, -v->r / l);
    } else {
        *perp = nqv_hor;
    }
    *side = cross(*v, *perp);
    return side;
}

// Gives the coordinates of v along the three axes. VUnRot sums the axes weighted by such
// coordinates, which undoes this call when the axes are orthonormal.
NqVECTOR *VRot(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *axes)
{
    *d = make_vector(dot3(*v, axes[0]), dot3(*v, axes[1]), dot3(*v, axes[2]));
    return d;
}

NqVECTOR *VUnRot(NqVECTOR *d, const NqVECTOR *v, const NqVECTOR *axes)
{
    const NqVECTOR a = *v;
    *d = make_vector(axes[0].r * a.r + axes[1].r * a.s + axes[2].r * a.t,
                     axes[0].s * a.r + axes[1].s * a.s + axes[2].s * a.t,
                     axes[0].t * a.r + axes[1].t * a.s + axes[2].t * a.t);
    return d;
}

// ---------------------------------------------------------------------------
// Linear combinations

void LinComp(NqFLOAT *ca, NqFLOAT *cb, NqFLOAT *cc, const NqVECTOR *v, const NqVECTOR *A, const NqVECTOR *B,
             const NqVECTOR *D)
{
    // Eliminate x with A's x component, then solve the 2 x 2 system left in y and z.
    const double g = B->s * A->r - B->r * A->s;
    const double a = B->t * A->r - B->r * A->t;
    const double h = D->s * A->r - A->s * D->r;
    const double c = v->s * A->r - A->s * v->r;
    const double f = (D->t * A->r - D->r * A->t) * g - h * a;
    // The order is fixed: cc first, cb from cc, then ca from both. A zero divisor leaves its
    // output unwritten although later lines read it, so callers must preset all three, as VLinComp
    // does. With A = (2, 0, 0), B = (0, 1, 0), D = (0, 0, 1) and v = (4, 5, 6): g = 2, c = 10, f =
    // 4, hence cc = 6, cb = 5, ca = 2.
    if (f != 0) *cc = ((A->r * v->t - v->r * A->t) * g - a * c) / f;
    if (g != 0) *cb = (c - h * *cc) / g;
    if (A->r != 0) *ca = (v->r - *cb * B->r - *cc * D->r) / A->r;
}

void VLinComp(NqFLOAT *coef, const NqVECTOR *v, const NqVECTOR *axes)
{
    // Coefficients a degenerate basis cannot determine come out as 0.
    coef[0] = coef[1] = coef[2] = 0;
    // p, q and r stay a permutation of 0, 1, 2 and index coef and axes alike, so each coefficient
    // lands in the slot of its own axis however the axes are reordered.
    int p = 0, q = 1, r = 2; // pivot first: it needs a non-zero x component
    if (axes[0].r == 0) {
        if (axes[1].r != 0) {
            p = 1, q = 0, r = 2;
        } else {
            p = 2, q = 1, r = 0;
        }
    }
    const NqVECTOR &P = axes[p], &Q = axes[q];
    // This is the divisor g of LinComp; if it is zero, the remaining axis is tried as second
    // pivot. Axes (0, 1, 0), (0, 0, 1), (1, 0, 0) start as p = 2, q = 1, r = 0, the test gives 0,
    // and q = 0, r = 1 is used.
    if (P.r * Q.s - Q.r * P.s == 0) std::swap(q, r);
    LinComp(&coef[p], &coef[q], &coef[r], v, &axes[p], &axes[q], &axes[r]);
}

// ---------------------------------------------------------------------------
// Orthogonal axis sets

namespace {

// Radius of the ellipse a cos t + b sin t at the angle t (0 <= t <= pi).
double ellipse_radius(const NqVECTOR *a, const NqVECTOR *b, double t)
{
    const double c = std::cos(t);
    // The root is the non-negative sine, which is why t is limited to 0..pi.
    const double s = std::sqrt(1 - c * c);
    const NqVECTOR p = make_vector(a->r * c + b->r * s, a->s * c + b->s * s, a->t * c + b->t * s);
    return VLen(&p);
}

// One bisection step towards the largest (seekMax) or smallest radius.
double trace_step(int n, const NqVECTOR *a, const NqVECTOR *b, double r0, double r1, double angle, bool seekMax)
{
    // r0 and r1 are the radii at the ends of a bracket and angle is its middle. The middle radius
    // replaces the end farther from the extremum, and angle moves to the middle of the half that
    // remains. With n = 4 and angle = pi/4 the bracket is 0..pi/2 and the first step pi/8.
    for (;;) {
        const double r = ellipse_radius(a, b, angle);
        const double step = kPi / (2.0 * n);
        const bool down = seekMax ? r0 > r1 : r1 > r0;
        if (down) {
            angle -= step;
            r1 = r;
        } else {
            angle += step;
            r0 = r;
        }
        // Stops once the ends agree to one part in 10000, or when n has passed 2048, which from n
        // = 4 means at most 11 rounds.
        if (std::fabs(r0 - r1) / r0 < 1e-4 || 2 * n > 4096) return angle;
        n *= 2;
    }
}

} // namespace

// The arguments must describe one bracket: r0 and r1 are the radii at angle - pi/n and angle +
// pi/n, and the extremum must lie between them. The same holds for MinTrace.
NqFLOAT MaxTrace(int n, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT r0, NqFLOAT r1, NqFLOAT angle)
{
    return trace_step(n, a, b, r0, r1, angle, true);
}

NqFLOAT MinTrace(int n, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT r0, NqFLOAT r1, NqFLOAT angle)
{
    return trace_step(n, a, b, r0, r1, angle, false);
}

// Takes a and b as conjugate radii of an ellipse and replaces them by its principal axes, the
// longer one in oa.
void NqOrthSys2(NqVECTOR *oa, NqVECTOR *ob, const NqVECTOR *a, const NqVECTOR *b)
{
    // Work on copies: callers orthogonalise in place (oa == a, ob == b).
    const NqVECTOR A = *a, B = *b;
    const NqVECTOR spin = cross(A, B);
    const double la = VLen(&A), lb = VLen(&B), dot = dot3(A, B);
    NqVECTOR ra = A, rb = B;
    // Zero vectors and pairs whose cosine is within 1e-4 of 0 skip the search, but are still
    // sorted by length and corrected below.
    if (la * lb != 0 && std::fabs(dot / (la * lb)) > 1e-4) {
        // Turning b to an acute angle with a puts the longest radius between A and bp, and the
        // shortest between A and bn. Both traces can therefore start from the bracket 0..pi/2.
        const NqVECTOR bp = dot < 0 ? make_vector(-B.r, -B.s, -B.t) : B;
        const NqVECTOR bn = make_vector(-bp.r, -bp.s, -bp.t);
        const double tmax = MaxTrace(4, &A, &bp, la, lb, kPi / 4);
        const double tmin = MinTrace(4, &A, &bn, la, lb, kPi / 4);
        const double cn = std::cos(tmin), sn = std::sin(tmin), cx = std::cos(tmax), sx = std::sin(tmax);
        ra = make_vector(A.r * cn - bp.r * sn, A.s * cn - bp.s * sn, A.t * cn - bp.t * sn);
        rb = make_vector(A.r * cx + bp.r * sx, A.s * cx + bp.s * sx, A.t * cx + bp.t * sx);
    }
    if (dot3(rb, rb) > dot3(ra, ra)) std::swap(ra, rb); // ra is the longer
    VOrt(&ra, &ra, &rb);
    // Sorting by length can reverse the sense of rotation from the first vector to the second;
    // negating rb restores it. a = (1, 0, 0) and b = (0, 2, 0) come out as (0, 2, 0) and (-1, 0,
    // 0).
    if (dot3(spin, cross(ra, rb)) < 0) VNeg(&rb);
    *oa = ra;
    *ob = rb;
}

void NqOrthSys3(NqVECTOR *axes)
{
    NqVECTOR &x = axes[0], &y = axes[1], &z = axes[2];
    // The added 1e-6 keeps the divisor above zero when an axis has no length.
    const double cxy = std::fabs(dot3(x, y)) / (VLen(&x) * VLen(&y) + 1e-6);
    const double cyz = std::fabs(dot3(y, z)) / (VLen(&y) * VLen(&z) + 1e-6);
    const double cxz = std::fabs(dot3(x, z)) / (VLen(&x) * VLen(&z) + 1e-6);
    if (cxy >= 1e-4 || cyz >= 1e-4 || cxz >= 1e-4) {
        // Each component sums the two cosines of one axis: cxy = 0.3, cyz = 0.02, cxz = 0.01 give
        // (0.31, 0.32, 0.03), so k is 2 and z goes to the front.
        NqVECTOR w = make_vector(cxy + cxz, cyz + cxy, cxz + cyz);
        const int k = VMinComp(&w);
        // The most nearly perpendicular axis moves to slot 0 (and stays there).
        if (k == 1) {
            std::swap(x, y);
            w.r = w.s;
        } else if (k == 2) {
            std::swap(x, z);
            w.r = w.t;
        }
        NqOrthSys2(&y, &z, &y, &z);
        // If slot 0 is already perpendicular to both others, it stays so whatever happens within
        // their plane. Otherwise the pairs are treated in turn, since correcting one pair disturbs
        // the others.
        if (w.r > 1e-4) {
            NqOrthSys2(&x, &y, &x, &y);
            NqOrthSys2(&x, &z, &x, &z);
            NqOrthSys2(&x, &y, &x, &y);
            NqOrthSys2(&y, &z, &y, &z);
        }
    }
    // Removes what the sweeps left over. y must be cleared of x before z is cleared of y, or the
    // last subtraction would put a part of x back into z.
    VOrt(&y, &y, &x);
    VOrt(&z, &z, &x);
    VOrt(&z, &z, &y);
}

// ---------------------------------------------------------------------------
// Angles in a plane

NqFLOAT FindAngle(const NqVECTOR *v, const NqVECTOR *ref, const NqVECTOR *side)
{
    // Normalises a copy, so v may have a different length; ref must be a unit vector because its
    // dot product goes straight to acos.
    NqVECTOR u = *v;
    if (TNorm(&u) == 0) return 0;
    return FindAngleUnit(&u, ref, side);
}

NqFLOAT FindAngleUnit(const NqVECTOR *v, const NqVECTOR *ref, const NqVECTOR *side)
{
    double c = dot3(*v, *ref);
    // Rounding can push the cosine of two unit vectors slightly past 1, where acos returns NaN.
    if (std::fabs(c) >= 1) c = c > 0 ? 1 : -1;
    const double angle = std::acos(c);
    // acos covers half a turn, and the sign along side selects the half: v = (0, -1, 0), ref = (1,
    // 0, 0), side = (0, 1, 0) give acos(0) = pi/2 and then 3*pi/2.
    return dot3(*v, *side) < 0 ? kTwoPi - angle : angle;
}

NqFLOAT FindEllipticAngle(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b)
{
    // Dual basis: as.a = 1, as.b = 0, bs.b = 1, bs.a = 0.
    NqVECTOR as, bs;
    VOrt(&as, a, b);
    VOrt(&bs, b, a);
    VNorm(&as);
    VNorm(&bs);
    const double aa = dot3(as, *a), bb = dot3(bs, *b);
    if (aa != 0) VFDiv(&as, aa);
    if (bb != 0) VFDiv(&bs, bb);
    // For p = x*a + y*b these are x and y, even if a and b are not perpendicular; p is measured
    // from the centre. Dividing by r removes the distance: a = (2, 0, 0), b = (0, 1, 0), p = (0,
    // -3, 0) give u = 0, w = -3, r = 3 and the angle 3*pi/2.
    const double u = dot3(*p, as), w = dot3(*p, bs);
    const double r = std::sqrt(u * u + w * w);
    const double angle = r > 1e-8 ? std::acos(std::fmax(-1.0, std::fmin(1.0, u / r))) : 0.0;
    return w < -1e-8 ? kTwoPi - angle : angle;
}

NqVECTOR *AngleToVec(NqVECTOR *d, const NqVECTOR *a, const NqVECTOR *b, NqFLOAT angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    *d = make_vector(a->r * c + b->r * s, a->s * c + b->s * s, a->t * c + b->t * s);
    return d;
}

// Spaces the points evenly in parameter angle without repeating the first: count = 4 uses 0, pi/2,
// pi and 3*pi/2. d must not overlap center, a or b, which are read in each round.
void NqVEllipse(NqVECTOR *d, int count, const NqVECTOR *center, const NqVECTOR *a, const NqVECTOR *b)
{
    for (int k = 0; k < count; k++) {
        NqVECTOR p;
        AngleToVec(&p, a, b, (2.0 * k * kPi) / count);
        VAdd(&d[k], center, &p);
    }
}

// Gives the whole turns to subtract so that NqAngleDiv lands in -pi up to, but not including, pi:
// 3*pi/2 has the turn part 2*pi and the remainder -pi/2.
NqFLOAT NqAngleMod(NqFLOAT x) { return kTwoPi * std::floor((x + kPi) / kTwoPi); }
NqFLOAT NqAngleDiv(NqFLOAT x) { return x - NqAngleMod(x); }

NqFLOAT NqAngleDist(NqFLOAT x, NqFLOAT y)
{
    const double d = std::fabs(NqAngleDiv(x) - NqAngleDiv(y));
    // The shorter way round may cross the seam at pi: 0.9*pi and -0.9*pi differ by 1.8*pi, so the
    // distance is 0.2*pi.
    return d > kPi ? kTwoPi - d : d;
}

// Returns the angle equivalent to x that lies within half a turn of ref: ref = 0.9*pi and x =
// -0.9*pi give -0.9*pi + 2*pi = 1.1*pi.
NqFLOAT NqNearestAngle(NqFLOAT ref, NqFLOAT x)
{
    const double dx = NqAngleDiv(x), dr = NqAngleDiv(ref), base = NqAngleMod(ref);
    if (std::fabs(dx - dr) <= kPi) return base + dx;
    if (dx <= dr) return base + dx + kTwoPi;
    return base + dx - kTwoPi;
}

// ---------------------------------------------------------------------------
// Reading, writing, printing

int NqVectorWrite(const NqVECTOR *v, NqOBJ *file) { return nqmath::write_floats(file, {&v->r, &v->s, &v->t}); }
int NqVectorRead(NqVECTOR *v, NqOBJ *file) { return nqmath::read_floats(file, {&v->r, &v->s, &v->t}); }
int NqVector2Write(const NqVECTOR *v, NqOBJ *file) { return nqmath::write_floats(file, {&v->r, &v->s}); }
// Fills r and s and leaves t as it was, so the caller has to set t.
int NqVector2Read(NqVECTOR *v, NqOBJ *file) { return nqmath::read_floats(file, {&v->r, &v->s}); }

int VPrint(const NqVECTOR *v) { return printf("%f %f %f", v->r, v->s, v->t); }

int NqScrollNumber(int value, int length, int position, int direction)
{
    // Computed wide and saturated, so that large steps and INT_MIN stay defined.
    if (value < 0 && position <= 1) return value == INT32_MIN ? INT32_MAX : -value;
    // Position counts from the left, starting at 1: value 120 with length 3 and position 2 steps
    // by 10, to 130 or 110.
    const double step = std::pow(10.0, (double)(length - position));
    double result = (double)value + (direction < 0 ? -step : step);
    result = std::trunc(result);
    // The limits are applied before the cast, because converting a double outside the range of int
    // is undefined.
    if (!(result > (double)INT32_MIN)) return INT32_MIN; // also catches NaN
    if (result >= (double)INT32_MAX) return INT32_MAX;
    return (int)result;
}
