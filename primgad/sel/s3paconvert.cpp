// The particle conversions: the convex outline of the selected particles as a polygon, and a
// polygonal subdivision surface of one Voronoi cell per particle, each cell laid in the
// particle's tangent plane estimated from its twelve nearest neighbours. The neighbours come
// from the host's photon map (one photon per particle) made in a memory pool for the call.
#include "selgad/s3paconvert.h"

#include <cmath>
#include <mutex>
#include <string.h>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqvoronoi.h"
#include "nqsystem/nqremember.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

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
            if (!NqValuesOk(&v.r, 3)) g->count--; // a particle without a finite place is left out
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

// ---- neighbours through the host's photon map ----

// A table of the surface: `make` gives it n cleared entries, in the memory it has when that is
// room enough (a table keeps its memory from one surface to the next); freed with its room.
template <class T>
struct Table {
    T *data = nullptr;
    size_t room = 0;
    bool make(size_t n)
    {
        if (n > room) {
            release();
            data = (T *)NqAllocMem(n * sizeof(T), NqMEMF_CLEAR);
            room = data ? n : 0;
            return data != nullptr;
        }
        if (n) memset((void *)data, 0, n * sizeof(T));
        return true;
    }
    void release()
    {
        if (data) NqFreeMem(data, room * sizeof(T));
        data = nullptr;
        room = 0;
    }
    ~Table() { release(); }
};

// The tables of a surface. The last conversion's are kept for the next one, so that a large
// conversion writes into memory it touched before instead of mapping megabytes afresh; a
// conversion while another one holds them (another thread) makes its own.
struct Tables {
    Table<NqPHOTON *> rows;
    Table<NqVECTOR> normals, corners;
    Table<NqINT> indices;
    Table<NqSUBDIVFACE> faces;
};
std::mutex kept_lock;
Tables kept;

// The photon map of the gathered points, made in a memory pool that takes it along when the
// pool is deleted.
struct PhotonIndex {
    NqOBJ *pool = nullptr;
    NqOBJ *map = nullptr;
    NqPHOTON *photons = nullptr;

    bool make(NqUINT n)
    {
        pool = (NqOBJ *)NqObjectCreate(NqCLID_REMEMBER, NqREMA_Size, NqIntToWord(5000), NqREMA_Limit, NqIntToWord(1000),
                                       NqTAG_END);
        if (!pool) return false;
        NqMEMPARAM mem = {};
        NqGetAttrs(pool, NqREMA_MemParam, &mem, NqTAG_END);
        if (!mem.alloc) return false;
        map = (NqOBJ *)NqAltObjectCreate(NqCLID_PHOTONMAP, &mem, NqPHMA_Count, NqIntToWord(n), NqTAG_END);
        if (map) NqGetAttrs(map, NqPHMA_Photons, &photons, NqTAG_END);
        return photons != nullptr;
    }
    ~PhotonIndex()
    {
        if (pool) NqObjectDelete(pool);
    }
};

// Balancing reorders the photons, so each carries the index of the gathered point it was made
// from (in its weight field, which nothing here reads as a weight).
void set_origin(NqPHOTON *photon, NqUINT index) { memcpy(&photon->w, &index, sizeof index); }
NqUINT origin_of(const NqPHOTON *photon)
{
    NqUINT index;
    memcpy(&index, &photon->w, sizeof index);
    return index;
}

// Row i of `rows` lists the neighbours of photon i in the order the map answered them, without
// the photon itself; it ends at the first NULL or after twelve entries.
void find_neighbour_photons(NqOBJ *map, NqPHOTON *photons, NqUINT n, NqFLOAT *radius, NqPHOTON **rows)
{
    for (NqUINT i = 0; i < n; i++) {
        NqVECTOR at;
        photonPos(&at, &photons[i]);
        NqPHOTON *found[NEIGHBOURS] = {};
        const NqINT got =
            (NqINT)NqWordToInt(NqSendMsg2(map, NqPHMM_FINDNEARESTPHOTONS, &at, NqPHMA_Sampling, NqIntToWord(NEIGHBOURS),
                                          NqPHMA_MaxDist, radius, NqPHMA_Photons, found, NqTAG_END));
        NqPHOTON **row = rows + (size_t)i * NEIGHBOURS;
        int k = 0;
        for (NqINT h = 0; h < got && h < NEIGHBOURS; h++)
            if (found[h] && found[h] != &photons[i]) row[k++] = found[h];
    }
}

// Each photon's normal from the turns between successive neighbours, flipped to agree with the
// sum so far, packed into its direction; `normals[i]` keeps the unpacked one (z up for a photon
// with fewer than two neighbours, whose direction is left as it was).
void estimate_normals(const NqVECTOR *points, NqPHOTON *photons, NqUINT n, NqPHOTON *const *rows, NqVECTOR *normals)
{
    for (NqUINT i = 0; i < n; i++) {
        NqPHOTON *const *row = rows + (size_t)i * NEIGHBOURS;
        const NqVECTOR &at = points[origin_of(&photons[i])];
        normals[i] = NqVECTOR{0, 0, 1};
        NqVECTOR sum = {0, 0, 0}, prev = {0, 0, 0};
        int k = 0;
        for (; k < NEIGHBOURS && row[k]; k++) {
            const NqVECTOR d = sub(points[origin_of(row[k])], at);
            if (k == 1) sum = unit_cross(prev, d);
            if (k >= 2) {
                const NqVECTOR c = unit_cross(prev, d);
                sum = dot(sum, c) < 0 ? sub(sum, c) : add(sum, c);
            }
            prev = d;
        }
        if (k >= 2 && dot(sum, sum) > 0) {
            normals[i] = unit(sum);
            packDir(&normals[i], &photons[i].theta, &photons[i].phi);
        }
    }
}

// The corners (absolute space) of a point's cell among its neighbours `row` in the plane of
// `normal`: their number, 0 when the cell is rejected (fewer than 3 corners, or reaching more
// than 4 times its inner distance). The cell is built from the gathered double positions and
// the unpacked normal, so its corners lie in the particles' plane to double precision.
int voronoi_cell(const NqVECTOR *points, NqPHOTON *const *row, const NqVECTOR &at, const NqVECTOR &normal,
                 NqVECTOR *cell)
{
    NqVECTOR q[NEIGHBOURS];
    int n = 0;
    for (; n < NEIGHBOURS && row[n]; n++) {
        const NqVECTOR d = sub(points[origin_of(row[n])], at);
        q[n] = sub(d, scaled(normal, dot(d, normal)));
    }
    NqFLOAT pd = 0, ed = 0;
    const int m = NqVoronoiPolygon(n, q, &normal, cell, NULL, &pd, &ed);
    if (m < 3 || pd > 4.0 * ed) return 0;
    for (int k = 0; k < m; k++) cell[k] = add(cell[k], at);
    return m;
}

// The surface of the n gathered points, inserted into the layer; nothing when the photon map or
// a table cannot be made or the host refuses the surface. Every table has fixed room per point
// (twelve neighbours, twelve corners, one face), so the face loop allocates nothing.
void make_surface(NqOBJ *layer, const NqVECTOR *points, NqUINT n)
{
    PhotonIndex index;
    if (!index.make(n)) return;
    for (NqUINT i = 0; i < n; i++) {
        NqPHOTON &ph = index.photons[i];
        ph.pos[0] = (float)points[i].r;
        ph.pos[1] = (float)points[i].s;
        ph.pos[2] = (float)points[i].t;
        set_origin(&ph, i);
    }
    // Balancing puts the photons into a new array of tree order: read it again.
    if (!NqSendMsgA(index.map, NqPHMM_BALANCE, NULL)) return;
    index.photons = nullptr;
    NqGetAttrs(index.map, NqPHMA_Photons, &index.photons, NqTAG_END);
    if (!index.photons) return;
    NqFLOAT radius = 0;
    NqSendMsgA3(index.map, NqPHMM_GETFILTERRADIUS, NqIntToWord(NEIGHBOURS), NULL, &radius);

    std::unique_lock<std::mutex> holding(kept_lock, std::try_to_lock);
    Tables own;
    Tables &t = holding.owns_lock() ? kept : own;
    Table<NqPHOTON *> &rows = t.rows;
    Table<NqVECTOR> &normals = t.normals, &corners = t.corners;
    Table<NqINT> &indices = t.indices;
    Table<NqSUBDIVFACE> &faces = t.faces;
    if (!rows.make((size_t)n * NEIGHBOURS)) return;
    find_neighbour_photons(index.map, index.photons, n, &radius, rows.data);
    if (!normals.make(n)) return;
    estimate_normals(points, index.photons, n, rows.data, normals.data);
    if (!faces.make(n) || !corners.make((size_t)n * NEIGHBOURS) || !indices.make((size_t)n * NEIGHBOURS)) return;

    NqUINT base = 0, f = 0;
    for (NqUINT i = 0; i < n; i++) {
        NqVECTOR *cell = corners.data + base;
        const int m = voronoi_cell(points, rows.data + (size_t)i * NEIGHBOURS, points[origin_of(&index.photons[i])],
                                   normals.data[i], cell);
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
    if (g.count < 4) NqError("Convex: the selection holds fewer than 4 particles: no outline is made");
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
    if (g.count < 4) NqError("Surface: the selection holds fewer than 4 particles: no surface is made");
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
