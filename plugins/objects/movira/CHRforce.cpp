// The physics Force and Placer objects.
#include "plugins/objects/movira/CHRforce.h"

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"

namespace chrono {

namespace {

struct ForceData {
    ChForce *force; // one reference held
};

NqCLASSREG force_reg, placer_reg;

ChForce *force_of(NqCLASS *cl, NqOBJ *obj) { return chr::owned_item(((ForceData *)NqCL_IADDR(cl, obj))->force, obj); }

// A new library force on the Force object `host` (or a copy of `from`: its name, identifier and
// body).
ChForce *new_force(NqOBJ *host, const ChForce *from)
{
    ChForce *force = from ? new ChForce(*from) : new ChForce();
    ChExternalObjectCHRforce ext(host);
    force->SetExternalObject(&ext);
    return force;
}

int force_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChForce **)v = force_of(cl, obj);
    return 1;
}

const NqTAGNAME force_attrs[] = {
    NqAccess("Force", ChFORCEA_Force, NqTID_OBJECT, force_get, nullptr).hidden(),
    NqTAGNAME{},
};

// A new Force owns a new library force.
void force_init(NqCLASS *cl, NqOBJ *obj) { ((ForceData *)NqCL_IADDR(cl, obj))->force = new_force(obj, nullptr); }

const NqATTRCLASS force_class = {force_attrs, nullptr, "Force", force_init, nullptr, nullptr};

// The record after the group's fields: the library force as the library streams it (since class
// version 1; an older record leaves the force as it was).
void *force_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::write_record(cl, obj, p1, p2, tags, [&](ChStreamOutBinary &out) { force_of(cl, obj)->StreamOUT(out); });
}

void *force_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        ChForce read;
        read.StreamIN(in);
        chr::take_identity(force_of(cl, obj), read);
    });
}

void *force_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &force_class);
        if (c) ((ForceData *)NqCL_IADDR(cl, c))->force = new_force(c, force_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(((ForceData *)NqCL_IADDR(cl, obj))->force);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return force_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return force_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&force_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &force_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct PlacerData {
    double dist, angle;
};

const NqTAGNAME placer_attrs[] = {
    NqField("dist", ChPLACERA_Dist, NqTID_FLOAT, NqIN(PlacerData, dist)),
    NqField("angle", ChPLACERA_Angle, NqTID_FLOAT, NqIN(PlacerData, angle)),
    NqTAGNAME{},
};

const PlacerData placer_defaults = {0, 0};
const NqATTRCLASS placer_class = {placer_attrs, &placer_defaults, "Placer", nullptr, nullptr, nullptr};

// The record after the group's fields: the distance and the angle, two doubles of the library's
// binary stream (since class version 1; an older record leaves both as they were).
void *placer_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const PlacerData *d = (const PlacerData *)NqCL_IADDR(cl, obj);
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) { out << d->dist << d->angle; });
}

void *placer_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    PlacerData *d = (PlacerData *)NqCL_IADDR(cl, obj);
    return chr::read_record(cl, obj, p1, p2, tags, 1, [d](ChStreamInBinary &in) {
        PlacerData read = {0, 0};
        in >> read.dist >> read.angle;
        if (!NqValuesOk(&read.dist, 1) || !NqValuesOk(&read.angle, 1))
            throw ChException("A stored Placer has no finite distance and angle");
        *d = read;
    });
}

void *placer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_WRITE: return placer_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return placer_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&placer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &placer_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Version 1 of both: the record holds the library force, the placer's two values.
NqTAG record_version[] = {{NqRCA_Version, (void *)1}, {NqTAG_END, NULL}};

} // namespace

} // namespace chrono

int ChrRegisterForceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_FORCE,
                                   chrono::force_dispatch,
                                   sizeof(chrono::ForceData),
                                   "Force",
                                   "movira",
                                   NULL,
                                   0,
                                   chrono::record_version,
                                   NULL};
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
                                   chrono::record_version,
                                   NULL};
    return NqClassRegister(app, &def, &chrono::placer_reg);
}
