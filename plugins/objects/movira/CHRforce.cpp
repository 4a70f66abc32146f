// The physics Force and Placer objects.
#include "plugins/objects/movira/CHRforce.h"

#include "nqobj/nqlevel.h"
#include "plugins/objects/movira/CHRattrs.h"

namespace chrono {

namespace {

struct ForceData {
    ChForce *force; // one reference held
};

NqCLASSREG force_reg, placer_reg;

ChForce *new_force(NqOBJ *host, const ChForce *from)
{
    ChForce *force = new ChForce();
    if (from) force->SetName(from->GetName()), force->SetBody(from->GetBody());
    ChExternalObjectCHRforce ext(host);
    force->SetExternalObject(&ext);
    return force;
}

void *force_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != ChFORCEA_Force) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        if (t->value) *(ChForce **)t->value = ((ForceData *)NqCL_IADDR(cl, obj))->force;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *force_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o)
            ((ForceData *)NqCL_IADDR(cl, o))->force =
                new_force(o, method == NqRM_COPY ? ((ForceData *)NqCL_IADDR(cl, obj))->force : nullptr);
        return o;
    }
    case NqRM_DELETE: {
        chr::release_item(((ForceData *)NqCL_IADDR(cl, obj))->force);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_GET: return force_get(cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&force_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

struct PlacerData {
    double dist, angle;
};

double *placer_field(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    PlacerData *d = (PlacerData *)NqCL_IADDR(cl, obj);
    return tag == ChPLACERA_Dist ? &d->dist : tag == ChPLACERA_Angle ? &d->angle : nullptr;
}

void *placer_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, int method, bool creating)
{
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        double *field = placer_field(cl, obj, t->ident);
        if (!field) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        if (method == NqRM_GET) {
            if (t->value) *(double *)t->value = *field;
        } else if (const double *v =
                       chr::doubles(t->value, 1, "Placer", t->ident == ChPLACERA_Dist ? "dist" : "angle")) {
            *field = v[0];
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *placer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        *(PlacerData *)NqCL_IADDR(cl, o) = PlacerData{0, 0};
        placer_attrs(cl, o, (NqTAG *)p3, NqRM_SET, true);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return placer_attrs(cl, obj, (NqTAG *)p3, method, false);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&placer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

} // namespace chrono

int ChrRegisterForceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_FORCE, chrono::force_dispatch, sizeof(chrono::ForceData), "Force", "movira", NULL, 0,
        NULL,         NULL};
    return NqClassRegister(app, &def, &chrono::force_reg);
}

int ChrRegisterPlacerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_PLACER,
                                   chrono::placer_dispatch,
                                   sizeof(chrono::PlacerData),
                                   "CHRplacer",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &chrono::placer_reg);
}
