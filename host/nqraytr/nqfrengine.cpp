// The host's ray engine (213, "nqfrengine"): a render engine that keeps the triangles of its
// world in a bounding-volume hierarchy and answers nearest hits, hit normals and inside tests
// with real ray-triangle intersection. On it stand the volume and area sampling of objects:
// an object (a level with all its children) is rendered into a fresh engine, one body per
// primitive, and rays are cast through the bodies at the requested resolution.
#include "nqraytr/nqfrengine.h"

#include <math.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytrstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double HIT_EPS = 1e-9; // hits closer than this to the origin are not counted
const int LEAF_SIZE = 4;

struct Tri {
    NqVECTOR a, e1, e2; // corner a and the edges to b and c
    NqVECTOR n;         // unit normal (b - a) x (c - a)
    int body;
    int uv; // index of the corners' surface parameters in World::uvs (three), -1 without
};

struct Node {
    double lo[3], hi[3];
    int first; // leaf: first index into the order; inner: the left child (right = left + 1)
    int count; // leaf: number of triangles; inner: 0
};

struct Hit {
    double t;
    int tri;
};

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
double coord(const NqVECTOR &v, int axis) { return axis == 0 ? v.r : axis == 1 ? v.s : v.t; }

// The ray parameter of the hit of o + t d with the triangle, from either side; false on a miss.
bool intersect(const Tri &tri, const NqVECTOR &o, const NqVECTOR &d, double *t)
{
    const NqVECTOR p = cross(d, tri.e2);
    const double det = dot(tri.e1, p);
    if (fabs(det) < 1e-300) return false;
    const double inv = 1.0 / det;
    const NqVECTOR s = sub(o, tri.a);
    const double u = dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    const NqVECTOR q = cross(s, tri.e1);
    const double v = dot(d, q) * inv;
    if (v < 0 || u + v > 1) return false;
    *t = dot(tri.e2, q) * inv;
    return true;
}

// A triangle seen along the inside tests' direction: its corners on the plane across it, its
// box there and the margin both are widened by.
struct Flat {
    double x[3], y[3];
    std::array<double, 4> box;
    double pad;
};

class World {
  public:
    std::vector<Tri> tris;
    int bodies = 0;
    NqVECTOR last_normal = {0, 0, 0};
    int last_body = -1; // the body the last hit met, -1 after a miss
    int last_tri = -1;  // the triangle it met
    NqVECTOR last_point = {0, 0, 0};
    std::vector<NqVECTOR> uvs; // surface parameters of the corners of the triangles that have them

    void clear()
    {
        tris.clear();
        nodes.clear();
        order.clear();
        bodies = 0;
        built = false;
        uvs.clear();
        last_tri = last_body = -1;
        projected = false;
    }

    void add(const NqVECTOR *points, int count, const NqVECTOR *corner_uvs = nullptr)
    {
        // Room grows by at least half again, so that a world filled surface by surface copies
        // each triangle a bounded number of times.
        const size_t wanted = tris.size() + (size_t)count;
        if (wanted > tris.capacity()) tris.reserve(std::max(wanted, tris.capacity() + tris.capacity() / 2));
        for (int i = 0; i < count; i++) {
            Tri tri;
            tri.a = points[3 * i];
            tri.e1 = sub(points[3 * i + 1], tri.a);
            tri.e2 = sub(points[3 * i + 2], tri.a);
            tri.n = cross(tri.e1, tri.e2);
            const double len = sqrt(dot(tri.n, tri.n));
            if (len > 0) tri.n = {tri.n.r / len, tri.n.s / len, tri.n.t / len};
            tri.body = bodies;
            tri.uv = -1;
            if (corner_uvs) {
                tri.uv = (int)uvs.size();
                uvs.insert(uvs.end(), corner_uvs + 3 * i, corner_uvs + 3 * i + 3);
            }
            tris.push_back(tri);
        }
        bodies++;
        built = false;
        projected = false;
    }

    void build()
    {
        if (built) return;
        nodes.clear();
        order.resize(tris.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
        centroids.resize(tris.size());
        for (size_t i = 0; i < tris.size(); i++) {
            const Tri &tri = tris[i];
            for (int k = 0; k < 3; k++) centroids[i][k] = coord(tri.a, k) + (coord(tri.e1, k) + coord(tri.e2, k)) / 3;
        }
        nodes.reserve(2 * tris.size() / LEAF_SIZE + 1);
        nodes.push_back(Node{});
        split(0, 0, (int)tris.size());
        built = true;
    }

    // Calls visit(hit) for every triangle the ray o + t d (0 < t < *tmax) meets; visit may lower *tmax.
    template <typename Visit>
    void cast(const NqVECTOR &o, const NqVECTOR &d, double *tmax, Visit visit)
    {
        build();
        if (nodes.empty() || tris.empty()) return;
        const double inv[3] = {1.0 / d.r, 1.0 / d.s, 1.0 / d.t};
        const double org[3] = {o.r, o.s, o.t};
        // The median split halves the triangles at each level, so the tree is at most
        // log2(n) + 1 deep and the walk never holds more nodes than that.
        int stack[2 * 64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node &node = nodes[stack[--top]];
            if (!box_hit(node, org, inv, *tmax)) continue;
            if (node.count) {
                for (int i = node.first; i < node.first + node.count; i++) {
                    double t;
                    if (intersect(tris[order[i]], o, d, &t) && t > HIT_EPS && t < *tmax) visit(Hit{t, order[i]}, tmax);
                }
            } else {
                // The nearer child is opened first, so that its hits shorten the ray before the
                // farther child is tested against it.
                const int a = node.first, b = node.first + 1;
                double ta = 0, tb = 0;
                const bool hit_a = box_hit(nodes[a], org, inv, *tmax, &ta),
                           hit_b = box_hit(nodes[b], org, inv, *tmax, &tb);
                if (hit_a && hit_b) {
                    stack[top++] = ta <= tb ? b : a;
                    stack[top++] = ta <= tb ? a : b;
                } else if (hit_a || hit_b) {
                    stack[top++] = hit_a ? a : b;
                }
            }
        }
    }

    bool nearest(const NqVECTOR &o, const NqVECTOR &d, Hit *hit)
    {
        double tmax = INF;
        hit->tri = -1;
        cast(o, d, &tmax, [&](const Hit &h, double *limit) {
            *hit = h;
            *limit = h.t;
        });
        return hit->tri >= 0;
    }

    // Calls visit(hit) for every triangle the ray o + t d (t > HIT_EPS) meets. The triangles
    // are seen along d as columns of a grid on the plane across d: the ray of a point meets
    // only triangles of its point's column, so a query tests a handful of them whatever the
    // world holds. Made on the first call for d, again after the world changes or for another d.
    template <typename Visit>
    void cast_column(const NqVECTOR &o, const NqVECTOR &d, Visit visit)
    {
        project(d);
        if (cells <= 0) { // a direction or a world the columns cannot be made for
            double tmax = INF;
            cast(o, d, &tmax, [&](const Hit &h, double *) { visit(h); });
            return;
        }
        const int ix = column_of(dot(o, pu), 0), iy = column_of(dot(o, pv), 1);
        if (ix < 0 || iy < 0) return;
        const size_t c = (size_t)iy * (size_t)cells + (size_t)ix;
        for (int k = column_first[c]; k < column_first[c + 1]; k++) {
            double t;
            const int i = column_tris[(size_t)k];
            if (intersect(tris[(size_t)i], o, d, &t) && t > HIT_EPS) visit(Hit{t, i});
        }
    }

  private:
    std::vector<Node> nodes;
    std::vector<int> order;
    std::vector<std::array<double, 3>> centroids;
    bool built = false;

    // The columns: cells x cells of them over [plo, plo + cells / pinv) in the plane's (pu, pv)
    // coordinates, column c's triangles column_tris[column_first[c], column_first[c + 1]).
    bool projected = false;
    NqVECTOR pdir = {0, 0, 0}, pu = {0, 0, 0}, pv = {0, 0, 0};
    double plo[2] = {0, 0}, pinv[2] = {0, 0};
    int cells = 0;
    std::vector<int> column_first, column_tris;

    // The column of plane coordinate x along axis k, -1 outside the grid.
    int column_of(double x, int k) const
    {
        const double f = (x - plo[k]) * pinv[k];
        if (!(f >= 0)) return -1;
        if (f >= cells) return f <= cells * (1 + 1e-12) ? cells - 1 : -1;
        return (int)f;
    }

    // The columns [from, to] a triangle's plane box [lo, hi] covers along axis k.
    void column_span(double lo, double hi, int k, int *from, int *to) const
    {
        const double f0 = (lo - plo[k]) * pinv[k], f1 = (hi - plo[k]) * pinv[k];
        *from = f0 <= 0 ? 0 : f0 >= cells - 1 ? cells - 1 : (int)f0;
        *to = f1 <= 0 ? 0 : f1 >= cells - 1 ? cells - 1 : (int)f1;
    }

    void project(const NqVECTOR &d)
    {
        if (projected && pdir.r == d.r && pdir.s == d.s && pdir.t == d.t) return;
        projected = true;
        pdir = d;
        cells = 0;
        column_first.clear();
        column_tris.clear();
        if (tris.empty()) return;
        // A plane across d: pu across d and the axis d leans on least, pv across both.
        const double ar = fabs(d.r), as = fabs(d.s), at = fabs(d.t);
        const NqVECTOR axis = ar <= as && ar <= at ? NqVECTOR{1, 0, 0}
                              : as <= at           ? NqVECTOR{0, 1, 0}
                                                   : NqVECTOR{0, 0, 1};
        pu = cross(d, axis);
        const double lu = sqrt(dot(pu, pu));
        if (!(lu > 0)) return;
        pu = {pu.r / lu, pu.s / lu, pu.t / lu};
        pv = cross(d, pu);
        const double lv = sqrt(dot(pv, pv));
        pv = {pv.r / lv, pv.s / lv, pv.t / lv};
        // Each triangle's box on the plane, widened by a little more than rounding, and the
        // box of them all.
        std::vector<Flat> flats(tris.size());
        double lo[2] = {INF, INF}, hi[2] = {-INF, -INF};
        for (size_t i = 0; i < tris.size(); i++) {
            const Tri &tri = tris[i];
            const NqVECTOR b = {tri.a.r + tri.e1.r, tri.a.s + tri.e1.s, tri.a.t + tri.e1.t};
            const NqVECTOR c = {tri.a.r + tri.e2.r, tri.a.s + tri.e2.s, tri.a.t + tri.e2.t};
            Flat &f = flats[i];
            f.x[0] = dot(tri.a, pu), f.x[1] = dot(b, pu), f.x[2] = dot(c, pu);
            f.y[0] = dot(tri.a, pv), f.y[1] = dot(b, pv), f.y[2] = dot(c, pv);
            const double x0 = std::min({f.x[0], f.x[1], f.x[2]}), x1 = std::max({f.x[0], f.x[1], f.x[2]});
            const double y0 = std::min({f.y[0], f.y[1], f.y[2]}), y1 = std::max({f.y[0], f.y[1], f.y[2]});
            f.pad = 1e-9 * std::max({1.0, fabs(x0), fabs(x1), fabs(y0), fabs(y1)});
            f.box = {x0 - f.pad, x1 + f.pad, y0 - f.pad, y1 + f.pad};
            if (!std::isfinite(f.box[0] + f.box[1] + f.box[2] + f.box[3])) return; // the hierarchy answers
            lo[0] = std::min(lo[0], f.box[0]), hi[0] = std::max(hi[0], f.box[1]);
            lo[1] = std::min(lo[1], f.box[2]), hi[1] = std::max(hi[1], f.box[3]);
        }
        // Columns a quarter of a triangle across when the triangles are alike; fewer when
        // large triangles would fill too many.
        const size_t n = tris.size();
        for (int g = std::max(1, std::min(1024, (int)ceil(4 * sqrt((double)n)))); g >= 1; g /= 2) {
            cells = g;
            for (int k = 0; k < 2; k++) {
                plo[k] = lo[k];
                pinv[k] = hi[k] > lo[k] ? g / (hi[k] - lo[k]) : 0;
            }
            size_t boxed = 0;
            for (const Flat &f : flats) {
                int x0, x1, y0, y1;
                column_span(f.box[0], f.box[1], 0, &x0, &x1);
                column_span(f.box[2], f.box[3], 1, &y0, &y1);
                boxed += (size_t)(x1 - x0 + 1) * (size_t)(y1 - y0 + 1);
            }
            // The build looks at every column of every triangle's box once; the columns keep
            // those each triangle meets, gathered as (column, triangle) and then sorted by
            // column, in the order of the triangles.
            const size_t room = 32 * n + (size_t)g * (size_t)g;
            if (g > 1 && boxed > 8 * room) continue;
            std::vector<std::pair<int, int>> met;
            bool full = false;
            for (size_t i = 0; i < flats.size() && !full; i++) {
                const Flat &f = flats[i];
                int x0, x1, y0, y1;
                column_span(f.box[0], f.box[1], 0, &x0, &x1);
                column_span(f.box[2], f.box[3], 1, &y0, &y1);
                for (int y = y0; y <= y1; y++)
                    for (int x = x0; x <= x1; x++)
                        if (x1 == x0 || y1 == y0 || meets(f, x, y)) met.push_back({y * g + x, (int)i});
                full = g > 1 && met.size() > room;
            }
            if (full) continue;
            column_first.assign((size_t)g * (size_t)g + 1, 0);
            for (const auto &m : met) column_first[(size_t)m.first + 1]++;
            for (size_t c = 1; c < column_first.size(); c++) column_first[c] += column_first[c - 1];
            column_tris.resize(met.size());
            std::vector<int> next(column_first.begin(), column_first.end() - 1);
            for (const auto &m : met) column_tris[(size_t)next[(size_t)m.first]++] = m.second;
            return;
        }
        cells = 0; // not reached: one column takes every triangle
        column_first.clear();
    }

    // Whether the triangle seen flat may meet column (x, y): no edge of it separates the
    // column, widened by the triangle's margin, from its third corner.
    bool meets(const Flat &f, int x, int y) const
    {
        const double cx0 = plo[0] + x / pinv[0] - f.pad, cx1 = plo[0] + (x + 1) / pinv[0] + f.pad;
        const double cy0 = plo[1] + y / pinv[1] - f.pad, cy1 = plo[1] + (y + 1) / pinv[1] + f.pad;
        for (int e = 0; e < 3; e++) {
            const int i = e, j = (e + 1) % 3, k = (e + 2) % 3;
            const double nx = f.y[i] - f.y[j], ny = f.x[j] - f.x[i];
            const double side = nx * (f.x[k] - f.x[i]) + ny * (f.y[k] - f.y[i]);
            const double a = nx * (cx0 - f.x[i]), b = nx * (cx1 - f.x[i]);
            const double c = ny * (cy0 - f.y[i]), d = ny * (cy1 - f.y[i]);
            const double lo = std::min(a, b) + std::min(c, d), hi = std::max(a, b) + std::max(c, d);
            if (side > 0 ? hi < 0 : side < 0 ? lo > 0 : hi < 0 || lo > 0) return false;
        }
        return true;
    }

    void bound(Node &node, int first, int count)
    {
        for (int k = 0; k < 3; k++) {
            node.lo[k] = INF;
            node.hi[k] = -INF;
        }
        for (int i = first; i < first + count; i++) {
            const Tri &tri = tris[order[i]];
            const NqVECTOR corners[3] = {tri.a,
                                         {tri.a.r + tri.e1.r, tri.a.s + tri.e1.s, tri.a.t + tri.e1.t},
                                         {tri.a.r + tri.e2.r, tri.a.s + tri.e2.s, tri.a.t + tri.e2.t}};
            for (const NqVECTOR &c : corners)
                for (int k = 0; k < 3; k++) {
                    node.lo[k] = std::min(node.lo[k], coord(c, k));
                    node.hi[k] = std::max(node.hi[k], coord(c, k));
                }
        }
    }

    // Splits order[first, first + count) at the median of the centroids along the widest axis.
    void split(int index, int first, int count)
    {
        bound(nodes[index], first, count);
        if (count <= LEAF_SIZE) {
            nodes[index].first = first;
            nodes[index].count = count;
            return;
        }
        int axis = 0;
        double widest = -1;
        for (int k = 0; k < 3; k++) {
            const double w = nodes[index].hi[k] - nodes[index].lo[k];
            if (w > widest) {
                widest = w;
                axis = k;
            }
        }
        const int mid = first + count / 2;
        std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + first + count,
                         [&](int x, int y) { return centroids[x][axis] < centroids[y][axis]; });
        const int left = (int)nodes.size();
        nodes.push_back(Node{});
        nodes.push_back(Node{});
        nodes[index].first = left;
        nodes[index].count = 0;
        split(left, first, mid - first);
        split(left + 1, mid, first + count - mid);
    }

    // Whether the ray meets the node's box before tmax; *entry (when given): where it enters.
    static bool box_hit(const Node &node, const double *org, const double *inv, double tmax, double *entry = nullptr)
    {
        double t0 = 0, t1 = tmax;
        for (int k = 0; k < 3; k++) {
            double near = (node.lo[k] - org[k]) * inv[k];
            double far = (node.hi[k] - org[k]) * inv[k];
            if (near > far) std::swap(near, far);
            if (std::isnan(near) || std::isnan(far)) { // the ray runs in the slab's plane
                if (org[k] < node.lo[k] || org[k] > node.hi[k]) return false;
                continue;
            }
            t0 = std::max(t0, near);
            t1 = std::min(t1, far);
            if (t0 > t1 * (1 + 1e-12) + 1e-12) return false;
        }
        if (entry) *entry = t0;
        return true;
    }
};

struct EngineData {
    World *world;
};

NqCLASSREG frengine_reg;

World *world_of(NqCLASS *cl, NqOBJ *obj) { return ((EngineData *)NqCL_IADDR(cl, obj))->world; }

// An oblique direction that meets no edge of an axis-aligned mesh by accident.
const NqVECTOR INSIDE_DIR = {0.3141592653589793, 0.5772156649015329, 0.7536765125658162};

// The sorted ray parameters where o + t d crosses the bodies [first, last), one per crossing
// (two triangles meeting at an edge the ray passes through count once).
std::vector<double> crossings(World *w, const NqVECTOR &o, const NqVECTOR &d, int first, int last)
{
    std::vector<double> ts;
    double tmax = INF;
    w->cast(o, d, &tmax, [&](const Hit &h, double *) {
        const int body = w->tris[h.tri].body;
        if (body >= first && body < last) ts.push_back(h.t);
    });
    std::sort(ts.begin(), ts.end());
    std::vector<double> unique;
    for (double t : ts)
        if (unique.empty() || t - unique.back() > 1e-9 * std::max(1.0, fabs(t))) unique.push_back(t);
    return unique;
}

bool inside_bodies(World *w, const NqVECTOR &p, int first, int last)
{
    return crossings(w, p, INSIDE_DIR, first, last).size() % 2 == 1;
}

// Whether p lies inside any closed body of the world: one ray through the hierarchy, its
// crossings counted per body (two triangles meeting at an edge the ray passes count once).
bool inside_any_body(World *w, const NqVECTOR &p)
{
    // The crossings of a ray are few: they are kept here, left unset until met, unless there
    // are many.
    struct Crossing {
        int body;
        double t;
        bool operator<(const Crossing &o) const { return body < o.body || (body == o.body && t < o.t); }
    };
    const size_t KEPT = 32;
    Crossing kept[KEPT];
    std::vector<Crossing> more;
    size_t count = 0;
    w->cast_column(p, INSIDE_DIR, [&](const Hit &h) {
        const Crossing hit = {w->tris[(size_t)h.tri].body, h.t};
        if (count < KEPT) {
            kept[count++] = hit;
            return;
        }
        if (more.empty()) more.assign(kept, kept + count);
        more.push_back(hit);
        count++;
    });
    Crossing *hits = more.empty() ? kept : more.data();
    std::sort(hits, hits + count);
    for (size_t i = 0; i < count;) {
        size_t crossings = 0;
        double last = -INF;
        const int body = hits[i].body;
        for (; i < count && hits[i].body == body; i++) {
            const double t = hits[i].t;
            if (t - last > 1e-9 * std::max(1.0, fabs(t))) crossings++;
            last = t;
        }
        if (crossings % 2 == 1) return true;
    }
    return false;
}

// The rays traced by every engine of the process, for tests.
std::atomic<long> rays_traced{0};
std::mutex ray_log_lock;
bool ray_log_on = false;
std::vector<NqHostRay> ray_log;
constexpr size_t kRayLogMax = 1000000;

void count_ray(NqOBJ *engine, const NqVECTOR &origin, const NqVECTOR &dir)
{
    rays_traced++;
    std::lock_guard<std::mutex> guard(ray_log_lock);
    if (ray_log_on && ray_log.size() < kRayLogMax) ray_log.push_back(NqHostRay{engine, origin, dir});
}

// The surface parameters at the last hit, interpolated between the corners of its triangle.
bool hit_uv(const World *w, NqVECTOR *uv)
{
    if (w->last_tri < 0 || w->tris[(size_t)w->last_tri].uv < 0) return false;
    const Tri &tri = w->tris[(size_t)w->last_tri];
    const NqVECTOR s = sub(w->last_point, tri.a);
    const double d11 = dot(tri.e1, tri.e1), d12 = dot(tri.e1, tri.e2), d22 = dot(tri.e2, tri.e2);
    const double den = d11 * d22 - d12 * d12;
    if (!(fabs(den) > 0)) return false;
    const double s1 = dot(s, tri.e1), s2 = dot(s, tri.e2);
    const double b = (d22 * s1 - d12 * s2) / den, c = (d11 * s2 - d12 * s1) / den, a = 1 - b - c;
    const NqVECTOR *k = &w->uvs[(size_t)tri.uv];
    *uv = NqVECTOR{a * k[0].r + b * k[1].r + c * k[2].r, a * k[0].s + b * k[1].s + c * k[2].s, 0};
    return true;
}

// NqFRM_EVALHIT: each channel of the list that the last hit can answer is written.
void *eval_hit(const World *w, NqTAG *tags)
{
    if (!tags || w->last_tri < 0) return NULL;
    bool answered = false;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqFRCH_MATERIALSPACE || !t->value) continue;
        NqVECTOR uv;
        if (!hit_uv(w, &uv)) return NULL;
        *(NqVECTOR *)t->value = uv;
        answered = true;
    }
    return answered ? (void *)1 : NULL;
}

// What the engine received is no attribute; it answers how many surfaces it holds and which
// one the last hit met.
int surface_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)world_of(cl, obj)->bodies;
    return 1;
}

int hit_surface_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)world_of(cl, obj)->last_body;
    return 1;
}

const NqTAGNAME frengine_attrs[] = {
    NqAccess("SurfaceCount", NqFRA_SurfaceCount, NqTID_INTEGER, surface_count_get, nullptr).readonly().hidden(),
    NqAccess("HitSurface", NqFRA_HitSurface, NqTID_INTEGER, hit_surface_get, nullptr).readonly().hidden(),
    NqTAGNAME{},
};

void init_frengine(NqCLASS *cl, NqOBJ *obj) { ((EngineData *)NqCL_IADDR(cl, obj))->world = new World; }

const NqATTRCLASS frengine_class = {frengine_attrs, nullptr, "RenderEngine", init_frengine, nullptr, nullptr};

void *frengine_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy has what the original received, as its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &frengine_class);
        if (c) ((EngineData *)NqCL_IADDR(cl, c))->world = new World(*world_of(cl, obj));
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &frengine_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: delete world_of(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqFRM_BEGINWORLD: world_of(cl, obj)->clear(); return (void *)1;
    case NqFRM_ENDWORLD: return (void *)1;
    case NqFRM_OPTIMIZEHIT: world_of(cl, obj)->build(); return (void *)1;
    case NqFRM_BEGINSURFACE: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (answer && (NqCLID)(uintptr_t)p1 == NqCLID_STRIANGLE) {
            NqTAG *tags = (NqTAG *)p3;
            const NqVECTOR *points = (const NqVECTOR *)NqTagVal(tags, NqSTRIA_Points, NULL);
            const NqVECTOR *uvs = (const NqVECTOR *)NqTagVal(tags, NqSTRIA_UVs, NULL);
            const int count = NqWordToInt(NqTagVal(tags, NqSTRIA_Count, NULL));
            if (points && count > 0) world_of(cl, obj)->add(points, count, uvs);
        }
        return answer;
    }
    case NqFRM_FINDHIT: {
        if (!p1 || !p2) return NULL;
        World *w = world_of(cl, obj);
        const NqVECTOR &o = *(const NqVECTOR *)p1, &d = *(const NqVECTOR *)p2;
        count_ray(obj, o, d);
        Hit hit;
        w->last_body = w->last_tri = -1;
        if (!w->nearest(o, d, &hit)) return NULL;
        w->last_normal = w->tris[hit.tri].n;
        w->last_body = w->tris[hit.tri].body;
        w->last_tri = hit.tri;
        w->last_point = NqVECTOR{o.r + hit.t * d.r, o.s + hit.t * d.s, o.t + hit.t * d.t};
        if (p3) *(NqVECTOR *)p3 = w->last_point;
        return (void *)1;
    }
    case NqFRM_EVALHIT: return eval_hit(world_of(cl, obj), (NqTAG *)p3);
    case NqFRM_EVALHITGEOMETRY:
        if (p3) *(NqVECTOR *)p3 = world_of(cl, obj)->last_normal;
        return (void *)1;
    case NqFRM_FINDINSIDE: {
        if (!p3) return NULL;
        return inside_any_body(world_of(cl, obj), *(const NqVECTOR *)p3) ? (void *)1 : NULL;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frengine_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- volume and area sampling ----

// A solid made of what an object rendered: a primitive's bodies (a range of the world's
// bodies, inside by parity), or the union or intersection of a level's children.
struct Solid {
    enum Kind { BODIES, UNION, INTERSECTION } kind = BODIES;
    bool inverted = false; // a cutter of an intersection: everything outside it
    int first = 0, last = 0;
    std::vector<Solid> parts;
};

struct Interval {
    double from, to;
};
using Intervals = std::vector<Interval>;

// Renders obj into the engine and answers the solid it makes; false when it renders nothing.
bool render_solid(NqOBJ *engine, World *w, NqOBJ *obj, Solid *solid)
{
    if (NqObjectIsOfKind(obj, NqCLID_LEVEL)) {
        NqINT boolean = NqBOOL_OR;
        NqGetAttrs(obj, NqLEVA_Boolean, &boolean, NqTAG_END);
        solid->kind = boolean == NqBOOL_AND ? Solid::INTERSECTION : Solid::UNION;
        // Children are found by their place, so that one leaving while it renders ends the walk
        // cleanly; the level and each child are held, for what a child's rendering sets off may
        // delete them.
        NqHeld level(obj);
        for (int i = 0; !level.deleted(); i++) {
            NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!child) break;
            NqHeld held(child);
            // Asked before it renders: inside an intersection an inverted child subtracts what it holds.
            const bool inverted = solid->kind == Solid::INTERSECTION &&
                                  NqSendMsgA3(child, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
            Solid part;
            if (!render_solid(engine, w, child, &part)) continue;
            part.inverted = inverted;
            solid->parts.push_back(part);
        }
        return !solid->parts.empty();
    }
    solid->kind = Solid::BODIES;
    solid->first = w->bodies;
    NqSendMsg(obj, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    solid->last = w->bodies;
    return solid->last > solid->first;
}

Intervals combine(const std::vector<Intervals> &sets, bool intersection)
{
    std::vector<std::pair<double, int>> events;
    for (const Intervals &set : sets)
        for (const Interval &iv : set) {
            events.push_back({iv.from, 1});
            events.push_back({iv.to, -1});
        }
    std::sort(events.begin(), events.end());
    const int needed = intersection ? (int)sets.size() : 1;
    Intervals out;
    int depth = 0;
    double start = 0;
    for (const auto &e : events) {
        const bool was = depth >= needed;
        depth += e.second;
        const bool is = depth >= needed;
        if (!was && is) start = e.first;
        if (was && !is && e.first > start) out.push_back({start, e.first});
    }
    return out;
}

// What the intervals leave out of the whole line.
Intervals complement(const Intervals &in)
{
    Intervals out;
    double from = -INF;
    for (const Interval &iv : in) {
        if (iv.from > from) out.push_back({from, iv.from});
        from = std::max(from, iv.to);
    }
    out.push_back({from, INF});
    return out;
}

Intervals solid_intervals(World *w, const Solid &s, const NqVECTOR &o, const NqVECTOR &d);

Intervals raw_intervals(World *w, const Solid &s, const NqVECTOR &o, const NqVECTOR &d)
{
    if (s.kind == Solid::BODIES) {
        const std::vector<double> ts = crossings(w, o, d, s.first, s.last);
        Intervals out;
        for (size_t i = 0; i + 1 < ts.size(); i += 2) out.push_back({ts[i], ts[i + 1]});
        return out;
    }
    std::vector<Intervals> sets;
    for (const Solid &part : s.parts) sets.push_back(solid_intervals(w, part, o, d));
    return combine(sets, s.kind == Solid::INTERSECTION);
}

Intervals solid_intervals(World *w, const Solid &s, const NqVECTOR &o, const NqVECTOR &d)
{
    const Intervals raw = raw_intervals(w, s, o, d);
    return s.inverted ? complement(raw) : raw;
}

bool raw_inside(World *w, const Solid &s, const NqVECTOR &p);

bool solid_inside(World *w, const Solid &s, const NqVECTOR &p) { return raw_inside(w, s, p) != s.inverted; }

bool raw_inside(World *w, const Solid &s, const NqVECTOR &p)
{
    if (s.kind == Solid::BODIES) return inside_bodies(w, p, s.first, s.last);
    for (const Solid &part : s.parts) {
        const bool in = solid_inside(w, part, p);
        if (s.kind == Solid::UNION && in) return true;
        if (s.kind == Solid::INTERSECTION && !in) return false;
    }
    return s.kind == Solid::INTERSECTION;
}

// The bounds of the bodies [first, last).
void body_bounds(const World *w, int first, int last, double lo[3], double hi[3])
{
    for (int k = 0; k < 3; k++) {
        lo[k] = INF;
        hi[k] = -INF;
    }
    for (const Tri &tri : w->tris) {
        if (tri.body < first || tri.body >= last) continue;
        const NqVECTOR corners[3] = {tri.a,
                                     {tri.a.r + tri.e1.r, tri.a.s + tri.e1.s, tri.a.t + tri.e1.t},
                                     {tri.a.r + tri.e2.r, tri.a.s + tri.e2.s, tri.a.t + tri.e2.t}};
        for (const NqVECTOR &c : corners)
            for (int k = 0; k < 3; k++) {
                lo[k] = std::min(lo[k], coord(c, k));
                hi[k] = std::max(hi[k], coord(c, k));
            }
    }
}

// The smallest x or y extent of a primitive of the solid (infinite when it has none).
double smallest_extent(const World *w, const Solid &s)
{
    if (s.kind != Solid::BODIES) {
        double smallest = INF;
        for (const Solid &part : s.parts) smallest = std::min(smallest, smallest_extent(w, part));
        return smallest;
    }
    double lo[3], hi[3];
    body_bounds(w, s.first, s.last, lo, hi);
    const double e = std::min(hi[0] - lo[0], hi[1] - lo[1]);
    return e > 0 ? e : INF;
}

// Rays along z through the centres of a grid over the x-y extent of the solid: `resolution`
// cells across the narrowest primitive, at most MAX_RAYS_PER_CELL x resolution^2 rays in all.
double sample_volume(World *w, const Solid &s, int resolution)
{
    const double MAX_RAYS_PER_CELL = 16;
    double lo[3], hi[3];
    body_bounds(w, 0, w->bodies, lo, hi);
    const double wx = hi[0] - lo[0], wy = hi[1] - lo[1];
    if (!(wx > 0) || !(wy > 0) || !(hi[2] > lo[2])) return 0;
    double h = std::min(smallest_extent(w, s), std::max(wx, wy)) / resolution;
    h = std::max(h, sqrt(wx * wy / (MAX_RAYS_PER_CELL * resolution * resolution)));
    const int nx = std::max(1, (int)ceil(wx / h - 1e-9)), ny = std::max(1, (int)ceil(wy / h - 1e-9));
    const double dx = wx / nx, dy = wy / ny;
    const NqVECTOR d = {0, 0, 1};
    double length = 0;
    for (int i = 0; i < nx; i++)
        for (int j = 0; j < ny; j++) {
            const NqVECTOR o = {lo[0] + (i + 0.5) * dx, lo[1] + (j + 0.5) * dy, lo[2] - 1};
            for (const Interval &iv : solid_intervals(w, s, o, d)) length += iv.to - iv.from;
        }
    return length * dx * dy;
}

bool contains_body(const Solid &s, int body)
{
    if (s.kind == Solid::BODIES) return body >= s.first && body < s.last;
    for (const Solid &part : s.parts)
        if (contains_body(part, body)) return true;
    return false;
}

// Whether a point on the surface of `body` lies on the surface of the whole solid: on the
// surface of the part holding the body, and outside every other part of a union or inside
// every other part of an intersection.
bool on_surface(World *w, const Solid &s, int body, const NqVECTOR &p)
{
    if (s.kind == Solid::BODIES) return true;
    for (const Solid &part : s.parts) {
        if (contains_body(part, body)) {
            if (!on_surface(w, part, body, p)) return false;
            continue;
        }
        const bool in = solid_inside(w, part, p);
        if (s.kind == Solid::UNION ? in : !in) return false;
    }
    return true;
}

double triangle_area(const Tri &tri)
{
    const NqVECTOR c = cross(tri.e1, tri.e2);
    return 0.5 * sqrt(dot(c, c));
}

// Every triangle is cut into k x k pieces (k from the resolution); a piece counts when its
// centre lies on the surface of the whole solid. A single primitive needs no sampling.
double sample_area(World *w, const Solid &s, int resolution)
{
    double area = 0;
    if (s.kind == Solid::BODIES) {
        for (const Tri &tri : w->tris) area += triangle_area(tri);
        return area;
    }
    const int k = std::max(1, std::min(64, resolution / 10));
    for (const Tri &tri : w->tris) {
        const double piece = triangle_area(tri) / (k * k);
        // The k x k pieces of the triangle: upright ones at (i, j), inverted ones between them.
        for (int i = 0; i < k; i++)
            for (int j = 0; i + j < k; j++)
                for (int flip = 0; flip < 2; flip++) {
                    if (flip && i + j + 1 >= k) continue;
                    const double u = flip ? (i + 2.0 / 3) / k : (i + 1.0 / 3) / k;
                    const double v = flip ? (j + 2.0 / 3) / k : (j + 1.0 / 3) / k;
                    const NqVECTOR p = {tri.a.r + u * tri.e1.r + v * tri.e2.r, tri.a.s + u * tri.e1.s + v * tri.e2.s,
                                        tri.a.t + u * tri.e1.t + v * tri.e2.t};
                    if (on_surface(w, s, tri.body, p)) area += piece;
                }
    }
    return area;
}

enum class Measure { VOLUME, AREA };

int compute(NqOBJ *obj, int resolution, NqFLOAT *out, Measure what)
{
    if (!out) return 0;
    *out = 0;
    if (!obj || resolution < 1) return 0;
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!engine) return 0;
    World *w = world_of(frengine_reg.cl, engine);
    Solid solid;
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    const bool any = render_solid(engine, w, obj, &solid);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    if (any) *out = what == Measure::VOLUME ? sample_volume(w, solid, resolution) : sample_area(w, solid, resolution);
    NqObjectDelete(engine);
    return 1;
}

} // namespace

int NqHostComputeVolume(NqOBJ *obj, int resolution, NqFLOAT *volume)
{
    return compute(obj, resolution, volume, Measure::VOLUME);
}

int NqHostComputeArea(NqOBJ *obj, int resolution, NqFLOAT *area)
{
    return compute(obj, resolution, area, Measure::AREA);
}

int NqHostHiddenFromRays(NqOBJ *obj, const NqTAG *render_tags)
{
    NqTAG *tags = (NqTAG *)render_tags;
    NqOBJ *filter = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderFilter, NULL);
    const int filter_method = NqWordToInt(NqTagVal(tags, NqPRIMA_RenderFilterMth, NULL));
    if (filter && filter_method && !NqSendMsgA3(filter, filter_method, obj, tags, NULL)) return 1;
    NqOBJ *engine = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    if (!engine || !NqObjectIsOfKind(engine, NqCLID_FRENGINE)) return 0;
    NqINT invisible = 0;
    NqGetAttrs(obj, NqPRIMA_HitInvisible, &invisible, NqTAG_END);
    return invisible != 0;
}

long NqHostRayCount(void) { return rays_traced.load(); }

void NqHostRayLogStart(void)
{
    std::lock_guard<std::mutex> guard(ray_log_lock);
    ray_log.clear();
    ray_log_on = true;
}

void NqHostRayLogStop(void)
{
    std::lock_guard<std::mutex> guard(ray_log_lock);
    ray_log.clear();
    ray_log_on = false;
}

const std::vector<NqHostRay> &NqHostRayLog(void) { return ray_log; }

struct NqHostHitWorld {
    World world;
};

NqHostHitWorld *NqHostHitWorldNew(const NqVECTOR *corners, int count)
{
    NqHostHitWorld *w = new NqHostHitWorld;
    if (corners && count > 0) w->world.add(corners, count);
    w->world.build();
    return w;
}

int NqHostHitWorldNearest(NqHostHitWorld *w, const NqVECTOR *origin, const NqVECTOR *dir, NqVECTOR *hit)
{
    if (!w || !origin || !dir) return 0;
    Hit h;
    if (!w->world.nearest(*origin, *dir, &h)) return 0;
    if (hit) *hit = NqVECTOR{origin->r + h.t * dir->r, origin->s + h.t * dir->s, origin->t + h.t * dir->t};
    return 1;
}

void NqHostHitWorldDelete(NqHostHitWorld *w) { delete w; }

int NqHostEngineBodyCount(NqOBJ *engine)
{
    if (!engine || !frengine_reg.cl || !NqObjectIsOfKind(engine, NqCLID_FRENGINE)) return 0;
    return world_of(frengine_reg.cl, engine)->bodies;
}

int NqHostEngineLastBody(NqOBJ *engine)
{
    if (!engine || !frengine_reg.cl || !NqObjectIsOfKind(engine, NqCLID_FRENGINE)) return -1;
    return world_of(frengine_reg.cl, engine)->last_body;
}

int NqRegisterFREngineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_FRBASE,
                                   NqCLID_FRENGINE,
                                   frengine_dispatch,
                                   (int)sizeof(EngineData),
                                   "nqfrengine",
                                   "nqraytr",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterFRBaseClass(app) && NqClassRegister(app, &def, &frengine_reg);
}
