// The plane cell functions: the Voronoi cell of a centre among its neighbours (half-plane
// clipping of a box far larger than the neighbourhood) and the convex outline of points in the
// XY plane (monotone chain).
#include "nqobj/nqvoronoi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

struct P2 {
    double x, y;
};

double cross(const P2 &o, const P2 &a, const P2 &b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Keeps the part of `poly` where dot(p, q) <= |q|^2 / 2 (the centre's side of the bisector of
// the centre and q).
void clip(std::vector<P2> &poly, const P2 &q, std::vector<P2> &out)
{
    const double limit = (q.x * q.x + q.y * q.y) / 2;
    out.clear();
    for (size_t i = 0; i < poly.size(); i++) {
        const P2 &a = poly[i], &b = poly[(i + 1) % poly.size()];
        const double da = a.x * q.x + a.y * q.y - limit, db = b.x * q.x + b.y * q.y - limit;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const double t = da / (da - db);
            out.push_back(P2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    poly.swap(out);
}

} // namespace

int NqVoronoiPolygon(int n, const NqVECTOR *points, const NqVECTOR *normal, NqVECTOR *result, void *reserved,
                     NqFLOAT *pd, NqFLOAT *ed)
{
    if (pd) *pd = 0;
    if (ed) *ed = 0;
    if (n < 3 || !points || !normal || !result || reserved) return 0;
    const double nl = std::sqrt(normal->r * normal->r + normal->s * normal->s + normal->t * normal->t);
    if (!(nl > 0)) return 0;
    const NqVECTOR nz = {normal->r / nl, normal->s / nl, normal->t / nl};
    // u: a unit vector across the normal, v = nz x u; (u, v, nz) is right-handed.
    NqVECTOR u = std::fabs(nz.r) < 0.9 ? NqVECTOR{0, nz.t, -nz.s} : NqVECTOR{-nz.t, 0, nz.r};
    const double ul = std::sqrt(u.r * u.r + u.s * u.s + u.t * u.t);
    u = NqVECTOR{u.r / ul, u.s / ul, u.t / ul};
    const NqVECTOR v = {nz.s * u.t - nz.t * u.s, nz.t * u.r - nz.r * u.t, nz.r * u.s - nz.s * u.r};

    std::vector<P2> q((size_t)n);
    double nearest = HUGE_VAL, farthest = 0;
    for (int i = 0; i < n; i++) {
        const NqVECTOR &p = points[i];
        q[(size_t)i] = P2{p.r * u.r + p.s * u.s + p.t * u.t, p.r * v.r + p.s * v.s + p.t * v.t};
        const double d = std::hypot(q[(size_t)i].x, q[(size_t)i].y);
        if (d > 0) nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    if (!(farthest > 0)) return 0;
    // A corner of the box that survives every clip lies out of reach of every neighbour: the
    // cell is open there.
    const double box = 16 * farthest;
    std::vector<P2> poly = {{-box, -box}, {box, -box}, {box, box}, {-box, box}}, scratch;
    poly.reserve(2 * (size_t)n + 8);
    scratch.reserve(2 * (size_t)n + 8);
    for (const P2 &p : q)
        if (p.x != 0 || p.y != 0) clip(poly, p, scratch);
    // A bisector through a corner leaves two copies of it (apart by rounding): keep one.
    const double eps = 1e-9 * farthest;
    for (size_t i = 0; poly.size() > 1 && i < poly.size();) {
        const P2 &a = poly[i], &b = poly[(i + 1) % poly.size()];
        if (std::hypot(a.x - b.x, a.y - b.y) <= eps)
            poly.erase(poly.begin() + (std::ptrdiff_t)((i + 1) % poly.size()));
        else
            i++;
    }
    if (ed) *ed = nearest / 2;
    double reach = 0;
    for (const P2 &c : poly) reach = std::max(reach, std::hypot(c.x, c.y));
    const bool open = reach >= box * 0.999;
    if (open || poly.size() > (size_t)n || poly.size() < 3) {
        if (pd) *pd = open ? HUGE_VAL : reach;
        return 0;
    }
    if (pd) *pd = reach;
    for (size_t i = 0; i < poly.size(); i++) {
        const P2 &c = poly[i];
        result[i] = NqVECTOR{c.x * u.r + c.y * v.r, c.x * u.s + c.y * v.s, c.x * u.t + c.y * v.t};
    }
    return (int)poly.size();
}

int NqConvexSpan(NqVECTOR *points, int n)
{
    if (!points || n <= 0) return 0;
    // Only points with finite x and y take part: a NaN has no place in the order.
    std::vector<int> order;
    order.reserve((size_t)n);
    for (int i = 0; i < n; i++)
        if (std::isfinite(points[i].r) && std::isfinite(points[i].s)) order.push_back(i);
    if (order.empty()) return 0;
    auto at = [points](int i) { return P2{points[i].r, points[i].s}; };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return points[a].r < points[b].r || (points[a].r == points[b].r && points[a].s < points[b].s);
    });
    // Monotone chain: lower hull left to right, then upper hull right to left.
    std::vector<int> hull(2 * order.size());
    size_t k = 0;
    for (int i : order) {
        while (k >= 2 && cross(at(hull[k - 2]), at(hull[k - 1]), at(i)) <= 0) k--;
        hull[k++] = i;
    }
    for (size_t j = order.size() - 1, lower = k + 1; j-- > 0;) {
        const int i = order[j];
        while (k >= lower && cross(at(hull[k - 2]), at(hull[k - 1]), at(i)) <= 0) k--;
        hull[k++] = i;
    }
    if (k > 1) k--; // the last corner is the first again
    hull.resize(k);
    if (k == 2 && points[hull[0]].r == points[hull[1]].r && points[hull[0]].s == points[hull[1]].s) hull.resize(1);
    // The corners first, in outline order, then the other points in their old order; each
    // point once, so the array keeps its n points.
    std::vector<bool> corner((size_t)n, false);
    std::vector<NqVECTOR> sorted;
    sorted.reserve((size_t)n);
    for (int i : hull) {
        if (corner[(size_t)i]) continue;
        corner[(size_t)i] = true;
        sorted.push_back(points[i]);
    }
    const int corners = (int)sorted.size();
    for (int i = 0; i < n; i++)
        if (!corner[(size_t)i]) sorted.push_back(points[i]);
    std::copy(sorted.begin(), sorted.end(), points);
    return corners;
}
