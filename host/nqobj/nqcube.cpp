// The host's cube (152, "nqcube"): a parallelepiped spanned by P0 and its three neighbour
// corners, rendered as real triangles so that ray engines can hit it and measure it. Its
// width, height and depth are the lengths of its three edges. The four corners are kept as
// one array of the object (NqPRIMA_Points), which callers may cache and write in place.
#include "nqobj/nqcube.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "core/nqmatrix.h"
#include "nqderived.h"
#include "nqobj/nqevalpoints.h"
#include "nqobjprivate.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"

using namespace nqobj;

namespace {

struct CubeData {
    NqVECTOR p[4];   // P0, P1, P2, P3
    NqVECTOR dir[3]; // the direction an edge set to no length had, (0, 0, 0) while it has a length
};

NqCLASSREG cube_reg;

// Version 1 of the record keeps the four corners after the primitive's fields; version 0 had
// them among the primitive's kept attributes.
constexpr int kCubeVersion = 1;

const NqINT CORNER_TAGS[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};

// The six faces as corner numbers (bit 0: along P1, bit 1: along P2, bit 2: along P3), each
// turning counter-clockwise seen from outside a right-handed cube.
const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

CubeData *cdata(NqCLASS *cl, NqOBJ *obj) { return (CubeData *)NqCL_IADDR(cl, obj); }

NqFLOAT edge_length(const CubeData *d, int axis) { return distance(d->p[0], d->p[axis + 1]); }

// Moves the end of edge `axis` so that the edge is `length` long (a distance: the table refuses
// one below 0), keeping P0; an edge of no length keeps the direction it had.
bool set_edge(CubeData *d, int axis, NqFLOAT length)
{
    NqVECTOR dir;
    d->p[axis + 1] = edge_end(d->p[0], d->p[axis + 1], d->dir[axis], axis, length, &dir);
    d->dir[axis] = length == 0 ? dir : NqVECTOR{0, 0, 0};
    return true;
}

template <int axis>
int length_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = edge_length(cdata(cl, obj), axis);
    return 1;
}

template <int axis>
int length_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return set_edge(cdata(cl, obj), axis, *(const NqFLOAT *)v);
}

// The corners are the cube's own (saved since version 1), the lengths are measured along its
// edges; the switches and the rounding are the primitive's.
const NqTAGNAME cube_attrs[] = {
    NqField("P0", NqCUBEA_P0, NqTID_VECTOR, NqIN(CubeData, p[0])),
    NqField("P1", NqCUBEA_P1, NqTID_VECTOR, NqIN(CubeData, p[1])),
    NqField("P2", NqCUBEA_P2, NqTID_VECTOR, NqIN(CubeData, p[2])),
    NqField("P3", NqCUBEA_P3, NqTID_VECTOR, NqIN(CubeData, p[3])),
    NqAccess("Width", NqCUBEA_Width, NqTID_FLOAT, length_get<0>, length_set<0>).floor(0).refused().unit("m"),
    NqAccess("Height", NqCUBEA_Height, NqTID_FLOAT, length_get<1>, length_set<1>).floor(0).refused().unit("m"),
    NqAccess("Depth", NqCUBEA_Depth, NqTID_FLOAT, length_get<2>, length_set<2>).floor(0).refused().unit("m"),
    NqListed("Infinite", NqCUBEA_Infinite, NqTID_BOOLEAN),
    NqListed("Uncovered1", NqCUBEA_Uncovered1, NqTID_BOOLEAN),
    NqListed("Uncovered2", NqCUBEA_Uncovered2, NqTID_BOOLEAN),
    NqListed("Rounding", NqCUBEA_Rounding, NqTID_FLOAT),
    NqListed("Hollow", NqPRIMA_Hollow, NqTID_BOOLEAN),
    NqField("Points", NqPRIMA_Points, NqTID_VECTOR, NqIN(CubeData, p)).counted(NqPRIMA_PointCount).saved(1, 1),
    NqConstant("PointCount", NqPRIMA_PointCount, 4).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqTAGNAME{},
};

const CubeData cube_defaults = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};

const NqATTRCLASS cube_class = {cube_attrs, &cube_defaults, "Cube", nullptr, nullptr, nullptr};

// The eight corners in object space.
void object_corners(const CubeData *d, NqVECTOR out[8])
{
    for (int c = 0; c < 8; c++) {
        NqVECTOR v = d->p[0];
        for (int axis = 0; axis < 3; axis++)
            if (c & (1 << axis)) {
                v.r += d->p[axis + 1].r - d->p[0].r;
                v.s += d->p[axis + 1].s - d->p[0].s;
                v.t += d->p[axis + 1].t - d->p[0].t;
            }
        out[c] = v;
    }
}

void *bounding_box(const CubeData *d, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    NqVECTOR c[8];
    object_corners(d, c);
    NqBOUNDINGBOX b = {c[0].r, c[0].r, c[0].s, c[0].s, c[0].t, c[0].t};
    for (const NqVECTOR &v : c) {
        b.minx = std::min(b.minx, v.r);
        b.maxx = std::max(b.maxx, v.r);
        b.miny = std::min(b.miny, v.s);
        b.maxy = std::max(b.maxy, v.s);
        b.minz = std::min(b.minz, v.t);
        b.maxz = std::max(b.maxz, v.t);
    }
    *box = b;
    return (void *)1;
}

void *render(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqOBJ *rt = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    if (!rt || NqHostHiddenFromRays(obj, tags)) return (void *)1;
    NqVECTOR c[8], points[36];
    object_corners(cdata(cl, obj), c);
    NqMATRIX m;
    if (NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m))
        for (NqVECTOR &v : c) NqMxFTransform(&v, m);
    int n = 0;
    for (const int *face : FACES) {
        const int tri[6] = {face[0], face[1], face[2], face[0], face[2], face[3]};
        for (int k : tri) points[n++] = c[k];
    }
    if (!NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, points, NqSTRIA_Count,
                    NqIntToWord(12), NqTAG_END))
        return NULL;
    return NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL) ? (void *)1 : NULL;
}

void *cube_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_CUBE, kCubeVersion, "nqcube", &file);
    if (version < 0) return NULL;
    if (version == 0) { // the corners were kept by the primitive
        NqVECTOR p[4];
        std::copy_n(cdata(cl, obj)->p, 4, p);
        for (int i = 0; i < 4; i++) {
            NqTAG one[] = {{CORNER_TAGS[i], &p[i]}, {NqTAG_END, NULL}};
            NqDoSuperA(cl, obj, NqRM_GET, one);
        }
        // Taken as a SET of the corners takes them: corners that are no numbers refuse the record.
        NqTAG corners[] = {{NqPRIMA_Points, p}, {NqTAG_END, NULL}};
        void *taken = NULL;
        NqAttrHandle(cl, obj, NqRM_SET, NULL, NULL, corners, &cube_class, &taken);
        return taken ? (void *)1 : NULL;
    }
    if (!NqAttrReadFields(cl, obj, file, version, &cube_class))
        NqFAIL(NULL, "nqcube: a record cut short or damaged in its corners");
    return (void *)1;
}

// A transformation of the whole geometry moves the corners; a cube has no point selection, so
// one of the selected points leaves them.
void *transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *rec)
{
    void *up = NqDoSuperA3(cl, obj, method, NULL, NULL, rec);
    if (!up || !rec || !(rec->flags & NqPRTRF_OBJECT)) return up;
    NqMATRIX toabs;
    NqMxIdentity(toabs);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    for (NqVECTOR &v : cdata(cl, obj)->p) NqPrimTransformPoint(&v, rec, toabs, NULL);
    NqTAG changed[] = {{NqRM_TRANSFORM, NULL}, {NqPRIMA_Points, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return up;
}

// P0 + u (P1 - P0) + v (P2 - P0) + w (P3 - P0) in object space; EVALUATE keeps u, v, w to [0, 1].
struct CubeRule {
    NqVECTOR origin, edge[3];
    bool ext;
    CubeRule(const CubeData *d, bool extrapolate) : origin(d->p[0]), ext(extrapolate)
    {
        for (int i = 0; i < 3; i++)
            edge[i] = {d->p[i + 1].r - d->p[0].r, d->p[i + 1].s - d->p[0].s, d->p[i + 1].t - d->p[0].t};
    }
    NqFLOAT kept(NqFLOAT u) const { return ext ? u : std::min(1.0, std::max(0.0, u)); }
    NqVECTOR at(const NqVECTOR &uvw) const
    {
        const NqFLOAT c[3] = {kept(uvw.r), kept(uvw.s), kept(uvw.t)};
        NqVECTOR p = origin;
        for (int i = 0; i < 3; i++) {
            p.r += c[i] * edge[i].r;
            p.s += c[i] * edge[i].s;
            p.t += c[i] * edge[i].t;
        }
        return p;
    }
};

void *evaluate_at(NqOBJ *obj, const CubeData *d, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext)
{
    if (!uvw || !out) return NULL;
    return evaluated_in(obj, space, CubeRule(d, ext).at(*uvw), out);
}

// Whether the points of `e` may be evaluated with the cube's own rule: the object is a cube
// itself (a subclass may evaluate otherwise) and the record is whole.
bool evaluates_points_itself(NqCLASS *cl, NqOBJ *obj, const NqEVALPOINTS *e, const NqVECTOR *out)
{
    if (!e || !out || e->count < 0 || (e->count > 0 && !e->params)) return false;
    if (e->method != NqPRIMM_EVALUATE && e->method != NqPRIMM_EVALUATEEXT) return false;
    return ((const NqOBJECT *)obj)->nqclass == cl;
}

// Object-space points carried into `space` in place, as evaluated_in carries each one: the
// absolute matrix is asked once for all.
void evaluated_points_in(NqOBJ *obj, intptr_t space, NqVECTOR *p, NqINT n)
{
    if (space == NqSPACE_ABSOLUTE) {
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        for (NqINT i = 0; i < n; i++) NqMxFTransform(&p[i], m);
    } else if (space == NqSPACE_PARENT) {
        for (NqINT i = 0; i < n; i++) NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p[i]);
    }
}

// Every point of the array as EVALUATE or EVALUATEEXT gives it alone.
void *evaluate_points(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqEVALPOINTS *e, NqVECTOR *out)
{
    if (!evaluates_points_itself(cl, obj, e, out)) return NULL;
    const CubeRule rule(cdata(cl, obj), e->method == NqPRIMM_EVALUATEEXT);
    for (NqINT i = 0; i < e->count; i++) out[i] = rule.at(e->params[i]);
    evaluated_points_in(obj, space, out, e->count);
    return (void *)1;
}

void *cube_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_READ) return cube_read(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &cube_class, &answer)) return answer;
    switch (method) {
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM: return transform(cl, obj, method, (NqPRIMTRANSFORM *)p3);
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cdata(cl, obj), (NqBOUNDINGBOX *)p3);
    case NqPRIMM_RENDER: return render(cl, obj, (NqTAG *)p3);
    case NqPRIMM_ENUMHANDLES: return enum_point_tags(obj, CORNER_TAGS, 4, (NqTAG *)p3); // its four corners
    case NqPRIMM_EVALUATE:
    case NqPRIMM_EVALUATEEXT:
        return evaluate_at(obj, cdata(cl, obj), NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3,
                           method == NqPRIMM_EVALUATEEXT);
    case NqPRIMM_EVALUATEPOINTS:
        return evaluate_points(cl, obj, NqWordToInt(p1), (const NqEVALPOINTS *)p2, (NqVECTOR *)p3);
    case NqPRIMM_COMPUTEVOLUME: return NqHostComputeVolume(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEAREA: return NqHostComputeArea(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&cube_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCubeClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kCubeVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_CUBE, cube_dispatch, (int)sizeof(CubeData), "nqcube", "nqobj", NULL, 0, tags, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &cube_reg);
}
