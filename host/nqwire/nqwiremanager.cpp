// The host's wire object manager (697, "nqwiremanager", on the wire base): the wire of an
// object that draws as a surface. It draws the object's isoparametric curves through the
// object's NqPRIMM_EVALUATE (object space): with IsopCurveU, DensityV curves along u of
// DensityU steps each; with IsopCurveV, DensityU curves along v of DensityV steps each. The
// edit handles, and every message of its own that the wire base does not know, go to a wire
// of the class NqWMANAGA_WireClass made for the same object on first use.
// Also the ellipse points the wires of the plug-ins draw with (NqGetEllipse).
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"

namespace {

const int MAX_STEPS = 256; // steps of one drawn curve at most

struct ManagerData {
    NqINT wire_class;
    NqOBJ *inner; // the wire of wire_class, made on first use
};

NqCLASSREG manager_reg;

ManagerData *mdata(NqCLASS *cl, NqOBJ *obj) { return (ManagerData *)NqCL_IADDR(cl, obj); }

NqOBJ *object_of(NqOBJ *obj)
{
    NqOBJ *o = NULL;
    NqGetAttrs(obj, NqWIREA_Object, &o, NqTAG_END);
    return o;
}

NqOBJ *inner_wire(NqCLASS *cl, NqOBJ *obj)
{
    ManagerData *d = mdata(cl, obj);
    if (!d->inner && d->wire_class && NqClassFind((NqCLID)d->wire_class)) {
        NqOBJ *o = object_of(obj);
        if (o) d->inner = (NqOBJ *)NqObjectCreate((NqCLID)d->wire_class, NqWIREA_Object, o, NqTAG_END);
    }
    return d->inner;
}

NqINT int_attr(NqOBJ *obj, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

void *render_geometry(NqOBJ *obj, NqOBJ *dc)
{
    NqOBJ *o = object_of(obj);
    if (!o || !dc) return NqIntToWord(1);
    const int du = std::max<int>(1, std::min<int>(int_attr(obj, NqWIREA_DensityU), MAX_STEPS));
    const int dv = std::max<int>(1, std::min<int>(int_attr(obj, NqWIREA_DensityV), MAX_STEPS));
    NqHeld held(o);
    auto curve = [&](bool along_u, NqFLOAT fixed, int steps) {
        std::vector<NqVECTOR> points;
        for (int i = 0; i <= steps && !held.deleted(); i++) {
            const NqFLOAT t = (NqFLOAT)i / steps;
            NqVECTOR uv = along_u ? NqVECTOR{t, fixed, 0} : NqVECTOR{fixed, t, 0}, p = {0, 0, 0};
            NqSendMsgA3(o, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uv, &p);
            points.push_back(p);
        }
        if (!held.deleted() && !points.empty())
            NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord((intptr_t)points.size()), NULL, points.data());
    };
    if (int_attr(obj, NqWIREA_IsopCurveU))
        for (int j = 0; j < dv; j++) curve(true, (j + 0.5) / dv, du);
    if (int_attr(obj, NqWIREA_IsopCurveV))
        for (int j = 0; j < du; j++) curve(false, (NqFLOAT)j / du, dv);
    return NqIntToWord(1);
}

int wire_class_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mdata(cl, obj)->wire_class;
    return 1;
}

// Another class lets the wire made of the old one go; the next use makes one of the new.
int wire_class_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ManagerData *d = mdata(cl, obj);
    if (*(NqINT *)v == d->wire_class) return 1;
    if (d->inner) NqObjectDelete(d->inner);
    d->inner = NULL;
    d->wire_class = *(NqINT *)v;
    return 1;
}

const NqTAGNAME manager_attrs[] = {
    NqAccess("WireClass", NqWMANAGA_WireClass, NqTID_INTEGER, wire_class_get, wire_class_set),
    NqTAGNAME{},
};
const NqATTRCLASS manager_class = {manager_attrs, nullptr, "WireObjManager", nullptr, nullptr, nullptr};

void *manager_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy makes a managed wire of its own on first use.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &manager_class);
        if (c) mdata(cl, c)->inner = NULL;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &manager_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&manager_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        if (mdata(cl, obj)->inner) NqObjectDelete(mdata(cl, obj)->inner);
        mdata(cl, obj)->inner = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWIREM_RENDERGEOMETRY: return render_geometry(obj, (NqOBJ *)p2);
    case NqWIREM_RENDEREDITHANDLES: {
        NqOBJ *inner = inner_wire(cl, obj);
        return inner ? NqSendMsgA3(inner, method, p1, p2, p3) : NqIntToWord(1);
    }
    default:
        // A message of the managed wire's own class goes to that wire.
        if (method >= 1000000 && method / 1000 == mdata(cl, obj)->wire_class) {
            NqOBJ *inner = inner_wire(cl, obj);
            return inner ? NqSendMsgA3(inner, method, p1, p2, p3) : NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void NqGetEllipse(NqVECTOR *points, int count, const NqVECTOR *centre, const NqVECTOR *a, const NqVECTOR *b,
                  NqFLOAT start)
{
    if (!points || count <= 0 || !centre || !a || !b) return;
    const NqFLOAT step = 2 * M_PI / count;
    for (int i = 0; i < count; i++) {
        const NqFLOAT t = start + i * step, c = cos(t), s = sin(t);
        points[i] = {centre->r + c * a->r + s * b->r, centre->s + c * a->s + s * b->s, centre->t + c * a->t + s * b->t};
    }
}

int NqRegisterWireObjManagerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIRE,
                                   NqCLID_WIREOBJMANAGER,
                                   manager_dispatch,
                                   (int)sizeof(ManagerData),
                                   "nqwiremanager",
                                   "nqwire",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterWireClass(app) && NqClassRegister(app, &def, &manager_reg);
}
