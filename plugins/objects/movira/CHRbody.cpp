// The physics Body object.
#include "plugins/objects/movira/CHRbody.h"

#include <utility>
#include <vector>

#include "chrono/chlog.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

// Bits of BodyData::state, combined with | and cleared with & ~, so that changing one leaves the
// others alone.
enum { BODY_COLLISION_STALE = 1 << 1, BODY_ANIMATING = 1 << 2, BODY_START_STORED = 1 << 3 };

struct BodyData {
    // Each Body has its own library body: body_init makes one, a copy gets a copy of it, and
    // deletion releases it. Two Bodies must not end up holding the same one.
    ChBody *body;   // one reference held
    NqINT state;    // BODY_COLLISION_STALE, BODY_ANIMATING, BODY_START_STORED
    // A copy of the library body's fixed flag for icon_get. fixed_set and body_read bring it up to
    // date; other code that changes the flag has to do the same.
    NqINT grounded; // the icon's choice: the library body is fixed
    NqINT drawing;  // the drawing option the views keep
    // Usable only while BODY_START_STORED is set; before that it is just the identity from
    // body_init.
    NqMATRIX start; // the placement an animation starts from
};

BodyData *data_of(NqCLASS *cl, NqOBJ *obj) { return (BodyData *)NqCL_IADDR(cl, obj); }

NqCLASSREG body_reg;
int body_counter = 0; // the default names' counter
// The axis length and the wire settings shared by the whole class. body_class_attrs points into
// this variable, so a class attribute set changes it directly, and the wires read the length from
// there.
chr::AxesClass body_axes = {0.02};
NqHeldIcon<16, 16> body_icon, grounded_icon;

// XPM data: the first string gives 16 by 16 pixels, 5 colours and 1 character per pixel, followed
// by 5 colour strings and 16 pixel rows, 22 strings in all. A redrawn icon must keep these counts
// in step with its header and with the size in NqHeldIcon.
const char *const body_xpm[] = {
    "16 16 5 1",        "  c None",         ". c #000000",      "+ c #808080",      "@ c #FFFFFF",
    "# c #C0C0C0",      "                ", "     ......     ", "    .@@@@@@.    ", "   .@######+.   ",
    "  .@########+.  ", "  .@########+.  ", "  .@########+.  ", "  .@########+.  ", "  .@########+.  ",
    "  .@########+.  ", "   .#######+.   ", "    .++++++.    ", "     ......     ", "                ",
    "                ", "                ",
};
const char *const grounded_xpm[] = {
    "16 16 5 1",        "  c None",         ". c #000000",      "+ c #808080",      "@ c #FFFFFF",
    "# c #C0C0C0",      "                ", "     ......     ", "    .@@@@@@.    ", "   .@######+.   ",
    "  .@########+.  ", "  .@########+.  ", "  .@########+.  ", "  .@########+.  ", "   .#######+.   ",
    "    .++++++.    ", "     ......     ", "       ..       ", " .............. ", "  . . . . . . . ",
    " . . . . . . .  ", "                ",
};
const void *const body_icon_data[] = {"movira2/ch_o_body", body_xpm};
const void *const grounded_icon_data[] = {"movira2/ch_o_body_gr", grounded_xpm};

ChBody *body_of(NqCLASS *cl, NqOBJ *obj) { return chr::owned_item(((BodyData *)NqCL_IADDR(cl, obj))->body, obj); }

// A new library body on the Body object `host` (or a copy of `from`).
ChBody *new_body(NqOBJ *host, const ChBody *from)
{
    ChBody *body = from ? new ChBody(*from) : new ChBody();
    ChExternalObjectCHRbody ext(host);
    body->SetExternalObject(&ext);
    return body;
}

// The Body object follows its library body, flagged as the plug-in's own move; a fixed body
// leaves the Body where it is.
void place(ChBody *body)
{
    if (!body->GetBodyFixed()) chr::moved_by_plugin([body] { body->UpdateExternalGeometry(); });
}

// The host moved the Body: the model is rebuilt, the library body takes the Body's absolute
// frame, its markers and forces keep the absolute places they had before (the Body's own
// Markers and Forces, which moved with it, were just placed by the rebuild), and the
// mechanism is assembled while the System keeps it so.
void follow_host(NqCLASS *cl, NqOBJ *obj)
{
    // A move that came from place is ignored here. The library body already has that placement,
    // and taking it back from the host would send the change round in a circle.
    if (!GLOBAL_VarsNqD || GLOBAL_VarsNqD->moved_by_plugin) return;
    NqHeld held(obj);
    // The rebuild can run other code that deletes this object, so neither the object nor its
    // library body is touched until held has been asked.
    GLOBAL_VarsNqD->HI_Rebuild();
    if (held.deleted()) return;
    ChBody *body = body_of(cl, obj);
    // The absolute places are noted after the rebuild and before the body's frame changes. Markers
    // and forces hang on the body, so later they would already have moved with it.
    std::vector<ChCoordsys<double>> markers;
    for (int i = 0; i < body->GetNmarkers(); i++) markers.push_back(body->GetMarker(i)->GetAbsCoord());
    std::vector<std::pair<ChVector<double>, ChVector<double>>> forces;
    for (int i = 0; i < body->GetNforces(); i++)
        forces.push_back({body->GetForce(i)->GetVpoint(), body->GetForce(i)->GetDir()});
    body->Frame().SetCoord(chr::abs_coord(obj));
    // Each place is put back under the same index. If the body goes from x = 0 to x = 5, a marker
    // noted at x = 1 would be carried to x = 6; imposing the noted frame returns it to x = 1, now
    // 4 behind the body.
    for (int i = 0; i < body->GetNmarkers(); i++) body->GetMarker(i)->Impose_Abs_Coord(markers[(size_t)i]);
    for (int i = 0; i < body->GetNforces(); i++) {
        body->GetForce(i)->SetVpoint(forces[(size_t)i].first);
        body->GetForce(i)->SetDir(forces[(size_t)i].second);
    }
    // The System class may not be registered, so it is looked up before the message is sent.
    if (GLOBAL_VarsNqD->keep_assembled && NqClassFind(ChCLID_SYSTEM))
        NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLEQUIET, NULL, NULL, NULL);
}

// The placement the Body has now is where an animation starts from.
void store_start(NqCLASS *cl, NqOBJ *obj)
{
    BodyData *d = data_of(cl, obj);
    chr::own_matrix(obj, d->start);
    d->state |= BODY_START_STORED;
}

// The collision model is made again when it is out of date and the body collides.
void refresh_collision(NqCLASS *cl, NqOBJ *obj)
{
    BodyData *d = data_of(cl, obj);
    ChBody *body = body_of(cl, obj);
    // A body that does not collide keeps its stale mark, so the model is made at the first refresh
    // after collisions are turned on.
    if (!(d->state & BODY_COLLISION_STALE) || !body->GetCollide()) return;
    // The mark is cleared before the work, so one set again while the model is being made is not
    // lost.
    d->state &= ~BODY_COLLISION_STALE;
    NqHeld held(obj);
    body->RecomputeCollisionModel();
}

// A time moved back puts the Body back at its start placement. The time the object heard last
// is read before the message reaches the host's classes, which keep the new one.
void *body_time(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqFLOAT before = 0;
    NqGetAttrs(obj, NqTTA_Time, &before, NqTAG_END);
    NqHeld held(obj);
    NqDoSuperA3(cl, obj, NqTTM_TIME, p1, p2, p3);
    // The parent class may have let the object be deleted, and without a time in p3 there is
    // nothing to compare.
    if (held.deleted() || !p3) return NULL;
    BodyData *d = data_of(cl, obj);
    // Only a real step back counts: from 2.0 to 0.5 restores the start, while the same time sent
    // twice or a later one leaves the Body alone.
    if (before > *(const NqFLOAT *)p3 && (d->state & BODY_START_STORED)) {
        NqMATRIX start;
        NqMxCopy(start, d->start);
        NqSetAttrs(obj, NqPRIMA_Matrix, start, NqTAG_END);
    }
    return NULL;
}

// ---- the attributes: the library body's ----

int mass_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = body_of(cl, obj)->GetMass();
    return 1;
}
// The setters return 1 when the value was taken and 0 to refuse it, as rotation_set does.
int mass_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    body_of(cl, obj)->SetMass(*(const double *)v);
    return 1;
}
int inertia_xx_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> &xx = body_of(cl, obj)->GetInertiaXX();
    chr::copy_doubles(v, {xx.x, xx.y, xx.z});
    return 1;
}
// The three numbers are the diagonal terms of the inertia; the products of inertia go through
// InertiaXY.
int inertia_xx_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double *d = (const double *)v;
    body_of(cl, obj)->SetInertiaXX(ChVector<double>(d[0], d[1], d[2]));
    return 1;
}
int inertia_xy_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> &xy = body_of(cl, obj)->GetInertiaXY();
    chr::copy_doubles(v, {xy.x, xy.y, xy.z});
    return 1;
}
int inertia_xy_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double *d = (const double *)v;
    body_of(cl, obj)->SetInertiaXY(ChVector<double>(d[0], d[1], d[2]));
    return 1;
}
int position_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> &p = body_of(cl, obj)->Frame().GetCoord().pos;
    chr::copy_doubles(v, {p.x, p.y, p.z});
    return 1;
}
// This changes only the library body. The Body object follows afterwards, when body_changed sees
// the attribute among those taken.
int position_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double *d = (const double *)v;
    body_of(cl, obj)->Frame().SetPos(ChVector<double>(d[0], d[1], d[2]));
    return 1;
}
// The four numbers are a quaternion with the scalar part first, so (1, 0, 0, 0) is no turn.
int rotation_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChQuaternion<double> &q = body_of(cl, obj)->Frame().GetCoord().rot;
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}
// The zero quaternion is no rotation: refused.
int rotation_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChQuaternion<double> q;
    // q is used only when the check succeeds; on a refusal the body keeps its rotation.
    if (!chr::unit_rotation((const double *)v, q)) return 0;
    body_of(cl, obj)->Frame().SetRot(q);
    return 1;
}
int fixed_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = body_of(cl, obj)->GetBodyFixed() ? 1 : 0;
    return 1;
}
int fixed_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChBody *body = body_of(cl, obj);
    body->SetBodyFixed(*(const NqINT *)v != 0);
    // The flag is read back from the library body, so the icon shows what the body really holds.
    data_of(cl, obj)->grounded = body->GetBodyFixed() ? 1 : 0;
    return 1;
}
int density_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = body_of(cl, obj)->GetDensity();
    return 1;
}
int density_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    body_of(cl, obj)->SetDensity(*(const double *)v);
    return 1;
}
int body_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChBody **)v = body_of(cl, obj);
    return 1;
}

// Speeds and accelerations: linear ones absolute, angular ones in the body's own frame. A speed
// set brings the body's markers and forces to the body's time.
void put(void *v, const ChVector<double> &x) { chr::copy_doubles(v, {x.x, x.y, x.z}); }
ChVector<double> vector_of(const void *v)
{
    const double *d = (const double *)v;
    return ChVector<double>(d[0], d[1], d[2]);
}
// The conjugate of a unit quaternion is its inverse, so this takes an absolute vector into the
// body's own frame. For a body turned 90 degrees about Z, an absolute (1, 0, 0) becomes (0, -1,
// 0).
ChVector<double> local(const ChBody *body, const ChVector<double> &w)
{
    return body->GetRot().GetConjugate().Rotate(w);
}
// A body that belongs to no system has no clock, and time 0 is used for it.
void speeds_set(ChBody *body) { body->UpdateALL(body->GetSystem() ? body->GetSystem()->GetChTime() : 0); }

int speed_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    put(v, body_of(cl, obj)->GetPos_dt());
    return 1;
}
int speed_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChBody *body = body_of(cl, obj);
    body->SetPos_dt(vector_of(v));
    speeds_set(body);
    return 1;
}
int wvel_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChBody *body = body_of(cl, obj);
    put(v, local(body, body->GetWvel_par()));
    return 1;
}
// The inverse of wvel_get: the given vector is in the body's frame and is rotated to absolute axes
// before it is stored. For the body turned 90 degrees about Z, (0, -1, 0) is stored as (1, 0, 0).
int wvel_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChBody *body = body_of(cl, obj);
    body->SetWvel_par(body->GetRot().Rotate(vector_of(v)));
    speeds_set(body);
    return 1;
}
int acc_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    put(v, body_of(cl, obj)->GetPos_dtdt());
    return 1;
}
int wacc_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChBody *body = body_of(cl, obj);
    put(v, local(body, body->GetWacc_par()));
    return 1;
}
int time_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChBody *body = body_of(cl, obj);
    *(double *)v = body->GetSystem() ? body->GetSystem()->GetChTime() : 0;
    return 1;
}

// Contacts and sleeping: a new collide setting makes the collision model out of date; settings
// kept in single precision read back as kept.
int collide_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = body_of(cl, obj)->GetCollide() ? 1 : 0;
    return 1;
}
int collide_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    body_of(cl, obj)->SetCollide(*(const NqINT *)v != 0);
    // The model is only marked here, even if the setting is the same as before. refresh_collision
    // does the work later, on the collision, store-start and begin-animation messages.
    data_of(cl, obj)->state |= BODY_COLLISION_STALE;
    return 1;
}
// The flag is a template argument because the attribute table takes plain functions without extra
// data: each flag gets its own pair, and flag_row puts the pair into a row.
template <int FLAG>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = body_of(cl, obj)->GetFlag(FLAG) ? 1 : 0;
    return 1;
}
template <int FLAG>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    body_of(cl, obj)->SetFlag(FLAG, *(const NqINT *)v != 0);
    return 1;
}
template <float ChBody::ContactSettings::*SETTING>
int single_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = body_of(cl, obj)->Contact().*SETTING;
    return 1;
}
template <float ChBody::ContactSettings::*SETTING>
int single_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The narrowing to float loses digits: 0.1 is kept as about 0.1000000015, and single_get
    // returns that.
    body_of(cl, obj)->Contact().*SETTING = (float)*(const double *)v;
    return 1;
}
// Settings the library keeps as doubles.
template <double (ChBody::*GET)() const, void (ChBody::*SET)(double)>
int double_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = (body_of(cl, obj)->*GET)();
    return 1;
}
template <double (ChBody::*GET)() const, void (ChBody::*SET)(double)>
int double_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    (body_of(cl, obj)->*SET)(*(const double *)v);
    return 1;
}
int limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = body_of(cl, obj)->GetLimitSpeed() ? 1 : 0;
    return 1;
}
int limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    body_of(cl, obj)->SetLimitSpeed(*(const NqINT *)v != 0);
    return 1;
}

template <int FLAG>
NqAttr flag_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, flag_get<FLAG>, flag_set<FLAG>);
}
// The lower limit of 0 is set here for each such row; a row that needs more, such as Restitution
// with its range of 0 to 1, adds it in the table.
template <float ChBody::ContactSettings::*SETTING>
NqAttr single_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, single_get<SETTING>, single_set<SETTING>).floor(0);
}
template <double (ChBody::*GET)() const, void (ChBody::*SET)(double)>
NqAttr double_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, double_get<GET, SET>, double_set<GET, SET>).floor(0);
}

// The grounded Body shows the grounded icon.
int icon_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = data_of(cl, obj)->grounded ? grounded_icon.get(grounded_icon_data) : body_icon.get(body_icon_data);
    return 1;
}

// Rows made with NqAccess go through the functions above, so library values are not stored a
// second time in the record; Drawing is a plain field of BodyData. A null setter means the row
// cannot be written. The empty entry ends the table and must stay last.
const NqTAGNAME body_attrs[] = {
    NqAccess("Body", ChBODYA_Body, NqTID_OBJECT, body_get, nullptr).hidden(),
    NqAccess("Mass", ChBODYA_Mass, NqTID_FLOAT, mass_get, mass_set).above(0).unit("kg"),
    NqAccess("InertiaXX", ChBODYA_InertiaXX, NqTID_VECTOR, inertia_xx_get, inertia_xx_set).unit("kg m2"),
    NqAccess("InertiaXY", ChBODYA_InertiaXY, NqTID_VECTOR, inertia_xy_get, inertia_xy_set).unit("kg m2"),
    NqAccess("Position", ChBODYA_Position, NqTID_VECTOR, position_get, position_set).unit("m"),
    NqAccess("Rotation", ChBODYA_Rotation, NqTID_VECTOR4, rotation_get, rotation_set),
    NqAccess("Speed", ChBODYA_Speed, NqTID_VECTOR, speed_get, speed_set).unit("m/s"),
    NqAccess("AngularSpeed", ChBODYA_AngularSpeed, NqTID_VECTOR, wvel_get, wvel_set).unit("rad/s"),
    NqAccess("Acceleration", ChBODYA_Acceleration, NqTID_VECTOR, acc_get, nullptr).readonly().unit("m/s2"),
    NqAccess("AngularAcceleration", ChBODYA_AngularAcceleration, NqTID_VECTOR, wacc_get, nullptr)
        .readonly()
        .unit("rad/s2"),
    NqAccess("Fixed", ChBODYA_Fixed, NqTID_BOOLEAN, fixed_get, fixed_set),
    NqConstant("Unused", ChBODYA_Unused, 0).hidden(),
    NqAccess("Time", ChBODYA_Time, NqTID_FLOAT, time_get, nullptr).readonly().unit("s"),
    NqAccess("Collide", ChBODYA_Collide, NqTID_INTEGER, collide_get, collide_set).range(0, 1),
    single_row<&ChBody::ContactSettings::restitution>("Restitution", ChBODYA_Restitution).range(0, 1),
    double_row<&ChBody::GetFriction, &ChBody::SetFriction>("KineticFriction", ChBODYA_KineticFriction),
    single_row<&ChBody::ContactSettings::static_friction>("StaticFriction", ChBODYA_StaticFriction),
    single_row<&ChBody::ContactSettings::tangential_restitution>("TangentialRestitution", ChBODYA_TangentialRestitution)
        .range(0, 1),
    flag_row<ChBody::BF_EVAL_CONTACT_CN>("RestitutionPerContact", ChBODYA_RestitutionPerContact),
    flag_row<ChBody::BF_EVAL_CONTACT_CT>("TangentialRestitutionPerContact", ChBODYA_TangentialPerContact),
    flag_row<ChBody::BF_EVAL_CONTACT_KF>("KineticFrictionPerContact", ChBODYA_KineticFrictionPerContact),
    flag_row<ChBody::BF_EVAL_CONTACT_SF>("StaticFrictionPerContact", ChBODYA_StaticFrictionPerContact),
    NqAccess("Density", ChBODYA_Density, NqTID_FLOAT, density_get, density_set).unit("kg/m3"),
    flag_row<ChBody::BF_SHOW_COLLMESH>("ShowCollision", ChBODYA_ShowCollision),
    NqField("Drawing", ChBODYA_Drawing, NqTID_INTEGER, NqIN(BodyData, drawing)),
    flag_row<ChBody::BF_USESLEEPING>("Sleeping", ChBODYA_Sleeping),
    single_row<&ChBody::ContactSettings::sleep_min_speed>("SleepSpeed", ChBODYA_SleepSpeed).unit("m/s"),
    single_row<&ChBody::ContactSettings::sleep_min_wvel>("SleepAngularSpeed", ChBODYA_SleepAngularSpeed).unit("rad/s"),
    NqAccess("LimitSpeed", ChBODYA_LimitSpeed, NqTID_BOOLEAN, limit_get, limit_set),
    double_row<&ChBody::GetMaxSpeed, &ChBody::SetMaxSpeed>("MaxSpeed", ChBODYA_MaxSpeed).unit("m/s"),
    double_row<&ChBody::GetMaxWvel, &ChBody::SetMaxWvel>("MaxAngularSpeed", ChBODYA_MaxAngularSpeed).unit("rad/s"),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// These belong to the class and not to one Body: a change applies to every Body at once. The wires
// in CHRaxesWire.cpp ask for the axis length by its attribute id.
const NqTAGNAME body_class_attrs[] = {
    NqClassVar("Axis length", ChBODYCA_AxisLength, NqTID_FLOAT, &body_axes.axis_length).floor(0).unit("m"),
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &body_axes.wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &body_axes.wire_mth).hidden(),
    NqTAGNAME{},
};

// A new Body owns a new library body, its collision model still to be made.
void body_init(NqCLASS *cl, NqOBJ *obj)
{
    BodyData *d = data_of(cl, obj);
    d->body = new_body(obj, nullptr);
    // This assignment also clears the other bits: a new Body has no stored start and is not
    // animating.
    d->state = BODY_COLLISION_STALE;
    NqMxIdentity(d->start);
}

// A Body moved follows its library body; one whose collision shape or drawing changed is drawn
// again once.
void body_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    NqHeld held(obj);
    // Position and Rotation set together lead to a single move, after both values are in the
    // library body.
    if (chr::took_any(taken, {ChBODYA_Position, ChBODYA_Rotation})) place(body_of(cl, obj));
    // Moving the Body can delete it, so held is asked before the redraw message. The redraw is
    // sent only for a set and not for the other reasons this function is called with.
    if (why == NqACH_SET && !held.deleted() && chr::took_any(taken, {ChBODYA_ShowCollision, ChBODYA_Drawing}))
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

const NqATTRCLASS body_class = {body_attrs, nullptr, "Body", body_init, body_changed, body_class_attrs};

// The mass, inertia and centre of mass from the Body's geometry at the library body's density,
// as one undo step of the current primitive layer; the change is announced.
void *recompute_mass(NqCLASS *cl, NqOBJ *obj)
{
    const double density = body_of(cl, obj)->GetDensity();
    // Written as a negated test so that NaN is caught as well as zero and negative values. The
    // warning does not end the function; the result of ChRecomputeMass decides what follows.
    if (!(density > 0)) GetLog() << ChLog::ChWARNING << "The body's density is not above 0: it gets no mass\n";
    NqOBJ *prims = ChCurrentPrimLayer();
    NqHeld held(obj);
    if (prims) NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    const int done = ChRecomputeMass(prims, obj, density);
    // The undo step is closed before any early return, so a failed computation or a deleted Body
    // does not leave it open on the layer.
    if (prims) NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    if (!done || held.deleted()) return NULL;
    // The tag list names the recompute message itself as the change, so a listener can tell this
    // announcement from others.
    NqTAG changed[] = {{ChBODYM_RECOMPUTEMASS, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return NqIntToWord(1);
}

// The record after the group's fields: the library body as the library streams it (since class
// version 1; an older record leaves the body as it was).
void *body_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // What StreamOUT writes here must be what StreamIN reads in body_read; a change to the layout
    // needs a new class version.
    return chr::write_record(cl, obj, p1, p2, tags, [&](ChStreamOutBinary &out) { body_of(cl, obj)->StreamOUT(out); });
}

void *body_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        // The stream is read into a temporary that begins as a copy of the present body. Only
        // after StreamIN returns is the real one overwritten, in place, so that pointers to it
        // stay good.
        ChBody read(*body_of(cl, obj));
        read.StreamIN(in);
        ChBody *body = body_of(cl, obj);
        body->Copy(&read);
        chr::take_identity(body, read);
        // The record read may carry another fixed flag and other collision settings, so both the
        // icon's choice and the stale mark are renewed.
        data_of(cl, obj)->grounded = body->GetBodyFixed() ? 1 : 0;
        data_of(cl, obj)->state |= BODY_COLLISION_STALE;
    });
}

void release_icons()
{
    body_icon.release();
    grounded_icon.release();
}

void *body_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_COPY: {
        // The copy owns a copy of the library body, on the copy.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &body_class);
        if (c) {
            BodyData *d = data_of(cl, c);
            // The copy must not share the original's library body, since each of the two releases
            // its own on deletion. Its collision model is marked to be made anew.
            d->body = new_body(c, body_of(cl, obj));
            d->state |= BODY_COLLISION_STALE;
        }
        return c;
    }
    case NqRM_DELETE: {
        // The reference is given up first, before the parent class deletes the object and its
        // record with it.
        chr::release_item(((BodyData *)NqCL_IADDR(cl, obj))->body);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return chr::set_or_move(cl, obj, p1, p2, (NqTAG *)p3, &body_class, body_reg.app, nullptr);
    case NqPRIMM_STATEEXCHANGED:
        // The class object has no record of its own to exchange, and without a partner in p3 there
        // is nothing to swap.
        if (obj != (NqOBJ *)cl && p3) chr::exchange_items(data_of(cl, obj)->body, data_of(cl, (NqOBJ *)p3)->body);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return body_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return body_read(cl, obj, p1, p2, (NqTAG *)p3);
    case ChBODYM_RECOMPUTEMASS: return recompute_mass(cl, obj);
    case ChBODYM_NOTHING: return NqIntToWord(1);
    case ChBODYM_FOLLOW: place(body_of(cl, obj)); return NqIntToWord(1);
    case ChBODYM_COLLISION: refresh_collision(cl, obj); return NqIntToWord(1);
    // The present placement becomes the start even if one was stored before, and the collision
    // model is brought up to date at the same time.
    case ChBODYM_STORESTART:
        store_start(cl, obj);
        refresh_collision(cl, obj);
        return NqIntToWord(1);
    case NqPRIMM_MATRIXCHANGED: {
        NqHeld held(obj);
        // The parent classes deal with the new matrix first, and follow_host runs only if the
        // object outlived that.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) follow_host(cl, obj);
        return NqIntToWord(1);
    }
    case NqTTM_TIME:
        // Sent to the class itself, the message has no Body to put back and takes the general path
        // below.
        if (obj == (NqOBJ *)cl) break;
        return body_time(cl, obj, p1, p2, p3);
    case NqTTM_BEGINANIM: {
        BodyData *d = data_of(cl, obj);
        // A start that is already stored is kept, so beginning an animation again halfway does not
        // replace it. Only the store-start message overwrites it.
        if (!(d->state & BODY_START_STORED)) store_start(cl, obj);
        d->state |= BODY_ANIMATING;
        refresh_collision(cl, obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqTTM_ENDANIM: data_of(cl, obj)->state &= ~BODY_ANIMATING; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &body_class, "body", body_counter);
    case NqPRIMM_BOUNDINGBOX: return chr::axes_box(cl, obj, p1, p2, p3, body_axes.axis_length);
    case NqPRIMM_ENUMDRAGHANDLES: return chr::origin_drag_handle(obj, (NqTAG *)p3);
    case NqPRIMM_WIREFOROBJECT: return chr::wire_for_object(body_axes, p1, p2, obj);
    case NqRCM_FREECACHE:
        // The message also reaches single objects; the icons are shared by the class, so they go
        // only when the class itself receives it.
        if (obj == (NqOBJ *)cl) release_icons();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) {
            release_icons();
            // The queued rebuild is dropped while body_reg still holds the application pointer, so
            // this has to come before the registration is freed.
            chr::forget_queued_rebuild(body_reg.app);
            NqClassRegFree(&body_reg);
            // The statics go back to their first values, so a class registered again begins its
            // names and its 0.02 axis length afresh.
            body_counter = 0;
            body_axes = chr::AxesClass{0.02};
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    // Messages with no case of their own, and those that left the switch with break, are offered
    // to the attribute table before the parent class.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &body_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// The way back from the library: it reports a change, and the message leads through the dispatcher
// to place. Without a host object there is nobody to tell.
void ChExternalObjectCHRbody::onChronoChanged()
{
    if (host_object) NqSendMsgA3(host_object, ChBODYM_FOLLOW, NULL, NULL, NULL);
}

} // namespace chrono

int ChrRegisterBodyClass(NqAPP *app)
{
    // Version 1: the record holds the library body.
    static NqTAG tags[] = {
        {NqRCA_Version, (void *)1}, {NqRCA_ClassAttrs, (void *)chrono::body_class_attrs}, {NqTAG_END, NULL}};
    // The definition and its tags are static because one holds a pointer to the other, so both
    // last beyond this call. The record size must be that of BodyData, which data_of casts to.
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_BODY, chrono::body_dispatch, sizeof(chrono::BodyData), "CHRbody", "movira", NULL, 0,
        tags,         NULL};
    return NqClassRegister(app, &def, &chrono::body_reg);
}
