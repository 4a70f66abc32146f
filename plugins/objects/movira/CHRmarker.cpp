// The physics Marker object.
#include "plugins/objects/movira/CHRmarker.h"

#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

enum { MARKER_START_STORED = 1 << 1 };

struct MarkerData {
    ChMarker *marker; // one reference held
    NqINT state;      // MARKER_START_STORED
    NqFLOAT previous; // the time of the last time message, as it came
    NqMATRIX start;   // the placement the animation run started from
};

MarkerData *data_of(NqCLASS *cl, NqOBJ *obj) { return (MarkerData *)NqCL_IADDR(cl, obj); }

NqCLASSREG marker_reg;
int marker_counter = 0; // the default names' counter
chr::AxesClass marker_axes = {0.01};
NqHeldIcon<16, 16> marker_icon;

const char *const marker_xpm[] = {
    "16 16 5 1",        "  c None",         ". c #000000",      "+ c #808080",      "@ c #FFFFFF",
    "# c #C0C0C0",      "       .        ", "      .@.       ", "     .@@@.      ", "       .        ",
    "       .        ", "       .        ", "       .        ", "       ..       ", "      .##.      ",
    "     .#++#......", "      .##.   .@.", "     . ..     . ", "    .           ", "   .            ",
    "  .            ",  "                ",
};
const void *const marker_icon_data[] = {"movira2/ch_o_marker", marker_xpm};

ChMarker *marker_of(NqCLASS *cl, NqOBJ *obj)
{
    return chr::owned_item(((MarkerData *)NqCL_IADDR(cl, obj))->marker, obj);
}

// A new library marker on the Marker object `host`, without an identifier (0) until a link
// builder or the user gives it one; a copy of `from` keeps its body, frame, laws and identifier (a
// paste then gives the copy a fresh one), as copies of bodies and links do.
ChMarker *new_marker(NqOBJ *host, const ChMarker *from)
{
    ChMarker *marker = new ChMarker();
    marker->SetIdentifier(0);
    if (from) {
        marker->Copy(from);
        marker->SetName(from->GetName());
        marker->SetBody(from->GetBody());
        marker->SetIdentifier(from->GetIdentifier());
    }
    ChExternalObjectCHRmarker ext(host);
    marker->SetExternalObject(&ext);
    return marker;
}

// The links of the marker's system that join it are brought to the animation's time. The
// marker is held meanwhile.
void update_links(ChMarker *marker)
{
    marker->AddRef();
    if (ChSystem *system = marker->GetSystem()) {
        const double time = ChAnimatorGetTime();
        for (int i = 0; i < system->GetNlinks(); i++) {
            ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(system->GetLink(i));
            if (link && (link->GetMarker1() == marker || link->GetMarker2() == marker)) link->Update(time);
        }
    }
    marker->RemoveRef();
}

// The Marker object follows its library marker, and the links on the marker follow it too. The
// marker is held meanwhile: a dependent told of the group's move may delete the group.
void place(ChMarker *marker)
{
    marker->AddRef();
    chr::moved_by_plugin([marker] { marker->UpdateExternalGeometry(); });
    update_links(marker);
    marker->RemoveRef();
}

// The host moved the Marker: its library marker takes the new absolute frame, and the links on it
// follow.
void follow_host(ChMarker *marker, NqOBJ *obj)
{
    if (!GLOBAL_VarsNqD || GLOBAL_VarsNqD->moved_by_plugin || !marker->GetBody()) return;
    marker->Impose_Abs_Coord(chr::abs_coord(obj));
    update_links(marker);
}

void store_start(NqCLASS *cl, NqOBJ *obj)
{
    MarkerData *d = data_of(cl, obj);
    chr::own_matrix(obj, d->start);
    d->state |= MARKER_START_STORED;
}

// A time moved back puts the Marker back at its start placement; the marker's laws follow the
// time.
void *marker_time(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqDoSuperA3(cl, obj, NqTTM_TIME, p1, p2, p3);
    if (held.deleted() || !p3) return NqIntToWord(1);
    MarkerData *d = data_of(cl, obj);
    const NqFLOAT now = *(const NqFLOAT *)p3;
    if (d->previous > now && (d->state & MARKER_START_STORED)) {
        NqMATRIX start;
        NqMxCopy(start, d->start);
        NqSetAttrs(obj, NqPRIMA_Matrix, start, NqTAG_END);
        if (held.deleted()) return NqIntToWord(1);
        d = data_of(cl, obj);
    }
    double t_prev = 0, t_now = 0;
    ChGetAbsoluteTime(obj, &t_prev, &t_now, d->previous, now);
    d->previous = now;
    marker_of(cl, obj)->UpdatedExternalTime(t_prev, t_now);
    return NqIntToWord(1);
}

// ---- the attributes: the library marker's ----

int marker_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChMarker **)v = marker_of(cl, obj);
    return 1;
}
int abs_pos_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> p = marker_of(cl, obj)->GetAbsCoord().pos;
    chr::copy_doubles(v, {p.x, p.y, p.z});
    return 1;
}
// The absolute position, the absolute rotation kept.
int abs_pos_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    const double *d = (const double *)v;
    ChCoordsys<double> abs = marker->GetAbsCoord();
    abs.pos = ChVector<double>(d[0], d[1], d[2]);
    marker->Impose_Abs_Coord(abs);
    return 1;
}
int abs_rot_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChQuaternion<double> q = marker_of(cl, obj)->GetAbsCoord().rot;
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}
// The absolute rotation, the absolute position kept; the zero quaternion is no rotation: refused.
int abs_rot_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    ChCoordsys<double> abs = marker->GetAbsCoord();
    if (!chr::unit_rotation((const double *)v, abs.rot)) return 0;
    marker->Impose_Abs_Coord(abs);
    return 1;
}
int rel_pos_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> p = marker_of(cl, obj)->Frame().GetPos();
    chr::copy_doubles(v, {p.x, p.y, p.z});
    return 1;
}
// The position on the body, the rotation on it kept.
int rel_pos_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    const double *d = (const double *)v;
    ChCoordsys<double> rel = marker->Frame().GetCoord();
    rel.pos = ChVector<double>(d[0], d[1], d[2]);
    marker->Impose_Rel_Coord(rel);
    return 1;
}
int rel_rot_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChQuaternion<double> q = marker_of(cl, obj)->Frame().GetRot();
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}
int rel_rot_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    ChCoordsys<double> rel = marker->Frame().GetCoord();
    if (!chr::unit_rotation((const double *)v, rel.rot)) return 0;
    marker->Impose_Rel_Coord(rel);
    return 1;
}
int id_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = marker_of(cl, obj)->GetIdentifier();
    return 1;
}
int id_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    marker_of(cl, obj)->SetIdentifier((int)*(const NqINT *)v);
    return 1;
}
// The axis the angle law turns about, on the body; one of no length is refused.
int axis_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> &a = marker_of(cl, obj)->GetMotion_axis();
    chr::copy_doubles(v, {a.x, a.y, a.z});
    return 1;
}
int axis_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double *d = (const double *)v;
    const ChVector<double> axis(d[0], d[1], d[2]);
    if (!(axis.Length() > 1e-20)) return 0;
    marker_of(cl, obj)->SetMotion_axis(axis);
    return 1;
}

int time_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = marker_of(cl, obj)->GetChTime();
    return 1;
}
int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = marker_of(cl, obj)->GetMotionType();
    return 1;
}
int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    marker_of(cl, obj)->SetMotionType((int)*(const NqINT *)v);
    return 1;
}
// A speed or acceleration of the library marker, read only.
template <ChVector<double> (ChMarker::*RATE)() const>
int rate_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> r = (marker_of(cl, obj)->*RATE)();
    chr::copy_doubles(v, {r.x, r.y, r.z});
    return 1;
}
template <ChVector<double> (ChMarker::*RATE)() const>
NqAttr rate_row(const char *name, NqINT tag, const char *unit)
{
    return NqAccess(name, tag, NqTID_VECTOR, rate_get<RATE>, nullptr).unit(unit).hidden();
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = marker_icon.get(marker_icon_data);
    return 1;
}

// The Marker has no public attributes of its own.
const NqTAGNAME marker_attrs[] = {
    NqAccess("Marker", ChMARKERA_Marker, NqTID_OBJECT, marker_get, nullptr).hidden(),
    NqAccess("Time", ChMARKERA_Time, NqTID_FLOAT, time_get, nullptr).unit("s").hidden(),
    rate_row<&ChMarker::GetRelPos_dt>("RelSpeed", ChMARKERA_RelSpeed, "m/s"),
    rate_row<&ChMarker::GetRelWvel_loc>("RelAngularSpeed", ChMARKERA_RelAngularSpeed, "rad/s"),
    rate_row<&ChMarker::GetRelPos_dtdt>("RelAcceleration", ChMARKERA_RelAcceleration, "m/s2"),
    rate_row<&ChMarker::GetRelWacc_loc>("RelAngularAcceleration", ChMARKERA_RelAngularAcceleration, "rad/s2"),
    rate_row<&ChMarker::GetAbsPos_dt>("AbsSpeed", ChMARKERA_AbsSpeed, "m/s"),
    rate_row<&ChMarker::GetAbsWvel_par>("AbsAngularSpeed", ChMARKERA_AbsAngularSpeed, "rad/s"),
    rate_row<&ChMarker::GetAbsPos_dtdt>("AbsAcceleration", ChMARKERA_AbsAcceleration, "m/s2"),
    rate_row<&ChMarker::GetAbsWacc_loc>("AbsAngularAcceleration", ChMARKERA_AbsAngularAcceleration, "rad/s2"),
    NqAccess("MotionType", ChMARKERA_MotionType, NqTID_INTEGER, type_get, type_set).range(0, 2).refused().hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    chr::law_row<ChMarker, marker_of, &ChMarker::GetMotion_X, &ChMarker::SetMotion_X>("MotionX", ChMARKERA_MotionX),
    chr::law_row<ChMarker, marker_of, &ChMarker::GetMotion_Y, &ChMarker::SetMotion_Y>("MotionY", ChMARKERA_MotionY),
    chr::law_row<ChMarker, marker_of, &ChMarker::GetMotion_Z, &ChMarker::SetMotion_Z>("MotionZ", ChMARKERA_MotionZ),
    chr::law_row<ChMarker, marker_of, &ChMarker::GetMotion_ang, &ChMarker::SetMotion_ang>("MotionAngle",
                                                                                          ChMARKERA_MotionAngle),
    NqAccess("RelPos", ChMARKERA_RelPos, NqTID_VECTOR, rel_pos_get, rel_pos_set).unit("m").hidden(),
    NqAccess("RelRot", ChMARKERA_RelRot, NqTID_VECTOR4, rel_rot_get, rel_rot_set).hidden(),
    NqAccess("AbsPos", ChMARKERA_AbsPos, NqTID_VECTOR, abs_pos_get, abs_pos_set).unit("m").hidden(),
    NqAccess("AbsRot", ChMARKERA_AbsRot, NqTID_VECTOR4, abs_rot_get, abs_rot_set).hidden(),
    NqAccess("MotionAxis", ChMARKERA_MotionAxis, NqTID_VECTOR, axis_get, axis_set).hidden(),
    NqAccess("MarkerID", ChMARKERA_MarkerID, NqTID_INTEGER, id_get, id_set).hidden(),
    NqTAGNAME{},
};

// A new Marker owns a new library marker.
void marker_init(NqCLASS *cl, NqOBJ *obj)
{
    MarkerData *d = data_of(cl, obj);
    d->marker = new_marker(obj, nullptr);
    NqMxIdentity(d->start);
}

// A moved Marker, or one whose laws or axis moved its library marker, follows the library
// marker, and so do the links on it.
void marker_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    if (chr::took_any(taken, {ChMARKERA_AbsPos, ChMARKERA_AbsRot, ChMARKERA_RelPos, ChMARKERA_RelRot, ChMARKERA_MotionX,
                              ChMARKERA_MotionY, ChMARKERA_MotionZ, ChMARKERA_MotionAngle, ChMARKERA_MotionAxis}))
        place(marker_of(cl, obj));
}

const NqTAGNAME marker_class_attrs[] = {
    NqClassVar("Axis length", ChMARKERCA_AxisLength, NqTID_FLOAT, &marker_axes.axis_length).floor(0).unit("m"),
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &marker_axes.wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &marker_axes.wire_mth).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS marker_class = {marker_attrs, nullptr, "Marker", marker_init, marker_changed, marker_class_attrs};

// The record after the group's fields: the library marker as the library streams it (its name,
// identifier, frame on its body, motion axis, motion type and laws; since class version 1, an
// older record leaves the marker as it was). The body is the one the rebuild finds the Marker
// under.
void *marker_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::write_record(cl, obj, p1, p2, tags,
                             [&](ChStreamOutBinary &out) { marker_of(cl, obj)->StreamOUT(out); });
}

void *marker_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        ChMarker read;
        read.StreamIN(in);
        ChMarker *marker = marker_of(cl, obj);
        marker->Copy(&read);
        chr::take_identity(marker, read);
    });
}

// A Marker that entered or left a level is on the ground body until the rebuild gives it the
// body it now lies on.
void to_ground(NqCLASS *cl, NqOBJ *obj, NqOBJ *)
{
    if (GLOBAL_VarsNqD) marker_of(cl, obj)->SetBody(GLOBAL_VarsNqD->ground_body);
}

void *marker_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &marker_class);
        if (c) ((MarkerData *)NqCL_IADDR(cl, c))->marker = new_marker(c, marker_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(((MarkerData *)NqCL_IADDR(cl, obj))->marker);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return chr::set_or_move(cl, obj, p1, p2, (NqTAG *)p3, &marker_class, marker_reg.app, to_ground);
    case NqPRIMM_STATEEXCHANGED:
        if (obj != (NqOBJ *)cl && p3) chr::exchange_items(data_of(cl, obj)->marker, data_of(cl, (NqOBJ *)p3)->marker);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return marker_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return marker_read(cl, obj, p1, p2, (NqTAG *)p3);
    case ChMARKERM_NOTHING: return NqIntToWord(1);
    case ChMARKERM_FOLLOW: {
        ChMarker *marker = marker_of(cl, obj);
        chr::moved_by_plugin([marker] { marker->UpdateExternalGeometry(); });
        return NqIntToWord(1);
    }
    case NqPRIMM_MATRIXCHANGED: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) follow_host(marker_of(cl, obj), obj);
        return NqIntToWord(1);
    }
    case NqTTM_TIME:
        if (obj == (NqOBJ *)cl) break;
        return marker_time(cl, obj, p1, p2, p3);
    case NqTTM_BEGINANIM:
        if (!(data_of(cl, obj)->state & MARKER_START_STORED)) store_start(cl, obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_ENDANIM:
        data_of(cl, obj)->state &= ~MARKER_START_STORED;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &marker_class, "marker", marker_counter);
    case NqPRIMM_BOUNDINGBOX: return chr::axes_box(cl, obj, p1, p2, p3, marker_axes.axis_length);
    case NqPRIMM_ENUMDRAGHANDLES: return chr::origin_drag_handle(obj, (NqTAG *)p3);
    case NqPRIMM_WIREFOROBJECT: return chr::wire_for_object(marker_axes, p1, p2, obj);
    case NqRCM_FREECACHE:
        if (obj == (NqOBJ *)cl) marker_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) {
            marker_icon.release();
            chr::forget_queued_rebuild(marker_reg.app);
            NqClassRegFree(&marker_reg);
            marker_counter = 0;
            marker_axes = chr::AxesClass{0.01};
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &marker_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

void ChExternalObjectCHRmarker::onChronoChanged()
{
    if (host_object) NqSendMsgA3(host_object, ChMARKERM_FOLLOW, NULL, NULL, NULL);
}

} // namespace chrono

int ChrRegisterMarkerClass(NqAPP *app)
{
    // Version 1: the record holds the library marker.
    static NqTAG tags[] = {
        {NqRCA_Version, (void *)1}, {NqRCA_ClassAttrs, (void *)chrono::marker_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_MARKER,
                                   chrono::marker_dispatch,
                                   sizeof(chrono::MarkerData),
                                   "CHRmarker",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &chrono::marker_reg);
}
