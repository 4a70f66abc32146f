// Coordinate systems: construction, normalisation, mapping points and frames
// into and out of a frame, the dual basis of skewed frames, polar
// coordinates, bounding boxes, fitting a frame around a box, and the Z-up
// heading/pitch/bank, heading/pitch/twist and fast-angle conversions.
#include "core/nqcoordsys.h"

#include <stdio.h>

#include <cmath>

#include "nqmathio.h"

// Moves points, directions and whole frames between absolute space and a frame of one origin and
// three axes, and turns orientations into angle triples and back. Mapping in takes dot products
// with the axes and mapping out sums the axes weighted by the coordinates, so the two undo one
// another only for orthonormal axes; a skewed frame goes through NqCsPrepareLinComp first. The
// functions that read angles relative to a base project the frame with local_axes and pass the
// result to the NqC_ conversions, and the setters run that path backwards through set_local_axes.
// Those conversions take x as forward and z as up.
extern "C" const NqCOORDSYS _nqcs_abs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;

inline NqVECTOR make_vector(double x, double y, double z) { return NqVECTOR{x, y, z}; }
inline double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR lin(const NqVECTOR &a, double ka, const NqVECTOR &b, double kb)
{
    return make_vector(a.r * ka + b.r * kb, a.s * ka + b.s * kb, a.t * ka + b.t * kb);
}
// h l.r + v l.s + n l.t
inline NqVECTOR combine(const NqVECTOR &h, const NqVECTOR &v, const NqVECTOR &n, const NqVECTOR &l)
{
    return make_vector(h.r * l.r + v.r * l.s + n.r * l.t, h.s * l.r + v.s * l.s + n.s * l.t,
                       h.t * l.r + v.t * l.s + n.t * l.t);
}
inline double clamp1(double v) { return v > 1 ? 1 : (v < -1 ? -1 : v); }
// Rounding can push the cosine of a zero angle slightly above 1, where std::acos gives NaN, so the
// ends are answered without calling it.
inline double safe_acos(double c) { return c >= 1 ? 0 : (c <= -1 ? kPi : std::acos(c)); }

// The axes of cs expressed in base.
void local_axes(const NqCOORDSYS *base, const NqCOORDSYS *cs, NqVECTOR *x, NqVECTOR *y, NqVECTOR *z)
{
    // The outputs are written while base and cs are still being read, so x, y and z must not point
    // into either frame; NqCsMapCs passes copies for that reason.
    const NqVECTOR *axes[3] = {&cs->hor, &cs->vert, &cs->norm};
    NqVECTOR *out[3] = {x, y, z};
    for (int i = 0; i < 3; i++)
        *out[i] = make_vector(dot(*axes[i], base->hor), dot(*axes[i], base->vert), dot(*axes[i], base->norm));
}

// The axes of out from axes given in base; out's origin stays.
void set_local_axes(const NqCOORDSYS *base, NqCOORDSYS *out, const NqVECTOR &x, const NqVECTOR &y, const NqVECTOR &z)
{
    // The copy lets out be the base itself, which turns a frame relative to its own axes. The
    // references x, y and z get no such copy and must not refer to axes of out.
    const NqCOORDSYS b = *base;
    out->hor = combine(b.hor, b.vert, b.norm, x);
    out->vert = combine(b.hor, b.vert, b.norm, y);
    out->norm = combine(b.hor, b.vert, b.norm, z);
}

// Heading and pitch of a Z-up forward axis x, with the unbanked y axis u and
// the unbanked z axis v. A vertical x takes fixed fallbacks.
void forward_angles(const NqVECTOR &x, double *h, double *p, double *c, NqVECTOR *u, NqVECTOR *v)
{
    // x must have unit length: d is then the squared cosine of the pitch, and x.t its sine.
    const double d = x.r * x.r + x.s * x.s;
    if (d >= 1e-40) {
        const double L = std::sqrt(d);
        *c = x.r / L;
        *h = *c > 1 ? 0 : (*c < -1 ? kPi : std::acos(*c));
        // acos covers 0 to pi, so the sign of x.s picks the half-turn. For x = (0, -1, 0), c = 0
        // and the heading turns from pi/2 into -pi/2, with u = (1, 0, 0) and v = (0, 0, 1).
        if (x.s < 0) *h = -*h;
        *p = x.t > 1 ? kHalfPi : (x.t < -1 ? -kHalfPi : std::asin(x.t));
        *u = make_vector(-x.s / L, *c, 0);
        *v = make_vector(-x.t * *c, -x.t * x.s / L, L);
    } else {
        *c = 1;
        *h = 0;
        *p = x.t > 0 ? kHalfPi : -kHalfPi;
        *u = make_vector(0, 1, 0);
        *v = make_vector(x.t > 0 ? -1 : 1, 0, 0);
    }
}

// The untwisted y and z axes for the forward axis x.
void untwisted_axes(const NqVECTOR &x, NqVECTOR *y0, NqVECTOR *z0)
{
    // The reference is the shortest turn that carries (1, 0, 0) onto x. For x = (-1, 0, 0) that
    // turn is ambiguous, and ez as the fallback axis makes it a half-turn about z.
    static const NqVECTOR ex = {1, 0, 0}, ey = {0, 1, 0}, ez = {0, 0, 1};
    NqMATRIX R;
    NqMxRotate2V(R, &ex, &x, &ez);
    NqMxTransformL(y0, R, &ey);
    NqMxTransformL(z0, R, &ez);
}

// Cosine and sine of an angle from its fast value.
void fast_cos_sin(double f, double *c, double *s)
{
    *c = f >= 0 ? 1 - f : 1 + f;
    // A value beyond 2 in magnitude would make q negative; the sine then becomes 0 instead of NaN.
    // For f = -1 the cosine is 0, q is 1 and the sine ends as -1, which is the angle -pi/2.
    const double q = 1 - *c * *c;
    *s = q > 0 ? std::sqrt(q) : 0;
    if (f < 0) *s = -*s;
}

// Rises steadily from -2 at -pi through 0 to 2 at pi, so from_fast can invert it there. Outside
// that range angles collide: 3 pi/2 gives 1, just as pi/2 does.
inline double to_fast(double a) { return a >= 0 ? 1 - std::cos(a) : std::cos(a) - 1; }
// Values outside [-2, 2] are clamped so that a bad fast value cannot give NaN.
inline double from_fast(double f) { return f >= 0 ? std::acos(clamp1(1 - f)) : -std::acos(clamp1(1 + f)); }

// The axes of NqC_HPBToXYZ from sines and cosines.
void axes_from_sin_cos(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, double ch, double sh, double cp, double sp, double cb,
                       double sb)
{
    *x = make_vector(cp * ch, cp * sh, sp);
    *y = make_vector(-cb * sh - sb * sp * ch, ch * cb - sb * sp * sh, cp * sb);
    *z = make_vector(sh * sb - sp * ch * cb, -sb * ch - sp * sh * cb, cp * cb);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and normalisation

void NqCsSet(NqCOORDSYS *cs, const NqVECTOR *o, const NqVECTOR *h, const NqVECTOR *v, const NqVECTOR *n)
{
    // Built in a temporary first, so the arguments may point into cs, for example to exchange two
    // of its axes.
    const NqCOORDSYS t = {*o, *h, *v, *n};
    *cs = t;
}

// Fills cs but returns the shared constant, not cs, so the result cannot be used to modify the
// caller's frame.
const NqCOORDSYS *NqCSIdentity(NqCOORDSYS *cs)
{
    *cs = _nqcs_abs;
    return &_nqcs_abs;
}

int NqCsEq(const NqCOORDSYS *a, const NqCOORDSYS *b)
{
    return VEq(&a->norm, &b->norm) && VEq(&a->hor, &b->hor) && VEq(&a->vert, &b->vert) && VEq(&a->origin, &b->origin);
}

// Keeps the direction of hor, bends vert until it is perpendicular and replaces norm, so a
// mirrored frame comes out right-handed. With hor = (2, 0, 0) and vert = (1, 1, 0), norm becomes
// (0, 0, 2), vert (0, 4, 0), and the lengths are removed last.
void NqCsNormalize(NqCOORDSYS *cs)
{
    VCross(&cs->norm, &cs->hor, &cs->vert);
    VCross(&cs->vert, &cs->norm, &cs->hor);
    VNorm(&cs->hor);
    VNorm(&cs->vert);
    VNorm(&cs->norm);
}

// Like NqCsNormalize, but a mirrored frame stays mirrored, which the result -1 reports.
int NqCsNormalizeKeepSpin(NqCOORDSYS *cs)
{
    const NqVECTOR old = cs->norm;
    // hor has to be a unit vector before VOrtUnit takes its component out of vert.
    VNorm(&cs->hor);
    VOrtUnit(&cs->vert, &cs->vert, &cs->hor);
    VNorm(&cs->vert);
    VCross(&cs->norm, &cs->hor, &cs->vert);
    if (dot(cs->norm, old) < 0) {
        VNeg(&cs->norm);
        return -1;
    }
    return 1;
}

void NqCsRemoveScale(NqCOORDSYS *cs)
{
    VNorm(&cs->hor);
    VNorm(&cs->vert);
    VNorm(&cs->norm);
}

// Makes the axes perpendicular while keeping their three lengths and the direction of hor.
void NqCsRemoveSkew(NqCOORDSYS *cs)
{
    const double lh = VLen(&cs->hor), lv = VLen(&cs->vert), ln = VLen(&cs->norm);
    NqVECTOR c;
    VCross(&c, &cs->hor, &cs->vert);
    // The sign of this triple product is the handedness. It must be taken before norm is
    // overwritten with the cross product, which by itself is right-handed.
    const double m = dot(c, cs->norm);
    cs->norm = c;
    VNorm(&cs->norm);
    VCross(&cs->vert, &cs->norm, &cs->hor);
    VNorm(&cs->vert);
    VCross(&cs->hor, &cs->vert, &cs->norm);
    VNorm(&cs->hor);
    VFMul(&cs->hor, lh);
    VFMul(&cs->vert, lv);
    VFMul(&cs->norm, m < 0 ? -ln : ln); // a mirrored frame stays mirrored
}

// Lengths are not negative, so a mirrored frame loses its mirroring here too. The origin stays.
void NqCsRemoveRotation(NqCOORDSYS *cs)
{
    cs->hor = make_vector(VLen(&cs->hor), 0, 0);
    cs->vert = make_vector(0, VLen(&cs->vert), 0);
    cs->norm = make_vector(0, 0, VLen(&cs->norm));
}

// Turns by a about hor, then by b about the new vert, then by c about the new norm, each
// right-handed. Starting from the absolute axes this gives the columns of NqMxRotateEuler(a, b,
// c).
void NqCsRotate(NqCOORDSYS *cs, NqFLOAT a, NqFLOAT b, NqFLOAT c)
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    const NqVECTOR va = lin(cs->vert, ca, cs->norm, sa), na = lin(cs->norm, ca, cs->vert, -sa);
    const NqVECTOR hb = lin(cs->hor, cb, na, -sb);
    // norm still needs the old hor, so hor is written last.
    cs->norm = lin(na, cb, cs->hor, sb);
    cs->vert = lin(va, cc, hb, -sc);
    cs->hor = lin(hb, cc, va, sc);
}

// Turns the axes about the origin of the frame, which stays put. from and to must be unit vectors,
// as NqMxRotate2VUnit does not normalise them.
void NqCsFRotate2V(NqCOORDSYS *cs, const NqVECTOR *from, const NqVECTOR *to, const NqVECTOR *fallback)
{
    NqMATRIX R;
    NqMxRotate2VUnit(R, from, to, fallback);
    NqMxFTransformL(&cs->hor, R);
    NqMxFTransformL(&cs->vert, R);
    NqMxFTransformL(&cs->norm, R);
}

// ---------------------------------------------------------------------------
// Mapping

NqVECTOR *NqCsMapV(NqVECTOR *d, const NqVECTOR *p, const NqCOORDSYS *cs)
{
    // The coordinates are plain dot products, so an axis of length 2 doubles its coordinate
    // instead of halving it; NqCsMapVExt handles such scaled axes.
    NqVECTOR rel;
    VSub(&rel, &cs->origin, p);
    *d = make_vector(dot(rel, cs->hor), dot(rel, cs->vert), dot(rel, cs->norm));
    return d;
}

// Divides by the axis lengths, which undoes NqCsUnmapV for perpendicular axes of different
// lengths. With the origin at 0, hor = (2, 0, 0) and p = (4, 0, 0), the dot product with the unit
// axis is 4 and the coordinate 4 / 2 = 2.
NqVECTOR *NqCsMapVExt(NqVECTOR *d, const NqVECTOR *p, const NqCOORDSYS *cs)
{
    NqVECTOR rel;
    VSub(&rel, &cs->origin, p);
    const NqVECTOR *axes[3] = {&cs->hor, &cs->vert, &cs->norm};
    double out[3];
    for (int i = 0; i < 3; i++) {
        NqVECTOR unit = *axes[i];
        const double len = TNorm(&unit); // a zero axis stays zero: coordinate 0
        out[i] = dot(rel, unit) / (len > 1e-8 ? len : 1e-8);
    }
    *d = make_vector(out[0], out[1], out[2]);
    return d;
}

NqVECTOR *NqCsUnmapV(NqVECTOR *d, const NqVECTOR *l, const NqCOORDSYS *cs)
{
    const NqVECTOR off = combine(cs->hor, cs->vert, cs->norm, *l);
    return VAdd(d, &cs->origin, &off);
}

// The origin maps as a point and the axes as directions, without subtracting the frame's origin.
// Both inputs are copied, so d may be either of them.
void NqCsMapCs(NqCOORDSYS *d, const NqCOORDSYS *a, const NqCOORDSYS *cs)
{
    const NqCOORDSYS frame = *cs, src = *a;
    NqCsMapV(&d->origin, &src.origin, &frame);
    local_axes(&frame, &src, &d->hor, &d->vert, &d->norm);
}

void NqCsUnmapCs(NqCOORDSYS *d, const NqCOORDSYS *l, const NqCOORDSYS *cs)
{
    const NqCOORDSYS frame = *cs, src = *l;
    NqCsUnmapV(&d->origin, &src.origin, &frame);
    set_local_axes(&frame, d, src.hor, src.vert, src.norm);
}

// Builds the dual axes: s is perpendicular to vert and norm and scaled so that s.hor = 1, likewise
// for the others. NqCsMapV with the result gives the weights of a skewed frame. For hor = (1, 0,
// 0), vert = (1, 1, 0), norm = (0, 0, 1), the dual hor is (1, -1, 0), and (3, 1, 0) maps to (2, 1,
// 0).
void NqCsPrepareLinComp(NqCOORDSYS *d, const NqCOORDSYS *cs)
{
    const NqCOORDSYS c = *cs;
    NqVECTOR s, t, u;
    NormCross(&s, &c.vert, &c.norm);
    NormCross(&t, &c.norm, &c.hor);
    NormCross(&u, &c.hor, &c.vert);
    const double sh = dot(s, c.hor), tv = dot(t, c.vert), un = dot(u, c.norm);
    // A zero product means dependent axes; the vector is then left undivided.
    if (sh != 0) VFDiv(&s, sh);
    if (tv != 0) VFDiv(&t, tv);
    if (un != 0) VFDiv(&u, un);
    d->origin = c.origin;
    d->hor = s;
    d->vert = t;
    d->norm = u;
}

// ---------------------------------------------------------------------------
// Polar coordinates

NqFLOAT NqCsVToPolar(NqFLOAT *az, NqFLOAT *el, NqFLOAT *len, NqVECTOR *v, const NqCOORDSYS *cs)
{
    *len = VNorm(v);
    // v was normalised in place above, so the caller's vector changes, and the dot products are
    // sines and cosines if the frame is orthonormal.
    const double a = dot(*v, cs->hor), b = dot(*v, cs->vert), c = dot(*v, cs->norm);
    const double d = a * a + b * b;
    if (d < 1e-40) {
        *az = 0;
        *el = c > 0 ? kHalfPi : -kHalfPi;
    } else {
        *az = safe_acos(a / std::sqrt(d));
        // In the absolute frame v = (0, -3, 0) gives length 3, azimuth -pi/2 and elevation 0.
        if (b < 0) *az = -*az;
        *el = c > 1 ? kHalfPi : (c < -1 ? -kHalfPi : std::asin(c));
    }
    return *el;
}

NqVECTOR *NqCsVFromPolar(NqVECTOR *v, const NqCOORDSYS *cs, NqFLOAT az, NqFLOAT el, NqFLOAT r)
{
    // Azimuth runs from hor towards vert and elevation rises towards norm, the inverse of
    // NqCsVToPolar for an orthonormal frame.
    const double ce = std::cos(el);
    const NqVECTOR l = make_vector(r * ce * std::cos(az), r * ce * std::sin(az), r * std::sin(el));
    *v = combine(cs->hor, cs->vert, cs->norm, l);
    return v;
}

NqFLOAT NqCsPToPolar(NqFLOAT *az, NqFLOAT *el, NqFLOAT *len, const NqVECTOR *p, const NqCOORDSYS *cs)
{
    NqVECTOR rel;
    VSub(&rel, &cs->origin, p);
    return NqCsVToPolar(az, el, len, &rel, cs);
}

NqVECTOR *NqCsPFromPolar(NqVECTOR *p, const NqCOORDSYS *cs, NqFLOAT az, NqFLOAT el, NqFLOAT r)
{
    // Saved before p is written, because p may be the origin of cs itself.
    const NqVECTOR origin = cs->origin;
    NqCsVFromPolar(p, cs, az, el, r);
    return VFAdd(p, &origin);
}

// ---------------------------------------------------------------------------
// Boxes

void NqCsBoundingBox(const NqCOORDSYS *cs, const NqVECTOR *pts, int count, NqVECTOR *min, NqVECTOR *max)
{
    // The bounds are coordinates in cs, not absolute positions, and pts needs at least one point
    // whatever count says.
    NqVECTOR l;
    NqCsMapV(&l, &pts[0], cs); // the first point is always read
    *min = *max = l;
    for (int i = 1; i < count; i++) {
        NqCsMapV(&l, &pts[i], cs);
        double *lo[3] = {&min->r, &min->s, &min->t}, *hi[3] = {&max->r, &max->s, &max->t};
        const double v[3] = {l.r, l.s, l.t};
        for (int k = 0; k < 3; k++) {
            // Starting both bounds at the first point keeps low at or below high, so a value under
            // the low bound cannot also exceed the high one.
            if (v[k] < *lo[k])
                *lo[k] = v[k];
            else if (v[k] > *hi[k])
                *hi[k] = v[k];
        }
    }
}

int NqCsFit(NqCOORDSYS *cs, const NqCOORDSYS *box)
{
    const double lh = VLen(&cs->hor), lv = VLen(&cs->vert), ln = VLen(&cs->norm);
    // The work is done in a unit copy, so coordinates along its axes are distances that compare
    // directly with the lengths measured above.
    NqCOORDSYS c = *cs;
    NqCsNormalizeKeepSpin(&c);
    const NqVECTOR &o = box->origin;
    NqVECTOR pts[5] = {o, o, o, o, o};
    VFAdd(&pts[1], &box->hor);
    VFAdd(&pts[2], &box->vert);
    VFAdd(&pts[3], &box->norm);
    VFAdd(VFAdd(VFAdd(&pts[4], &box->hor), &box->vert), &box->norm);
    NqVECTOR lo, hi;
    NqCsBoundingBox(&c, pts, 5, &lo, &hi);

    int changed = 0;
    const NqVECTOR *unit[3] = {&c.hor, &c.vert, &c.norm};
    NqVECTOR *axis[3] = {&cs->hor, &cs->vert, &cs->norm};
    const double mins[3] = {lo.r, lo.s, lo.t}, maxs[3] = {hi.r, hi.s, hi.t}, lens[3] = {lh, lv, ln};
    for (int k = 0; k < 3; k++) {
        if (mins[k] < 0) {
            NqVECTOR shift;
            VMul(&shift, unit[k], mins[k]);
            VFAdd(&cs->origin, &shift);
            changed = 1;
        }
    }
    for (int k = 0; k < 3; k++) {
        if (maxs[k] > lens[k]) {
            VMul(axis[k], unit[k], maxs[k]);
            changed = 1;
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Reading, writing, printing

int NqCsWrite(const NqCOORDSYS *cs, NqOBJ *file)
{
    // The order origin, hor, vert, norm must match NqCsRead. The chain stops at the first failure.
    return NqVectorWrite(&cs->origin, file) && NqVectorWrite(&cs->hor, file) && NqVectorWrite(&cs->vert, file) &&
           NqVectorWrite(&cs->norm, file);
}

int NqCsRead(NqCOORDSYS *cs, NqOBJ *file)
{
    // A failure part way leaves the earlier vectors already replaced in cs.
    return NqVectorRead(&cs->origin, file) && NqVectorRead(&cs->hor, file) && NqVectorRead(&cs->vert, file) &&
           NqVectorRead(&cs->norm, file);
}

void NqCsPrint(const NqCOORDSYS *cs)
{
    const char *labels[4] = {"orig ", "hor  ", "vert ", "norm "};
    const NqVECTOR *vectors[4] = {&cs->origin, &cs->hor, &cs->vert, &cs->norm};
    for (int i = 0; i < 4; i++) {
        fputs(labels[i], stdout);
        VPrint(vectors[i]);
        fputc('\n', stdout);
    }
}

// ---------------------------------------------------------------------------
// Z-up heading, pitch, bank and twist

void NqC_HPBToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT b)
{
    // For h = pi/2 with no pitch or bank, x = (0, 1, 0), y = (-1, 0, 0) and z = (0, 0, 1).
    axes_from_sin_cos(x, y, z, std::cos(h), std::sin(h), std::cos(p), std::sin(p), std::cos(b), std::sin(b));
}

// The dot products of y with the unbanked axes u and v are the cosine and sine of the bank. A
// vertical x has heading 0, and the whole turn about it goes into the bank. z is not looked at.
void NqC_HPBFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *, NqFLOAT *h, NqFLOAT *p, NqFLOAT *b)
{
    double c;
    NqVECTOR u, v;
    forward_angles(*x, h, p, &c, &u, &v);
    *b = safe_acos(dot(u, *y));
    if (dot(v, *y) < 0) *b = -*b;
}

// Twist is measured from the shortest turn onto the forward axis, where bank is measured from the
// horizontal y axis.
void NqC_HPTToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT h, NqFLOAT p, NqFLOAT t)
{
    const double ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p);
    const NqVECTOR fwd = make_vector(cp * ch, cp * sh, sp);
    NqVECTOR y0, z0;
    untwisted_axes(fwd, &y0, &z0);
    const double ct = std::cos(t), st = std::sin(t);
    *x = fwd;
    *y = lin(y0, ct, z0, st);
    *z = lin(z0, ct, y0, -st);
}

void NqC_HPTFromXYZ(const NqVECTOR *x, const NqVECTOR *, const NqVECTOR *z, NqFLOAT *h, NqFLOAT *p, NqFLOAT *t)
{
    double c;
    NqVECTOR u, v;
    forward_angles(*x, h, p, &c, &u, &v);
    // The forward axis is rebuilt from the angles so that the reference axes match those
    // NqC_HPTToXYZ derives from the same h and p.
    const double ch = std::cos(*h), sh = std::sin(*h), cp = std::cos(*p), sp = std::sin(*p);
    NqVECTOR y0, z0;
    untwisted_axes(make_vector(cp * ch, cp * sh, sp), &y0, &z0);
    *t = safe_acos(dot(*z, z0));
    // z = z0 cos t - y0 sin t, so a positive product with y0 means a negative twist.
    if (dot(*z, y0) > 0) *t = -*t;
}

// ---------------------------------------------------------------------------
// Fast angles

void NqCsHPBToFastAngle(NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb, NqFLOAT h, NqFLOAT p, NqFLOAT b)
{
    *fh = to_fast(h);
    *fp = std::sin(p);
    *fb = to_fast(b);
}

// The pitch comes back within -pi/2 to pi/2, since its fast value is merely the sine.
void NqCsHPBFromFastAngle(NqFLOAT *h, NqFLOAT *p, NqFLOAT *b, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb)
{
    *h = from_fast(fh);
    *p = std::asin(clamp1(fp));
    *b = from_fast(fb);
}

// Gives the axes of NqC_HPBToXYZ with square roots in place of trigonometric calls.
void NqC_FastToXYZ(NqVECTOR *x, NqVECTOR *y, NqVECTOR *z, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb)
{
    double ch, sh, cb, sb;
    fast_cos_sin(fh, &ch, &sh);
    fast_cos_sin(fb, &cb, &sb);
    const double q = 1 - fp * fp;
    const double cp = q > 0 ? std::sqrt(q) : 0;
    axes_from_sin_cos(x, y, z, ch, sh, cp, fp, cb, sb);
}

void NqC_FastFromXYZ(const NqVECTOR *x, const NqVECTOR *y, const NqVECTOR *, NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb)
{
    double h, p, c;
    NqVECTOR u, v;
    forward_angles(*x, &h, &p, &c, &u, &v);
    const double d = x->r * x->r + x->s * x->s;
    // The threshold has to equal the one in forward_angles, so that heading 0 goes with the
    // fallback axes u and v used for the bank below.
    if (d >= 1e-40) {
        *fh = x->s >= 0 ? 1 - c : c - 1;
        *fp = x->t;
    } else {
        *fh = 0;
        *fp = x->t > 0 ? 1 : -1;
    }
    // The cosine of the bank; the sign of v.y chooses the branch, as to_fast does by the sign of
    // the angle.
    const double e = dot(u, *y);
    *fb = dot(v, *y) >= 0 ? 1 - e : e - 1;
}

// ---------------------------------------------------------------------------
// Orientation relative to a base frame

void NqCsGetAngles(NqFLOAT *h, NqFLOAT *p, NqFLOAT *b, const NqCOORDSYS *base, const NqCOORDSYS *cs)
{
    // The base axes must be orthonormal for the projected axes to be unit vectors, which the angle
    // formulas rely on.
    NqVECTOR x, y, z;
    local_axes(base, cs, &x, &y, &z);
    NqC_HPBFromXYZ(&x, &y, &z, h, p, b);
}

void NqCsGetAnglesT(NqFLOAT *h, NqFLOAT *p, NqFLOAT *t, const NqCOORDSYS *base, const NqCOORDSYS *cs)
{
    NqVECTOR x, y, z;
    local_axes(base, cs, &x, &y, &z);
    NqC_HPTFromXYZ(&x, &y, &z, h, p, t);
}

void NqCsGetFastAngles(NqFLOAT *fh, NqFLOAT *fp, NqFLOAT *fb, const NqCOORDSYS *base, const NqCOORDSYS *cs)
{
    NqVECTOR x, y, z;
    local_axes(base, cs, &x, &y, &z);
    NqC_FastFromXYZ(&x, &y, &z, fh, fp, fb);
}

void NqCsSetAngles(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT h, NqFLOAT p, NqFLOAT b)
{
    // Writes the axes of out alone; its origin stays, and scale or skew in base carries over into
    // out.
    NqVECTOR x, y, z;
    NqC_HPBToXYZ(&x, &y, &z, h, p, b);
    set_local_axes(base, out, x, y, z);
}

void NqCsSetAnglesT(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT h, NqFLOAT p, NqFLOAT t)
{
    NqVECTOR x, y, z;
    NqC_HPTToXYZ(&x, &y, &z, h, p, t);
    set_local_axes(base, out, x, y, z);
}

void NqCsSetFastAngles(const NqCOORDSYS *base, NqCOORDSYS *out, NqFLOAT fh, NqFLOAT fp, NqFLOAT fb)
{
    NqVECTOR x, y, z;
    NqC_FastToXYZ(&x, &y, &z, fh, fp, fb);
    set_local_axes(base, out, x, y, z);
}
