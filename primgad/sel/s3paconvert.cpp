// The particle conversions: the convex outline of the selected particles as a polygon, and a
// polygonal subdivision surface of one Voronoi cell per particle, each cell laid in the
// particle's tangent plane estimated from its twelve nearest neighbours.
#include "selgad/s3paconvert.h"

#include <algorithm>
#include <cmath>
#include <string.h>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqvoronoi.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

namespace {

constexpr int NEIGHBOURS = 12;
constexpr NqUINT CONVEX_START = 100, CONVEX_STEP = 100;

// A growable array of absolute-space positions.
struct Gathered {
    NqVECTOR *points = nullptr;
    NqUINT count = 0, capacity = 0;

    ~Gathered() { release(); }
    bool reserve(NqUINT room)
    {
        if (room <= capacity) return true;
        NqVECTOR *grown = (NqVECTOR *)NqAllocMem((size_t)room * sizeof(NqVECTOR), 0);
        if (!grown) return false;
        if (count) memcpy(grown, points, (size_t)count * sizeof(NqVECTOR));
        release();
        points = grown;
        capacity = room;
        return true;
    }
    void release()
    {
        if (points) NqFreeMem(points, (size_t)capacity * sizeof(NqVECTOR));
        points = nullptr;
        capacity = 0;
    }
};

// The vectors per particle of a particle object: its position is the first of them.
size_t stride_of(NqOBJ *o)
{
    if (NqObjectIsOfKind(o, NqCLID_PARTICLE3D)) return 4;
    if (NqObjectIsOfKind(o, NqCLID_PARTICLE2D)) return 2;
    return 1;
}

// Appends the taken particles of every selected particle object, in absolute space. `step` is
// the growth when full (0: the particle count of the object being read). Objects that are not
// particles, or whose point array is missing, give nothing.
void gather(NqOBJ *list, Gathered *g, NqUINT step)
{
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o || !NqObjectIsOfKind(o, NqCLID_PARTICLES)) continue;
        NqVECTOR *points = NULL;
        NqINT count = 0;
        unsigned char *selected = NULL;
        NqGetAttrs(o, NqPRIMA_Points, &points, NqPAA_Count, &count, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        if (!points || count <= 0) continue;
        if (!NqSendMsgA(o, NqPRIMM_EDITING, NULL)) selected = NULL; // the whole object
        const size_t stride = stride_of(o);
        for (NqINT i = 0; i < count; i++) {
            if (selected && !selected[i]) continue;
            if (g->count == g->capacity && !g->reserve(g->capacity + (step ? step : (NqUINT)count))) break;
            NqVECTOR &v = g->points[g->count++];
            v = points[(size_t)i * stride];
            NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        }
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

NqOBJ *select_list_of(NqOBJ *layer)
{
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

void insert_made(NqOBJ *layer, NqOBJ *made)
{
    if (made) NqSendMsgA(layer, NqOLAYM_INSERT, made);
}

// ---- vector helpers ----

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r + b.r, a.s + b.s, a.t + b.t}; }
double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR scaled(const NqVECTOR &a, double f) { return NqVECTOR{a.r * f, a.s * f, a.t * f}; }
NqVECTOR unit(const NqVECTOR &a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? scaled(a, 1 / l) : a;
}
NqVECTOR unit_cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return unit(NqVECTOR{a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r});
}
double axis_of(const NqVECTOR &v, int axis) { return axis == 0 ? v.r : axis == 1 ? v.s : v.t; }

// ---- neighbour index: a balanced kd-tree over the gathered positions ----

// The tree is the permutation `order` of the point indices: the middle of each range is the
// splitting point of that range, on the axis of its depth.
struct KdTree {
    const NqVECTOR *points;
    NqUINT *order;
    NqUINT count;

    void build(NqUINT lo, NqUINT hi, int depth)
    {
        if (hi - lo < 2) return;
        const NqUINT mid = lo + (hi - lo) / 2;
        const int axis = depth % 3;
        std::nth_element(order + lo, order + mid, order + hi, [this, axis](NqUINT a, NqUINT b) {
            return axis_of(points[a], axis) < axis_of(points[b], axis);
        });
        build(lo, mid, depth + 1);
        build(mid + 1, hi, depth + 1);
    }

    // The k nearest points of `at` other than `self`, nearest first, into `found`: their number.
    struct Best {
        NqUINT index[NEIGHBOURS];
        double dist[NEIGHBOURS];
        int n;
        void offer(NqUINT i, double d)
        {
            if (n == NEIGHBOURS && d >= dist[n - 1]) return;
            int k = n < NEIGHBOURS ? n++ : n - 1;
            for (; k > 0 && dist[k - 1] > d; k--) {
                dist[k] = dist[k - 1];
                index[k] = index[k - 1];
            }
            dist[k] = d;
            index[k] = i;
        }
        double bound() const { return n < NEIGHBOURS ? HUGE_VAL : dist[n - 1]; }
    };

    void search(NqUINT lo, NqUINT hi, int depth, const NqVECTOR &at, NqUINT self, Best *best) const
    {
        if (lo >= hi) return;
        const NqUINT mid = lo + (hi - lo) / 2;
        const NqUINT i = order[mid];
        const NqVECTOR d = sub(points[i], at);
        if (i != self) best->offer(i, dot(d, d));
        const int axis = depth % 3;
        const double off = axis_of(at, axis) - axis_of(points[i], axis);
        const bool left_first = off < 0;
        if (left_first)
            search(lo, mid, depth + 1, at, self, best);
        else
            search(mid + 1, hi, depth + 1, at, self, best);
        if (off * off < best->bound()) {
            if (left_first)
                search(mid + 1, hi, depth + 1, at, self, best);
            else
                search(lo, mid, depth + 1, at, self, best);
        }
    }
};

// Allocation of the surface's tables, all freed with the sizes they were made with.
template <class T>
struct Table {
    T *data = nullptr;
    size_t count = 0;
    bool make(size_t n)
    {
        data = (T *)NqAllocMem(n * sizeof(T), NqMEMF_CLEAR);
        count = data ? n : 0;
        return data != nullptr;
    }
    ~Table()
    {
        if (data) NqFreeMem(data, count * sizeof(T));
    }
};

// Row i of `rows` lists the neighbours of point i, nearest first, ended by NqUINT(-1) when
// there are fewer than twelve.
constexpr NqUINT NONE = (NqUINT)-1;

void find_neighbours(const KdTree &tree, NqUINT *rows)
{
    for (NqUINT i = 0; i < tree.count; i++) {
        KdTree::Best best;
        best.n = 0;
        tree.search(0, tree.count, 0, tree.points[i], i, &best);
        NqUINT *row = rows + (size_t)i * NEIGHBOURS;
        for (int k = 0; k < NEIGHBOURS; k++) row[k] = k < best.n ? best.index[k] : NONE;
    }
}

// Each point's normal from the turns between successive neighbours, flipped to agree with the
// sum so far; a point with fewer than two neighbours keeps the normal it had (z up).
void estimate_normals(const NqVECTOR *points, NqUINT n, const NqUINT *rows, NqVECTOR *normals)
{
    for (NqUINT i = 0; i < n; i++) {
        const NqUINT *row = rows + (size_t)i * NEIGHBOURS;
        normals[i] = NqVECTOR{0, 0, 1};
        NqVECTOR sum = {0, 0, 0}, prev = {0, 0, 0};
        int k = 0;
        for (; k < NEIGHBOURS && row[k] != NONE; k++) {
            const NqVECTOR d = sub(points[row[k]], points[i]);
            if (k == 1) sum = unit_cross(prev, d);
            if (k >= 2) {
                const NqVECTOR c = unit_cross(prev, d);
                sum = dot(sum, c) < 0 ? sub(sum, c) : add(sum, c);
            }
            prev = d;
        }
        if (k >= 2 && dot(sum, sum) > 0) normals[i] = unit(sum);
    }
}

// The corners (absolute space) of point i's cell in its tangent plane: their number, 0 when the
// cell is rejected (fewer than 3 corners, or reaching more than 4 times its inner distance).
int voronoi_cell(const NqVECTOR *points, const NqUINT *row, NqUINT i, const NqVECTOR &normal, NqVECTOR *cell)
{
    NqVECTOR q[NEIGHBOURS];
    int n = 0;
    for (; n < NEIGHBOURS && row[n] != NONE; n++) {
        const NqVECTOR d = sub(points[row[n]], points[i]);
        q[n] = sub(d, scaled(normal, dot(d, normal)));
    }
    NqFLOAT pd = 0, ed = 0;
    const int m = NqVoronoiPolygon(n, q, &normal, cell, NULL, &pd, &ed);
    if (m < 3 || pd > 4.0 * ed) return 0;
    for (int k = 0; k < m; k++) cell[k] = add(cell[k], points[i]);
    return m;
}

// The surface of the n gathered points, inserted into the layer; nothing when a table cannot be
// made or the host refuses the surface.
void make_surface(NqOBJ *layer, const NqVECTOR *points, NqUINT n)
{
    Table<NqUINT> order, rows;
    Table<NqVECTOR> normals, corners;
    Table<NqINT> indices;
    Table<NqSUBDIVFACE> faces;
    if (!order.make(n) || !rows.make((size_t)n * NEIGHBOURS) || !normals.make(n) ||
        !corners.make((size_t)n * NEIGHBOURS) || !indices.make((size_t)n * NEIGHBOURS) || !faces.make(n))
        return;
    for (NqUINT i = 0; i < n; i++) order.data[i] = i;
    KdTree tree = {points, order.data, n};
    tree.build(0, n, 0);
    find_neighbours(tree, rows.data);
    estimate_normals(points, n, rows.data, normals.data);

    NqUINT base = 0, f = 0;
    for (NqUINT i = 0; i < n; i++) {
        NqVECTOR *cell = corners.data + base;
        const int m = voronoi_cell(points, rows.data + (size_t)i * NEIGHBOURS, i, normals.data[i], cell);
        if (!m) continue;
        for (int k = 0; k < m; k++) indices.data[base + (NqUINT)k] = (NqINT)(base + (NqUINT)k);
        faces.data[f].vertexindices = indices.data + base;
        faces.data[f].vcount = m;
        f++;
        base += (NqUINT)m;
    }
    insert_made(layer,
                (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                        NqSUBDIVA_PointCount, NqIntToWord(base), NqSUBDIVA_Points, corners.data,
                                        NqSUBDIVA_FaceCount, NqIntToWord(f), NqSUBDIVA_Faces, faces.data, NqTAG_END));
}

bool has_extension_method(NqCLASS *cl, const char *name)
{
    for (NqNODE *n = cl->extensionmethods.head; n && n->next; n = n->next)
        if (strcmp(((NqEXTENSIONMETHOD *)n)->name, name) == 0) return true;
    return false;
}

} // namespace

void *NqPaConvex(NqOBJ *layer, void *, void *, void *)
{
    Gathered g;
    if (!g.reserve(CONVEX_START)) return NqIntToWord(0);
    NqOBJ *list = select_list_of(layer);
    if (!list) return NqIntToWord(1);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    gather(list, &g, CONVEX_STEP);
    if (g.count >= 4) {
        // Flatten into the XY plane through the first point, outline, and lift the corners back.
        const NqVECTOR o = g.points[0];
        for (NqUINT i = 0; i < g.count; i++) g.points[i] = NqVECTOR{g.points[i].r - o.r, g.points[i].s - o.s, 0};
        const int m = NqConvexSpan(g.points, (int)g.count);
        for (int k = 0; k < m; k++) g.points[k] = add(g.points[k], o);
        insert_made(layer, (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, NqIntToWord(m), NqPOLYGONA_Points,
                                                   g.points, NqTAG_END));
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return NqIntToWord(1);
}

void *NqPaToSDS(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *list = select_list_of(layer);
    if (!list) return NqIntToWord(1);
    Gathered g;
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    gather(list, &g, 0);
    if (g.count >= 4) make_surface(layer, g.points, g.count);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return NqIntToWord(1);
}

int NqRegisterParticleConversions(NqAPP *)
{
    NqCLASS *cl = NqClassFind(NqCLID_PRIMLAYER);
    if (!cl) return 0;
    if (!has_extension_method(cl, NqEMTH_PARTICLEMAKECONVEX))
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqEMTH_PARTICLEMAKECONVEX, NqPaConvex);
    if (!has_extension_method(cl, NqEMTH_PARTICLETOSDS))
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqEMTH_PARTICLETOSDS, NqPaToSDS);
    return has_extension_method(cl, NqEMTH_PARTICLEMAKECONVEX) && has_extension_method(cl, NqEMTH_PARTICLETOSDS);
}
