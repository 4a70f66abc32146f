// The host's NURBS2 curve (694, "nqnurbs2"): a NURBS curve with one radius per control point,
// kept beside the curve, and the diameter and quality of its rendering in the primitive's store
// (see nqobj/nqnurbs2.h).
#include "nqobj/nqnurbs2.h"

#include <algorithm>
#include <vector>

#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqobjprivate.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

constexpr NqFLOAT kNewRadius = 1;

struct Nurbs2Data {
    std::vector<NqFLOAT> *radii;
};

const NqTAGNAME nurbs2_attrs[] = {
    array_descr("Radius", NqNURBS2A_Radius, NqTID_FLOAT, NqNUA_Count),
    attr_descr("ScanLineQuality", NqNURBS2A_ScanLineQuality, NqTID_INTEGER),
    attr_descr("Diameter", NqNURBS2A_Diameter, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG nurbs2_reg;

NqINT count_of(NqOBJ *obj)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqNUA_Count, &count, NqTAG_END);
    return count;
}

// The radii, one per point of the curve as it is now.
std::vector<NqFLOAT> &radii_of(NqCLASS *cl, NqOBJ *obj)
{
    std::vector<NqFLOAT> &r = *((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii;
    r.resize((size_t)std::max<NqINT>(0, count_of(obj)), kNewRadius);
    return r;
}

void announce_radius(NqOBJ *obj)
{
    NqTAG changed[] = {{NqNURBS2A_Radius, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// The tags but the radii, which this class keeps itself (the primitive's store would keep a
// second copy).
std::vector<NqTAG> without_radius(NqTAG *tags)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident != NqNURBS2A_Radius) out.push_back(*t);
    out.push_back({NqTAG_END, NULL});
    return out;
}

// The count is the superclass's: it is set first, so that radii in the same list fill it.
void *nurbs2_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqTAG *radius = NqTagFind(NqNURBS2A_Radius, tags);
    std::vector<NqFLOAT> given;
    if (radius && radius->value) { // read before the count changes: it may be the curve's own row
        std::vector<NqFLOAT> &now = radii_of(cl, obj);
        const NqFLOAT *r = (const NqFLOAT *)radius->value;
        NqTAG *count = NqTagFind(NqNUA_Count, tags);
        size_t n = count ? (size_t)std::max(0, NqWordToInt(count->value)) : now.size();
        if (r == now.data()) n = std::min(n, now.size());
        given.assign(r, r + n);
        // A row with a NaN, infinite or too large radius is refused whole: the radii stay.
        if (NqRefuseValues("NURBS2 curve", "Radius", given.data(), (int)given.size())) radius = NULL;
    }
    std::vector<NqTAG> rest = without_radius(tags);
    void *up = rest.size() > 1 ? NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, rest.data()) : NULL;
    if (!radius || !radius->value) return up;
    std::vector<NqFLOAT> &r = radii_of(cl, obj);
    std::copy(given.begin(), given.begin() + (std::ptrdiff_t)std::min(given.size(), r.size()), r.begin());
    announce_radius(obj);
    return radius;
}

void *get_radius(NqCLASS *cl, NqOBJ *obj, intptr_t index)
{
    std::vector<NqFLOAT> &r = radii_of(cl, obj);
    if (index < 0 || (size_t)index >= r.size()) return NULL;
    return &r[(size_t)index];
}

// The radius arrives as a recorded float parameter: the address of one NqFLOAT, absolute.
// The record's value is the radius of each selected point, or with its relative flag what is
// added to each point's own radius.
void *set_selected_radius(NqCLASS *cl, NqOBJ *obj, const NqFLOATGVAL *v)
{
    const unsigned char *selected = nullptr;
    NqGetAttrs(obj, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    std::vector<NqFLOAT> &r = radii_of(cl, obj);
    if (!v || !selected || std::find(selected, selected + r.size(), 1) == selected + r.size()) return NULL;
    if (NqRefuseValue("nqnurbs2", "Radius", v->f)) return NULL;
    NqHostJournalChange(obj, NqNURBS2A_Radius); // kept for undo inside an open bracket
    for (size_t i = 0; i < r.size(); i++)
        if (selected[i]) r[i] = v->relative ? r[i] + v->f : v->f;
    announce_radius(obj);
    return obj;
}

bool is_class_record(NqOBJ *obj) { return (NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) == obj; }

void *nurbs2_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, nurbs2_attrs, &answer)) return answer;
    if (is_class_record(obj) && method != NqRM_CREATE) {
        if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&nurbs2_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        // The superclass takes the creation tags but the radii: they are taken once the curve
        // has its count.
        std::vector<NqTAG> rest = without_radius((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        if (!o) return NULL;
        ((Nurbs2Data *)NqCL_IADDR(cl, o))->radii = new std::vector<NqFLOAT>;
        NqTAG *radius = NqTagFind(NqNURBS2A_Radius, (NqTAG *)p3);
        if (radius && radius->value) {
            std::vector<NqFLOAT> &r = radii_of(cl, o);
            std::copy((const NqFLOAT *)radius->value, (const NqFLOAT *)radius->value + r.size(), r.begin());
        }
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((Nurbs2Data *)NqCL_IADDR(cl, c))->radii = new std::vector<NqFLOAT>(radii_of(cl, obj));
        return c;
    }
    case NqRM_DELETE:
        delete ((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii;
        ((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return nurbs2_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: {
        NqTAG *radius = NqTagFind(NqNURBS2A_Radius, (NqTAG *)p3);
        if (radius && radius->value) {
            std::vector<NqFLOAT> &r = radii_of(cl, obj);
            *(NqFLOAT **)radius->value = r.empty() ? nullptr : r.data();
        }
        std::vector<NqTAG> rest = without_radius((NqTAG *)p3);
        void *up = rest.size() > 1 ? NqDoSuperA3(cl, obj, method, p1, p2, rest.data()) : NULL;
        return up ? up : radius;
    }
    case NqNURBS2M_GETRADIUS: return get_radius(cl, obj, (intptr_t)p3);
    case NqNURBS2M_SETSELECTEDRADIUS: return set_selected_radius(cl, obj, (const NqFLOATGVAL *)p1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNurbs2Class(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_NURBS, NqCLID_NURBS2, nurbs2_dispatch, (int)sizeof(Nurbs2Data), "nqnurbs2", "nqobj", NULL, 0,
        NULL,         NULL};
    return NqRegisterNurbsClass(app) && NqClassRegister(app, &def, &nurbs2_reg);
}
