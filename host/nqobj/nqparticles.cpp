// The host's particles: the particle base (308, "nqparticles"), a primitive whose count the
// primitive's store keeps, and the 1D particles (309, "nqparticle1d"), a cloud of
// NqPAA_Count points kept as a copy of the array given; its box is the box of its points.
#include <algorithm>
#include <vector>

#include "nqobj/nqparticles.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqtags.h"

using namespace nqobj;

namespace {

const NqTAGNAME particles_attrs[] = {
    attr_descr("Count", NqPAA_Count, NqTID_INTEGER),
    NqTAGNAME{},
};

TableClass particles_class = {
    NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_PARTICLES, "nqparticles", particles_attrs, {}, {}};

void *particles_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (table_class_method(particles_class, cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- 1D particles ----

const NqTAGNAME particle1d_attrs[] = {
    array_descr("Points", NqPA1DA_Points, NqTID_VECTOR, NqPAA_Count),
    NqTAGNAME{},
};

struct Particle1DData {
    std::vector<NqVECTOR> *points; // always NqPAA_Count of them
};

NqCLASSREG particle1d_reg;

std::vector<NqVECTOR> &points_of(NqCLASS *cl, NqOBJ *obj) { return *((Particle1DData *)NqCL_IADDR(cl, obj))->points; }

// The tags of `tags` but the points, end-marked.
std::vector<NqTAG> without_points(NqTAG *tags)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident != NqPA1DA_Points) rest.push_back(*t);
    rest.push_back({NqTAG_END, NULL});
    return rest;
}

// After the primitive took the count: the array follows it, and the points given (the count's
// worth, read from the caller's array) replace what it held.
bool take_points(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPAA_Count, &count, NqTAG_END);
    std::vector<NqVECTOR> &points = points_of(cl, obj);
    points.resize((size_t)std::max<NqINT>(count, 0), NqVECTOR{0, 0, 0});
    NqTAG *given = tags ? NqTagFind(NqPA1DA_Points, tags) : NULL;
    if (!given) return false;
    if (const NqVECTOR *from = (const NqVECTOR *)given->value)
        std::copy(from, from + points.size(), points.begin());
    else
        std::fill(points.begin(), points.end(), NqVECTOR{0, 0, 0});
    return true;
}

void *particle1d_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    std::vector<NqTAG> rest = without_points(tags);
    void *up = rest.size() > 1 ? NqDoSuperA(cl, obj, NqRM_SET, rest.data()) : NULL;
    if (!take_points(cl, obj, tags)) return up;
    NqTAG changed[2] = {{NqPA1DA_Points, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return obj;
}

void *particle1d_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqPA1DA_Points) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        std::vector<NqVECTOR> &points = points_of(cl, obj);
        if (t->value) *(NqVECTOR **)t->value = points.empty() ? NULL : points.data();
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// The box of the points in object space; false for a cloud without points.
bool points_box(const std::vector<NqVECTOR> &points, NqBOUNDINGBOX *box)
{
    if (points.empty() || !box) return false;
    const NqVECTOR &f = points.front();
    *box = {f.r, f.r, f.s, f.s, f.t, f.t};
    for (const NqVECTOR &p : points) {
        box->minx = std::min(box->minx, p.r);
        box->maxx = std::max(box->maxx, p.r);
        box->miny = std::min(box->miny, p.s);
        box->maxy = std::max(box->maxy, p.s);
        box->minz = std::min(box->minz, p.t);
        box->maxz = std::max(box->maxz, p.t);
    }
    return true;
}

void *particle1d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&particle1d_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, particle1d_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> rest = without_points((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        if (!o) return NULL;
        ((Particle1DData *)NqCL_IADDR(cl, o))->points = new std::vector<NqVECTOR>;
        take_points(cl, o, (NqTAG *)p3);
        return o;
    }
    case NqRM_COPY: {
        // The copy was made byte for byte: it gets an array of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((Particle1DData *)NqCL_IADDR(cl, c))->points = new std::vector<NqVECTOR>(points_of(cl, obj));
        return c;
    }
    case NqRM_DELETE:
        delete ((Particle1DData *)NqCL_IADDR(cl, obj))->points;
        ((Particle1DData *)NqCL_IADDR(cl, obj))->points = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return particle1d_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return particle1d_get(cl, obj, (NqTAG *)p3);
    case NqPRIMM_BOUNDINGBOX: return points_box(points_of(cl, obj), (NqBOUNDINGBOX *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEBOUNDINGBOX: points_box(points_of(cl, obj), (NqBOUNDINGBOX *)p3); return p3;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterParticlesClass(NqAPP *app) { return register_table_class(app, particles_class, particles_dispatch); }

int NqRegisterParticle1DClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PARTICLES,
                                   NqCLID_PARTICLE1D,
                                   particle1d_dispatch,
                                   (int)sizeof(Particle1DData),
                                   "nqparticle1d",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterParticlesClass(app) && NqClassRegister(app, &def, &particle1d_reg);
}
