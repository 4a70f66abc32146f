// The physics Force object.
#include "plugins/objects/movira/CHRforce.h"

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "chrono/chnqconv.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHRattrs.h"

namespace chrono {

namespace {

struct ForceData {
    ChForce *force; // one reference held
};

NqCLASSREG force_reg;
int force_counter = 0; // the default names' counter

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

ChVector<double> vector_of(const void *v)
{
    const double *d = (const double *)v;
    return ChVector<double>(d[0], d[1], d[2]);
}
void put(void *v, const ChVector<double> &p) { chr::copy_doubles(v, {p.x, p.y, p.z}); }

// A vector of the library force read and written through its getter and setter.
template <ChVector<double> (*read)(const ChForce &), void (*write)(ChForce &, const ChVector<double> &)>
int vector_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    put(v, read(*force_of(cl, obj)));
    return 1;
}
template <ChVector<double> (*read)(const ChForce &), void (*write)(ChForce &, const ChVector<double> &)>
int vector_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    write(*force_of(cl, obj), vector_of(v));
    return 1;
}
ChVector<double> point(const ChForce &f) { return f.GetVpoint(); }
void set_point(ChForce &f, const ChVector<double> &p) { f.SetVpoint(p); }
ChVector<double> dir(const ChForce &f) { return f.GetDir(); }
void set_dir(ChForce &f, const ChVector<double> &d) { f.SetDir(d); }
ChVector<double> rel_point(const ChForce &f) { return f.GetVrelpoint(); }
void set_rel_point(ChForce &f, const ChVector<double> &p) { f.SetVrelpoint(p); }
ChVector<double> rel_dir(const ChForce &f) { return f.GetRelDir(); }
void set_rel_dir(ChForce &f, const ChVector<double> &d) { f.SetRelDir(d); }
ChVector<double> total(const ChForce &f) { return f.GetLastForce(); }
// The total force in the body's frame (the absolute one without a body).
ChVector<double> rel_total(const ChForce &f)
{
    const ChVector<double> F = f.GetLastForce();
    return f.GetBody() ? f.GetBody()->Frame().GetA().MatrT_x_Vect(F) : F;
}

#define FORCE_VECTOR(read, write) vector_get<read, write>, vector_set<read, write>

// An integer setting of the library force.
template <int (ChForce::*read)() const, void (ChForce::*write)(int)>
int int_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (force_of(cl, obj)->*read)();
    return 1;
}
template <int (ChForce::*read)() const, void (ChForce::*write)(int)>
int int_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    (force_of(cl, obj)->*write)((int)*(const NqINT *)v);
    return 1;
}
// The frame of the point changes, the absolute point stays.
int frame_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChForce *f = force_of(cl, obj);
    const ChVector<double> at = f->GetVpoint();
    f->SetFrame((int)*(const NqINT *)v);
    f->SetVpoint(at);
    return 1;
}
int time_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = force_of(cl, obj)->GetChTime();
    return 1;
}
int modulus_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = force_of(cl, obj)->GetMforce();
    return 1;
}
int modulus_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    force_of(cl, obj)->SetMforce(*(const double *)v);
    return 1;
}

const NqTAGNAME force_attrs[] = {
    NqAccess("Force", ChFORCEA_Force, NqTID_OBJECT, force_get, nullptr).hidden(),
    NqAccess("Mode", ChFORCEA_Mode, NqTID_INTEGER, (int_get<&ChForce::GetMode, &ChForce::SetMode>),
             (int_set<&ChForce::GetMode, &ChForce::SetMode>))
        .range(0, 1)
        .hidden(),
    NqAccess("Point", ChFORCEA_Point, NqTID_VECTOR, FORCE_VECTOR(point, set_point)).unit("m").hidden(),
    NqAccess("Dir", ChFORCEA_Dir, NqTID_VECTOR, FORCE_VECTOR(dir, set_dir)).hidden(),
    NqAccess("RelPoint", ChFORCEA_RelPoint, NqTID_VECTOR, FORCE_VECTOR(rel_point, set_rel_point)).unit("m").hidden(),
    NqAccess("RelDir", ChFORCEA_RelDir, NqTID_VECTOR, FORCE_VECTOR(rel_dir, set_rel_dir)).hidden(),
    NqAccess("Align", ChFORCEA_Align, NqTID_INTEGER, (int_get<&ChForce::GetAlign, &ChForce::SetAlign>),
             (int_set<&ChForce::GetAlign, &ChForce::SetAlign>))
        .range(0, 1)
        .hidden(),
    NqAccess("Frame", ChFORCEA_Frame, NqTID_INTEGER, (int_get<&ChForce::GetFrame, &ChForce::SetFrame>), frame_set)
        .range(0, 1)
        .hidden(),
    NqAccess("Modulus", ChFORCEA_Modulus, NqTID_FLOAT, modulus_get, modulus_set).hidden(),
    NqAccess("Total", ChFORCEA_Total, NqTID_VECTOR, (vector_get<total, set_point>), nullptr).hidden(),
    NqAccess("RelTotal", ChFORCEA_RelTotal, NqTID_VECTOR, (vector_get<rel_total, set_point>), nullptr).hidden(),
    chr::law_row<ChForce, force_of, &ChForce::GetMove_x, &ChForce::SetMove_x>("MoveX", ChFORCEA_MoveX),
    chr::law_row<ChForce, force_of, &ChForce::GetMove_y, &ChForce::SetMove_y>("MoveY", ChFORCEA_MoveY),
    chr::law_row<ChForce, force_of, &ChForce::GetMove_z, &ChForce::SetMove_z>("MoveZ", ChFORCEA_MoveZ),
    chr::law_row<ChForce, force_of, &ChForce::GetModulation, &ChForce::SetModulation, false>("Modulation",
                                                                                             ChFORCEA_Modulation),
    chr::law_row<ChForce, force_of, &ChForce::GetF_x, &ChForce::SetF_x>("ForceX", ChFORCEA_ForceX),
    chr::law_row<ChForce, force_of, &ChForce::GetF_y, &ChForce::SetF_y>("ForceY", ChFORCEA_ForceY),
    chr::law_row<ChForce, force_of, &ChForce::GetF_z, &ChForce::SetF_z>("ForceZ", ChFORCEA_ForceZ),
    NqAccess("Time", ChFORCEA_Time, NqTID_FLOAT, time_get, nullptr).readonly().unit("s").hidden(),
    NqTAGNAME{},
};

// A new Force owns a new library force.
void force_init(NqCLASS *cl, NqOBJ *obj) { ((ForceData *)NqCL_IADDR(cl, obj))->force = new_force(obj, nullptr); }

// The Force object stands on the force's point with its X axis along the total force (the world
// X axis for a zero force), moved as the plug-in's own move.
void along_force(ChForce *f, NqOBJ *obj)
{
    const ChVector<double> F = f->GetLastForce();
    const ChVector<double> world_y(0, 1, 0), ex(1, 0, 0);
    const ChVector<double> X = F.Length() < 1e-20 ? ex : F.GetNormalized();
    ChVector<double> Z = X.Cross(world_y);
    Z = Z.Length() < 1e-20 ? ex : Z.GetNormalized();
    ChVector<double> Y = Z.Cross(X);
    Y = Y.Length() < 1e-20 ? ex : Y.GetNormalized();
    ChMatrix33<double> R;
    R.Set_A_axis(X, Y, Z);
    NqMATRIX m;
    MakeNordMatrix4(m, R, f->GetVpoint());
    MoveObjToMatr(obj, m);
}

// The host moved the Force: the point and the direction are its origin and X axis.
void follow_host(ChForce *f, NqOBJ *obj)
{
    if (!GLOBAL_VarsNqD || GLOBAL_VarsNqD->moved_by_plugin || !f->GetBody()) return;
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    f->SetVpoint(ChVector<double>(m[0][3], m[1][3], m[2][3]));
    f->SetDir(ChVector<double>(m[0][0], m[1][0], m[2][0]));
}

// A mode or modulus asks for one new wireframe per SET; a point or a direction moves the Force
// onto the force.
void force_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    NqHeld held(obj);
    if (chr::took_any(taken, {ChFORCEA_Point, ChFORCEA_Dir, ChFORCEA_RelPoint, ChFORCEA_RelDir}))
        along_force(force_of(cl, obj), obj);
    if (!held.deleted() && chr::took_any(taken, {ChFORCEA_Mode, ChFORCEA_Modulus}))
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

// The class names the maker of the Forces' wireframes (its page's class, when that is loaded).
chr::AxesClass force_wire = {0};
const NqTAGNAME force_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &force_wire.wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &force_wire.wire_mth).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS force_class = {force_attrs, nullptr, "Force", force_init, force_changed, force_class_attrs};

// The record after the group's fields: the library force as the library streams it (since class
// version 1; an older record leaves the force as it was).
void *force_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::write_record(cl, obj, p1, p2, tags, [&](ChStreamOutBinary &out) { force_of(cl, obj)->StreamOUT(out); });
}

void *force_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool *streamed)
{
    return chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        *streamed = true;
        ChForce read;
        read.StreamIN(in);
        ChForce *force = force_of(cl, obj);
        force->Copy(&read);
        chr::take_identity(force, read);
    });
}

// A Force that left a level keeps the absolute point it had for the body the rebuild gives it
// next, and is on the ground body meanwhile. One that enters a level from none (new, read or
// pasted) keeps its point on the body it finds.
void to_ground(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent)
{
    if (parent) return;
    ChForce *f = force_of(cl, obj);
    f->KeepPoint();
    if (GLOBAL_VarsNqD) f->SetBody(GLOBAL_VarsNqD->ground_body);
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
    case NqRM_SET: return chr::set_or_move(cl, obj, p1, p2, (NqTAG *)p3, &force_class, force_reg.app, to_ground);
    case NqPRIMM_STATEEXCHANGED:
        if (obj != (NqOBJ *)cl && p3)
            chr::exchange_items(((ForceData *)NqCL_IADDR(cl, obj))->force,
                                ((ForceData *)NqCL_IADDR(cl, (NqOBJ *)p3))->force);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return force_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: {
        // A record with the library force holds its point and direction (the object lies along
        // the total force, not the direction); an older one takes them from the object.
        bool streamed = false;
        void *read = force_read(cl, obj, p1, p2, (NqTAG *)p3, &streamed);
        if (read && !streamed) follow_host(force_of(cl, obj), obj);
        return read;
    }
    case NqPRIMM_WIREFOROBJECT: return chr::wire_for_object(force_wire, p1, p2, obj);
    case ChFORCEM_NOTHING: return NqIntToWord(1);
    case ChFORCEM_FOLLOW: along_force(force_of(cl, obj), obj); return NqIntToWord(1);
    case NqPRIMM_MATRIXCHANGED: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) follow_host(force_of(cl, obj), obj);
        return NqIntToWord(1);
    }
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &force_class, "force", force_counter);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) {
            chr::forget_queued_rebuild(force_reg.app);
            NqClassRegFree(&force_reg);
            force_counter = 0;
            force_wire = chr::AxesClass{0};
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &force_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Version 1: the record holds the library force.
NqTAG record_version[] = {{NqRCA_Version, (void *)1}, {NqTAG_END, NULL}};

} // namespace

void ChExternalObjectCHRforce::onChronoChanged()
{
    if (host_object) NqSendMsgA3(host_object, ChFORCEM_FOLLOW, NULL, NULL, NULL);
}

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
