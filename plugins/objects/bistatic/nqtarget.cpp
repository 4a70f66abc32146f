// The radar target (3003, "nqtarget", a radar base): its model child, the track it records
// while time advances with the curve and curtain that show it, its turn along the track, and
// its radar cross section.
#include "plugins/objects/bistatic/nqtarget.h"

#include <math.h>
#include <stddef.h>

#include <atomic>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqttag.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "plugins/objects/bistatic/nqwitarget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "nqradarclass.h"

namespace {

NqLOCALE target_texts[] = {{(char *)"DefaultName", (char *)"Target", 0},
                           {(char *)"ClassName", (char *)"Target consisting of bistatic bases", 0}};

NqCLASSREG target_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 2;
const int MAXTRACK = NqTARGET_MAXTRACK;
const NqFLOAT STILL = 1e-7;   // a time step no longer than this does not advance the track
const NqFLOAT TINY = 1e-12;   // directions shorter than this turn nothing
const NqFLOAT LOWERED = 0.99; // the curtain's lower row: 1 % of the way to the earth's centre
const NqFLOAT CURVE_DIAMETER = 0.001;
const NqFLOAT CURTAIN_FADE = 0.5;
const NqINT F_STARTED = 1; // a reset found a model

enum { MODEL, CURVE, CURTAIN };

struct nqidata_target {
    NqINT tracking;
    NqINT type;
    NqFLOAT rcs;
    NqVECTOR positions[MAXTRACK];
    NqINT count;
    NqFLOAT last_time;
    NqCOORDSYS current; // the model's space after its last turn
    NqCOORDSYS initial; // the model's space at the last reset
    NqINT flags;
    NqVECTOR4 points[2 * MAXTRACK]; // the curve's row, then the curtain's lower row
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    ".......XX.......", ".......XX.......", "......X  X......", "......X  X......", ".....X    X.....",
    "...XX      XX...", ".XX          XX.", "XXXXXX    XXXXXX", "......X  X......", "......X  X......",
    ".....X    X.....", "....XXXXXXXX....", "................", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/cltarget", icon_xpm};

nqidata_target *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_target *)NqCL_IADDR(cl, obj); }

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}
int track_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqVECTOR **)v = idata(cl, obj)->positions;
    return 1;
}
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->count;
    return 1;
}

const NqTAGNAME target_attrs[] = {
    NqField("Type", NqTARGETA_Type, NqTID_INTEGER, NqIN(nqidata_target, type))
        .range(NqTARGETTYPE_UNKNOWN, NqTARGETTYPE_ROTARYWING)
        .saved(2),
    NqField("RCS", NqTARGETA_RCS, NqTID_FLOAT, NqIN(nqidata_target, rcs)).range(0.01, 1.0).animated().saved(3),
    NqField("Tracking", NqTARGETA_Tracking, NqTID_BOOLEAN, NqIN(nqidata_target, tracking)).hidden().saved(1),
    NqAccess("Track", NqTARGETA_Track, NqTID_OBJECT, track_get, nullptr).hidden(),
    NqAccess("TrackCount", NqTARGETA_TrackCount, NqTID_INTEGER, count_get, nullptr).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_target target_defaults = [] {
    nqidata_target t = {};
    t.tracking = 1;
    t.rcs = 0.5;
    return t;
}();

void target_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS target_class = {target_attrs, &target_defaults, "Target",
                                  nullptr,      target_changed,   nqpair::wire_for_rows<&wire_for>()};

void target_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why) { nqradar::animate(target_class, obj, taken, why); }

// ---- the model ----

void *target_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    nqradar::default_name(name, sizeof name, &target_reg, counter);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &target_class);
    if (!o || !NqClassFind(NqCLID_FILEINSTANCE)) return o;
    // Without its model the target still is one: it only never tracks.
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, NqTARGET_MODELNAME, NqFINSTA_FullGeometry,
                                           NqIntToWord(1), NqFINSTA_FileName, NqTARGET_MODELFILE, NqTAG_END);
    if (model) {
        NqSendMsgA(model, NqPRIMM_NORMALIZESPACE, NULL);
        NqSendMsgA3(o, NqLEVM_INSERT, NULL, NULL, model);
    }
    return o;
}

NqCOORDSYS space_of(NqOBJ *o)
{
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqGetAttrs(o, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
    return cs;
}

// The model turns about its origin from the axes it has to (hor, vert, norm).
void turn_model(NqOBJ *model, const NqCOORDSYS &now, const NqVECTOR &hor, const NqVECTOR &vert, const NqVECTOR &norm)
{
    NqPRIMTRANSFORM record = {};
    NqMxSpaceWarp(record.tr, &now.origin, &now.hor, &now.vert, &now.norm, &now.origin, &hor, &vert, &norm);
    record.space = NqSPACE_ABSOLUTE;
    NqSendMsgA3(model, NqPRIMM_TRANSFORM, NULL, NULL, &record);
}

// After an append the model's axes follow the last step of travel: hor to the side, vert up
// (away from the earth's centre), norm forward. A step without length or along the vertical
// leaves it as it is.
void follow_track(nqidata_target *d, NqOBJ *model)
{
    const NqCOORDSYS now = space_of(model);
    NqVECTOR up = now.origin, forward, side, ahead;
    VNorm(&up);
    VSub(&forward, &d->positions[d->count - 2], &d->positions[d->count - 1]);
    if (VNorm(&forward) <= TINY) return;
    VCross(&side, &up, &forward);
    if (VNorm(&side) <= TINY) return;
    VCross(&ahead, &side, &up);
    if (VNorm(&ahead) <= TINY) return;
    turn_model(model, now, side, up, ahead);
    d->current = space_of(model);
}

// ---- the track ----

NqVECTOR position_of(NqOBJ *obj)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(obj, NqPRIMA_Position, &p, NqTAG_END);
    return p;
}

// The control points of the track in the target's object space: the track, then each point 1 %
// of the way to the earth's centre.
void build_points(NqOBJ *obj, nqidata_target *d)
{
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
    NqVECTOR o;
    NqMxTransform(&o, M, VIdentityO());
    for (NqINT i = 0; i < d->count; i++) {
        NqVECTOR p;
        NqMxTransform(&p, M, &d->positions[i]);
        d->points[i] = NqVECTOR4{p.r, p.s, p.t, 1.0};
        d->points[d->count + i] = NqVECTOR4{LOWERED * p.r + (1 - LOWERED) * o.r, LOWERED * p.s + (1 - LOWERED) * o.s,
                                            LOWERED * p.t + (1 - LOWERED) * o.t, 1.0};
    }
}

// The curve takes the track (made when missing and `make`), the curtain both rows (made when
// missing). Either failing leaves the step to go on without it.
void show_track(NqOBJ *obj, nqidata_target *d, bool make_curve)
{
    NqHeld held(obj);
    const NqINT n = d->count;
    if (NqOBJ *curve = nqradar::child(obj, CURVE)) {
        NqSetAttrs(curve, NqNUA_Count, NqIntToWord(n), NqNUA_Points, d->points, NqTAG_END);
    } else if (make_curve) {
        const NqFLOAT diameter = CURVE_DIAMETER;
        curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Points, d->points, NqNUA_Count, NqIntToWord(n),
                                        NqNUA_Diameter1, &diameter, NqNUA_Diameter2, &diameter, NqPRIMA_RtInvisible,
                                        NqIntToWord(0), NqTAG_END);
        if (curve) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, curve);
    }
    if (held.deleted()) return;
    d = idata(target_reg.cl, obj);
    if (NqOBJ *curtain = nqradar::child(obj, CURTAIN)) {
        NqSetAttrs(curtain, NqNUMA_CountU, NqIntToWord(n), NqNUMA_CountV, NqIntToWord(2), NqNUMA_Points, d->points,
                   NqTAG_END);
    } else if (nqradar::child(obj, CURVE)) {
        curtain = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, d->points, NqNUMA_OrderU, NqIntToWord(2),
                                          NqNUMA_OrderV, NqIntToWord(2), NqNUMA_CountU, NqIntToWord(n), NqNUMA_CountV,
                                          NqIntToWord(2), NqTAG_END);
        if (curtain) {
            const NqFLOAT fade = CURTAIN_FADE;
            NqSetAttrs(curtain, NqPRIMA_Fade, &fade, NqTAG_END);
            NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, curtain);
        }
    }
}

void *reset(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_target *d = idata(cl, obj);
    NqOBJ *model = nqradar::child(obj, MODEL);
    if (!model) {
        d->flags &= ~F_STARTED;
        return NULL;
    }
    d->initial = d->current = space_of(model);
    d->positions[0] = position_of(obj);
    d->flags |= F_STARTED;
    d->count = 1;
    build_points(obj, d);
    show_track(obj, d, true);
    return NULL;
}

// The model takes its orientation at the last reset back, where it stands now.
void restart(NqOBJ *obj, nqidata_target *d, NqOBJ *model, NqFLOAT t)
{
    const NqCOORDSYS now = space_of(model);
    turn_model(model, now, d->initial.hor, d->initial.vert, d->initial.norm);
    d = idata(target_reg.cl, obj);
    d->current = space_of(model);
    d->positions[0] = position_of(obj);
    d->count = 1;
    d->last_time = t;
}

void time_step(NqCLASS *cl, NqOBJ *obj, NqFLOAT t)
{
    NqHeld held(obj);
    nqidata_target *d = idata(cl, obj);
    NqOBJ *model = nqradar::child(obj, MODEL);
    if (!model || !d->tracking) return;
    if (!(d->flags & F_STARTED)) {
        NqSendMsgA(obj, NqTARGETM_RESET, NULL);
        if (!held.deleted()) idata(cl, obj)->last_time = t;
        return;
    }
    if (!(t > d->last_time + STILL) || d->count >= MAXTRACK) {
        restart(obj, d, model, t);
        return;
    }
    d->positions[d->count++] = position_of(obj);
    build_points(obj, d);
    show_track(obj, d, false);
    if (held.deleted()) return;
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    if (held.deleted() || !(model = nqradar::child(obj, MODEL))) return;
    d = idata(cl, obj);
    follow_track(d, model);
    d->last_time = t;
}

// ---- records and copies ----

// The children creation made leave: the record's own take their place.
void *read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL)) NqFAIL(NULL, "nqtarget: NqRM_READ without a file object");
    for (NqOBJ *c : nqradar::children(obj)) NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_READ, p1, p2, p3, &target_class, &answer);
    // A file instance read names no file until its first time step: its animation type and full
    // geometry are given back to it as they are, which names the file and rebuilds the geometry
    // it keeps, so that the model shows as it did when it was saved.
    NqOBJ *model = answer ? nqradar::child(obj, MODEL) : NULL;
    if (model && NqObjectIsOfKind(model, NqCLID_FILEINSTANCE)) {
        NqINT animation = 0, full = 0;
        NqGetAttrs(model, NqFINSTA_AnimationType, &animation, NqFINSTA_FullGeometry, &full, NqTAG_END);
        NqSetAttrs(model, NqFINSTA_AnimationType, NqIntToWord(animation), NqFINSTA_FullGeometry, NqIntToWord(full),
                   NqTAG_END);
    }
    return answer;
}

// A copy for the user starts a track of its own at its first time step; a copy into memory of
// the caller's (the undo journal's state) keeps the whole state.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &target_class);
    if (c && !p1) {
        nqidata_target *d = idata(cl, c);
        d->count = 0;
        d->flags = 0;
        d->last_time = 0;
    }
    return c;
}

void *target_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return target_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ:
        if ((NqOBJ *)cl != obj) return read(cl, obj, p1, p2, p3);
        break;
    case NqRM_COPY:
        if ((NqOBJ *)cl != obj) return copy(cl, obj, p1, p2, p3);
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &target_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &target_reg, &class_icon, &wire_for, &answer))
        return answer;
    switch (method) {
    case NqTARGETM_GETRCS:
        if (p3) *(NqFLOAT *)p3 = idata(cl, obj)->rcs;
        return NULL;
    case NqTARGETM_RESET: return reset(cl, obj);
    case NqTTM_TIME: {
        NqHeld held(obj);
        if (p3 && isfinite(*(const NqFLOAT *)p3)) time_step(cl, obj, *(const NqFLOAT *)p3);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_ASSIGN:
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_TARGET)) {
            const nqidata_target *s = idata(cl, (NqOBJ *)p3);
            nqidata_target *d = idata(cl, obj);
            d->tracking = s->tracking;
            d->type = s->type;
            d->rcs = s->rcs;
        }
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqPRIMM_WIREFOROBJECT:
        if (NqOBJ *wire = nqradar::bound_wire(wire_for, p1, p2, obj)) return wire;
        // Until the interactor's wire maker is there the target wire draws it.
        if (NqClassFind(NqCLID_WITARGET)) return NqObjectCreate(NqCLID_WITARGET, NqWIREA_Object, obj, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTargetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE, NqCLID_TARGET, target_dispatch, (int)sizeof(nqidata_target),
                                   "nqtarget",    "nqbistatic",  target_texts,    2,
                                   tags,          NULL};
    if (target_reg.cl && NqClassFind(NqCLID_TARGET)) return 1;
    target_reg.app = app;
    if (!NqRegisterBibaseClass(app) || !NqClassRegister(app, &def, &target_reg)) return 0;
    NqSetClassAttrs(NqCLID_TARGET, NqRCA_Description, NqClassRegText(&target_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}
