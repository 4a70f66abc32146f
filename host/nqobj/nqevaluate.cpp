// Evaluation of the host's geometry at unit parameters (NqPRIMM_EVALUATE, NqPRIMM_EVALUATEEXT):
// the NURBS point (de Boor on homogeneous points), the keeping of parameters to [0, 1] or
// their wrap in closed directions, extrapolation along the edge derivatives, and the result's
// space.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobjprivate.h"

namespace {

struct H4 {
    NqFLOAT x, y, z, w;
};

H4 lerp(const H4 &a, const H4 &b, NqFLOAT t)
{
    return H4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

} // namespace

void nqobj::deboor(const NqFLOAT *p4, int n, int order, const NqFLOAT *knots, bool closed, NqFLOAT u, NqFLOAT out[4])
{
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    if (n <= 0 || !p4) return;
    if (n == 1) {
        std::copy(p4, p4 + 4, out);
        return;
    }
    int k = std::max(2, std::min(order, n));
    std::vector<H4> pts((const H4 *)p4, (const H4 *)p4 + n);
    std::vector<NqFLOAT> kv;
    if (closed) {
        for (int i = 0; i < k - 1; i++) pts.push_back(pts[(size_t)i]);
        for (int i = 0; i < (int)pts.size() + k; i++) kv.push_back(i);
    } else if (knots && k == order) {
        kv.assign(knots, knots + n + k);
    } else {
        // A curve with fewer points than its order is evaluated at the order of its points.
        for (int i = 0; i < n + k; i++) kv.push_back(std::min(std::max(i - k + 1, 0), n - k + 1));
    }
    const int m = (int)pts.size();
    int span = k - 1;
    while (span < m - 1 && u >= kv[(size_t)span + 1]) span++;
    std::vector<H4> d;
    for (int j = 0; j < k; j++) {
        const H4 &p = pts[(size_t)(span - k + 1 + j)];
        d.push_back(H4{p.x * p.w, p.y * p.w, p.z * p.w, p.w});
    }
    for (int r = 1; r < k; r++)
        for (int j = k - 1; j >= r; j--) {
            const int i = span - k + 1 + j;
            const NqFLOAT den = kv[(size_t)(i + k - r)] - kv[(size_t)i];
            d[(size_t)j] = lerp(d[(size_t)j - 1], d[(size_t)j], den > 0 ? (u - kv[(size_t)i]) / den : 0);
        }
    const H4 &p = d[(size_t)k - 1];
    if (p.w != 0) {
        out[0] = p.x / p.w, out[1] = p.y / p.w, out[2] = p.z / p.w;
    } else {
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
    }
    out[3] = p.w;
}

void nqobj::deboor_domain(int n, int order, const NqFLOAT *knots, bool closed, NqFLOAT *lo, NqFLOAT *hi)
{
    const int k = std::max(2, std::min(order, std::max(n, 2)));
    if (closed) {
        *lo = k - 1, *hi = n + k - 1;
    } else if (knots && n >= order && n > 1) {
        *lo = knots[k - 1], *hi = knots[n];
    } else {
        *lo = 0, *hi = std::max(1, n - k + 1);
    }
}

NqFLOAT nqobj::unit_param(NqFLOAT u, bool closed, bool extrapolate)
{
    if (closed) return u - floor(u);
    if (extrapolate) return u;
    return std::min(1.0, std::max(0.0, u));
}

NqVECTOR nqobj::evaluate_unit(const UnitEvaluator &f, const NqVECTOR &uvw, const bool closed[3], int dims, bool ext)
{
    NqFLOAT c[3] = {uvw.r, uvw.s, uvw.t}, over[3] = {0, 0, 0};
    for (int i = 0; i < dims; i++) {
        const NqFLOAT kept = unit_param(c[i], closed[i], false);
        if (ext && !closed[i]) over[i] = c[i] - kept;
        c[i] = kept;
    }
    NqVECTOR p = f(c[0], c[1], c[2]);
    // Beyond an open edge the point goes on along the derivative at that edge.
    const NqFLOAT h = 1e-4;
    for (int i = 0; i < dims; i++) {
        if (over[i] == 0) continue;
        NqFLOAT a[3] = {c[0], c[1], c[2]}, b[3] = {c[0], c[1], c[2]};
        if (c[i] >= 1)
            a[i] = 1 - h;
        else
            b[i] = h;
        const NqVECTOR pa = f(a[0], a[1], a[2]), pb = f(b[0], b[1], b[2]);
        const NqFLOAT s = over[i] / (b[i] - a[i]);
        p.r += (pb.r - pa.r) * s, p.s += (pb.s - pa.s) * s, p.t += (pb.t - pa.t) * s;
    }
    return p;
}

void *nqobj::evaluated_in(NqOBJ *obj, intptr_t space, NqVECTOR p, NqVECTOR *out)
{
    if (!out) return NULL;
    if (space == NqSPACE_ABSOLUTE)
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    else if (space == NqSPACE_PARENT)
        NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p);
    *out = p;
    return (void *)1;
}

void *nqobj::evaluate_sphere(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    NqVECTOR c = {0, 0, 0}, a = {0, 0, 0}, b = {0, 0, 0}, z = {0, 0, 0};
    NqFLOAT radius = 0;
    NqGetAttrs(obj, NqSPHA_Center, &c, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &z, NqSPHA_Radius, &radius, NqTAG_END);
    auto zero = [](const NqVECTOR &v) { return v.r == 0 && v.s == 0 && v.t == 0; };
    if (zero(a) && zero(b) && zero(z)) {
        const NqFLOAT r = radius > 0 ? radius : 1;
        a = {r, 0, 0}, b = {0, r, 0}, z = {0, 0, r};
    }
    // Longitude wraps; latitude is kept to the poles unless extrapolated.
    const NqFLOAT u = uvw->r - floor(uvw->r), v = ext ? uvw->s : std::min(1.0, std::max(0.0, uvw->s));
    const NqFLOAT lon = 2 * M_PI * u, lat = M_PI * (v - 0.5);
    const NqFLOAT ca = cos(lon) * cos(lat), cb = sin(lon) * cos(lat), cz = sin(lat);
    const NqVECTOR p = {c.r + ca * a.r + cb * b.r + cz * z.r, c.s + ca * a.s + cb * b.s + cz * z.s,
                        c.t + ca * a.t + cb * b.t + cz * z.t};
    return evaluated_in(obj, space, p, out);
}

namespace {

// A round primitive's frame: its centre and the axis vectors A, B (spanning its rings) and C
// (along its axis), as its class's tags name them; an axis tag of 0 leaves C zero.
struct RoundFrame {
    NqVECTOR c = {0, 0, 0}, a = {0, 0, 0}, b = {0, 0, 0}, h = {0, 0, 0};
};

RoundFrame round_frame(NqOBJ *obj, NqINT center, NqINT a, NqINT b, NqINT axis)
{
    RoundFrame f;
    NqGetAttrs(obj, center, &f.c, a, &f.a, b, &f.b, NqTAG_END);
    if (axis) NqGetAttrs(obj, axis, &f.h, NqTAG_END);
    return f;
}

// Center + rho (cos(2 pi u) A + sin(2 pi u) B) + z C: the point u of a turn from A toward B on
// the ring of radius rho at the height z along the axis.
NqVECTOR around_axis(const RoundFrame &f, NqFLOAT u, NqFLOAT rho, NqFLOAT z)
{
    const NqFLOAT ca = rho * cos(2 * M_PI * u), cb = rho * sin(2 * M_PI * u);
    return {f.c.r + ca * f.a.r + cb * f.b.r + z * f.h.r, f.c.s + ca * f.a.s + cb * f.b.s + z * f.h.s,
            f.c.t + ca * f.a.t + cb * f.b.t + z * f.h.t};
}

// Around the axis u wraps; along it v is kept to [0, 1] unless extrapolated.
void round_params(const NqVECTOR *uvw, bool ext, NqFLOAT *u, NqFLOAT *v)
{
    *u = nqobj::unit_param(uvw->r, true, false);
    *v = nqobj::unit_param(uvw->s, false, ext);
}

// The height of the point p along the frame's axis, in lengths of C (0 without an axis).
NqFLOAT height_of(const RoundFrame &f, const NqVECTOR &p)
{
    const NqFLOAT hh = f.h.r * f.h.r + f.h.s * f.h.s + f.h.t * f.h.t;
    if (!(hh > 0)) return 0;
    return ((p.r - f.c.r) * f.h.r + (p.s - f.c.s) * f.h.s + (p.t - f.c.t) * f.h.t) / hh;
}

// The zone of a quadric of revolution in the frame between the heights of its two caps P1 and
// P2: v runs from the ring at P1 to the ring at P2, the ring at height z having the radius
// rho(z) in lengths of A and B.
void *evaluate_zone(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext, const NqINT tags[6],
                    NqFLOAT (*rho)(NqFLOAT))
{
    if (!uvw || !out) return NULL;
    const RoundFrame f = round_frame(obj, tags[0], tags[1], tags[2], tags[3]);
    NqVECTOR p1 = f.c, p2 = f.c;
    NqGetAttrs(obj, tags[4], &p1, tags[5], &p2, NqTAG_END);
    NqFLOAT u, v;
    round_params(uvw, ext, &u, &v);
    const NqFLOAT z1 = height_of(f, p1), z2 = height_of(f, p2), z = z1 + v * (z2 - z1);
    return nqobj::evaluated_in(obj, space, around_axis(f, u, rho(z), z), out);
}

} // namespace

void *nqobj::evaluate_cylinder(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    const RoundFrame f = round_frame(obj, NqCYLA_Center, NqCYLA_A, NqCYLA_B, NqCYLA_C);
    NqFLOAT u, v;
    round_params(uvw, ext, &u, &v);
    return evaluated_in(obj, space, around_axis(f, u, 1, v), out);
}

void *nqobj::evaluate_cone(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    const RoundFrame f = round_frame(obj, NqCONEA_Center, NqCONEA_A, NqCONEA_B, NqCONEA_C);
    NqFLOAT u, v;
    round_params(uvw, ext, &u, &v);
    return evaluated_in(obj, space, around_axis(f, u, v, v), out);
}

void *nqobj::evaluate_ellipse(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    const RoundFrame f = round_frame(obj, NqELLIPSEA_Center, NqELLIPSEA_A, NqELLIPSEA_B, 0);
    NqFLOAT u, v;
    round_params(uvw, ext, &u, &v);
    return evaluated_in(obj, space, around_axis(f, u, v, 0), out);
}

void *nqobj::evaluate_cut_cone(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    static const NqINT tags[6] = {NqCUTCONEA_Center, NqCUTCONEA_A,  NqCUTCONEA_B,
                                  NqCUTCONEA_C,      NqCUTCONEA_P1, NqCUTCONEA_P2};
    return evaluate_zone(obj, space, uvw, out, ext, tags, [](NqFLOAT z) { return z; });
}

void *nqobj::evaluate_ellipsoid_segment(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    static const NqINT tags[6] = {NqELLSEGA_Center, NqELLSEGA_A, NqELLSEGA_B, NqELLSEGA_C, NqELLSEGA_P1, NqELLSEGA_P2};
    // Beyond a pole (an extrapolated height) the ring has no radius left.
    return evaluate_zone(obj, space, uvw, out, ext, tags, [](NqFLOAT z) { return sqrt(std::max(0.0, 1 - z * z)); });
}

void *nqobj::evaluate_hyperboloid(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    static const NqINT tags[6] = {NqHYPA_Center, NqHYPA_A, NqHYPA_B, NqHYPA_C, NqHYPA_P1, NqHYPA_P2};
    return evaluate_zone(obj, space, uvw, out, ext, tags, [](NqFLOAT z) { return sqrt(1 + z * z); });
}

// The outward unit normal at (u, v): the cross product of the two tangents, both carried into
// the answer's space with the surface point (so any matrix of the object is followed); at a
// pole, where the longitude tangent vanishes, the direction from the centre.
void *nqobj::normal_sphere(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out)
{
    if (!uvw || !out) return NULL;
    const NqFLOAT h = 1e-6;
    const NqFLOAT u = uvw->r, v = std::min(1.0, std::max(0.0, uvw->s));
    auto at = [&](NqFLOAT pu, NqFLOAT pv) {
        NqVECTOR q = {pu, pv, 0}, p = {0, 0, 0};
        evaluate_sphere(obj, space, &q, &p, true);
        return p;
    };
    auto sub = [](const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r - b.r, a.s - b.s, a.t - b.t}; };
    const NqVECTOR p = at(u, v), du = sub(at(u + h, v), at(u - h, v)), dv = sub(at(u, v + h), at(u, v - h));
    NqVECTOR n = {du.s * dv.t - du.t * dv.s, du.t * dv.r - du.r * dv.t, du.r * dv.s - du.s * dv.r};
    NqVECTOR centre = {0, 0, 0}, origin = {0, 0, 0};
    NqGetAttrs(obj, NqSPHA_Center, &origin, NqTAG_END);
    evaluated_in(obj, space, origin, &centre);
    const NqVECTOR out_dir = sub(p, centre);
    NqFLOAT len = sqrt(n.r * n.r + n.s * n.s + n.t * n.t);
    if (!(len > 1e-12 * (1 + sqrt(out_dir.r * out_dir.r + out_dir.s * out_dir.s + out_dir.t * out_dir.t)))) {
        n = out_dir;
        len = sqrt(n.r * n.r + n.s * n.s + n.t * n.t);
    }
    if (!(len > 0)) return NULL;
    if (n.r * out_dir.r + n.s * out_dir.s + n.t * out_dir.t < 0) len = -len;
    *out = {n.r / len, n.s / len, n.t / len};
    return (void *)1;
}
