// The host's triangle-set interactor class (678): geometry as subdivision surfaces and
// triangle sets. Every conversion first gathers the object's faces as rings of point indices
// over absolute points, then builds the answer from them.
#include "nqia/nqiatrimake.h"

#include <algorithm>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "oops/nqtags.h"

namespace {

// Converts an object of the host into a new subdivision surface or triangle set. trimake_dispatch
// passes the two conversion methods to to_sds and to_triset, and both call gather, which picks a
// reader by the object's class. Each reader fills the points of one Faces before its rings,
// because add_ring checks indices against the points already there. That Faces belongs to a single
// conversion; what lasts between calls is the registration record, filled at registration and
// released when the class is freed.
NqCLASSREG trimake_reg;

// Rings hold indices, not coordinates, so neighbouring faces can share a point and a change to
// `points` moves them all.
struct Faces {
    std::vector<NqVECTOR> points;          // absolute
    std::vector<std::vector<NqINT>> rings; // each of at least three points of `points`
};

// An object never matches a class that NqClassFind doesn't find, so gather can test for optional
// classes and simply move on.
bool is(NqOBJ *obj, NqCLID clid) { return NqClassFind(clid) && NqObjectIsOfKind(obj, clid); }

// Moves the points in place, so readers pass their own copy. The matrix starts as identity: if the
// object leaves it unwritten, the points stay as they were.
void to_abs(NqOBJ *obj, std::vector<NqVECTOR> &points)
{
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    for (NqVECTOR &p : points) NqMxFTransform(&p, m);
}

// A ring is kept only when it has three points and each is one of the points.
void add_ring(Faces &f, std::vector<NqINT> ring)
{
    // Past the limit further rings are dropped silently, so a large object gives a truncated
    // result rather than a failure.
    if (ring.size() < 3 || f.rings.size() >= NqIATRISET_MAXITEMS) return;
    for (NqINT i : ring)
        if (i < 0 || (size_t)i >= f.points.size()) return;
    f.rings.push_back(std::move(ring));
}

// Fails only when there are no usable points. A set without faces still succeeds with an empty
// ring list, which to_triset accepts and to_sds refuses.
bool from_triset(NqOBJ *obj, Faces &f)
{
    NqINT np = 0, nf = 0;
    NqVECTOR *pts = NULL;
    NqTRISETFACE *faces = NULL;
    NqGetAttrs(obj, NqTRISA_PointCount, &np, NqTRISA_Points, &pts, NqTRISA_FaceCount, &nf, NqTRISA_Faces, &faces,
               NqTAG_END);
    if (np <= 0 || np > NqIATRISET_MAXITEMS || !pts) return false;
    // Copies the object's array, so that to_abs doesn't transform the object's own points.
    f.points.assign(pts, pts + np);
    to_abs(obj, f.points);
    if (faces && nf > 0) f.rings.reserve((size_t)std::min<NqINT>(nf, NqIATRISET_MAXITEMS));
    for (NqINT i = 0; faces && i < nf && i < NqIATRISET_MAXITEMS; i++)
        add_ring(f, {faces[i].vertexind[0], faces[i].vertexind[1], faces[i].vertexind[2]});
    return true;
}

bool from_sds(NqOBJ *obj, Faces &f)
{
    NqINT np = 0, nf = 0;
    NqVECTOR *pts = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqGetAttrs(obj, NqSUBDIVA_PointCount, &np, NqSUBDIVA_Points, &pts, NqSUBDIVA_FaceCount, &nf, NqSUBDIVA_Faces,
               &faces, NqTAG_END);
    if (np <= 0 || np > NqIATRISET_MAXITEMS || !pts) return false;
    f.points.assign(pts, pts + np);
    to_abs(obj, f.points);
    if (faces && nf > 0) f.rings.reserve((size_t)std::min<NqINT>(nf, NqIATRISET_MAXITEMS));
    for (NqINT i = 0; faces && i < nf && i < NqIATRISET_MAXITEMS; i++) {
        const NqSUBDIVFACE &face = faces[i];
        // The vertex count is checked before the pointer range is built from it. A bad face is
        // skipped and the rest are still read.
        if (face.vcount < 3 || face.vcount > NqIATRISET_MAXITEMS || !face.vertexindices) continue;
        add_ring(f, std::vector<NqINT>(face.vertexindices, face.vertexindices + face.vcount));
    }
    return true;
}

bool from_polygon(NqOBJ *obj, Faces &f)
{
    NqINT n = 0;
    NqVECTOR *pts = NULL;
    NqGetAttrs(obj, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &pts, NqTAG_END);
    if (n < 3 || n > NqIATRISET_MAXITEMS || !pts) return false;
    f.points.assign(pts, pts + n);
    to_abs(obj, f.points);
    // The polygon becomes one ring in point order: four points give 0, 1, 2, 3.
    std::vector<NqINT> ring((size_t)n);
    for (NqINT i = 0; i < n; i++) ring[(size_t)i] = i;
    add_ring(f, ring);
    return true;
}

// The six sides of the box P0 + u a + v b + w c (its corners are absolute), facing out.
bool from_cube(NqOBJ *obj, Faces &f)
{
    NqVECTOR p[4] = {};
    NqGetAttrs(obj, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2], NqCUBEA_P3, &p[3], NqTAG_END);
    // Bit 0, 1 or 2 of k adds the edge towards P1, P2 or P3. Corner 5 has bits 0 and 2, so it is
    // P1 + P3 - P0. The corners are absolute already and skip to_abs.
    for (int k = 0; k < 8; k++) {
        NqVECTOR q = p[0];
        for (int axis = 0; axis < 3; axis++)
            if (k & (1 << axis)) {
                q.r += p[axis + 1].r - p[0].r, q.s += p[axis + 1].s - p[0].s, q.t += p[axis + 1].t - p[0].t;
            }
        f.points.push_back(q);
    }
    // Indices are the corner numbers k from the loop above; the last side, 1 3 7 5, is the four
    // corners with bit 0 set. The order within a side sets its facing.
    const NqINT sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &s : sides) add_ring(f, {s[0], s[1], s[2], s[3]});
    return true;
}

// A grid of cu x cv points (u fastest) as quads.
void grid_rings(Faces &f, NqINT cu, NqINT cv)
{
    for (NqINT j = 0; j + 1 < cv; j++)
        for (NqINT i = 0; i + 1 < cu; i++)
            add_ring(f, {j * cu + i, j * cu + i + 1, (j + 1) * cu + i + 1, (j + 1) * cu + i});
}

// Uses the mesh's control points themselves as the grid, without evaluating the surface; just x, y
// and z are read.
bool from_numesh(NqOBJ *obj, Faces &f)
{
    NqINT cu = 0, cv = 0;
    NqVECTOR4 *pts = NULL;
    NqGetAttrs(obj, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &pts, NqTAG_END);
    if (cu < 2 || cv < 2 || (long)cu * cv > NqIATRISET_MAXITEMS || !pts) return false;
    for (NqINT k = 0; k < cu * cv; k++) f.points.push_back({pts[k].x, pts[k].y, pts[k].z});
    to_abs(obj, f.points);
    grid_rings(f, cu, cv);
    return true;
}

// (nu + 1) x (nv + 1) evaluated points in absolute space; false when the object evaluates none.
bool from_evaluation(NqOBJ *obj, NqINT nu, NqINT nv, Faces &f)
{
    // The parameters run from 0 to 1 with both ends included, so nu = 4 gives 0, 0.25, 0.5, 0.75
    // and 1. Both counts must be at least 1 because they divide; resolution sees to that. u varies
    // fastest, as grid_rings expects.
    for (NqINT j = 0; j <= nv; j++)
        for (NqINT i = 0; i <= nu; i++) {
            NqVECTOR uvw = {(double)i / nu, (double)j / nv, 0}, p = {0, 0, 0};
            if (!NqSendMsgA3(obj, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uvw, &p)) return false;
            f.points.push_back(p);
        }
    grid_rings(f, nu + 1, nv + 1);
    return true;
}

// Classes with geometry that can be read directly come first, and nu and nv play no part for them.
// On false, f may be partly filled and must not be used.
bool gather(NqOBJ *obj, NqINT nu, NqINT nv, Faces &f)
{
    if (!obj) return false;
    if (is(obj, NqCLID_TRISET)) return from_triset(obj, f);
    if (is(obj, NqCLID_SUBDIVISION)) return from_sds(obj, f);
    if (is(obj, NqCLID_POLYGON)) return from_polygon(obj, f);
    if (is(obj, NqCLID_CUBE)) return from_cube(obj, f);
    if (is(obj, NqCLID_NUMESH)) return from_numesh(obj, f);
    // Levels are turned away before the primitive test, so only other primitives reach evaluation.
    if (NqObjectIsOfKind(obj, NqCLID_LEVEL) || !NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) return false;
    return from_evaluation(obj, nu, nv, f);
}

// Clamps a requested subdivision count to 1..1000: 0 becomes 1 and 5000 becomes 1000.
NqINT resolution(void *p)
{
    const intptr_t n = NqWordToInt(p);
    return n < 1 ? 1 : n > 1000 ? 1000 : (NqINT)n;
}

void *to_sds(NqOBJ *obj, void *p1, void *p2)
{
    Faces f;
    if (!gather(obj, resolution(p1), resolution(p2), f) || f.rings.empty()) return NULL;
    std::vector<NqSUBDIVFACE> faces(f.rings.size());
    for (size_t i = 0; i < f.rings.size(); i++) {
        faces[i] = NqSUBDIVFACE{};
        faces[i].vcount = (NqINT)f.rings[i].size();
        // Points into the ring's own storage, so f.rings must stay unchanged and alive until
        // NqObjectCreate has returned.
        faces[i].vertexindices = f.rings[i].data();
    }
    return NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((intptr_t)f.points.size()),
                          NqSUBDIVA_Points, f.points.data(), NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)faces.size()),
                          NqSUBDIVA_Faces, faces.data(), NqSUBDIVA_Type, NqIntToWord(3), NqTAG_END);
}

void *to_triset(NqOBJ *obj, void *p1, void *p2)
{
    Faces f;
    if (!gather(obj, resolution(p1), resolution(p2), f)) return NULL;
    // A fan of ring size - 2 triangles per ring, room for all made at once.
    size_t count = 0;
    // The subtraction can't wrap below zero, since add_ring keeps no ring shorter than three.
    for (const std::vector<NqINT> &ring : f.rings) count += ring.size() - 2;
    std::vector<NqTRISETFACE> faces;
    faces.reserve(std::min<size_t>(count, NqIATRISET_MAXITEMS));
    for (const std::vector<NqINT> &ring : f.rings)
        for (size_t k = 1; k + 1 < ring.size() && faces.size() < NqIATRISET_MAXITEMS; k++) {
            NqTRISETFACE t{};
            t.vertexind[0] = ring[0], t.vertexind[1] = ring[k], t.vertexind[2] = ring[k + 1];
            faces.push_back(t);
        }
    return NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)f.points.size()), NqTRISA_Points,
                          f.points.data(), NqTRISA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqTRISA_Faces,
                          faces.empty() ? NULL : faces.data(), NqTAG_END);
}

// For the conversions the source object comes in p3 and the u and v resolutions in p1 and p2; obj
// is not the one converted.
void *trimake_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    switch (method) {
    case NqIATRISETCM_TOSDS: return to_sds((NqOBJ *)p3, p1, p2);
    case NqIATRISETCM_TOTRISET: return to_triset((NqOBJ *)p3, p1, p2);
    case NqRCM_FREECLASS:
        // The registration goes only when the message is sent to the class object itself.
        if (obj == (NqOBJ *)cl) NqClassRegFree(&trimake_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaTriMakeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_INTACT, NqCLID_IATRISET, trimake_dispatch, 0, "nqiatrimake", "nqia", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &trimake_reg);
}
