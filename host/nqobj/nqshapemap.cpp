// The host's shaped texture mappings (nqobj/nqshapemap.h): the pyramid, cube, sphere, cylinder
// and disk mappings are classes whose attributes the primitive's store keeps as their tables
// type them (the box sizes computed from the corners); the mesh mapping keeps a grid of points
// with its knots and point selection here.
#include "nqobj/nqshapemap.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "core/nqvector4.h"
#include "nqderived.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "nqsystem/nqhostbounds.h"

using namespace nqobj;

namespace {

// ---- the kinds whose values the primitive's store keeps ----

const NqTAGNAME pyramid_attrs[] = {
    point<NqPYRMAPA_P0>("P0"),
    point<NqPYRMAPA_P1>("P1"),
    point<NqPYRMAPA_P2>("P2"),
    point<NqPYRMAPA_P3>("P3"),
    edge<NqPYRMAPA_Width, NqPYRMAPA_P0, NqPYRMAPA_P1, 0>("Width"),
    edge<NqPYRMAPA_Height, NqPYRMAPA_P0, NqPYRMAPA_P2, 1>("Height"),
    edge<NqPYRMAPA_Depth, NqPYRMAPA_P0, NqPYRMAPA_P3, 2>("Depth"),
    NqTAGNAME{},
};

const NqTAGNAME cube_attrs[] = {
    point<NqCUBMAPA_P0>("P0"),
    point<NqCUBMAPA_P1>("P1"),
    point<NqCUBMAPA_P2>("P2"),
    point<NqCUBMAPA_P3>("P3"),
    text<NqCUBMAPA_MatFront>("MatFront"),
    text<NqCUBMAPA_MatBack>("MatBack"),
    text<NqCUBMAPA_MatTop>("MatTop"),
    text<NqCUBMAPA_MatBottom>("MatBottom"),
    text<NqCUBMAPA_MatLeft>("MatLeft"),
    text<NqCUBMAPA_MatRight>("MatRight"),
    on_off<NqCUBMAPA_EnvironmentMap>("EnvironmentMap"),
    edge<NqCUBMAPA_Width, NqCUBMAPA_P0, NqCUBMAPA_P1, 0>("Width"),
    edge<NqCUBMAPA_Height, NqCUBMAPA_P0, NqCUBMAPA_P2, 1>("Height"),
    edge<NqCUBMAPA_Depth, NqCUBMAPA_P0, NqCUBMAPA_P3, 2>("Depth"),
    kept<NqCUBMAPA_Projection, NqTID_ENUM>("Projection"),
    NqTAGNAME{},
};

const NqTAGNAME sphere_attrs[] = {
    point<NqSPHMAPA_Center>("Center"),
    point<NqSPHMAPA_A>("A"),
    point<NqSPHMAPA_B>("B"),
    point<NqSPHMAPA_C>("C"),
    on_off<NqSPHMAPA_EnvironmentMap>("EnvironmentMap"),
    number<NqSPHMAPA_LengthA>("LengthA"),
    number<NqSPHMAPA_LengthB>("LengthB"),
    number<NqSPHMAPA_LengthC>("LengthC"),
    NqTAGNAME{},
};

// The cylinder and the disk have the same attributes; only the numbers of M1/N1 and M2/N2
// differ, so both tables are written from the tags of each.
#define NQ_ROUND_ATTRS(P)                                                                                              \
    {                                                                                                                  \
        point<P##_Center>("Center"), point<P##_A>("A"), point<P##_B>("B"), point<P##_C>("C"), point<P##_P1>("P1"),     \
            point<P##_N1>("N1"), point<P##_M1>("M1"), point<P##_P2>("P2"), point<P##_N2>("N2"), point<P##_M2>("M2"),   \
            number<P##_AS>("AS"), number<P##_AE>("AE"), point<P##_AS3D>("AS3D"), point<P##_AE3D>("AE3D"),              \
            on_off<P##_Infinite>("Infinite"), on_off<P##_Uncovered1>("Uncovered1"),                                    \
            on_off<P##_Uncovered2>("Uncovered2"), on_off<P##_Sector>("Sector"), number<P##_Len>("Len"),                \
            number<P##_ALen>("ALen"), number<P##_BLen>("BLen"), number<P##_Angle>("Angle"), NqTAGNAME{},               \
    }

const NqTAGNAME cylinder_attrs[] = NQ_ROUND_ATTRS(NqCYLMAPA);
const NqTAGNAME disk_attrs[] = NQ_ROUND_ATTRS(NqDSKMAPA);

#undef NQ_ROUND_ATTRS

TableClass shaped_classes[] = {
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_PYRAMIDMAPPING,
     "nqpyrmapping",
     table_of(pyramid_attrs, "PyramidMapping"),
     {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_CUBEMAPPING,
     "nqcubmapping",
     table_of(cube_attrs, "CubeMapping"),
     {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_SPHEREMAPPING,
     "nqsphmapping",
     table_of(sphere_attrs, "SphereMapping"),
     {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_CYLINDERMAPPING,
     "nqcylmapping",
     table_of(cylinder_attrs, "CylinderMapping"),
     {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_DISKMAPPING,
     "nqdskmapping",
     table_of(disk_attrs, "DiskMapping"),
     {}},
};

template <size_t I>
void *shaped_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (table_class_method(shaped_classes[I], cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <size_t I>
int register_shaped(NqAPP *app)
{
    return register_table_class(app, shaped_classes[I], shaped_dispatch<I>);
}

// ---- the mesh mapping ----

struct Direction {
    NqINT count = 2;
    NqINT order = 2;
    std::vector<NqFLOAT> knots;
};

struct Grid {
    Direction u, v;
    std::vector<NqVECTOR4> points;       // u.count x v.count, U fastest
    std::vector<unsigned char> selected; // one byte per point
};

struct GridData {
    Grid *grid;
};

NqCLASSREG mesh_reg;

constexpr NqINT kMinCount = 2;

Grid *grid_of(NqCLASS *cl, NqOBJ *obj) { return ((GridData *)NqCL_IADDR(cl, obj))->grid; }

// Count + order knots, uniform and clamped: the end knots repeat `order` times, so that the
// surface starts and ends at its corner rows.
void regenerate_knots(Direction &d)
{
    const int n = d.count + d.order;
    d.knots.assign((size_t)n, 0.0);
    for (int i = 0; i < n; i++) d.knots[(size_t)i] = std::min(std::max(i - d.order + 1, 0), d.count - d.order + 1);
}

// A count changed: the order may not exceed it, and the knots follow.
void fit_direction(Direction &d)
{
    d.order = std::min(d.order, d.count);
    regenerate_knots(d);
}

// The unit square of 2 x 2 points.
Grid *new_grid()
{
    Grid *g = new Grid;
    g->points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    g->selected.assign(g->points.size(), 0);
    regenerate_knots(g->u);
    regenerate_knots(g->v);
    return g;
}

NqVECTOR4 at(const Grid *g, NqINT u, NqINT v) { return g->points[(size_t)(u + g->u.count * v)]; }

NqVECTOR4 lerp(const NqVECTOR4 &a, const NqVECTOR4 &b, NqFLOAT f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

// The grid resampled to cu x cv points: each new point lies at the same share of the old rows
// (linearly between the two old points around it), so the first and the last row stay.
void resample(Grid *g, NqINT cu, NqINT cv)
{
    auto source = [](NqINT i, NqINT n, NqINT old, NqINT *k, NqFLOAT *f) {
        const NqFLOAT t = n > 1 ? (NqFLOAT)i * (old - 1) / (n - 1) : 0;
        *k = std::min((NqINT)floor(t), old - 1);
        *f = t - *k;
    };
    std::vector<NqVECTOR4> points((size_t)cu * (size_t)cv);
    for (NqINT v = 0; v < cv; v++) {
        NqINT kv;
        NqFLOAT fv;
        source(v, cv, g->v.count, &kv, &fv);
        const NqINT kv1 = std::min(kv + 1, g->v.count - 1);
        for (NqINT u = 0; u < cu; u++) {
            NqINT ku;
            NqFLOAT fu;
            source(u, cu, g->u.count, &ku, &fu);
            const NqINT ku1 = std::min(ku + 1, g->u.count - 1);
            const NqVECTOR4 low = lerp(at(g, ku, kv), at(g, ku1, kv), fu);
            const NqVECTOR4 high = lerp(at(g, ku, kv1), at(g, ku1, kv1), fu);
            points[(size_t)(u + cu * v)] = lerp(low, high, fv);
        }
    }
    g->points.swap(points);
    g->selected.assign(g->points.size(), 0);
}

// A new grid of cu x cv points keeping those that still fit (new ones are (0, 0, 0, 1)).
void resize(Grid *g, NqINT cu, NqINT cv)
{
    std::vector<NqVECTOR4> points((size_t)cu * (size_t)cv, NqVECTOR4{0, 0, 0, 1});
    std::vector<unsigned char> selected(points.size(), 0);
    for (NqINT v = 0; v < std::min(cv, g->v.count); v++)
        for (NqINT u = 0; u < std::min(cu, g->u.count); u++) {
            points[(size_t)(u + cu * v)] = at(g, u, v);
            selected[(size_t)(u + cu * v)] = g->selected[(size_t)(u + g->u.count * v)];
        }
    g->points.swap(points);
    g->selected.swap(selected);
}

void announce(NqOBJ *obj, const std::vector<NqINT> &tags)
{
    std::vector<NqTAG> news;
    for (NqINT tag : tags) news.push_back({tag, NULL});
    news.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, news.data());
}

// The tags that announce new counts in the directions given.
void note_counts(bool du, bool dv, std::vector<NqINT> &changed)
{
    if (du) changed.insert(changed.end(), {NqPRIMA_CountU, NqNUMA_CountU, NqNUMA_KnotsU});
    if (dv) changed.insert(changed.end(), {NqPRIMA_CountV, NqNUMA_CountV, NqNUMA_KnotsV});
    if (du || dv) changed.push_back(NqNUMA_Points);
}

// Whether a grid of cu x cv points may be made: each count from kMinCount to its bound, the
// whole grid under its bound. Counts over a bound are reported.
bool counts_ok(NqINT cu, NqINT cv)
{
    if (cu < kMinCount || cv < kMinCount) return false;
    if (!NqCountOk("MeshMapping", "CountU", cu, kMinCount, NqHOST_MAX_MESHMAP_COUNT) ||
        !NqCountOk("MeshMapping", "CountV", cv, kMinCount, NqHOST_MAX_MESHMAP_COUNT))
        return false;
    return NqCountOk("MeshMapping", "Points", (NqINT)((int64_t)cu * cv), kMinCount * kMinCount,
                     NqHOST_MAX_MESHMAP_POINTS);
}

void *reparam(NqOBJ *obj, Grid *g, NqINT cu, NqINT cv)
{
    if (cu == 0) cu = g->u.count;
    if (cv == 0) cv = g->v.count;
    if (!counts_ok(cu, cv)) return NULL;
    const bool du = cu != g->u.count, dv = cv != g->v.count;
    if (du || dv) {
        // Kept for undo inside an open bracket: undo restores the counts first (a uniform knot
        // vector each) and then the points of the old grid.
        NqHostJournalChange(obj, NqNUMA_Points);
        NqHostJournalChange(obj, NqNUMA_CountU);
        NqHostJournalChange(obj, NqNUMA_CountV);
    }
    resample(g, cu, cv);
    g->u.count = cu;
    g->v.count = cv;
    if (du) fit_direction(g->u);
    if (dv) fit_direction(g->v);
    std::vector<NqINT> changed = {NqNUMM_REPARAM};
    note_counts(du, dv, changed);
    announce(obj, changed);
    return obj;
}

// ---- the table ----

template <Direction Grid::*D>
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (grid_of(cl, obj)->*D).count;
    return 1;
}

// A new count in one direction: the points that still fit stay (new ones are (0, 0, 0, 1)),
// the order may not exceed it and the knots follow. The whole grid keeps its bound.
template <Direction Grid::*D>
int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Grid *g = grid_of(cl, obj);
    const NqINT n = *(const NqINT *)v;
    if (n == (g->*D).count) return 1;
    const NqINT cu = D == &Grid::u ? n : g->u.count, cv = D == &Grid::v ? n : g->v.count;
    if (!counts_ok(cu, cv)) return 0;
    resize(g, cu, cv);
    (g->*D).count = n;
    fit_direction(g->*D);
    return 1;
}

template <Direction Grid::*D>
int order_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (grid_of(cl, obj)->*D).order;
    return 1;
}

// An order up to the count of its direction (its row's bound); the knots follow it.
template <Direction Grid::*D>
int order_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Direction &d = grid_of(cl, obj)->*D;
    const NqINT order = *(const NqINT *)v;
    if (order == d.order) return 1;
    d.order = order;
    regenerate_knots(d);
    return 1;
}

template <Direction Grid::*D>
int knots_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqFLOAT **)v = (grid_of(cl, obj)->*D).knots.data();
    return 1;
}

// Count + order knots (checked by their row); none given changes nothing.
template <Direction Grid::*D>
int knots_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Direction &d = grid_of(cl, obj)->*D;
    const NqFLOAT *from = (const NqFLOAT *)given->values;
    if (!from) return 0;
    const size_t n = (size_t)(d.count + d.order);
    if (from != d.knots.data()) d.knots.assign(from, from + std::min(n, (size_t)std::max<NqINT>(given->count, 0)));
    d.knots.resize(n, d.knots.empty() ? 0.0 : d.knots.back());
    return 1;
}

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqVECTOR4 **)v = grid_of(cl, obj)->points.data();
    return 1;
}

// A point of each grid place (checked whole: of a row with a NaN the points held stay); none
// given changes nothing.
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Grid *g = grid_of(cl, obj);
    const NqVECTOR4 *from = (const NqVECTOR4 *)given->values;
    if (!from) return 0;
    if (from != g->points.data())
        std::copy(from, from + std::min(g->points.size(), (size_t)std::max<NqINT>(given->count, 0)), g->points.begin());
    return 1;
}

int point_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)grid_of(cl, obj)->points.size();
    return 1;
}

int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const unsigned char **)v = grid_of(cl, obj)->selected.data();
    return 1;
}

// One byte per point; none given changes nothing.
int selection_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Grid *g = grid_of(cl, obj);
    const unsigned char *from = *(const unsigned char *const *)v;
    if (!from) return 0;
    std::copy(from, from + g->selected.size(), g->selected.begin());
    return 1;
}

template <Direction Grid::*D>
NqAttr count_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, count_get<D>, count_set<D>)
        .range(kMinCount, NqHOST_MAX_MESHMAP_COUNT)
        .refused();
}
// An order from 2 up to the count of its direction.
template <Direction Grid::*D>
NqAttr order_row(const char *name, NqINT tag, NqINT count_tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, order_get<D>, order_set<D>)
        .range(2, NqHOST_MAX_MESHMAP_COUNT)
        .at_most_row(count_tag)
        .refused();
}
// Count + order knots.
template <Direction Grid::*D>
NqAttr knots_row(const char *name, NqINT tag, NqINT count_tag, NqINT order_tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, knots_get<D>, knots_set<D>)
        .flagged(NqTNF_ARRAY)
        .counted_sum(count_tag, order_tag);
}

const NqTAGNAME mesh_attrs[] = {
    count_row<&Grid::u>("CountU", NqNUMA_CountU),
    count_row<&Grid::v>("CountV", NqNUMA_CountV),
    order_row<&Grid::u>("OrderU", NqNUMA_OrderU, NqNUMA_CountU),
    order_row<&Grid::v>("OrderV", NqNUMA_OrderV, NqNUMA_CountV),
    knots_row<&Grid::u>("KnotsU", NqNUMA_KnotsU, NqNUMA_CountU, NqNUMA_OrderU),
    knots_row<&Grid::v>("KnotsV", NqNUMA_KnotsV, NqNUMA_CountV, NqNUMA_OrderV),
    // CountU x CountV points, U fastest.
    NqAccess("Points", NqNUMA_Points, NqTID_VECTOR4, points_get, points_set)
        .flagged(NqTNF_ARRAY)
        .counted_product(NqNUMA_CountU, NqNUMA_CountV, NqHOST_MAX_MESHMAP_POINTS),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, selection_set)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, point_count_get, nullptr)
        .range(0, NqHOST_MAX_MESHMAP_POINTS)
        .refused()
        .hidden(),
    NqTAGNAME{},
};

void mesh_init(NqCLASS *cl, NqOBJ *obj) { ((GridData *)NqCL_IADDR(cl, obj))->grid = new_grid(); }

// After a SET: what follows a new count or order is announced with it (the primitive's counts,
// the knots, the points).
void mesh_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    bool du = false, dv = false;
    std::vector<NqINT> followers;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        du = du || t->ident == NqNUMA_CountU;
        dv = dv || t->ident == NqNUMA_CountV;
        if (t->ident == NqNUMA_OrderU || t->ident == NqNUMA_OrderV)
            followers.push_back(t->ident == NqNUMA_OrderU ? NqNUMA_KnotsU : NqNUMA_KnotsV);
    }
    note_counts(du, dv, followers);
    if (!followers.empty()) announce(obj, followers);
}

const NqATTRCLASS mesh_class = {mesh_attrs, nullptr, "MeshMapping", mesh_init, mesh_changed, nullptr};

// Counts first, then orders, then the rest, wherever the caller put them: the arrays of one
// SET fit its counts and orders.
std::vector<NqTAG> mesh_order(NqTAG *tags)
{
    std::vector<NqTAG> orders = counts_first(tags, {NqNUMA_OrderU, NqNUMA_OrderV});
    return counts_first(orders.data(), {NqNUMA_CountU, NqNUMA_CountV});
}

void *select_handle(NqOBJ *obj, Grid *g, intptr_t index)
{
    if (index < 0 || (size_t)index >= g->selected.size()) return NULL; // names no point
    g->selected[(size_t)index] = 1;
    announce(obj, {NqPRIMM_SELECTHANDLE, NqPRIMA_PointsSelection});
    return obj;
}

void *unselect_all(NqOBJ *obj, Grid *g)
{
    std::fill(g->selected.begin(), g->selected.end(), 0);
    announce(obj, {NqPRIMM_UNSELECTALLHANDLES, NqPRIMA_PointsSelection});
    return obj;
}

// Bits 0 to 2 of the mask name x, y and z; a mask of 0 names all three; higher bits none.
void *set_selected_points(NqOBJ *obj, Grid *g, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = mask == 0 ? 7u : (unsigned)(mask & 7);
    if (!v || !components || std::find(g->selected.begin(), g->selected.end(), 1) == g->selected.end()) return NULL;
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    NqHostJournalChange(obj, NqNUMA_Points); // kept for undo inside an open bracket
    for (size_t i = 0; i < g->points.size(); i++) {
        if (!g->selected[i]) continue;
        NqFLOAT *p[3] = {&g->points[i].x, &g->points[i].y, &g->points[i].z};
        for (int c = 0; c < 3; c++)
            if (components & (1u << c)) *p[c] = v->relative[c] ? *p[c] + given[c] : given[c];
    }
    announce(obj, {NqPRIMM_SETSELECTEDPOINTS, NqNUMA_Points});
    return obj;
}

// ---- the record: counts, orders, the points and the knots ----

// Version 1 of the record has the fields below; version 0 had none.
constexpr int kMeshVersion = 1;
constexpr NqLONG kMaxSavedCount = NqHOST_MAX_MESHMAP_COUNT;

void *mesh_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqmesmapping: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const Grid *g = grid_of(cl, obj);
    if (!write_long(file, g->u.count) || !write_long(file, g->v.count) || !write_long(file, g->u.order) ||
        !write_long(file, g->v.order))
        return NULL;
    for (const NqVECTOR4 &p : g->points)
        if (!write_float(file, p.x) || !write_float(file, p.y) || !write_float(file, p.z) || !write_float(file, p.w))
            return NULL;
    for (const std::vector<NqFLOAT> *knots : {&g->u.knots, &g->v.knots})
        for (NqFLOAT k : *knots)
            if (!write_float(file, k)) return NULL;
    return NqIntToWord(1);
}

void *mesh_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_MESHMAPPING, kMeshVersion, "nqmesmapping", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the mapping kept its grid
    NqLONG cu = 0, cv = 0, ou = 0, ov = 0;
    if (!read_long(file, &cu) || !read_long(file, &cv) || !read_long(file, &ou) || !read_long(file, &ov)) return NULL;
    if (cu < kMinCount || cv < kMinCount || cu > kMaxSavedCount || cv > kMaxSavedCount || ou < 2 || ou > cu || ov < 2 ||
        ov > cv)
        NqFAIL(NULL, "nqmesmapping: a record of %d x %d points of orders %d, %d is corrupt", (int)cu, (int)cv, (int)ou,
               (int)ov);
    Grid read;
    read.u.count = (NqINT)cu;
    read.v.count = (NqINT)cv;
    read.u.order = (NqINT)ou;
    read.v.order = (NqINT)ov;
    read.points.resize((size_t)(cu * cv));
    for (NqVECTOR4 &p : read.points)
        if (!read_float(file, &p.x) || !read_float(file, &p.y) || !read_float(file, &p.z) || !read_float(file, &p.w))
            return NULL;
    for (Direction *d : {&read.u, &read.v}) {
        d->knots.resize((size_t)(d->count + d->order));
        for (NqFLOAT &k : d->knots)
            if (!read_float(file, &k)) return NULL;
    }
    // Nothing changes before the whole record was read.
    read.selected.assign(read.points.size(), 0);
    *grid_of(cl, obj) = std::move(read);
    return NqIntToWord(1);
}

void *mesh_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool instance = !is_class_object(obj);
    // While the superclasses create the object, before the grid exists, they answer; the rows
    // describe it (the primitive's store reads them).
    if (instance && !grid_of(cl, obj))
        return NqPubAttrHandle(cl, obj, method, p1, p2, p3, mesh_attrs, &answer)
                   ? answer
                   : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&mesh_reg);
    if (method == NqRM_CREATE) {
        std::vector<NqTAG> tags = mesh_order((NqTAG *)p3);
        return NqAttrCreate(cl, obj, p1, p2, tags.data(), &mesh_class);
    }
    if (method == NqRM_SET && instance) return set_in_order(cl, obj, (NqTAG *)p3, mesh_order((NqTAG *)p3), &mesh_class);
    if (method == NqRM_COPY) {
        // The copy gets a grid of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mesh_class);
        if (c) ((GridData *)NqCL_IADDR(cl, c))->grid = new Grid(*grid_of(cl, obj));
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mesh_class, &answer)) return answer;
    if (!instance) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Grid *g = grid_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: {
        delete g;
        ((GridData *)NqCL_IADDR(cl, obj))->grid = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return mesh_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return mesh_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqNUMM_REPARAM: return reparam(obj, g, NqWordToInt(p1), NqWordToInt(p2));
    case NqPRIMM_SELECTHANDLE: return select_handle(obj, g, (intptr_t)p1);
    case NqPRIMM_UNSELECTALLHANDLES: return unselect_all(obj, g);
    case NqPRIMM_SETSELECTEDPOINTS: return set_selected_points(obj, g, (intptr_t)p1, (const NqVECTGVAL *)p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPyramidMappingClass(NqAPP *app) { return register_shaped<0>(app); }
int NqRegisterCubeMappingClass(NqAPP *app) { return register_shaped<1>(app); }
int NqRegisterSphereMappingClass(NqAPP *app) { return register_shaped<2>(app); }
int NqRegisterCylinderMappingClass(NqAPP *app) { return register_shaped<3>(app); }
int NqRegisterDiskMappingClass(NqAPP *app) { return register_shaped<4>(app); }

int NqRegisterMeshMappingClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kMeshVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MAPPING, NqCLID_MESHMAPPING,
                                   mesh_dispatch,  (int)sizeof(GridData),
                                   "nqmesmapping", "nqobj",
                                   NULL,           0,
                                   tags,           NULL};
    return NqRegisterMappingClass(app) && NqClassRegister(app, &def, &mesh_reg);
}
