// The host's NURBS mesh (128, "nqnurbsmesh"): a primitive with a grid of control points, an
// order, a knot vector and a closed flag in each direction, the select resolution and the
// edit mode. Its geometry is kept here; every other attribute goes to the primitive's store.
#include "nqobj/nqnurbsmesh.h"

#include <algorithm>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobjprivate.h"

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
    std::vector<NqVECTOR4> points; // u.count x v.count, U fastest
    NqINT resolution = NqNUMSR_OBJECT;
    NqBOOL editing = 0;
};

struct MeshData {
    Mesh *mesh;
};

const NqTAGNAME mesh_attrs[] = {
    attr_descr("CountU", NqNUMA_CountU, NqTID_INTEGER),
    attr_descr("CountV", NqNUMA_CountV, NqTID_INTEGER),
    attr_descr("OrderU", NqNUMA_OrderU, NqTID_INTEGER),
    attr_descr("OrderV", NqNUMA_OrderV, NqTID_INTEGER),
    attr_descr("KnotsU", NqNUMA_KnotsU, NqTID_FLOAT, NqTNF_ARRAY),
    attr_descr("KnotsV", NqNUMA_KnotsV, NqTID_FLOAT, NqTNF_ARRAY),
    attr_descr("Points", NqNUMA_Points, NqTID_VECTOR4, NqTNF_ARRAY),
    attr_descr("ClosedU", NqNUMA_ClosedU, NqTID_BOOLEAN),
    attr_descr("ClosedV", NqNUMA_ClosedV, NqTID_BOOLEAN),
    attr_descr("SelectResolution", NqNUMA_SelectResolution, NqTID_INTEGER),
    NqTAGNAME{},
};

NqCLASSREG mesh_reg;

bool is_mesh_attr(NqINT tag)
{
    for (const NqTAGNAME *d = mesh_attrs; d->name; d++)
        if (d->tag == tag) return true;
    return false;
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
    for (NqINT v = 0; v < std::min(cv, m->v.count); v++)
        for (NqINT u = 0; u < std::min(cu, m->u.count); u++)
            grid[(size_t)(u + cu * v)] = m->points[(size_t)(u + m->u.count * v)];
    m->points.swap(grid);
    m->u.count = cu;
    m->v.count = cv;
}

bool valid_order(const Direction &d, NqINT order) { return order >= 2 && order <= d.count; }

void swap_direction(Mesh *m, bool in_u)
{
    const NqINT cu = m->u.count, cv = m->v.count;
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++) {
            const NqINT mu = in_u ? cu - 1 - u : u, mv = in_u ? v : cv - 1 - v;
            if (mu + cu * mv <= u + cu * v) continue; // each pair once
            std::swap(m->points[(size_t)(u + cu * v)], m->points[(size_t)(mu + cu * mv)]);
        }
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
    for (NqINT v = 0; v < cv; v++)
        for (NqINT u = 0; u < cu; u++) grid[(size_t)(v + cv * u)] = m->points[(size_t)(u + cu * v)];
    m->points.swap(grid);
    std::swap(m->u, m->v);
}

// Changes the mesh's own attributes of the list; the others are collected in `rest`, the
// changed tags in `changed`. Counts come first, then orders, then everything else, so that
// the points and knots of one SET fit the counts and orders of the same SET.
void mesh_set(NqOBJ *obj, Mesh *m, NqTAG *tags, bool creating, std::vector<NqTAG> &rest, std::vector<NqINT> &changed)
{
    auto note = [&](NqINT tag) {
        if (!creating) NqHostJournalChange(obj, tag);
        changed.push_back(tag);
    };
    NqINT cu = m->u.count, cv = m->v.count;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqNUMA_CountU) cu = NqWordToInt(t->value);
        if (t->ident == NqNUMA_CountV) cv = NqWordToInt(t->value);
    }
    if (cu != m->u.count || cv != m->v.count) {
        const bool du = cu != m->u.count, dv = cv != m->v.count;
        resize_grid(m, cu, cv);
        if (du) {
            changed.push_back(NqNUMA_CountU);
            regenerate_knots(m->u);
        }
        if (dv) {
            changed.push_back(NqNUMA_CountV);
            regenerate_knots(m->v);
        }
    }
    const NqFLOAT *knots_u = NULL, *knots_v = NULL;
    const NqVECTOR4 *points = NULL;
    state = tags;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqINT value = NqWordToInt(t->value);
        switch (t->ident) {
        case NqNUMA_CountU:
        case NqNUMA_CountV: break;
        case NqNUMA_OrderU:
        case NqNUMA_OrderV: {
            Direction &d = t->ident == NqNUMA_OrderU ? m->u : m->v;
            if (!valid_order(d, value) || value == d.order) break;
            note(t->ident);
            d.order = value;
            regenerate_knots(d);
            break;
        }
        case NqNUMA_ClosedU:
        case NqNUMA_ClosedV: {
            Direction &d = t->ident == NqNUMA_ClosedU ? m->u : m->v;
            if ((value != 0) == (d.closed != 0)) break;
            note(t->ident);
            d.closed = value != 0;
            break;
        }
        case NqNUMA_SelectResolution:
            if (value < NqNUMSR_POINT || value > NqNUMSR_OBJECT || value == m->resolution) break;
            note(t->ident);
            m->resolution = value;
            break;
        case NqNUMA_KnotsU: knots_u = (const NqFLOAT *)t->value; break;
        case NqNUMA_KnotsV: knots_v = (const NqFLOAT *)t->value; break;
        case NqNUMA_Points: points = (const NqVECTOR4 *)t->value; break;
        default: rest.push_back(*t);
        }
    }
    if (knots_u) {
        m->u.knots.assign(knots_u, knots_u + m->u.count + m->u.order);
        changed.push_back(NqNUMA_KnotsU);
    }
    if (knots_v) {
        m->v.knots.assign(knots_v, knots_v + m->v.count + m->v.order);
        changed.push_back(NqNUMA_KnotsV);
    }
    if (points) {
        std::copy(points, points + m->points.size(), m->points.begin());
        changed.push_back(NqNUMA_Points);
    }
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Mesh *m = mesh_of(cl, obj);
    std::vector<NqTAG> rest;
    std::vector<NqINT> changed;
    mesh_set(obj, m, tags, creating, rest, changed);
    void *result = changed.empty() ? NULL : tags;
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        if (void *up = NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, rest.data())) result = up;
    }
    if (!creating && !changed.empty()) {
        std::vector<NqTAG> news;
        for (NqINT tag : changed) news.push_back({tag, NULL});
        news.push_back({NqTAG_END, NULL});
        NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, news.data());
    }
    return result;
}

bool get_one(Mesh *m, NqTAG *t)
{
    void *dest = t->value;
    switch (t->ident) {
    case NqNUMA_CountU: *(NqINT *)dest = m->u.count; return true;
    case NqNUMA_CountV: *(NqINT *)dest = m->v.count; return true;
    case NqNUMA_OrderU: *(NqINT *)dest = m->u.order; return true;
    case NqNUMA_OrderV: *(NqINT *)dest = m->v.order; return true;
    case NqNUMA_ClosedU: *(NqINT *)dest = m->u.closed; return true;
    case NqNUMA_ClosedV: *(NqINT *)dest = m->v.closed; return true;
    case NqNUMA_SelectResolution: *(NqINT *)dest = m->resolution; return true;
    case NqNUMA_KnotsU: *(NqFLOAT **)dest = m->u.knots.empty() ? NULL : m->u.knots.data(); return true;
    case NqNUMA_KnotsV: *(NqFLOAT **)dest = m->v.knots.empty() ? NULL : m->v.knots.data(); return true;
    case NqNUMA_Points: *(NqVECTOR4 **)dest = m->points.empty() ? NULL : m->points.data(); return true;
    default: return false;
    }
}

void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Mesh *m = mesh_of(cl, obj);
    std::vector<NqTAG> rest;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->value && get_one(m, t))
            result = t;
        else
            rest.push_back(*t);
    }
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        if (void *up = NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, rest.data())) result = up;
    }
    return result;
}

void announce(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG news[2] = {{tag, value}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, news);
}

} // namespace

static void *mesh_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, mesh_attrs, &answer)) return answer;
    if (method == NqRM_CREATE) {
        // The primitive's store gets the other tags only: it would keep the caller's arrays.
        std::vector<NqTAG> rest;
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (!is_mesh_attr(t->ident)) rest.push_back(*t);
        rest.push_back({NqTAG_END, NULL});
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        if (!o) return NULL;
        Mesh *m = new Mesh;
        ((MeshData *)NqCL_IADDR(cl, o))->mesh = m;
        regenerate_knots(m->u);
        regenerate_knots(m->v);
        set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&mesh_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // While the primitive creates the object, before the mesh exists, the primitive answers.
    if (!mesh_of(cl, obj)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_COPY: {
        // The copy gets a grid of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((MeshData *)NqCL_IADDR(cl, c))->mesh = new Mesh(*mesh_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        MeshData *d = (MeshData *)NqCL_IADDR(cl, obj);
        delete d->mesh;
        d->mesh = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqPRIMM_EDITING: return NqIntToWord(mesh_of(cl, obj)->editing);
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
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterNurbsMeshClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_NUMESH,
                                   mesh_dispatch,
                                   (int)sizeof(MeshData),
                                   "nqnurbsmesh",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &mesh_reg);
}
