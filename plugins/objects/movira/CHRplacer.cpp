// The Placer object: its distance and angle, the placement of its first two children, its two
// drag handles and the matrix it goes back to when an animation is rewound.
#include "plugins/objects/movira/CHRplacer.h"

#include <math.h>
#include <string.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqwire/nqasyncdraw.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"

// The host asks whether the object's result depends on nothing but its time (1: it does).
#ifndef NqPRIMM_DETERMINISTIC
#define NqPRIMM_DETERMINISTIC 140165
#endif

namespace chrono {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

enum PlacerFlags : NqUINT {
    PLACER_DELETED = 1,      // the delete was handled
    PLACER_START_STORED = 2, // the start matrix holds the matrix at the animation's beginning
};

struct PlacerData {
    double dist;
    double angle; // radians
    NqUINT flags;
    NqMATRIX start;
};

PlacerData *data_of(NqCLASS *cl, NqOBJ *obj) { return (PlacerData *)NqCL_IADDR(cl, obj); }

NqCLASSREG placer_reg;
int placer_counter = 0; // the default names' counter
chr::AxesClass placer_wire = {0};
NqHeldIcon<16, 16> placer_icon;

const char *const placer_xpm[] = {
    "16 16 3 1",        "  c None",         ". c #000000",      "+ c #C0C0C0",      "                ",
    "                ", "           ..   ", "          .++.  ", "         .++.   ", "        .++.    ",
    "       .++.     ", "      .++.      ", "     .++.       ", "    .++.        ", "   .++.         ",
    "  ....          ", "  ..            ", "                ", "                ", "                ",
};
const void *const placer_icon_data[] = {"movira2/ch_o_placer", placer_xpm};

NqOBJ *child(NqOBJ *obj, intptr_t n) { return (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)n); }

// The first child stands at (distance, 0, 0); the second spans from the origin along X to it.
void update_children(NqOBJ *obj, double dist)
{
    NqHeld held(obj);
    if (NqOBJ *first = child(obj, 0)) {
        NqVECTOR at = {dist, 0, 0};
        NqSetAttrs(first, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    }
    if (held.deleted()) return;
    if (NqOBJ *second = child(obj, 1)) {
        NqVECTOR zero = {0, 0, 0}, stretch = {dist, 1, 1};
        NqSetAttrs(second, NqPRIMA_MatrixTranslate, &zero, NqPRIMA_MatrixScale, &stretch, NqPRIMA_MatrixRotate, &zero,
                   NqTAG_END);
    }
}

// The first child turns by `change` radians about the placer's Z direction, through the placer's
// origin.
void delta_rotate(NqOBJ *obj, double change)
{
    NqOBJ *first = child(obj, 0);
    if (!first || change == 0) return;
    NqMATRIX toabs;
    NqMxIdentity(toabs);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    NqVECTOR axis = {toabs[0][2], toabs[1][2], toabs[2][2]};
    const double l = sqrt(axis.r * axis.r + axis.s * axis.s + axis.t * axis.t);
    if (l < 1e-20)
        axis = NqVECTOR{1, 0, 0};
    else
        axis = NqVECTOR{axis.r / l, axis.s / l, axis.t / l};
    const NqVECTOR origin = {toabs[0][3], toabs[1][3], toabs[2][3]};
    NqPRIMTRANSFORM record;
    memset(&record, 0, sizeof record);
    NqMxRotate(record.tr, &origin, &axis, change);
    record.space = NqSPACE_ABSOLUTE;
    NqSendMsgA3(first, NqRM_TRANSFORM, NULL, NULL, &record);
}

int angle_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = data_of(cl, obj)->angle * kRadToDeg;
    return 1;
}
int angle_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double radians = *(const double *)v * kDegToRad;
    if (!NqValuesOk(&radians, 1)) return 0;
    const double change = radians - data_of(cl, obj)->angle;
    NqHeld held(obj);
    delta_rotate(obj, change);
    if (held.deleted()) return 1;
    data_of(cl, obj)->angle = radians;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = placer_icon.get(placer_icon_data);
    return 1;
}

const NqTAGNAME placer_attrs[] = {
    NqField("dist", ChPLACERA_Dist, NqTID_FLOAT, NqIN(PlacerData, dist)).unit("m"),
    NqAccess("angle", ChPLACERA_Angle, NqTID_FLOAT, angle_get, angle_set).unit("deg"),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const NqTAGNAME placer_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &placer_wire.wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &placer_wire.wire_mth).hidden(),
    NqTAGNAME{},
};

void placer_init(NqCLASS *cl, NqOBJ *obj) { NqMxIdentity(data_of(cl, obj)->start); }

// A new distance places the children; either value asks for one new wireframe per SET.
void placer_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    NqHeld held(obj);
    if (chr::took_any(taken, {ChPLACERA_Dist})) update_children(obj, data_of(cl, obj)->dist);
    if (!held.deleted() && chr::took_any(taken, {ChPLACERA_Dist, ChPLACERA_Angle}))
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

const PlacerData placer_defaults = {0.1, 0, 0, {}};
const NqATTRCLASS placer_class = {placer_attrs, &placer_defaults, "Placer",
                                  placer_init,  placer_changed,   placer_class_attrs};

// The record's version: 2 the angle in radians, 1 the angle in degrees (an older record holds
// neither value).
constexpr int kRecordVersion = 2;

// The record after the group's fields: the distance and the angle in radians.
void *placer_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const PlacerData *d = data_of(cl, obj);
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) { out << d->dist << d->angle; });
}

// The children are not placed again: they were saved where they were.
void *placer_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    PlacerData *d = data_of(cl, obj);
    const int version =
        NqTagFind(NqRA_ClidVersionTagList, tags) ? NqVersionForClid((int)cl->object.clid, tags) : kRecordVersion;
    return chr::read_record(cl, obj, p1, p2, tags, 1, [d, version](ChStreamInBinary &in) {
        if (version > kRecordVersion) throw ChException("A stored Placer of a later version");
        double dist = 0, angle = 0;
        in >> dist >> angle;
        if (!NqValuesOk(&dist, 1) || !NqValuesOk(&angle, 1))
            throw ChException("A stored Placer has no finite distance and angle");
        d->dist = dist;
        d->angle = version < 2 ? angle * kDegToRad : angle;
    });
}

// The two handles, the origin and the far end, in the space the tags ask for: absolute, the
// parent's (the placer's own matrix), else the placer's own.
void *drag_handles(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    NqMATRIX m;
    chr::drag_handle_matrix(obj, tags, m);
    if (!hook) return NqIntToWord(1);
    const double dist = data_of(cl, obj)->dist;
    const NqVECTOR ends[2] = {{0, 0, 0}, {dist, 0, 0}};
    NqHeld held(obj);
    for (NqINT i = 0; i < 2; i++) {
        NqVECTOR at;
        NqMxTransform(&at, m, &ends[i]);
        if (!hook(data, obj, &at, i, 0)) return NULL;
        if (held.deleted()) return NULL;
    }
    return NqIntToWord(1);
}

// The time went back (the old time in p1 above the new one in p3): the placer takes its matrix
// of the animation's beginning.
void *placer_time(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqDoSuperA3(cl, obj, NqTTM_TIME, p1, p2, p3);
    if (held.deleted() || !p1 || !p3) return NqIntToWord(1);
    const PlacerData *d = data_of(cl, obj);
    if (*(const NqFLOAT *)p1 > *(const NqFLOAT *)p3 && (d->flags & PLACER_START_STORED)) {
        NqMATRIX start;
        NqMxCopy(start, d->start);
        NqSetAttrs(obj, NqPRIMA_Matrix, start, NqTAG_END);
    }
    return NqIntToWord(1);
}

void *placer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool instance = obj != (NqOBJ *)cl;
    switch (method) {
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &placer_class, "placer", placer_counter);
    case NqRM_DELETE:
        if (data_of(cl, obj)->flags & PLACER_DELETED) return NULL;
        data_of(cl, obj)->flags |= PLACER_DELETED;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqRM_COPY:
        NqSendMsgA3(obj, NqTTM_FLUSHIDLES, p1, p2, p3);
        return NqAttrCopy(cl, obj, p1, p2, NULL, &placer_class);
    case NqRM_WRITE: return placer_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return placer_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_WIREFOROBJECT: return chr::wire_for_object(placer_wire, p1, p2, obj);
    case NqPRIMM_CHILDCHANGED: {
        if (!instance) break;
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) update_children(obj, data_of(cl, obj)->dist);
        return NqIntToWord(1);
    }
    case NqPRIMM_ENUMDRAGHANDLES: return drag_handles(cl, obj, (NqTAG *)p3);
    case NqPRIMM_DETERMINISTIC: return NqIntToWord(1);
    case NqTTM_BEGINANIM:
        if (!instance) break;
        if (!(data_of(cl, obj)->flags & PLACER_START_STORED)) {
            chr::own_matrix(obj, data_of(cl, obj)->start);
            data_of(cl, obj)->flags |= PLACER_START_STORED;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_ENDANIM:
        if (instance) data_of(cl, obj)->flags &= ~(NqUINT)PLACER_START_STORED;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_TIME:
        if (!instance) break;
        return placer_time(cl, obj, p1, p2, p3);
    case NqRCM_FREECACHE:
        if (!instance) placer_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (!instance) {
            placer_icon.release();
            NqClassRegFree(&placer_reg);
            placer_counter = 0;
            placer_wire = chr::AxesClass{0};
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &placer_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int ChrRegisterPlacerClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, (void *)chrono::kRecordVersion},
                           {NqRCA_ClassAttrs, (void *)chrono::placer_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_PLACER,
                                   chrono::placer_dispatch,
                                   sizeof(chrono::PlacerData),
                                   "CHRplacer",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &chrono::placer_reg)) return 0;
    // A change of either value redraws the views.
    static const NqUINT updates[] = {ChPLACERA_Dist, ChPLACERA_Angle, 0};
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)updates);
    return 1;
}
