// Surface services of the host's primitives: the surface frame at (u, v) (sphere, cube, and
// whatever evaluates at surface parameters) and the evaluation of material channels, whose
// colour output is the object's surface colour.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/nqcoordsys.h"
#include "nqdtype/nqchannel.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqsurfeval.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqraytr/nqraytrstandin.h"

namespace {

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR mul(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
NqVECTOR unit(const NqVECTOR &a)
{
    const NqFLOAT l = sqrt(dot(a, a));
    return l > 0 ? mul(a, 1 / l) : a;
}

bool evaluate(NqOBJ *obj, NqFLOAT u, NqFLOAT v, NqVECTOR *p)
{
    NqVECTOR uvw = {u, v, 0};
    return NqSendMsgA3(obj, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uvw, p) != NULL;
}

// The frame from the evaluation around (u, v): differences along u and v, the normal their
// cross product (turned away from `inner` when one is given).
bool evaluated_frame(NqOBJ *obj, NqFLOAT u, NqFLOAT v, const NqVECTOR *inner, NqCOORDSYS *f)
{
    const NqFLOAT h = 1e-4;
    NqVECTOR p, u0, u1, v0, v1;
    if (!evaluate(obj, u, v, &p)) return false;
    const NqFLOAT ua = std::max(0.0, u - h), ub = std::min(1.0, u + h), va = std::max(0.0, v - h),
                  vb = std::min(1.0, v + h);
    evaluate(obj, ua, v, &u0);
    evaluate(obj, ub, v, &u1);
    evaluate(obj, u, va, &v0);
    evaluate(obj, u, vb, &v1);
    NqVECTOR du = sub(u1, u0), dv = sub(v1, v0);
    NqVECTOR n = cross(du, dv);
    if (inner) {
        const NqVECTOR out = sub(p, *inner);
        if (dot(n, n) < 1e-30) n = out; // at a pole the differences along u vanish
        if (dot(n, out) < 0) n = mul(n, -1);
    }
    if (dot(du, du) < 1e-30) du = cross(dv, n);
    f->origin = p;
    f->hor = unit(du);
    f->vert = unit(dv);
    f->norm = unit(n);
    return dot(f->norm, f->norm) > 0;
}

// The cube: u picks one of its six faces (u * 6), the rest of u and v run over that face.
bool cube_frame(NqOBJ *obj, NqFLOAT u, NqFLOAT v, NqCOORDSYS *f)
{
    NqVECTOR *p = nullptr;
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_Points, &p, NqPRIMA_PointCount, &count, NqTAG_END);
    if (!p || count < 4) return false;
    const NqVECTOR e[3] = {sub(p[1], p[0]), sub(p[2], p[0]), sub(p[3], p[0])};
    const NqVECTOR centre = add(p[0], mul(add(add(e[0], e[1]), e[2]), 0.5));
    const int face = std::min(5, std::max(0, (int)floor(u * 6)));
    const NqFLOAT s = std::min(1.0, std::max(0.0, u * 6 - face)), t = std::min(1.0, std::max(0.0, v));
    // Faces in pairs across the cube: the two edges spanning the face and the one it is off.
    const int span[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    const int *k = span[face / 2];
    NqVECTOR origin = add(add(p[0], mul(e[k[0]], s)), mul(e[k[1]], t));
    if (face % 2) origin = add(origin, e[k[2]]);
    NqVECTOR n = unit(cross(e[k[0]], e[k[1]]));
    if (dot(n, sub(origin, centre)) < 0) n = mul(n, -1);
    f->origin = origin;
    f->hor = unit(e[k[0]]);
    f->vert = unit(e[k[1]]);
    f->norm = n;
    return dot(n, n) > 0;
}

void *freenet_frame(NqOBJ *obj, const NqVECTOR *uv, NqCOORDSYS *f)
{
    if (!uv || !f) return NULL;
    const NqFLOAT u = std::min(1.0, std::max(0.0, uv->r)), v = std::min(1.0, std::max(0.0, uv->s));
    // Asked of the classes directly: an emitter asks a frame per particle.
    if (nqobj::chain_has(obj, NqCLID_CUBE)) return cube_frame(obj, u, v, f) ? (void *)1 : NULL;
    if (nqobj::chain_has(obj, NqCLID_LEVEL)) return NULL;
    if (nqobj::chain_has(obj, NqCLID_SPHERE)) {
        NqVECTOR c = {0, 0, 0};
        NqGetAttrs(obj, NqSPHA_Center, &c, NqTAG_END);
        return evaluated_frame(obj, u, v, &c, f) ? (void *)1 : NULL;
    }
    return evaluated_frame(obj, u, v, nullptr, f) ? (void *)1 : NULL;
}

// ---- material evaluation ----

enum Channel { POSITION, SURFACE, COLOUR, OTHER };

struct MatEval {
    NqOBJ *obj;
    std::vector<Channel> in, out;
    NqVECTOR colour;
};

std::mutex evals_lock;
std::set<MatEval *> &evals()
{
    static std::set<MatEval *> open;
    return open;
}

std::string class_name(NqCLID clid)
{
    const char *name = NULL;
    if (NqClassFind(clid)) NqGetClassAttrs(clid, NqRCA_Name, &name, NqTAG_END);
    return name ? name : "";
}

Channel channel_of(const char *name)
{
    if (!name) return OTHER;
    if (class_name(NqCLID_ASCCHANNEL) == name) return POSITION;
    if (class_name(NqCLID_LSCCHANNEL) == name) return SURFACE;
    if (class_name(NqCLID_COLORCHANNEL) == name) return COLOUR;
    return OTHER;
}

// A NULL-ended array of names; at most a bounded number of entries are taken.
bool channels(const char *const *names, std::vector<Channel> *out)
{
    if (!names) return false;
    for (int i = 0; names[i] && i < 64; i++) out->push_back(channel_of(names[i]));
    return true;
}

void *begin_mateval(NqOBJ *obj, NqTAG *tags)
{
    MatEval *e = new MatEval{obj, {}, {}, {1, 1, 1}};
    if (!channels((const char *const *)NqTagVal(tags, NqPRIMA_MatEvalInChannels, NULL), &e->in) ||
        !channels((const char *const *)NqTagVal(tags, NqPRIMA_MatEvalOutChannels, NULL), &e->out)) {
        delete e;
        return NULL;
    }
    NqVECTOR colour = {-1, -1, -1};
    NqGetAttrs(obj, NqPRIMA_Color, &colour, NqTAG_END);
    if (colour.r >= 0 && colour.s >= 0 && colour.t >= 0) e->colour = colour;
    std::lock_guard<std::mutex> hold(evals_lock);
    evals().insert(e);
    return e;
}

bool is_open(MatEval *e)
{
    std::lock_guard<std::mutex> hold(evals_lock);
    return e && evals().count(e);
}

void *mateval(void **inputs, void **outputs, MatEval *e)
{
    if (!is_open(e) || !outputs) return NULL;
    (void)inputs; // the surface colour of these objects is the same everywhere
    for (size_t i = 0; i < e->out.size(); i++) {
        NqVECTOR *to = (NqVECTOR *)outputs[i];
        if (to) *to = e->out[i] == COLOUR ? e->colour : NqVECTOR{1, 1, 1};
    }
    return (void *)1;
}

void *end_mateval(MatEval *e)
{
    {
        std::lock_guard<std::mutex> hold(evals_lock);
        if (!e || !evals().erase(e)) return NULL;
    }
    delete e;
    return (void *)1;
}

NqCLASSREG asc_reg;

const NqATTRCLASS asc_class = nqobj::table_of(nqobj::no_attrs, "AscChannel");

void *asc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &asc_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&asc_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

namespace nqobj {

bool surface_eval(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    switch (method) {
    case NqPRIMM_GETFREENETFRAME: *answer = freenet_frame(obj, (const NqVECTOR *)p2, (NqCOORDSYS *)p3); return true;
    case NqPRIMM_BEGINMATEVALEXT: *answer = begin_mateval(obj, (NqTAG *)p3); return true;
    case NqPRIMM_MATEVALEXT: *answer = mateval((void **)p1, (void **)p2, (MatEval *)p3); return true;
    case NqPRIMM_ENDMATEVALEXT: *answer = end_mateval((MatEval *)p3); return true;
    default: return false;
    }
}

// The sphere's box: its centre and three semi-axes (radius along x, y, z without axes).
void sphere_axes(NqOBJ *obj, NqVECTOR *c, NqVECTOR ax[3])
{
    NqFLOAT radius = 0;
    *c = {0, 0, 0};
    ax[0] = ax[1] = ax[2] = NqVECTOR{0, 0, 0};
    NqGetAttrs(obj, NqSPHA_Center, c, NqSPHA_A, &ax[0], NqSPHA_B, &ax[1], NqSPHA_C, &ax[2], NqSPHA_Radius, &radius,
               NqTAG_END);
    if (dot(ax[0], ax[0]) == 0 && dot(ax[1], ax[1]) == 0 && dot(ax[2], ax[2]) == 0) {
        const NqFLOAT r = radius > 0 ? radius : 1;
        ax[0] = {r, 0, 0}, ax[1] = {0, r, 0}, ax[2] = {0, 0, r};
    }
}

void *sphere_box(NqOBJ *obj, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    NqVECTOR c, ax[3];
    sphere_axes(obj, &c, ax);
    const NqFLOAT ex = fabs(ax[0].r) + fabs(ax[1].r) + fabs(ax[2].r),
                  ey = fabs(ax[0].s) + fabs(ax[1].s) + fabs(ax[2].s),
                  ez = fabs(ax[0].t) + fabs(ax[1].t) + fabs(ax[2].t);
    *box = {c.r - ex, c.r + ex, c.s - ey, c.s + ey, c.t - ez, c.t + ez};
    return (void *)1;
}

// The sphere as a closed mesh of quadrangles (longitude by latitude) for the ray engines.
void *sphere_render(NqOBJ *obj, NqTAG *tags)
{
    const int lon = 32, lat = 16;
    std::vector<NqVECTOR> points;
    for (int j = 0; j <= lat; j++)
        for (int i = 0; i < lon; i++) {
            NqVECTOR uvw = {(NqFLOAT)i / lon, (NqFLOAT)j / lat, 0}, p = {0, 0, 0};
            evaluate_sphere(obj, NqSPACE_OBJECT, &uvw, &p, false);
            points.push_back(p);
        }
    std::vector<std::vector<int>> rings;
    std::vector<std::vector<NqVECTOR>> uvs; // the parameters of the corners (u = 1 closes the seam)
    for (int j = 0; j < lat; j++)
        for (int i = 0; i < lon; i++) {
            const int a = j * lon + i, b = j * lon + (i + 1) % lon;
            rings.push_back({a, b, b + lon, a + lon});
            const NqFLOAT u0 = (NqFLOAT)i / lon, u1 = (NqFLOAT)(i + 1) / lon, v0 = (NqFLOAT)j / lat,
                          v1 = (NqFLOAT)(j + 1) / lat;
            uvs.push_back({{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}});
        }
    return NqHostRenderRingsUV(obj, tags, points, rings, &uvs) ? (void *)1 : NULL;
}

} // namespace nqobj

int NqRegisterAscChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ASCCHANNEL, asc_dispatch, 0, "nqascchannel", "nqdtype", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &asc_reg);
}
