// The host's NURBS curve (130, "nqnurbs"): control points with weights, order, knots, a
// closed flag and a parametrisation, kept as real data, and the curve operations the tool bars
// ask of it (see nqobj/nqnurbs.h).
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqlayer/nqprimlayer.h"    // the point-selection queries
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h" // the handle methods
#include "nqobj/nqcube.h"    // the render engine of a render message
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqrender.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqvalcheck.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"

using namespace nqobj;

namespace {

struct Point4 {
    NqFLOAT x, y, z, w;
};

struct Curve {
    std::vector<Point4> points;
    std::vector<NqFLOAT> knots;
    std::vector<NqVECTOR> points3;       // what GET of NqNUA_Points3 hands out
    std::vector<unsigned char> selected; // one byte per point once a point was selected
    NqINT order = 2;
    NqINT wanted = 2; // the order asked for: a curve of fewer points reaches it as it grows
    NqINT closed = 0;
    NqINT param = NqNUPC_UNIFORM;
    bool editing = false; // its points are edited, not the whole curve
    // What a SET gave, applied once all of its values are taken (its `changed` hook): a new
    // count (-1: none), whether an order was asked for and the knots need making anew.
    NqINT pending = -1;
    bool order_given = false, reknot = false, resized = false;
    NqATTRARRAY knots_given = {nullptr, 0}; // read once the count and order are known
};

struct NurbsData {
    Curve *curve;
};

NqCLASSREG nurbs_reg;

Curve &curve_of(NqCLASS *cl, NqOBJ *obj) { return *((NurbsData *)NqCL_IADDR(cl, obj))->curve; }

int count_of(const Curve &c) { return (int)c.points.size(); }

// The order a curve of its points can have: 2 up to the number of points (and the maximum).
NqINT limited_order(const Curve &c, NqINT order)
{
    NqINT top = std::min<NqINT>(NqNU_MAXORDER, std::max(2, count_of(c)));
    return std::max<NqINT>(2, std::min(order, top));
}

// count + order knots: uniform, and for an open curve repeated `order` times at both ends so
// that the curve starts and ends at its end points.
void make_knots(Curve &c)
{
    const int n = count_of(c), k = (int)c.order;
    c.knots.assign((size_t)(n + k), 0.0);
    for (int i = 0; i < n + k; i++) {
        if (c.closed || n < k)
            c.knots[i] = i;
        else
            c.knots[i] = std::min(std::max(i - k + 1, 0), n - k + 1);
    }
}

void announce(NqOBJ *obj, const std::vector<NqINT> &tags)
{
    if (tags.empty()) return;
    std::vector<NqTAG> changed;
    for (NqINT t : tags) changed.push_back({t, NULL});
    changed.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
}

// The geometry tags a change of points, count or order touches.
const std::vector<NqINT> &shape_tags()
{
    static const std::vector<NqINT> tags = {NqNUA_Points, NqNUA_Count, NqNUA_Order, NqNUA_Knots};
    return tags;
}

// ---- the attributes ----

// The largest count a curve takes, as its record does.
constexpr NqLONG kMaxSavedPoints = 1 << 24;

// The values an array row is handed: the curve's own array given back (what GET handed out)
// gives only what it holds.
template <typename T>
std::vector<T> given_values(const NqATTRARRAY &a, const std::vector<T> &own)
{
    const T *v = (const T *)a.values;
    const size_t n = (size_t)std::max<NqINT>(a.count, 0);
    return std::vector<T>(v, v + (v == own.data() ? std::min(n, own.size()) : n));
}

void take_points(Curve &c, std::vector<Point4> points, size_t n)
{
    points.resize(n, Point4{0, 0, 0, 1});
    if (points.size() != c.points.size()) {
        c.selected.clear();
        c.reknot = c.resized = true;
    }
    c.points = std::move(points);
}

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = count_of(curve_of(cl, obj));
    return 1;
}
// The count is applied after the SET's arrays are taken: one of them may be the curve's own.
int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    curve_of(cl, obj).pending = *(const NqINT *)v;
    return 1;
}
int order_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = curve_of(cl, obj).order;
    return 1;
}
// The order asked for: the curve reaches it once it has the points for it.
int order_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    c.wanted = *(const NqINT *)v;
    c.order_given = true;
    return 1;
}
int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    *(NqFLOAT **)v = c.points.empty() ? nullptr : &c.points[0].x;
    return 1;
}
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    const NqATTRARRAY &a = *(const NqATTRARRAY *)v;
    if (!a.values) return 0;
    take_points(c, given_values(a, c.points), (size_t)std::max<NqINT>(a.count, 0));
    return 1;
}
// The points without weights, in a copy kept beside the curve (refreshed in place, so that a
// copy handed out and given back stays where it was).
int points3_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    c.points3.resize(c.points.size());
    for (size_t i = 0; i < c.points.size(); i++) c.points3[i] = NqVECTOR{c.points[i].x, c.points[i].y, c.points[i].z};
    *(NqVECTOR **)v = c.points3.empty() ? nullptr : c.points3.data();
    return 1;
}
int points3_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    const NqATTRARRAY &a = *(const NqATTRARRAY *)v;
    if (!a.values) return 0;
    const std::vector<NqVECTOR> given = given_values(a, c.points3);
    std::vector<Point4> points;
    points.reserve(given.size());
    for (const NqVECTOR &p : given) points.push_back(Point4{p.r, p.s, p.t, 1});
    take_points(c, std::move(points), (size_t)std::max<NqINT>(a.count, 0));
    return 1;
}
int knots_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    *(NqFLOAT **)v = c.knots.empty() ? nullptr : c.knots.data();
    return 1;
}
// The knots are count + order values of the curve as the SET leaves it: read by the hook.
int knots_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    c.knots_given = *(const NqATTRARRAY *)v;
    return c.knots_given.values != nullptr;
}
int closed_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = curve_of(cl, obj).closed;
    return 1;
}
int closed_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    const NqINT closed = *(const NqINT *)v ? 1 : 0;
    if (closed != c.closed) c.reknot = true;
    c.closed = closed;
    return 1;
}
int param_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = curve_of(cl, obj).param;
    return 1;
}
int param_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    curve_of(cl, obj).param = *(const NqINT *)v;
    return 1;
}
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curve &c = curve_of(cl, obj);
    if (c.selected.size() != c.points.size()) c.selected.assign(c.points.size(), 0);
    *(unsigned char **)v = c.selected.empty() ? nullptr : c.selected.data();
    return 1;
}

const NqTAGNAME nurbs_attrs[] = {
    NqAccess("Count", NqNUA_Count, NqTID_INTEGER, count_get, count_set).range(0, kMaxSavedPoints).refused(),
    NqAccess("Order", NqNUA_Order, NqTID_INTEGER, order_get, order_set).range(2, NqNU_MAXORDER),
    NqAccess("Knots", NqNUA_Knots, NqTID_FLOAT, knots_get, knots_set)
        .flagged(NqTNF_ARRAY)
        .counted_sum(NqNUA_Count, NqNUA_Order),
    NqAccess("Points", NqNUA_Points, NqTID_VECTOR4, points_get, points_set).flagged(NqTNF_ARRAY).counted(NqNUA_Count),
    NqAccess("Points3", NqNUA_Points3, NqTID_VECTOR, points3_get, points3_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqNUA_Count),
    NqAccess("Closed", NqNUA_Closed, NqTID_BOOLEAN, closed_get, closed_set),
    NqAccess("Parametrization", NqNUA_Parametrization, NqTID_ENUM, param_get, param_set),
    // The rendering settings, kept in the primitive's store.
    number<NqNUA_Diameter1>("Diameter1"),
    number<NqNUA_Diameter2>("Diameter2"),
    integer<NqNUA_Ends>("Ends"),
    integer<NqNUA_ScanLineQuality>("ScanLineQuality"),
    number<NqNUA_Min>("Min"),
    number<NqNUA_Max>("Max"),
    text<NqNUA_DiameterChannel>("DiameterChannel"),
    on_off<NqNUA_RenderRaytrace>("RenderRaytrace"),
    on_off<NqNUA_RenderScanline>("RenderScanline"),
    number<NqNUA_MaxDisplacement>("MaxDisplacement"),
    on_off<NqNUA_RenderPostProc>("RenderPostProc"),
    // What the primitive asks of every class that keeps points.
    NqAccess("ClosedU", NqPRIMA_ClosedU, NqTID_BOOLEAN, closed_get, closed_set).hidden(),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, count_get, nullptr).hidden(),
    NqAccess("CountU", NqPRIMA_CountU, NqTID_INTEGER, count_get, nullptr).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqAccess("PrimPoints", NqPRIMA_Points, NqTID_VECTOR4, points_get, nullptr).flagged(NqTNF_ARRAY).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(Point4)).hidden(),
    NqTAGNAME{},
};

// A new curve: no points, order 2 and its two knots.
void init_curve(NqCLASS *cl, NqOBJ *obj)
{
    Curve *c = new Curve;
    make_knots(*c);
    ((NurbsData *)NqCL_IADDR(cl, obj))->curve = c;
}

// Once the SET's values are taken: the count given, the order the points allow, and knots that
// fit them (the ones given when they do, else made anew). What follows from the tags taken is
// announced with them (the kernel announces those).
void curve_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    Curve &c = curve_of(cl, obj);
    if (c.pending >= 0 && (size_t)c.pending != c.points.size()) take_points(c, c.points, (size_t)c.pending);
    const NqINT order = limited_order(c, c.order_given ? c.wanted : c.order);
    const bool reordered = order != c.order;
    if (reordered) c.reknot = true;
    c.order = order;
    const size_t want = c.points.size() + (size_t)c.order;
    bool knots_taken = false;
    if (const NqFLOAT *k = (const NqFLOAT *)c.knots_given.values) {
        // Its own knots given back give what they hold (checked with the others by their row).
        const size_t given = (size_t)std::max<NqINT>(c.knots_given.count, 0);
        const size_t n = std::min(want, k == c.knots.data() ? std::min(given, c.knots.size()) : given);
        if (n == want) {
            c.knots.assign(k, k + n);
            knots_taken = true;
        }
    }
    const bool reknotted = (!knots_taken && c.reknot) || c.knots.size() != want;
    if (reknotted) make_knots(c);
    std::vector<NqINT> follow;
    auto follows = [&](bool changed, NqINT tag) {
        bool announced = false;
        for (NqTAG *t = taken; t->ident != NqTAG_END; t++) announced |= t->ident == tag;
        if (changed && !announced) follow.push_back(tag);
    };
    follows(c.resized, NqNUA_Count);
    follows(reordered, NqNUA_Order);
    follows(reknotted, NqNUA_Knots);
    follows(c.resized || NqTagFind(NqNUA_Points3, taken), NqNUA_Points);
    c.pending = -1;
    c.knots_given = {nullptr, 0};
    c.order_given = c.reknot = c.resized = false;
    if (why == NqACH_SET) announce(obj, follow); // last: a dependent told may delete the curve
}

const NqATTRCLASS nurbs_class = {nurbs_attrs, nullptr, "NURBS curve", init_curve, curve_changed, nullptr};
// ---- operations ----

NqFLOAT distance(const Point4 &a, const Point4 &b)
{
    return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Point4 lerp(const Point4 &a, const Point4 &b, NqFLOAT t)
{
    return Point4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// The point of the curve at parameter u of its knot range.
Point4 evaluate(const Curve &c, NqFLOAT u)
{
    NqFLOAT out[4];
    deboor(c.points.empty() ? nullptr : &c.points[0].x, count_of(c), (int)c.order,
           c.knots.empty() ? nullptr : c.knots.data(), c.closed != 0, u, out);
    return Point4{out[0], out[1], out[2], 1};
}

// The point at unit parameter u (0 the start, 1 the end of the knot range), in object space.
NqVECTOR unit_point(const Curve &c, NqFLOAT u)
{
    NqFLOAT lo, hi;
    deboor_domain(count_of(c), (int)c.order, c.knots.empty() ? nullptr : c.knots.data(), c.closed != 0, &lo, &hi);
    const Point4 p = evaluate(c, lo + (hi - lo) * u);
    return NqVECTOR{p.x, p.y, p.z};
}

void *evaluate_at(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    const Curve &c = curve_of(cl, obj);
    if (!uvw || !out || c.points.empty()) return NULL;
    const bool closed[3] = {c.closed != 0, false, false};
    const NqVECTOR p =
        evaluate_unit([&](NqFLOAT u, NqFLOAT, NqFLOAT) { return unit_point(c, u); }, *uvw, closed, 1, ext);
    return evaluated_in(obj, space, p, out);
}

// The tangent (second: the unit principal normal) at unit parameter u in `space`, by central
// differences of the points in that space, so that the curve's placement is taken along.
void *derive_at(NqOBJ *obj, const Curve &c, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool normal)
{
    if (!uvw || !out || c.points.empty()) return NULL;
    const NqFLOAT h = 1e-4;
    const NqFLOAT u = unit_param(uvw->r, c.closed != 0, false);
    NqFLOAT lo = u - h, hi = u + h;
    if (!c.closed) lo = std::max<NqFLOAT>(0, lo), hi = std::min<NqFLOAT>(1, hi);
    auto at = [&](NqFLOAT t) {
        NqVECTOR p{0, 0, 0};
        evaluated_in(obj, space, unit_point(c, unit_param(t, c.closed != 0, false)), &p);
        return p;
    };
    const NqVECTOR a = at(lo), m = at(u), b = at(hi);
    const NqFLOAT step = hi - lo;
    NqVECTOR d{(b.r - a.r) / step, (b.s - a.s) / step, (b.t - a.t) / step};
    if (!normal) {
        *out = d;
        return (void *)1;
    }
    // The second derivative without its part along the tangent.
    const NqFLOAT q = (step / 2) * (step / 2);
    NqVECTOR dd{(a.r - 2 * m.r + b.r) / q, (a.s - 2 * m.s + b.s) / q, (a.t - 2 * m.t + b.t) / q};
    const NqFLOAT tt = d.r * d.r + d.s * d.s + d.t * d.t;
    if (tt > 0) {
        const NqFLOAT k = (dd.r * d.r + dd.s * d.s + dd.t * d.t) / tt;
        dd.r -= d.r * k, dd.s -= d.s * k, dd.t -= d.t * k;
    }
    const NqFLOAT len = sqrt(dd.r * dd.r + dd.s * dd.s + dd.t * dd.t);
    const NqFLOAT scale = sqrt(tt);
    // A normal smaller than the rounding of the differences is none: the curve is straight.
    if (!(len > 1e-6 * (scale > 1 ? scale : 1))) {
        *out = NqVECTOR{0, 0, 0};
        return (void *)1;
    }
    *out = NqVECTOR{dd.r / len, dd.s / len, dd.t / len};
    return (void *)1;
}

// Appends the absolute point p3 (weight 1) through the Points row, which checks it; a curve
// still below the order asked for reaches it, and the points selected stay selected.
void *add_point(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *abs)
{
    if (!abs) return NULL;
    NqVECTOR p = *abs;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    Curve &c = curve_of(cl, obj);
    std::vector<Point4> points = c.points;
    points.push_back(Point4{p.r, p.s, p.t, 1});
    std::vector<unsigned char> selected = c.selected;
    NqTAG set[] = {
        {NqNUA_Count, NqIntToWord((intptr_t)points.size())}, {NqNUA_Points, &points[0].x}, {NqTAG_END, NULL}};
    if (!NqSetAttrsA(obj, set)) return NULL;
    if (c.order < c.wanted) NqSetAttrs(obj, NqNUA_Order, NqIntToWord(c.wanted), NqTAG_END);
    if (!selected.empty()) {
        selected.push_back(0);
        c.selected = std::move(selected);
    }
    return (void *)1;
}

void *get_point(NqCLASS *cl, NqOBJ *obj, NqVECTOR *out, intptr_t index)
{
    const Curve &c = curve_of(cl, obj);
    if (!out || index < 0 || index >= count_of(c)) return NULL;
    const Point4 &q = c.points[(size_t)index];
    NqVECTOR p = {q.x, q.y, q.z};
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    *out = p;
    return (void *)1;
}

// The length of the curve, summed over 32 samples per knot span.
NqFLOAT curve_length(const Curve &c)
{
    const int n = count_of(c), k = (int)c.order;
    if (n < 2) return 0;
    const NqFLOAT from = c.closed ? k - 1 : 0, to = c.closed ? n + k - 1 : n - k + 1;
    const int samples = 32 * (int)(to - from);
    NqFLOAT length = 0;
    Point4 prev = evaluate(c, from);
    for (int i = 1; i <= samples; i++) {
        Point4 p = evaluate(c, from + (to - from) * i / samples);
        length += distance(prev, p);
        prev = p;
    }
    return length;
}

// The control polygon's length from point 0 to each point.
std::vector<NqFLOAT> polygon_lengths(const std::vector<Point4> &pts)
{
    std::vector<NqFLOAT> at(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); i++) at[i] = at[i - 1] + distance(pts[i - 1], pts[i]);
    return at;
}

bool distribute_evenly(Curve &c)
{
    std::vector<Point4> pts = c.points;
    if (c.closed && !pts.empty()) pts.push_back(pts.front());
    const size_t n = c.points.size();
    if (n < 3) return false;
    std::vector<NqFLOAT> at = polygon_lengths(pts);
    const NqFLOAT total = at.back();
    const size_t steps = c.closed ? n : n - 1;
    size_t seg = 1;
    for (size_t i = 1; i < (c.closed ? n : n - 1); i++) {
        const NqFLOAT want = total * (NqFLOAT)i / (NqFLOAT)steps;
        while (seg < pts.size() - 1 && at[seg] < want) seg++;
        const NqFLOAT len = at[seg] - at[seg - 1];
        c.points[i] = lerp(pts[seg - 1], pts[seg], len > 0 ? (want - at[seg - 1]) / len : 0);
    }
    return true;
}

// Distance of b from the line through a and c.
NqFLOAT off_line(const Point4 &a, const Point4 &b, const Point4 &c)
{
    const NqFLOAT ux = c.x - a.x, uy = c.y - a.y, uz = c.z - a.z;
    const NqFLOAT vx = b.x - a.x, vy = b.y - a.y, vz = b.z - a.z;
    const NqFLOAT cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    const NqFLOAT len = sqrt(ux * ux + uy * uy + uz * uz);
    return len > 0 ? sqrt(cx * cx + cy * cy + cz * cz) / len : distance(a, b);
}

bool simplify(Curve &c)
{
    const size_t n = c.points.size();
    const size_t min = c.closed ? 3 : 2; // what is left is still a curve
    if (n <= min) return false;
    size_t best = c.closed ? 0 : 1;
    NqFLOAT least = -1;
    for (size_t i = c.closed ? 0 : 1; i < (c.closed ? n : n - 1); i++) {
        const NqFLOAT off = off_line(c.points[(i + n - 1) % n], c.points[i], c.points[(i + 1) % n]);
        if (least < 0 || off < least) {
            least = off;
            best = i;
        }
    }
    c.points.erase(c.points.begin() + (std::ptrdiff_t)best);
    c.order = limited_order(c, c.order);
    make_knots(c);
    return true;
}

// The interior points are moved so that an open curve of order 3 or more passes through the
// points it had (a few rounds of moving each control point by what the curve misses there).
bool interpolate(Curve &c)
{
    const int n = count_of(c), k = (int)c.order;
    if (k < 3 || n < 3 || c.closed) return false;
    const std::vector<Point4> targets = c.points;
    std::vector<NqFLOAT> at(targets.size());
    for (int i = 0; i < n; i++) { // Greville abscissae: where each control point pulls most
        NqFLOAT sum = 0;
        for (int j = 1; j < k; j++) sum += c.knots[(size_t)(i + j)];
        at[(size_t)i] = sum / (k - 1);
    }
    for (int round = 0; round < 50; round++)
        for (int i = 1; i < n - 1; i++) {
            Point4 p = evaluate(c, at[(size_t)i]);
            c.points[(size_t)i].x += targets[(size_t)i].x - p.x;
            c.points[(size_t)i].y += targets[(size_t)i].y - p.y;
            c.points[(size_t)i].z += targets[(size_t)i].z - p.z;
        }
    return true;
}

bool change_order(Curve &c, NqINT step)
{
    NqINT order = limited_order(c, c.order + step);
    if (order == c.order) return false;
    c.order = order;
    make_knots(c);
    return true;
}

// ---- handles: the control points ----

bool any_selected(const Curve &c)
{
    return c.selected.size() == c.points.size() &&
           std::find(c.selected.begin(), c.selected.end(), 1) != c.selected.end();
}

void *select_handle(NqOBJ *obj, Curve &c, intptr_t index)
{
    if (index < 0 || index >= count_of(c)) return NULL; // names no point
    if (c.selected.size() != c.points.size()) c.selected.assign(c.points.size(), 0);
    c.selected[(size_t)index] = 1;
    announce(obj, {NqPRIMM_SELECTHANDLE, NqPRIMA_PointsSelection});
    return obj;
}

void *unselect_all(NqOBJ *obj, Curve &c)
{
    c.selected.assign(c.points.size(), 0);
    announce(obj, {NqPRIMM_UNSELECTALLHANDLES, NqPRIMA_PointsSelection});
    return obj;
}

NqINT selected_count(const Curve &c)
{
    if (c.selected.size() != c.points.size()) return 0;
    return (NqINT)std::count(c.selected.begin(), c.selected.end(), 1);
}

// The selected points may go while as many stay as the curve's order needs, so that its order
// and knot spacing are kept.
NqINT deletable_count(const Curve &c)
{
    const NqINT n = selected_count(c);
    return count_of(c) - n >= std::max<NqINT>(2, c.order) ? n : 0;
}

void *delete_selected(NqOBJ *obj, Curve &c)
{
    if (!c.editing || !deletable_count(c)) return NULL;
    std::vector<Point4> kept;
    for (size_t i = 0; i < c.points.size(); i++)
        if (!c.selected[i]) kept.push_back(c.points[i]);
    c.points.swap(kept);
    c.selected.assign(c.points.size(), 0);
    make_knots(c);
    announce(obj, {NqPRIMM_DELSELECTEDPOINTS, NqNUA_Count, NqNUA_Points, NqNUA_Knots, NqPRIMA_PointsSelection});
    return obj;
}

void *set_edit(NqOBJ *obj, Curve &c, bool on)
{
    if (c.editing == on) return obj;
    c.editing = on;
    announce(obj, {NqPRIMM_SETEDIT});
    return obj;
}

// Bits 0 to 2 of the mask name x, y and z; higher bits none.
void *set_selected_points(NqOBJ *obj, Curve &c, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = (unsigned)(mask & 7);
    if (!v || !components || !any_selected(c)) return NULL;
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    NqHostJournalChange(obj, NqNUA_Points); // kept for undo inside an open bracket
    for (size_t i = 0; i < c.points.size(); i++) {
        if (!c.selected[i]) continue;
        NqFLOAT *p[3] = {&c.points[i].x, &c.points[i].y, &c.points[i].z};
        for (int k = 0; k < 3; k++)
            if (components & (1u << k)) *p[k] = v->relative[k] ? *p[k] + given[k] : given[k];
    }
    announce(obj, {NqPRIMM_SETSELECTEDPOINTS, NqNUA_Points});
    return obj;
}

void *change_weights(NqOBJ *obj, Curve &c, bool absolute, const NqFLOAT *weight)
{
    if (!weight || !any_selected(c)) return NULL;
    NqHostJournalChange(obj, NqNUA_Points);
    for (size_t i = 0; i < c.points.size(); i++)
        if (c.selected[i]) c.points[i].w = absolute ? *weight : c.points[i].w + *weight;
    announce(obj, {NqNUM_CHANGEWEIGHTS, NqNUA_Points});
    return obj;
}

// The curve sampled at `count` equal parameter steps over its whole range (an open curve from
// its first to its last point, a closed one once around).
bool resample(Curve &c, int count)
{
    if (count < 2 || count == count_of(c)) return false;
    std::vector<Point4> sampled;
    if (c.points.empty()) {
        sampled.assign((size_t)count, Point4{0, 0, 0, 1});
    } else {
        const int n = count_of(c), k = (int)c.order;
        const NqFLOAT from = c.closed ? k - 1 : 0, to = c.closed ? n + k - 1 : n - k + 1;
        const int steps = c.closed ? count : count - 1;
        for (int i = 0; i < count; i++) {
            // The last sample of an open curve is its end point (the parameter range is half open).
            Point4 p = !c.closed && i == count - 1 ? c.points.back() : evaluate(c, from + (to - from) * i / steps);
            sampled.push_back(Point4{p.x, p.y, p.z, 1});
        }
    }
    c.points = std::move(sampled);
    c.selected.clear();
    c.order = limited_order(c, c.order);
    make_knots(c);
    return true;
}

// The curve cut at unit parameter u of its range: the part before it (head) or after it
// removed. The knot is inserted until the curve passes through a control point there (in
// homogeneous coordinates, so that weights are kept), then the rows are split.
bool cut(Curve &c, NqFLOAT u, bool head)
{
    const int n = count_of(c), k = (int)c.order, p = k - 1;
    if (c.closed || n < 2 || p < 1 || !(u > 0 && u < 1)) return false;
    if ((int)c.knots.size() != n + k) make_knots(c);
    std::vector<NqFLOAT> U = c.knots;
    const NqFLOAT lo = U[(size_t)p], hi = U[(size_t)n], t = lo + (hi - lo) * u;
    if (!(t > lo && t < hi)) return false;
    std::vector<Point4> P;
    for (const Point4 &q : c.points) P.push_back(Point4{q.x * q.w, q.y * q.w, q.z * q.w, q.w});
    int s = 0;
    for (NqFLOAT v : U) s += v == t;
    for (int r = 0; r < p - s; r++) {
        int m = p;
        while (m + 1 < (int)P.size() && !(U[(size_t)m] <= t && t < U[(size_t)m + 1])) m++;
        std::vector<Point4> Q(P.size() + 1);
        for (int i = 0; i < (int)Q.size(); i++) {
            if (i <= m - p) {
                Q[(size_t)i] = P[(size_t)i];
            } else if (i <= m) {
                const NqFLOAT d = U[(size_t)(i + p)] - U[(size_t)i], a = d > 0 ? (t - U[(size_t)i]) / d : 0;
                Q[(size_t)i] = lerp(P[(size_t)i - 1], P[(size_t)i], a);
            } else {
                Q[(size_t)i] = P[(size_t)i - 1];
            }
        }
        U.insert(U.begin() + m + 1, t);
        P = std::move(Q);
    }
    size_t a = 0;
    while (a < U.size() && U[a] != t) a++;
    if (a < 1 || a > P.size()) return false;
    std::vector<Point4> kept;
    std::vector<NqFLOAT> knots;
    if (head) {
        kept.assign(P.begin() + (long)a - 1, P.end());
        knots.assign((size_t)k, t);
        knots.insert(knots.end(), U.begin() + (long)a + p, U.end());
    } else {
        kept.assign(P.begin(), P.begin() + (long)a);
        knots.assign(U.begin(), U.begin() + (long)a);
        knots.insert(knots.end(), (size_t)k, t);
    }
    if (kept.size() < 2 || knots.size() != kept.size() + (size_t)k) return false;
    for (Point4 &q : kept)
        if (q.w != 0) q = Point4{q.x / q.w, q.y / q.w, q.z / q.w, q.w};
    c.points = std::move(kept);
    c.knots = std::move(knots);
    c.selected.clear();
    return true;
}

// The box of the control points in object space.
void *control_box(const Curve &c, NqBOUNDINGBOX *box)
{
    if (!box || c.points.empty()) return NULL;
    *box = NqBOUNDINGBOX{c.points[0].x, c.points[0].x, c.points[0].y, c.points[0].y, c.points[0].z, c.points[0].z};
    for (const Point4 &q : c.points) {
        box->minx = std::min(box->minx, q.x), box->maxx = std::max(box->maxx, q.x);
        box->miny = std::min(box->miny, q.y), box->maxy = std::max(box->maxy, q.y);
        box->minz = std::min(box->minz, q.z), box->maxz = std::max(box->maxz, q.z);
    }
    return NqIntToWord(1);
}

void *perform(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Curve &c = curve_of(cl, obj);
    bool changed = false;
    std::vector<NqINT> tags = shape_tags();
    switch (method) {
    case NqNUM_SWAPDIRECTION:
        if (c.points.size() < 2) break;
        std::reverse(c.points.begin(), c.points.end());
        if (!c.knots.empty()) { // mirrored, so that the knot spacing follows its points
            const NqFLOAT last = c.knots.back();
            std::reverse(c.knots.begin(), c.knots.end());
            for (NqFLOAT &k : c.knots) k = last - k;
        }
        changed = true;
        break;
    case NqNUM_ELEVATEDEGREE: changed = change_order(c, 1); break;
    case NqNUM_CHANGEORDER: changed = change_order(c, NqWordToInt(p2) < 0 ? -1 : 1); break;
    case NqNUM_TOBEZIER:
        changed = c.param != NqNUPC_BEZIER;
        c.param = NqNUPC_BEZIER;
        tags = {NqNUA_Parametrization};
        break;
    case NqNUM_INTERPOLATE: changed = interpolate(c); break;
    case NqNUM_OPEN:
        if (!c.closed) break;
        c.closed = 0;
        if (p3 && !c.points.empty()) c.points.push_back(c.points.front()); // the shape stays closed
        c.order = limited_order(c, c.order);
        make_knots(c);
        tags.push_back(NqNUA_Closed);
        changed = true;
        break;
    case NqNUM_CONCATENATE: {
        NqOBJ *other = (NqOBJ *)p3;
        if (!other || other == obj || !NqObjectIsOfKind(other, NqCLID_NURBS)) break;
        const Curve &o = curve_of(cl, other);
        c.points.insert(c.points.end(), o.points.begin(), o.points.end());
        make_knots(c);
        changed = !o.points.empty();
        break;
    }
    case NqNUM_DISTRIBUTEEVENLY: changed = distribute_evenly(c); break;
    case NqNUM_CUTHEAD:
    case NqNUM_CUTTAIL:
        changed = p3 && cut(c, *(const NqFLOAT *)p3, method == NqNUM_CUTHEAD);
        tags.push_back(NqPRIMA_CountU);
        break;
    case NqPRIMM_BOUNDINGBOX: return control_box(c, (NqBOUNDINGBOX *)p3);
    case NqPRIMM_REPARAM:
        changed = resample(c, NqWordToInt(p1));
        tags.push_back(NqPRIMA_CountU);
        break;
    case NqPRIMM_SELECTHANDLE: return select_handle(obj, c, (intptr_t)p1);
    case NqPRIMM_UNSELECTALLHANDLES: return unselect_all(obj, c);
    case NqPRIMM_SETSELECTEDPOINTS: return set_selected_points(obj, c, (intptr_t)p1, (const NqVECTGVAL *)p2);
    case NqNUM_CHANGEWEIGHTS: return change_weights(obj, c, p1 != NULL, (const NqFLOAT *)p2);
    case NqNUM_SIMPLIFY: changed = simplify(c); break;
    case NqPRIMM_EDITING: return NqIntToWord(c.editing);
    case NqPRIMM_SETEDIT: return set_edit(obj, c, p3 != NULL);
    // Points count as selected only while the curve's points are edited.
    case NqPRIMM_SELECTCOUNT: return c.editing ? NqIntToWord(selected_count(c)) : NULL;
    case NqPRIMM_DELETABLESELECTCOUNT: return c.editing ? NqIntToWord(deletable_count(c)) : NULL;
    case NqPRIMM_DELSELECTEDPOINTS:
    case NqPLAYM_DELETECONDITIONAL: return delete_selected(obj, c);
    case NqNUM_MEASURELENGTH:
        if (p3) *(NqFLOAT *)p3 += curve_length(c);
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (!changed) return NULL;
    announce(obj, tags);
    return NqIntToWord(1);
}

// Moves point `index` to the absolute position `at`, keeping its weight.
void *set_point(NqCLASS *cl, NqOBJ *obj, int index, const NqVECTOR *at)
{
    Curve &c = curve_of(cl, obj);
    if (!at || index < 0 || index >= count_of(c)) return NULL;
    NqVECTOR v = *at;
    if (!NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v)) return NULL; // a singular space
    Point4 &p = c.points[(size_t)index];
    p.x = v.r, p.y = v.s, p.z = v.t;
    announce(obj, {NqNUA_Points});
    return NqIntToWord(1);
}

// The control points as handles, in the space the tags ask for.
void *enum_handles(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    if (!hook) return (void *)1;
    void *hookdata = NqTagVal(tags, NqRA_HookData, NULL);
    const int space = (int)NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    const std::vector<Point4> points = curve_of(cl, obj).points; // the hook may change the curve
    for (size_t i = 0; i < points.size(); i++) {
        NqVECTOR p = {points[i].x, points[i].y, points[i].z};
        if (space == NqSPACE_ABSOLUTE)
            NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        else if (space == NqSPACE_PARENT)
            NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p);
        if (!hook(hookdata, obj, &p, (NqINT)i, 0)) return NULL;
    }
    return (void *)1;
}

// A transformation of the whole geometry in object space moves the control points with it
// (the primitive leaves points to the class that keeps them); the weights stay.
void carry_points(NqCLASS *cl, NqOBJ *obj, const NqPRIMTRANSFORM *rec)
{
    if (!rec || !(rec->flags & NqPRTRF_OBJECT) || rec->space != NqSPACE_OBJECT) return;
    Curve &c = curve_of(cl, obj);
    if (c.points.empty()) return;
    NqHostJournalChange(obj, NqNUA_Points);
    for (Point4 &p : c.points) {
        NqVECTOR in = {p.x, p.y, p.z}, out = in;
        if (rec->transform_point)
            rec->transform_point(&out, (NqPRIMTRANSFORM *)rec, &in);
        else
            NqMxTransform(&out, rec->tr, &in);
        p.x = out.r, p.y = out.s, p.z = out.t;
    }
    announce(obj, {NqNUA_Points});
}

// ---- the record: count, order, closed flag, parametrisation, the points and the knots ----

// Version 1 of the record has the fields below; version 0 had none.
constexpr int kNurbsVersion = 1;

void *nurbs_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqnurbs: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const Curve &c = curve_of(cl, obj);
    if (!write_long(file, count_of(c)) || !write_long(file, c.order) || !write_long(file, c.closed) ||
        !write_long(file, c.param))
        return NULL;
    for (const Point4 &p : c.points)
        if (!write_float(file, p.x) || !write_float(file, p.y) || !write_float(file, p.z) || !write_float(file, p.w))
            return NULL;
    for (NqFLOAT k : c.knots)
        if (!write_float(file, k)) return NULL;
    return NqIntToWord(1);
}

void *nurbs_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_NURBS, kNurbsVersion, "nqnurbs", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the curve kept its fields
    NqLONG count = 0, order = 0, closed = 0, param = 0;
    if (!read_long(file, &count) || !read_long(file, &order) || !read_long(file, &closed) || !read_long(file, &param))
        return NULL;
    if (count < 0 || count > kMaxSavedPoints || order < 2 || order > NqNU_MAXORDER ||
        !NqFileHolds(file, count, 4 * sizeof(NqFLOAT)))
        NqFAIL(NULL, "nqnurbs: a record with %d points of order %d is corrupt", (int)count, (int)order);
    Curve read;
    read.points.resize((size_t)count);
    for (Point4 &p : read.points)
        if (!read_float(file, &p.x) || !read_float(file, &p.y) || !read_float(file, &p.z) || !read_float(file, &p.w))
            return NULL;
    read.knots.resize((size_t)(count + order));
    for (NqFLOAT &k : read.knots)
        if (!read_float(file, &k)) return NULL;
    // Nothing changes before the whole record was read.
    read.order = (NqINT)order;
    read.closed = closed ? 1 : 0;
    read.param = (NqINT)param;
    curve_of(cl, obj) = std::move(read);
    return NqIntToWord(1);
}

// Every curve of the NULL-ended array gets the largest order among them.
void *unify(NqCLASS *cl, NqOBJ **curves)
{
    if (!curves) return NULL;
    NqINT order = 2;
    for (NqOBJ **o = curves; *o; o++)
        if (NqObjectIsOfKind(*o, NqCLID_NURBS)) order = std::max(order, curve_of(cl, *o).order);
    for (NqOBJ **o = curves; *o; o++) {
        if (!NqObjectIsOfKind(*o, NqCLID_NURBS)) continue;
        Curve &c = curve_of(cl, *o);
        if (c.order != order) NqHostJournalChange(*o, NqNUA_Order); // kept for undo inside an open bracket
        if (change_order(c, order - c.order)) announce(*o, shape_tags());
    }
    return NqIntToWord(1);
}

// A curve with a diameter renders as a tube: its control points in absolute space, its knots,
// order and the two diameters, as a particle curve of the render engine of the tags. A curve
// without a diameter, or of fewer than two points, draws nothing.
static void *render_tube(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqOBJ *engine = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    NqFLOAT d1 = 0, d2 = 0;
    NqGetAttrs(obj, NqNUA_Diameter1, &d1, NqNUA_Diameter2, &d2, NqTAG_END);
    const Curve &c = curve_of(cl, obj);
    if (!engine || !(d1 > 0 || d2 > 0) || c.points.size() < 2) return (void *)1;
    std::vector<NqVECTOR4> points;
    for (const Point4 &p : c.points) {
        NqVECTOR v = {p.x, p.y, p.z};
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        points.push_back({v.r, v.s, v.t, p.w});
    }
    std::vector<NqFLOAT> knots = c.knots;
    const NqCLID classes[] = {NqCLID_FRPARTICLECURVE, 0};
    if (!NqSendMsg2(engine, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_FRPARTICLECURVE), NqFPCUA_Width,
                    NqIntToWord((NqINT)points.size()), NqFPCUA_Points, points.data(), NqFPCUA_Knots, knots.data(),
                    NqFPCUA_Order, NqIntToWord(c.order), NqFPCUA_Closed, NqIntToWord(c.closed), NqFPCUA_Diameter1, &d1,
                    NqFPCUA_Diameter2, &d2, NqFRPAA_RenderClasses, classes, NqTAG_END))
        return NULL;
    return NqSendMsgA2(engine, NqFRM_ENDSURFACE, NULL, NULL);
}

void *nurbs_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool class_record = is_class_record(obj) && method != NqRM_CREATE;
    // Before its curve is made (while the superclass creates the object) it is a primitive that
    // its rows describe (the primitive's store reads them).
    if (!class_record && method != NqRM_CREATE && !((NurbsData *)NqCL_IADDR(cl, obj))->curve)
        return NqPubAttrHandle(cl, obj, method, p1, p2, p3, nurbs_attrs, &answer)
                   ? answer
                   : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_COPY && !class_record) {
        // The copy has a curve of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &nurbs_class);
        if (c) ((NurbsData *)NqCL_IADDR(cl, c))->curve = new Curve(curve_of(cl, obj));
        return c;
    }
    if (method == NqRM_CREATE) {
        // The primitive is made with every creation tag, as its record has always kept them
        // (the count, order and closed flag a curve was made with are part of its file); then
        // the curve takes the table's tags of them.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        init_curve(cl, o);
        NqAttrTakeCreation(cl, o, (NqTAG *)p3, &nurbs_class);
        return o;
    }
    if ((!class_record || !values_message(method)) && NqAttrHandle(cl, obj, method, p1, p2, p3, &nurbs_class, &answer))
        return answer;
    // A message to a class record (this class's or a subclass's on its way up) is no curve's.
    if (class_record) {
        if ((NqOBJ *)cl == obj && method == NqNUCM_UNIFY) return unify(cl, (NqOBJ **)p3);
        if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&nurbs_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        delete ((NurbsData *)NqCL_IADDR(cl, obj))->curve;
        ((NurbsData *)NqCL_IADDR(cl, obj))->curve = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return nurbs_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return nurbs_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_SETPOINT: return set_point(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p3);
    case NqPRIMM_EVALUATE:
    case NqPRIMM_EVALUATEEXT:
        return evaluate_at(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3,
                           method == NqPRIMM_EVALUATEEXT);
    case NqPRIMM_DERIVE:
    case NqPRIMM_NORMAL:
        return derive_at(obj, curve_of(cl, obj), NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3,
                         method == NqPRIMM_NORMAL);
    case NqPRIMM_ADDPOINT: return add_point(cl, obj, (const NqVECTOR *)p3);
    case NqPRIMM_GETPOINT: return get_point(cl, obj, (NqVECTOR *)p1, NqWordToInt(p3));
    case NqPRIMM_ENUMHANDLES: return enum_handles(cl, obj, (NqTAG *)p3);
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM:
        carry_points(cl, obj, (const NqPRIMTRANSFORM *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_RENDER: return render_tube(cl, obj, (NqTAG *)p3);
    default: return perform(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNurbsClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kNurbsVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_NURBS,
                                   nurbs_dispatch,
                                   (int)sizeof(NurbsData),
                                   "nqnurbs",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &nurbs_reg);
}
