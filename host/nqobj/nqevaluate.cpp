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

void *nqobj::evaluate_cylinder(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    NqVECTOR c = {0, 0, 0}, a = {0, 0, 0}, b = {0, 0, 0}, h = {0, 0, 0};
    NqGetAttrs(obj, NqCYLA_Center, &c, NqCYLA_A, &a, NqCYLA_B, &b, NqCYLA_C, &h, NqTAG_END);
    // Around the axis u wraps; along it v is kept to the two caps unless extrapolated.
    const NqFLOAT u = uvw->r - floor(uvw->r), v = ext ? uvw->s : std::min(1.0, std::max(0.0, uvw->s));
    const NqFLOAT ca = cos(2 * M_PI * u), cb = sin(2 * M_PI * u);
    const NqVECTOR p = {c.r + ca * a.r + cb * b.r + v * h.r, c.s + ca * a.s + cb * b.s + v * h.s,
                        c.t + ca * a.t + cb * b.t + v * h.t};
    return evaluated_in(obj, space, p, out);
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
