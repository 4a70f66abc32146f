// The host's NURBS mesh (128, "nqnurbsmesh"): a primitive with a grid of control points, an
// order, a knot vector and a closed flag in each direction, the select resolution, the point
// selection and the edit mode. Its geometry is kept here; every other attribute goes to the
// primitive's store. The class keeps the list of registered constructors.
#include "nqobj/nqnurbsmesh.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqnurbs.h"

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobjprivate.h"
#include "nqderived.h"
#include "nqpointwise.h"
#include "oops/nqerror.h"
#include "oops/nqpersist.h"
#include "oops/nqattrcheck.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

// One direction of the surface.
struct Direction {
    NqINT count = 0;
    NqINT order = 2;
    NqBOOL closed = 0;
    std::vector<NqFLOAT> knots;
};

struct Mesh {
    Direction u, v;
    std::vector<NqVECTOR4> points;       // u.count x v.count, U fastest
    std::vector<unsigned char> selected; // one byte per point, nonzero: selected
    NqINT resolution = NqNUMSR_OBJECT;
    NqBOOL editing = 0;
    PointwiseStore pointwise;                   // one value per point, by attribute tag
    std::map<NqINT, std::pair<int, int>> wraps; // wrap in U and V of each point-wise attribute
    std::vector<double> fade;                   // what a GET of the fade answered last
    std::vector<NqVECTOR> points3;              // what a GET of Points3 answered last
};

// The fade is a point-wise attribute of one component, so that it follows the points.
constexpr NqINT kFadeType = 2;

// The first values of an attribute just added, when its tag list brings them; values that are
// not finite are refused whole.
void fill_pointwise(NqOBJ *obj, Mesh *m, NqTAG *tags)
{
    const double *data = (const double *)NqTagVal(tags, NqNUMA_PointwiseData, NULL);
    const PointwiseAttribute *a = m->pointwise.find((NqINT)NqWordToInt(NqTagVal(tags, NqNUMA_PointwiseID, NULL)));
    if (!data || !a) return;
    const int k = a->components;
    std::vector<NqFLOAT> values(data, data + (size_t)k * m->points.size());
    if (NqObjAttrRefuses(obj, NqNUMA_PointwiseData, values.data(), (int)values.size())) return;
    for (size_t i = 0; i < m->points.size(); i++) m->pointwise.set(a->id, i, values.data() + (size_t)k * i);
}

// The fade of every point (checked by the PointwiseFade row).
bool set_fade(Mesh *m, const double *values)
{
    if (!values || m->points.empty()) return false;
    if (!m->pointwise.find(NqNUMA_PointwiseFade) &&
        !m->pointwise.add(NqNUMA_PointwiseFade, 0, kFadeType, "Fade", m->points.size()))
        return false;
    for (size_t i = 0; i < m->points.size(); i++) m->pointwise.set(NqNUMA_PointwiseFade, i, values + i);
    return true;
}

double *fade_view(Mesh *m)
{
    m->fade.clear();
    double v[4];
    for (size_t i = 0; m->pointwise.find(NqNUMA_PointwiseFade) && i < m->points.size(); i++)
        if (m->pointwise.get(NqNUMA_PointwiseFade, i, v)) m->fade.push_back(v[0]);
    return m->fade.empty() ? NULL : m->fade.data();
}

const PointwiseMethods POINTWISE = {
    NqNUMM_SETPOINTWISEVALUE, NqNUMM_GETPOINTWISEVALUE, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMM_REMOVEPOINTWISEATTRIBUTE,
    NqNUMA_PointwiseID,       NqNUMA_PointwiseChannel,  NqNUMA_PointwiseType,         NqNUMA_PointwiseName};

struct MeshData {
    Mesh *mesh;
};

NqCLASSREG mesh_reg;

// A registered constructor: its name and id string stay the class's.
struct Constructor {
    std::string name, id;
    NqINT interactive;
};

std::list<Constructor> &constructors()
{
    static std::list<Constructor> list; // a list: the strings' addresses stay put
    return list;
}

Mesh *mesh_of(NqCLASS *cl, NqOBJ *obj) { return ((MeshData *)NqCL_IADDR(cl, obj))->mesh; }

// Count + order knots: uniform; an open direction repeats its end knots `order` times so
// that the surface starts and ends at its corner points.
void regenerate_knots(Direction &d)
{
    const int n = std::max(d.count, 0) + d.order;
    d.knots.assign((size_t)n, 0.0);
    for (int i = 0; i < n; i++) {
        if (d.closed)
            d.knots[(size_t)i] = i;
        else
            d.knots[(size_t)i] = std::min(std::max(i - d.order + 1, 0), std::max(d.count - d.order + 1, 0));
    }
}

// A new grid of cu x cv points, keeping those that still fit.
void resize_grid(Mesh *m, NqINT cu, NqINT cv)
{
    cu = std::max(cu, 0);
    cv = std::max(cv, 0);
    std::vector<NqVECTOR4> grid((size_t)cu * (size_t)cv, NqVECTOR4{0, 0, 0, 1});
    std::vector<unsigned char> selected(grid.size(), 0);
    std::vector<long> source(grid.size(), -1);
    for (NqINT v = 0; v < std::min(cv, m->v.count); v++)
        for (NqINT u = 0; u < std::min(cu, m->u.count); u++) {
            grid[(size_t)(u + cu * v)] = m->points[(size_t)(u + m->u.count * v)];
            selected[(size_t)(u + cu * v)] = m->selected[(size_t)(u + m->u.count * v)];
            source[(size_t)(u + cu * v)] = u + m->u.count * v;
        }
    m->points.swap(grid);
    m->selected.swap(selected);
    m->pointwise.remap(source);
    m->u.count = cu;
    m->v.count = cv;
}

void swap_direction(Mesh *m, bool in_u)
{
    const NqINT cu = m->u.count, cv = m->v.count;
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++) {
            const NqINT mu = in_u ? cu - 1 - u : u, mv = in_u ? v : cv - 1 - v;
            if (mu + cu * mv <= u + cu * v) continue; // each pair once
            std::swap(m->points[(size_t)(u + cu * v)], m->points[(size_t)(mu + cu * mv)]);
            std::swap(m->selected[(size_t)(u + cu * v)], m->selected[(size_t)(mu + cu * mv)]);
        }
    // The point-wise values follow their points.
    std::vector<long> source(m->points.size());
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++)
            source[(size_t)(u + cu * v)] = in_u ? (cu - 1 - u) + cu * v : u + cu * (cv - 1 - v);
    m->pointwise.remap(source);
    // Mirrored knots: t -> last + first - t, in reverse order.
    Direction &d = in_u ? m->u : m->v;
    if (d.knots.empty()) return;
    const NqFLOAT first = d.knots.front(), last = d.knots.back();
    std::reverse(d.knots.begin(), d.knots.end());
    for (NqFLOAT &k : d.knots) k = first + last - k;
}

void swap_uv(Mesh *m)
{
    const NqINT cu = m->u.count, cv = m->v.count;
    std::vector<NqVECTOR4> grid(m->points.size());
    std::vector<unsigned char> selected(m->selected.size());
    std::vector<long> source(m->points.size());
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++) {
            grid[(size_t)(v + cv * u)] = m->points[(size_t)(u + cu * v)];
            selected[(size_t)(v + cv * u)] = m->selected[(size_t)(u + cu * v)];
            source[(size_t)(v + cv * u)] = u + cu * v;
        }
    m->points.swap(grid);
    m->selected.swap(selected);
    m->pointwise.remap(source);
    std::swap(m->u, m->v);
}

// Whether a grid of cu x cv points stays within NqNUM_MAXPOINTS (else one report).
bool grid_fits(NqINT cu, NqINT cv)
{
    const long long points = (long long)std::max<NqINT>(cu, 0) * (long long)std::max<NqINT>(cv, 0);
    return NqCountOk("nqnurbsmesh", "points (CountU x CountV)", (NqINT)std::min<long long>(points, INT32_MAX), 0,
                     NqNUM_MAXPOINTS);
}

// ---- the attributes ----

template <Direction Mesh::*D>
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (mesh_of(cl, obj)->*D).count;
    return 1;
}
// A new count in one direction: the points that still fit stay and the knots of that direction
// follow; a grid beyond NqNUM_MAXPOINTS is refused (reported).
template <Direction Mesh::*D>
int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh *m = mesh_of(cl, obj);
    const NqINT n = *(const NqINT *)v;
    if (n == (m->*D).count) return 1;
    const NqINT cu = D == &Mesh::u ? n : m->u.count, cv = D == &Mesh::v ? n : m->v.count;
    if (!grid_fits(cu, cv)) return 0;
    resize_grid(m, cu, cv);
    regenerate_knots(m->*D);
    return 1;
}
template <Direction Mesh::*D>
int order_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (mesh_of(cl, obj)->*D).order;
    return 1;
}
// An order up to the count of its direction, the counts of the SET taken first; the knots follow
// it. An order the grid cannot have is not taken, and the counts of the same SET still are.
template <Direction Mesh::*D>
int order_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Direction &d = mesh_of(cl, obj)->*D;
    const NqINT order = *(const NqINT *)v;
    if (order > d.count) return 0;
    if (order == d.order) return 1;
    d.order = order;
    regenerate_knots(d);
    return 1;
}
template <Direction Mesh::*D>
int closed_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (mesh_of(cl, obj)->*D).closed;
    return 1;
}
template <Direction Mesh::*D>
int closed_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    (mesh_of(cl, obj)->*D).closed = *(const NqINT *)v != 0;
    return 1;
}
template <Direction Mesh::*D>
int knots_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqFLOAT> &k = (mesh_of(cl, obj)->*D).knots;
    *(NqFLOAT **)v = k.empty() ? NULL : k.data();
    return 1;
}
// Count + order knots (checked by their row, the counts and orders of the SET taken first); its
// own knots given back give what they hold.
template <Direction Mesh::*D>
int knots_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Direction &d = mesh_of(cl, obj)->*D;
    const NqFLOAT *from = (const NqFLOAT *)given->values;
    if (!from) return 0;
    const size_t n = (size_t)std::max(d.count, 0) + (size_t)d.order;
    if (from != d.knots.data()) d.knots.assign(from, from + std::min(n, (size_t)std::max<NqINT>(given->count, 0)));
    d.knots.resize(n, d.knots.empty() ? 0.0 : d.knots.back());
    return 1;
}
int resolution_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mesh_of(cl, obj)->resolution;
    return 1;
}
int resolution_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    mesh_of(cl, obj)->resolution = *(const NqINT *)v;
    return 1;
}
int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh *m = mesh_of(cl, obj);
    *(NqVECTOR4 **)v = m->points.empty() ? NULL : m->points.data();
    return 1;
}
// CountU x CountV points (checked whole by their row: of a grid with a NaN the points held stay).
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Mesh *m = mesh_of(cl, obj);
    const NqVECTOR4 *from = (const NqVECTOR4 *)given->values;
    if (!from) return 0;
    if (from != m->points.data())
        std::copy(from, from + std::min(m->points.size(), (size_t)std::max<NqINT>(given->count, 0)), m->points.begin());
    return 1;
}
// The points without weights, in a copy kept beside the mesh until the next GET of it.
int points3_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh *m = mesh_of(cl, obj);
    m->points3.resize(m->points.size());
    for (size_t i = 0; i < m->points.size(); i++)
        m->points3[i] = NqVECTOR{m->points[i].x, m->points[i].y, m->points[i].z};
    *(NqVECTOR **)v = m->points3.empty() ? NULL : m->points3.data();
    return 1;
}
// Points of weight 1.
int points3_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Mesh *m = mesh_of(cl, obj);
    const NqVECTOR *from = (const NqVECTOR *)given->values;
    if (!from) return 0;
    const size_t n = std::min(m->points.size(), (size_t)std::max<NqINT>(given->count, 0));
    const std::vector<NqVECTOR> taken(from, from + (from == m->points3.data() ? std::min(n, m->points3.size()) : n));
    for (size_t k = 0; k < taken.size(); k++) m->points[k] = NqVECTOR4{taken[k].r, taken[k].s, taken[k].t, 1.0};
    return 1;
}
int fade_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double **)v = fade_view(mesh_of(cl, obj));
    return 1;
}
int fade_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return set_fade(mesh_of(cl, obj), (const double *)((const NqATTRARRAY *)v)->values) ? 1 : 0;
}
int point_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)mesh_of(cl, obj)->points.size();
    return 1;
}
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh *m = mesh_of(cl, obj);
    *(unsigned char **)v = m->selected.empty() ? NULL : m->selected.data();
    return 1;
}

template <Direction Mesh::*D>
NqAttr count_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, count_get<D>, count_set<D>).range(0, NqNUM_MAXPOINTS).refused();
}
template <Direction Mesh::*D>
NqAttr order_row(const char *name, NqINT tag, NqINT count_tag)
{
    (void)count_tag;
    return NqAccess(name, tag, NqTID_INTEGER, order_get<D>, order_set<D>).range(2, NqNUM_MAXPOINTS).refused();
}
template <Direction Mesh::*D>
NqAttr knots_row(const char *name, NqINT tag, NqINT count_tag, NqINT order_tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, knots_get<D>, knots_set<D>)
        .flagged(NqTNF_ARRAY)
        .counted_sum(count_tag, order_tag);
}
// An array of one value per point of the grid.
NqAttr grid_row(const char *name, NqINT tag, NqTYPEID type, NqATTRACCESS get, NqATTRACCESS set)
{
    return NqAccess(name, tag, type, get, set)
        .flagged(NqTNF_ARRAY)
        .counted_product(NqNUMA_CountU, NqNUMA_CountV, NqNUM_MAXPOINTS);
}

const NqTAGNAME mesh_attrs[] = {
    count_row<&Mesh::u>("CountU", NqNUMA_CountU),
    count_row<&Mesh::v>("CountV", NqNUMA_CountV),
    order_row<&Mesh::u>("OrderU", NqNUMA_OrderU, NqNUMA_CountU),
    order_row<&Mesh::v>("OrderV", NqNUMA_OrderV, NqNUMA_CountV),
    knots_row<&Mesh::u>("KnotsU", NqNUMA_KnotsU, NqNUMA_CountU, NqNUMA_OrderU),
    knots_row<&Mesh::v>("KnotsV", NqNUMA_KnotsV, NqNUMA_CountV, NqNUMA_OrderV),
    grid_row("Points", NqNUMA_Points, NqTID_VECTOR4, points_get, points_set),
    grid_row("Points3", NqNUMA_Points3, NqTID_VECTOR, points3_get, points3_set).hidden(),
    NqAccess("ClosedU", NqNUMA_ClosedU, NqTID_BOOLEAN, closed_get<&Mesh::u>, closed_set<&Mesh::u>),
    NqAccess("ClosedV", NqNUMA_ClosedV, NqTID_BOOLEAN, closed_get<&Mesh::v>, closed_set<&Mesh::v>),
    NqAccess("SelectResolution", NqNUMA_SelectResolution, NqTID_INTEGER, resolution_get, resolution_set)
        .range(NqNUMSR_POINT, NqNUMSR_OBJECT)
        .refused(),
    grid_row("PointwiseFade", NqNUMA_PointwiseFade, NqTID_FLOAT, fade_get, fade_set).hidden(),
    NqArgument("PointwiseData", NqNUMA_PointwiseData, NqTID_FLOAT),
    // Kept in the primitive's store.
    text<NqNUMA_Constructor>("Constructor"),
    on_off<NqNUMA_TrimInvert>("TrimInvert"),
    on_off<NqNUMA_RemapUV>("RemapUV"),
    integer<NqNUMA_ParametrizationU>("ParametrizationU"),
    integer<NqNUMA_ParametrizationV>("ParametrizationV"),
    integer<NqNUMA_TrimBoolean>("TrimBoolean"),
    integer<NqNUMA_Quality>("Quality"),
    number<NqNUMA_MaxDisplacement>("MaxDisplacement"),
    // What the primitive asks of every class that keeps points: the grid follows its counts.
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, point_count_get, nullptr).hidden(),
    NqAccess("CountU", NqPRIMA_CountU, NqTID_INTEGER, count_get<&Mesh::u>, nullptr).hidden(),
    NqAccess("CountV", NqPRIMA_CountV, NqTID_INTEGER, count_get<&Mesh::v>, nullptr).hidden(),
    NqAccess("PrimPoints", NqPRIMA_Points, NqTID_VECTOR4, points_get, nullptr).flagged(NqTNF_ARRAY).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR4)).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqTAGNAME{},
};

void mesh_init(NqCLASS *cl, NqOBJ *obj)
{
    Mesh *m = new Mesh;
    regenerate_knots(m->u);
    regenerate_knots(m->v);
    ((MeshData *)NqCL_IADDR(cl, obj))->mesh = m;
}

void announce_all(NqOBJ *obj, const std::vector<NqINT> &tags);

// After a SET: the knots a new count or order made anew and the points Points3 gave are
// announced with the tags taken.
void mesh_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    std::vector<NqINT> follow;
    auto follows = [&](NqINT cause, NqINT tag) {
        if (NqTagFind(cause, taken) && !NqTagFind(tag, taken) &&
            std::find(follow.begin(), follow.end(), tag) == follow.end())
            follow.push_back(tag);
    };
    follows(NqNUMA_CountU, NqNUMA_KnotsU);
    follows(NqNUMA_OrderU, NqNUMA_KnotsU);
    follows(NqNUMA_CountV, NqNUMA_KnotsV);
    follows(NqNUMA_OrderV, NqNUMA_KnotsV);
    follows(NqNUMA_Points3, NqNUMA_Points);
    if (!follow.empty()) announce_all(obj, follow);
}

const NqATTRCLASS mesh_class = {mesh_attrs, nullptr, "NURBS mesh", mesh_init, mesh_changed, nullptr};

// Counts first, the knots and the arrays of the grid last, the rest between them in the caller's
// order, wherever the caller put them: the arrays of one SET fit its counts, orders and closure.
std::vector<NqTAG> mesh_order(NqTAG *tags)
{
    std::vector<NqTAG> first = counts_first(tags, {NqNUMA_CountU, NqNUMA_CountV}), ordered, last;
    for (const NqTAG &t : first) {
        const bool array = t.ident == NqNUMA_KnotsU || t.ident == NqNUMA_KnotsV || t.ident == NqNUMA_Points ||
                           t.ident == NqNUMA_Points3 || t.ident == NqNUMA_PointwiseFade;
        if (t.ident != NqTAG_END) (array ? last : ordered).push_back(t);
    }
    ordered.insert(ordered.end(), last.begin(), last.end());
    ordered.push_back({NqTAG_END, NULL});
    return ordered;
}

// The attributes the grid keeps: a creation gives the primitive the others only (as
// it always has: the primitive's record keeps those).
bool grid_tag(NqINT tag)
{
    static const NqINT grid[] = {NqNUMA_CountU,  NqNUMA_CountV,  NqNUMA_OrderU,           NqNUMA_OrderV,
                                 NqNUMA_KnotsU,  NqNUMA_KnotsV,  NqNUMA_Points,           NqNUMA_Points3,
                                 NqNUMA_ClosedU, NqNUMA_ClosedV, NqNUMA_SelectResolution, NqNUMA_PointwiseFade};
    return std::find(std::begin(grid), std::end(grid), tag) != std::end(grid);
}

// The surface's point at unit parameters (u, v), in object space: each row of constant V along
// U, then those points along V.
NqVECTOR unit_point(const Mesh *m, NqFLOAT u, NqFLOAT v)
{
    const int nu = m->u.count, nv = m->v.count;
    NqFLOAT ulo, uhi, vlo, vhi;
    deboor_domain(nu, m->u.order, m->u.knots.empty() ? nullptr : m->u.knots.data(), m->u.closed != 0, &ulo, &uhi);
    deboor_domain(nv, m->v.order, m->v.knots.empty() ? nullptr : m->v.knots.data(), m->v.closed != 0, &vlo, &vhi);
    std::vector<NqFLOAT> rows((size_t)nv * 4);
    for (int j = 0; j < nv; j++)
        deboor(&m->points[(size_t)j * nu].x, nu, m->u.order, m->u.knots.empty() ? nullptr : m->u.knots.data(),
               m->u.closed != 0, ulo + (uhi - ulo) * u, &rows[(size_t)j * 4]);
    NqFLOAT out[4];
    deboor(rows.data(), nv, m->v.order, m->v.knots.empty() ? nullptr : m->v.knots.data(), m->v.closed != 0,
           vlo + (vhi - vlo) * v, out);
    return NqVECTOR{out[0], out[1], out[2]};
}

void *evaluate_at(NqOBJ *obj, const Mesh *m, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out || m->points.empty() || m->points.size() != (size_t)m->u.count * (size_t)m->v.count) return NULL;
    const bool closed[3] = {m->u.closed != 0, m->v.closed != 0, false};
    const NqVECTOR p =
        evaluate_unit([&](NqFLOAT u, NqFLOAT v, NqFLOAT) { return unit_point(m, u, v); }, *uvw, closed, 2, ext);
    return evaluated_in(obj, space, p, out);
}

void announce(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG news[2] = {{tag, value}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, news);
}

void announce_all(NqOBJ *obj, const std::vector<NqINT> &tags)
{
    std::vector<NqTAG> news;
    for (NqINT tag : tags) news.push_back({tag, NULL});
    news.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, news.data());
}

// ---- the point selection and the edits of the selected points ----

bool any_selected(const Mesh *m) { return std::find(m->selected.begin(), m->selected.end(), 1) != m->selected.end(); }

void *select_handle(NqOBJ *obj, Mesh *m, intptr_t index)
{
    if (index < 0 || (size_t)index >= m->selected.size()) return NULL; // names no point
    m->selected[(size_t)index] = 1;
    announce_all(obj, {NqPRIMM_SELECTHANDLE, NqPRIMA_PointsSelection});
    return obj;
}

void *unselect_all(NqOBJ *obj, Mesh *m)
{
    std::fill(m->selected.begin(), m->selected.end(), 0);
    announce_all(obj, {NqPRIMM_UNSELECTALLHANDLES, NqPRIMA_PointsSelection});
    return obj;
}

// Bits 0 to 2 of the mask name x, y and z; a mask of 0 names all three; higher bits none.
void *set_selected_points(NqOBJ *obj, Mesh *m, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = mask == 0 ? 7u : (unsigned)(mask & 7);
    if (!v || !components || !any_selected(m)) return NULL;
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    NqHostJournalChange(obj, NqNUMA_Points); // kept for undo inside an open bracket
    for (size_t i = 0; i < m->points.size(); i++) {
        if (!m->selected[i]) continue;
        NqFLOAT *p[3] = {&m->points[i].x, &m->points[i].y, &m->points[i].z};
        for (int c = 0; c < 3; c++)
            if (components & (1u << c)) *p[c] = v->relative[c] ? *p[c] + given[c] : given[c];
    }
    announce_all(obj, {NqPRIMM_SETSELECTEDPOINTS, NqNUMA_Points});
    return obj;
}

// The smallest weight a point keeps: a weight of 0 or below would take it out of the surface.
constexpr NqFLOAT kMinWeight = 1e-6;

// Adds the difference to the weight of each selected point, so that points with different
// weights keep their differences.
void *change_weights(NqOBJ *obj, Mesh *m, const NqFLOAT *difference)
{
    if (!difference || !any_selected(m)) return NULL;
    NqHostJournalChange(obj, NqNUMA_Points);
    for (size_t i = 0; i < m->points.size(); i++)
        if (m->selected[i]) m->points[i].w = std::max(m->points[i].w + *difference, kMinWeight);
    announce_all(obj, {NqNUMM_CHANGEWEIGHTS, NqNUMA_Points});
    return obj;
}

// ---- re-parametrisation ----

constexpr NqINT kMinCount = 2;

NqVECTOR4 lerp(const NqVECTOR4 &a, const NqVECTOR4 &b, NqFLOAT f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

// Where new row i of n lies among the `old` rows: the row before it and the share towards the
// next one.
void source_row(NqINT i, NqINT n, NqINT old, NqINT *row, NqFLOAT *share)
{
    const NqFLOAT t = n > 1 ? (NqFLOAT)i * (old - 1) / (n - 1) : 0;
    *row = std::min((NqINT)floor(t), old - 1);
    *share = t - *row;
}

// The grid resampled to cu x cv points, each new point linearly between the old points around
// it; the selection is cleared.
void resample(Mesh *m, NqINT cu, NqINT cv)
{
    auto at = [m](NqINT u, NqINT v) { return m->points[(size_t)(u + m->u.count * v)]; };
    std::vector<NqVECTOR4> points((size_t)cu * (size_t)cv);
    std::vector<long> nearest(points.size()); // the old point whose point-wise values a new one takes
    for (NqINT v = 0; v < cv; v++) {
        NqINT kv;
        NqFLOAT fv;
        source_row(v, cv, m->v.count, &kv, &fv);
        const NqINT kv1 = std::min(kv + 1, m->v.count - 1);
        for (NqINT u = 0; u < cu; u++) {
            NqINT ku;
            NqFLOAT fu;
            source_row(u, cu, m->u.count, &ku, &fu);
            const NqINT ku1 = std::min(ku + 1, m->u.count - 1);
            nearest[(size_t)(u + cu * v)] = (fu < 0.5 ? ku : ku1) + m->u.count * (fv < 0.5 ? kv : kv1);
            points[(size_t)(u + cu * v)] =
                lerp(lerp(at(ku, kv), at(ku1, kv), fu), lerp(at(ku, kv1), at(ku1, kv1), fu), fv);
        }
    }
    m->points.swap(points);
    m->selected.assign(m->points.size(), 0);
    m->pointwise.remap(nearest);
    m->u.count = cu;
    m->v.count = cv;
}

void *reparam(NqOBJ *obj, Mesh *m, NqINT cu, NqINT cv)
{
    if (cu == 0) cu = m->u.count;
    if (cv == 0) cv = m->v.count;
    if (cu < kMinCount || cv < kMinCount || m->u.count < 1 || m->v.count < 1) return NULL;
    if (!grid_fits(cu, cv)) return NULL;
    const bool du = cu != m->u.count, dv = cv != m->v.count;
    if (!du && !dv) return obj;
    // Kept for undo inside an open bracket, restored the other way round: the counts first,
    // then the orders they allow, then the points of the old grid.
    NqHostJournalChange(obj, NqNUMA_Points);
    NqHostJournalChange(obj, NqNUMA_OrderU);
    NqHostJournalChange(obj, NqNUMA_OrderV);
    NqHostJournalChange(obj, NqNUMA_CountU);
    NqHostJournalChange(obj, NqNUMA_CountV);
    resample(m, cu, cv);
    std::vector<NqINT> changed = {NqNUMM_REPARAM};
    for (Direction *d : {&m->u, &m->v}) {
        if (d == &m->u ? !du : !dv) continue;
        d->order = std::min(d->order, d->count);
        regenerate_knots(*d);
    }
    if (du) changed.insert(changed.end(), {NqPRIMA_CountU, NqNUMA_CountU, NqNUMA_KnotsU});
    if (dv) changed.insert(changed.end(), {NqPRIMA_CountV, NqNUMA_CountV, NqNUMA_KnotsV});
    changed.push_back(NqNUMA_Points);
    announce_all(obj, changed);
    return obj;
}

// The wrap of a point-wise attribute in U or V: p3 gets it; 0 when the mesh has no such
// attribute.
void *get_wrap(Mesh *m, NqINT id, bool in_u, int *state)
{
    if (!m->pointwise.find(id)) return NULL;
    const std::pair<int, int> &w = m->wraps[id];
    if (state) *state = in_u ? w.first : w.second;
    return NqIntToWord(1);
}

void *set_wrap(NqOBJ *obj, Mesh *m, NqINT id, bool in_u, int state)
{
    if (!m->pointwise.find(id)) return NULL;
    std::pair<int, int> &w = m->wraps[id];
    (in_u ? w.first : w.second) = state != 0;
    announce(obj, in_u ? NqNUMM_SETWRAPU : NqNUMM_SETWRAPV, NqIntToWord(id));
    return obj;
}

// Sends `method` to `receiver` once per registered constructor.
void *enum_constructors(NqOBJ *receiver, int method)
{
    if (!receiver) return NULL;
    for (const Constructor &c : constructors())
        NqSendMsgA3(receiver, method, (void *)c.name.c_str(), (void *)c.id.c_str(), NqIntToWord(c.interactive));
    return receiver;
}

// ---- degree elevation, texture coordinates, concatenation ----

// The grid as lines of one direction: line k of `in_u` holds the points of row k (U fastest),
// else of column k; each point homogeneous (x w, y w, z w, w).
std::vector<std::vector<NqVECTOR4>> lines_of(const Mesh *m, bool in_u)
{
    const NqINT cu = m->u.count, cv = m->v.count;
    std::vector<std::vector<NqVECTOR4>> lines((size_t)(in_u ? cv : cu));
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++) {
            const NqVECTOR4 &p = m->points[(size_t)(u + cu * v)];
            lines[(size_t)(in_u ? v : u)].push_back({p.x * p.w, p.y * p.w, p.z * p.w, p.w});
        }
    return lines;
}

NqVECTOR4 mix(const NqVECTOR4 &a, const NqVECTOR4 &b, NqFLOAT f) { return lerp(a, b, f); }

// Inserts knot t once into a line of degree p (Boehm).
void insert_knot(std::vector<NqFLOAT> &knots, std::vector<NqVECTOR4> &pts, int p, NqFLOAT t)
{
    const int n = (int)pts.size();
    int k = p;
    while (k < n - 1 && t >= knots[(size_t)k + 1]) k++;
    std::vector<NqVECTOR4> q((size_t)n + 1);
    for (int i = 0; i <= n; i++) {
        if (i <= k - p)
            q[(size_t)i] = pts[(size_t)i];
        else if (i > k)
            q[(size_t)i] = pts[(size_t)i - 1];
        else {
            const NqFLOAT den = knots[(size_t)(i + p)] - knots[(size_t)i];
            q[(size_t)i] = mix(pts[(size_t)i - 1], pts[(size_t)i], den > 0 ? (t - knots[(size_t)i]) / den : 0);
        }
    }
    knots.insert(knots.begin() + k + 1, t);
    pts.swap(q);
}

// Whether a direction's knots are clamped at both ends (its first and last `order` knots equal)
// and rise.
bool clamped(const Direction &d)
{
    const size_t k = (size_t)d.order, n = d.knots.size();
    if (d.closed || n != (size_t)(d.count + d.order) || d.count < d.order) return false;
    for (size_t i = 1; i < n; i++)
        if (d.knots[i] < d.knots[i - 1]) return false;
    for (size_t i = 1; i < k; i++)
        if (d.knots[i] != d.knots[0] || d.knots[n - 1 - i] != d.knots[n - 1]) return false;
    return d.knots[0] < d.knots[n - 1];
}

// The degree of the direction raised by one, the shape kept: every line is cut into Bezier
// pieces at its inner knots, each piece raised, and the pieces joined again (each inner knot then
// has the new degree as its multiplicity). `knots` gets the new knot row; each line its points.
void elevate_lines(const Direction &d, std::vector<std::vector<NqVECTOR4>> &lines, std::vector<NqFLOAT> &knots)
{
    const int p = d.order - 1;
    std::vector<NqFLOAT> inner; // the distinct inner knots
    for (size_t i = (size_t)d.order; i < (size_t)d.count; i++)
        if (d.knots[i] > d.knots[0] && d.knots[i] < d.knots.back() && (inner.empty() || inner.back() != d.knots[i]))
            inner.push_back(d.knots[i]);
    for (std::vector<NqVECTOR4> &line : lines) {
        std::vector<NqFLOAT> k = d.knots;
        for (NqFLOAT t : inner) {
            const int has = (int)std::count(k.begin(), k.end(), t);
            for (int r = has; r < p; r++) insert_knot(k, line, p, t);
        }
        // Now (inner + 1) Bezier pieces of p + 1 points, sharing their ends.
        std::vector<NqVECTOR4> raised = {line.front()};
        for (size_t piece = 0; piece <= inner.size(); piece++) {
            const NqVECTOR4 *b = &line[piece * (size_t)p];
            for (int i = 1; i <= p; i++) raised.push_back(mix(b[i], b[i - 1], (NqFLOAT)i / (p + 1)));
            raised.push_back(b[p]);
        }
        line.swap(raised);
    }
    knots.assign((size_t)p + 2, d.knots.front());
    for (NqFLOAT t : inner) knots.insert(knots.end(), (size_t)p + 1, t);
    knots.insert(knots.end(), (size_t)p + 2, d.knots.back());
}

void *elevate_degree(NqOBJ *obj, Mesh *m, bool in_u)
{
    Direction &d = in_u ? m->u : m->v;
    if (!clamped(d))
        NqFAIL(NULL, "nqnurbsmesh: this host raises the degree of an open direction whose knots are clamped at both "
                     "ends only");
    if (d.order >= NqNU_MAXORDER)
        NqFAIL(NULL, "nqnurbsmesh: the order %d is the highest this host keeps", (int)d.order);
    std::vector<std::vector<NqVECTOR4>> lines = lines_of(m, in_u);
    std::vector<NqFLOAT> knots;
    elevate_lines(d, lines, knots);
    const NqINT n = (NqINT)lines[0].size(), other = in_u ? m->v.count : m->u.count;
    if (!grid_fits(in_u ? n : other, in_u ? other : n)) return NULL;
    NqHostJournalChange(obj, NqNUMA_Points);
    NqHostJournalChange(obj, in_u ? NqNUMA_OrderU : NqNUMA_OrderV);
    NqHostJournalChange(obj, in_u ? NqNUMA_CountU : NqNUMA_CountV);
    const NqINT old = d.count;
    const NqINT cu = in_u ? n : m->u.count;
    std::vector<NqVECTOR4> grid((size_t)n * (size_t)other);
    std::vector<long> source(grid.size()); // the old point whose point-wise values a new one takes
    for (NqINT k = 0; k < other; k++)
        for (NqINT i = 0; i < n; i++) {
            const NqVECTOR4 &h = lines[(size_t)k][(size_t)i];
            const size_t at = in_u ? (size_t)(i + cu * k) : (size_t)(k + cu * i);
            grid[at] = h.w != 0 ? NqVECTOR4{h.x / h.w, h.y / h.w, h.z / h.w, h.w} : h;
            const long near = std::lround((double)i * (old - 1) / std::max<NqINT>(n - 1, 1));
            source[at] = in_u ? near + m->u.count * k : k + m->u.count * near;
        }
    m->points.swap(grid);
    m->selected.assign(m->points.size(), 0);
    m->pointwise.remap(source);
    d.count = n;
    d.order++;
    d.knots.swap(knots);
    announce_all(obj, {NqNUMM_ELEVATEDEGREE, in_u ? NqNUMA_OrderU : NqNUMA_OrderV, in_u ? NqNUMA_CountU : NqNUMA_CountV,
                       in_u ? NqNUMA_KnotsU : NqNUMA_KnotsV, NqNUMA_Points});
    return obj;
}

// The point of a line (points as the mesh keeps them: x, y, z and weight) at parameter t.
NqVECTOR line_at(const std::vector<NqVECTOR4> &pts, const std::vector<NqFLOAT> &knots, int order, NqFLOAT t)
{
    const int n = (int)pts.size(), p = order - 1;
    int k = p;
    while (k < n - 1 && t >= knots[(size_t)k + 1]) k++;
    std::vector<NqVECTOR4> d;
    for (int j = k - p; j <= k; j++) {
        const NqVECTOR4 &q = pts[(size_t)j];
        d.push_back({q.x * q.w, q.y * q.w, q.z * q.w, q.w});
    }
    for (int r = 1; r <= p; r++)
        for (int j = p; j >= r; j--) {
            const int i = k - p + j;
            const NqFLOAT den = knots[(size_t)(i + order - r)] - knots[(size_t)i];
            d[(size_t)j] = mix(d[(size_t)j - 1], d[(size_t)j], den > 0 ? (t - knots[(size_t)i]) / den : 0);
        }
    const NqVECTOR4 &h = d[(size_t)p];
    return h.w != 0 ? NqVECTOR{h.x / h.w, h.y / h.w, h.z / h.w} : NqVECTOR{h.x, h.y, h.z};
}

// Whether the lines of a direction can be made to pass through their points: open, of order 3
// or more (a lower order passes through them already) and with a knot row that fits.
bool interpolable(const Direction &d)
{
    return !d.closed && d.order >= 3 && d.count >= 3 && d.knots.size() == (size_t)(d.count + d.order);
}

// Each line of the direction is moved so that it passes through its points, where each pulls
// most (its Greville abscissa); its end points stay. The whole grid's lines, one direction.
void interpolate_lines(Mesh *m, bool in_u)
{
    const Direction &d = in_u ? m->u : m->v;
    const NqINT cu = m->u.count, cv = m->v.count, n = d.count, k = d.order;
    std::vector<NqFLOAT> at((size_t)n);
    for (NqINT i = 0; i < n; i++) {
        NqFLOAT sum = 0;
        for (NqINT j = 1; j < k; j++) sum += d.knots[(size_t)(i + j)];
        at[(size_t)i] = sum / (k - 1);
    }
    for (NqINT line = 0; line < (in_u ? cv : cu); line++) {
        auto index = [&](NqINT i) { return (size_t)(in_u ? i + cu * line : line + cu * i); };
        std::vector<NqVECTOR4> pts;
        for (NqINT i = 0; i < n; i++) pts.push_back(m->points[index(i)]);
        const std::vector<NqVECTOR4> targets = pts;
        for (int round = 0; round < 50; round++)
            for (NqINT i = 1; i < n - 1; i++) {
                const NqVECTOR p = line_at(pts, d.knots, k, at[(size_t)i]);
                NqVECTOR4 &q = pts[(size_t)i];
                q.x += targets[(size_t)i].x - p.r;
                q.y += targets[(size_t)i].y - p.s;
                q.z += targets[(size_t)i].z - p.t;
            }
        for (NqINT i = 0; i < n; i++) m->points[index(i)] = pts[(size_t)i];
    }
}

// The unit parameters of the surface point nearest to `point` (object space): the best of a
// grid of samples, refined on ever finer grids around it.
void *map_to_params(NqOBJ *obj, NqVECTOR *point)
{
    if (!point) return NULL;
    auto distance2 = [&](NqFLOAT u, NqFLOAT v, bool *ok) {
        NqVECTOR uv = {u, v, 0}, at = {0, 0, 0};
        *ok = NqSendMsgA3(obj, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uv, &at) != NULL;
        const NqFLOAT dx = at.r - point->r, dy = at.s - point->s, dz = at.t - point->t;
        return dx * dx + dy * dy + dz * dz;
    };
    const int steps = 16;
    NqFLOAT bu = 0, bv = 0, best = -1, span = 1.0, cu = 0.5, cv = 0.5;
    for (int round = 0; round < 12; round++) {
        for (int i = 0; i <= steps; i++)
            for (int j = 0; j <= steps; j++) {
                const NqFLOAT u = std::min<NqFLOAT>(1, std::max<NqFLOAT>(0, cu + span * ((NqFLOAT)i / steps - 0.5)));
                const NqFLOAT v = std::min<NqFLOAT>(1, std::max<NqFLOAT>(0, cv + span * ((NqFLOAT)j / steps - 0.5)));
                bool ok = false;
                const NqFLOAT d = distance2(u, v, &ok);
                if (!ok) return NULL;
                if (best < 0 || d < best) best = d, bu = u, bv = v;
            }
        cu = bu, cv = bv;
        span *= 4.0 / steps;
    }
    *point = NqVECTOR{bu, bv, 0};
    return NqIntToWord(1);
}

// The control points become points the surface passes through: the rows, then the columns,
// are made to pass through them.
void *interpolate(NqOBJ *obj, Mesh *m)
{
    const bool u = interpolable(m->u), v = interpolable(m->v);
    if (!u && !v)
        NqFAIL(NULL, "nqnurbsmesh: the mesh passes through its control points already, or is closed in both "
                     "directions (only an open direction of order 3 or more is moved)");
    NqHostJournalChange(obj, NqNUMA_Points);
    if (u) interpolate_lines(m, true);
    if (v) interpolate_lines(m, false);
    announce_all(obj, {NqPRIMM_INTERPOLATE, NqNUMA_Points});
    return obj;
}

// The parameters of one direction's lines of points, from 0 to 1: uniform, by chord length or
// centripetal (the square root of the chord lengths), averaged over the lines.
std::vector<double> parameters(const Mesh *m, bool in_u, NqINT method)
{
    const std::vector<std::vector<NqVECTOR4>> lines = lines_of(m, in_u);
    const size_t n = lines.empty() ? 0 : lines[0].size();
    std::vector<double> t(n, 0);
    if (n < 2) return t;
    for (size_t i = 0; i < n; i++) t[i] = (double)i / (n - 1);
    if (method != NqNUPC_CHORDLENGTH && method != NqNUPC_CENTRIPETAL) return t;
    std::vector<double> sum(n, 0);
    size_t used = 0;
    for (const auto &line : lines) {
        std::vector<double> at(n, 0);
        for (size_t i = 1; i < n; i++) {
            const NqVECTOR4 &a = line[i - 1], &b = line[i];
            auto cart = [](const NqVECTOR4 &h, int c) { return h.w != 0 ? (&h.x)[c] / h.w : (&h.x)[c]; };
            double d2 = 0;
            for (int c = 0; c < 3; c++) d2 += (cart(b, c) - cart(a, c)) * (cart(b, c) - cart(a, c));
            const double step = method == NqNUPC_CENTRIPETAL ? std::pow(d2, 0.25) : std::sqrt(d2);
            at[i] = at[i - 1] + step;
        }
        if (at[n - 1] <= 0) continue; // a line on one spot says nothing
        for (size_t i = 0; i < n; i++) sum[i] += at[i] / at[n - 1];
        used++;
    }
    if (used)
        for (size_t i = 0; i < n; i++) t[i] = sum[i] / (double)used;
    return t;
}

// The mesh's texture coordinates: the point-wise UV attribute, (u, v, 0) at each point.
void *define_texture_uv(NqOBJ *obj, Mesh *m, NqINT method)
{
    if (m->points.empty()) return NULL;
    const NqINT id = (NqINT)NqPRIMA_PointwiseUVCoords;
    NqHostJournalChange(obj, NqNUMA_Points);
    if (!m->pointwise.add(id, NqCLID_LSCCHANNEL, NqTID_VECTOR, "UV", m->points.size()))
        NqFAIL(NULL, "nqnurbsmesh: texture coordinates cannot be kept as point-wise values here");
    const std::vector<double> tu = parameters(m, true, method), tv = parameters(m, false, method);
    for (NqINT v = 0; v < m->v.count; v++)
        for (NqINT u = 0; u < m->u.count; u++) {
            const double uv[4] = {tu[(size_t)u], tv[(size_t)v], 0, 0};
            m->pointwise.set(id, (size_t)(u + m->u.count * v), uv);
        }
    announce_all(obj, {NqNUMM_DEFINETEXTUREUV});
    return obj;
}

NqVECTOR4 space_change(NqOBJ *from, NqOBJ *to, const NqVECTOR4 &p)
{
    NqVECTOR v = {p.x, p.y, p.z};
    NqSendMsgA3(from, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    NqSendMsgA3(to, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    return {v.r, v.s, v.t, p.w};
}

// The other mesh's rows follow this mesh's last row (placed where they are in space); both need
// the same number of points in U and an open V direction. The V knots are made anew; point-wise
// values of an attribute both have come along, the others take the default. The other is kept.
void *concatenate(NqCLASS *cl, NqOBJ *obj, Mesh *m, NqOBJ *other)
{
    if (!other || other == obj || !NqObjectIsOfKind(other, NqCLID_NUMESH)) return NULL;
    const Mesh *o = mesh_of(cl, other);
    if (!o || o->u.count != m->u.count || m->u.count == 0)
        NqFAIL(NULL, "nqnurbsmesh: meshes are joined only with the same number of points in U (%d and %d)",
               (int)m->u.count, o ? (int)o->u.count : 0);
    if (m->v.closed || o->v.closed) NqFAIL(NULL, "nqnurbsmesh: a mesh closed in V cannot be joined");
    if (!grid_fits(m->u.count, m->v.count + o->v.count)) return NULL;
    NqHostJournalChange(obj, NqNUMA_Points);
    NqHostJournalChange(obj, NqNUMA_CountV);
    const size_t had = m->points.size();
    PointwiseStore joined = m->pointwise;
    std::vector<long> keep(had + o->points.size(), -1);
    for (size_t i = 0; i < had; i++) keep[i] = (long)i;
    joined.remap(keep);
    for (const PointwiseAttribute &a : o->pointwise.attributes())
        if (joined.find(a.id))
            for (size_t i = 0; i < o->points.size(); i++) {
                double value[4];
                if (o->pointwise.get(a.id, i, value)) joined.set(a.id, had + i, value);
            }
    for (const NqVECTOR4 &p : o->points) m->points.push_back(space_change(other, obj, p));
    m->selected.assign(m->points.size(), 0);
    m->pointwise = std::move(joined);
    m->v.count += o->v.count;
    regenerate_knots(m->v);
    announce_all(obj, {NqNUMM_CONCATENATE, NqNUMA_CountV, NqNUMA_KnotsV, NqNUMA_Points});
    return obj;
}

// ---- the record: each direction (count, order, closed flag, knots), the points, their
// selection, the select resolution, the point-wise attributes and their wraps ----

// Version 1 of the record has the fields below; version 0 had none.
constexpr int kMeshVersion = 1;
constexpr NqLONG kMaxSavedWraps = 1 << 12;

bool write_direction(NqOBJ *file, const Direction &d)
{
    if (!write_long(file, d.count) || !write_long(file, d.order) || !write_long(file, d.closed) ||
        !write_long(file, (intptr_t)d.knots.size()))
        return false;
    for (NqFLOAT k : d.knots)
        if (!write_float(file, k)) return false;
    return true;
}

void *mesh_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqnurbsmesh: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const Mesh *m = mesh_of(cl, obj);
    if (!write_direction(file, m->u) || !write_direction(file, m->v)) return NULL;
    for (const NqVECTOR4 &p : m->points)
        for (NqFLOAT c : {p.x, p.y, p.z, p.w})
            if (!write_float(file, c)) return NULL;
    if (!write_bytes(file, m->selected.data(), m->selected.size()) || !write_long(file, m->resolution) ||
        !write_pointwise(file, m->pointwise))
        return NULL;
    std::vector<std::pair<NqINT, std::pair<int, int>>> wraps;
    for (const auto &w : m->wraps)
        if (m->pointwise.find(w.first)) wraps.push_back(w);
    if (!write_long(file, (intptr_t)wraps.size())) return NULL;
    for (const auto &w : wraps)
        if (!write_long(file, w.first) || !write_long(file, w.second.first) || !write_long(file, w.second.second))
            return NULL;
    return NqIntToWord(1);
}

// One direction; its knots are checked once the counts of both are known.
bool read_direction(NqOBJ *file, Direction *d)
{
    NqLONG count = 0, order = 0, closed = 0;
    size_t knots = 0;
    if (!read_long(file, &count) || !read_long(file, &order) || !read_long(file, &closed))
        NqFAIL(false, "nqnurbsmesh: a record cut short in a direction");
    if (count < 0 || count > NqNUM_MAXPOINTS || order < 2 || order > NqNUM_MAXPOINTS)
        NqFAIL(false, "nqnurbsmesh: a record with %d points of order %d in a direction is corrupt", (int)count,
               (int)order);
    if (!read_count(file, count + order, "nqnurbsmesh", "knots", &knots)) return false;
    if (knots != (size_t)(count + order)) NqFAIL(false, "nqnurbsmesh: a record with %d knots is corrupt", (int)knots);
    d->count = (NqINT)count;
    d->order = (NqINT)order;
    d->closed = closed != 0;
    d->knots.resize(knots);
    for (NqFLOAT &k : d->knots)
        if (!read_float(file, &k)) return false;
    if (!NqValuesOk(d->knots.data(), (int)knots))
        NqFAIL(false, "nqnurbsmesh: a record with a knot that is no finite value is corrupt");
    return true;
}

void *mesh_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_NUMESH, kMeshVersion, "nqnurbsmesh", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the mesh kept its grid
    Mesh read;
    if (!read_direction(file, &read.u) || !read_direction(file, &read.v)) return NULL;
    if (!grid_fits(read.u.count, read.v.count)) NqFAIL(NULL, "nqnurbsmesh: a record whose grid is too large");
    const size_t n = (size_t)read.u.count * (size_t)read.v.count;
    read.points.reserve(std::min<size_t>(n, 4096)); // grown as read: a record cut short stops early
    for (size_t i = 0; i < n; i++) {
        NqVECTOR4 p;
        if (!read_float(file, &p.x) || !read_float(file, &p.y) || !read_float(file, &p.z) || !read_float(file, &p.w))
            return NULL;
        if (!NqValuesOk(&p.x, 4)) NqFAIL(NULL, "nqnurbsmesh: a record with a point that is no finite value is corrupt");
        read.points.push_back(p);
    }
    read.selected.assign(n, 0);
    NqLONG resolution = 0;
    if (!read_bytes(file, read.selected.data(), n) || !read_long(file, &resolution)) return NULL;
    if (resolution < NqNUMSR_POINT || resolution > NqNUMSR_OBJECT)
        NqFAIL(NULL, "nqnurbsmesh: a record with select resolution %d is corrupt", (int)resolution);
    read.resolution = (NqINT)resolution;
    if (!read_pointwise(file, n, "nqnurbsmesh", &read.pointwise)) return NULL;
    size_t wraps = 0;
    if (!read_count(file, kMaxSavedWraps, "nqnurbsmesh", "wraps", &wraps)) return NULL;
    for (size_t i = 0; i < wraps; i++) {
        NqLONG id = 0, wu = 0, wv = 0;
        if (!read_long(file, &id) || !read_long(file, &wu) || !read_long(file, &wv)) return NULL;
        if (!read.pointwise.find((NqINT)id)) NqFAIL(NULL, "nqnurbsmesh: a record with a wrap of no attribute");
        read.wraps[(NqINT)id] = {wu != 0, wv != 0};
    }
    // Nothing changes before the whole record was read; the edit mode is the mesh's, not the file's.
    Mesh *m = mesh_of(cl, obj);
    read.editing = m->editing;
    *m = std::move(read);
    return NqIntToWord(1);
}

} // namespace

static void *mesh_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The primitive's store gets the tags but the grid's (it would keep the caller's arrays);
        // then the table takes them, counts and orders first.
        std::vector<NqTAG> rest;
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (!grid_tag(t->ident)) rest.push_back(*t);
        rest.push_back({NqTAG_END, NULL});
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        if (!o) return NULL;
        mesh_init(cl, o);
        std::vector<NqTAG> ordered = mesh_order((NqTAG *)p3);
        NqAttrTakeCreation(cl, o, ordered.data(), &mesh_class);
        return o;
    }
    const bool class_record = is_class_record(obj);
    // While the primitive creates the object, before the mesh exists, the primitive answers; the
    // rows describe it (the primitive's store reads them).
    if (!class_record && !mesh_of(cl, obj))
        return NqPubAttrHandle(cl, obj, method, p1, p2, p3, mesh_attrs, &answer)
                   ? answer
                   : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!class_record && method == NqRM_SET)
        return set_in_order(cl, obj, (NqTAG *)p3, mesh_order((NqTAG *)p3), &mesh_class);
    if (!class_record && method == NqRM_COPY) {
        // The copy gets a grid of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mesh_class);
        if (c) ((MeshData *)NqCL_IADDR(cl, c))->mesh = new Mesh(*mesh_of(cl, obj));
        return c;
    }
    if ((!class_record || !values_message(method)) && NqAttrHandle(cl, obj, method, p1, p2, p3, &mesh_class, &answer))
        return answer;
    // A message to a class record (this class's or a subclass's on its way up) is no mesh's.
    if (class_record) {
        if (method == NqNUMCM_ENUMCONSTRUCTORS) return enum_constructors((NqOBJ *)p1, NqWordToInt(p3));
        if (method == NqNUMCM_CREATEBEZIERMESH)
            return nqnumesh_create_bezier(NqWordToInt(p1), NqWordToInt(p2), (NqOBJ *)p3);
        if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&mesh_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Mesh *m = mesh_of(cl, obj);
    if (pointwise_method(m->pointwise, POINTWISE, m->points.size(), method, p1, p2, p3, &answer)) {
        if (method == NqNUMM_REMOVEPOINTWISEATTRIBUTE && answer) m->wraps.erase(NqWordToInt(p1));
        if (method == NqNUMM_ADDPOINTWISEATTRIBUTE && answer) fill_pointwise(obj, m, (NqTAG *)p3);
        return answer;
    }
    switch (method) {
    case NqRM_DELETE: {
        MeshData *d = (MeshData *)NqCL_IADDR(cl, obj);
        delete d->mesh;
        d->mesh = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return mesh_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return mesh_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_EDITING: return NqIntToWord(mesh_of(cl, obj)->editing);
    case NqPRIMM_EVALUATE:
    case NqPRIMM_EVALUATEEXT:
        return evaluate_at(obj, mesh_of(cl, obj), NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3,
                           method == NqPRIMM_EVALUATEEXT);
    case NqPRIMM_SETEDIT: {
        Mesh *m = mesh_of(cl, obj);
        const NqBOOL on = p3 != NULL;
        if (m->editing != on) {
            m->editing = on;
            announce(obj, NqPRIMM_SETEDIT, NqIntToWord(on));
        }
        return obj;
    }
    case NqNUMM_SWAPDIRECTION: {
        Mesh *m = mesh_of(cl, obj);
        if (p1) swap_direction(m, true);
        if (p3) swap_direction(m, false);
        if (p1 || p3) announce(obj, NqNUMA_Points, NULL);
        return obj;
    }
    case NqNUMM_SWAPUV:
        swap_uv(mesh_of(cl, obj));
        announce(obj, NqNUMA_Points, NULL);
        return obj;
    case NqNUMM_REPARAM: return reparam(obj, mesh_of(cl, obj), NqWordToInt(p1), NqWordToInt(p2));
    case NqNUMM_GETWRAPU:
    case NqNUMM_GETWRAPV: return get_wrap(mesh_of(cl, obj), NqWordToInt(p1), method == NqNUMM_GETWRAPU, (int *)p3);
    case NqNUMM_SETWRAPU:
    case NqNUMM_SETWRAPV:
        return set_wrap(obj, mesh_of(cl, obj), NqWordToInt(p1), method == NqNUMM_SETWRAPU, NqWordToInt(p2));
    case NqNUMM_CHANGEWEIGHTS: return change_weights(obj, mesh_of(cl, obj), (const NqFLOAT *)p1);
    case NqNUMM_ELEVATEDEGREE: return elevate_degree(obj, mesh_of(cl, obj), NqWordToInt(p3) == 0);
    case NqNUMM_DEFINETEXTUREUV: return define_texture_uv(obj, mesh_of(cl, obj), NqWordToInt(p3));
    case NqNUMM_CONCATENATE: return concatenate(cl, obj, mesh_of(cl, obj), (NqOBJ *)p3);
    case NqNUMM_CONCATEXACT: return nqnumesh_concat_exact(obj, (NqOBJ *)p1, (const double *)p2, (const double *)p3);
    case NqPRIMM_BOUNDINGBOX: return nqnumesh_box(obj, (NqBOUNDINGBOX *)p3);
    case NqPRIMM_MAPTOPARAMSPACE: return map_to_params(obj, (NqVECTOR *)p3);
    case NqPRIMM_INTERPOLATE: return interpolate(obj, mesh_of(cl, obj));
    case NqPRIMM_SELECTHANDLE: return select_handle(obj, mesh_of(cl, obj), (intptr_t)p1);
    case NqPRIMM_UNSELECTALLHANDLES: return unselect_all(obj, mesh_of(cl, obj));
    case NqPRIMM_SETSELECTEDPOINTS:
        return set_selected_points(obj, mesh_of(cl, obj), (intptr_t)p1, (const NqVECTGVAL *)p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterNurbsMeshClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kMeshVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_NUMESH,
                                   mesh_dispatch,
                                   (int)sizeof(MeshData),
                                   "nqnurbsmesh",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &mesh_reg);
}

void NqHostNurbsMeshAddConstructor(const char *name, const char *id, int interactive)
{
    if (!name || !id) return;
    constructors().push_back(Constructor{name, id, interactive});
}

void NqHostNurbsMeshClearConstructors(void) { constructors().clear(); }
