// The host's NURBS2 curve (694, "nqnurbs2"): a NURBS curve with one radius per control point,
// kept beside the curve, and the diameter and quality of its rendering in the primitive's store
// (see nqobj/nqnurbs2.h).
#include "nqobj/nqnurbs2.h"

#include <algorithm>
#include <vector>

#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

constexpr NqFLOAT kNewRadius = 1;

struct Nurbs2Data {
    std::vector<NqFLOAT> *radii;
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

int radius_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqFLOAT> &r = radii_of(cl, obj);
    *(NqFLOAT **)v = r.empty() ? nullptr : r.data();
    return 1;
}
// The radii given, as many as the count of the same SET (the curve takes it after them), else
// as the curve has; its own row given back gives what it holds.
int radius_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY &a = *(const NqATTRARRAY *)v;
    if (!a.values) return 0;
    std::vector<NqFLOAT> &r = *((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii;
    const NqFLOAT *given = (const NqFLOAT *)a.values;
    const size_t n = (size_t)std::max<NqINT>(a.count, 0);
    std::vector<NqFLOAT> taken(given, given + (given == r.data() ? std::min(n, r.size()) : n));
    taken.resize(n, kNewRadius);
    r = std::move(taken);
    return 1;
}

// The largest count a curve takes (its superclass's bound).
constexpr NqLONG kMaxCount = 1 << 24;

const NqTAGNAME nurbs2_attrs[] = {
    NqAccess("Radius", NqNURBS2A_Radius, NqTID_FLOAT, radius_get, radius_set).flagged(NqTNF_ARRAY).counted(NqNUA_Count),
    integer<NqNURBS2A_ScanLineQuality>("ScanLineQuality"),
    number<NqNURBS2A_Diameter>("Diameter"),
    // The curve keeps the count the radii follow.
    NqListed("Count", NqNUA_Count, NqTID_INTEGER).range(0, kMaxCount).refused().hidden(),
    NqTAGNAME{},
};

void init_radii(NqCLASS *cl, NqOBJ *obj) { ((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii = new std::vector<NqFLOAT>; }

const NqATTRCLASS nurbs2_class = {nurbs2_attrs, nullptr, "NURBS2 curve", init_radii, nullptr, nullptr};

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
    // Set as the Radius row sets radii, which checks every one of them.
    std::vector<NqFLOAT> radii = r;
    for (size_t i = 0; i < radii.size(); i++)
        if (selected[i]) radii[i] = v->relative ? radii[i] + v->f : v->f;
    NqTAG set[] = {{NqNURBS2A_Radius, radii.data()}, {NqTAG_END, NULL}};
    return NqSetAttrsA(obj, set) ? obj : NULL;
}

void *nurbs2_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool class_record = is_class_record(obj) && method != NqRM_CREATE;
    // Still being made: its rows describe it (the primitive's store reads them), the rest is the
    // superclasses'.
    if (!class_record && method != NqRM_CREATE && !((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii)
        return NqPubAttrHandle(cl, obj, method, p1, p2, p3, nurbs2_attrs, &answer)
                   ? answer
                   : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) {
        // The primitive is made with the creation tags but the radii (its store would keep the
        // caller's array), as its record has always kept them; then the table takes its tags.
        std::vector<NqTAG> up;
        NqTAG *state = (NqTAG *)p3, *t;
        while (state && (t = NqTagNext(&state)) != NULL)
            if (t->ident != NqNURBS2A_Radius) up.push_back(*t);
        up.push_back({NqTAG_END, NULL});
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, up.data());
        if (!o) return NULL;
        init_radii(cl, o);
        NqAttrTakeCreation(cl, o, (NqTAG *)p3, &nurbs2_class);
        return o;
    }
    if (method == NqRM_COPY && !class_record) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &nurbs2_class);
        if (c) ((Nurbs2Data *)NqCL_IADDR(cl, c))->radii = new std::vector<NqFLOAT>(radii_of(cl, obj));
        return c;
    }
    if ((!class_record || !values_message(method)) && NqAttrHandle(cl, obj, method, p1, p2, p3, &nurbs2_class, &answer))
        return answer;
    if (class_record) {
        if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&nurbs2_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        delete ((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii;
        ((Nurbs2Data *)NqCL_IADDR(cl, obj))->radii = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
