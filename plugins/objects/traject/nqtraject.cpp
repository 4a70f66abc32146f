// The trajectory tracker (2891, "nqtraject"): a constructor that animates the point list and
// the translation of its targets through itself and appends each evaluated position to a curve
// per tracked point, in a level per target.
#include "plugins/objects/traject/nqtraject.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

namespace {

NqLOCALE traject_texts[] = {{(char *)"DefaultName", (char *)"Traject", 0}, {(char *)"ClassName", (char *)"Traject", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG traject_reg;
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;

const int RECORD_VERSION = 2;
const NqINT RECORDING = 1; // flags bit 0: a sample is being recorded
// What the record has no room for rides in the primitive's store of typed values, which a reader
// that does not know them keeps unused: the time of the last pass and whether a sample after
// time 0 was recorded since the curves were cleared, so that a loaded tracker goes on as it was.
const NqINT SAVED_TIME = (NqINT)((NqUINT)NqTT_F << 24 | 2891601u);
const NqINT SAVED_LATER = (NqINT)((NqUINT)NqTT_I << 24 | 2891602u);

struct nqidata_traject {
    NqINT flags;
    NqINT mode;
    NqFLOAT time;     // the time of the last recorded sample
    NqFLOAT nexttime; // the latest time seen in the current pass
    NqINT type;
    NqINT maxcount;
    NqFLOAT width;
    NqFLOAT step;
    bool later; // a sample after time 0 was recorded since the curves were last cleared
};

const char *const icon_xpm[] = {
    "24 16 3 1",
    "  c None",
    ". c #000000",
    "X c #c00000",
    "                        ",
    "                    XX  ",
    "                  XX    ",
    "                XX      ",
    "              XX        ",
    "            XX          ",
    "          XX            ",
    "        XX              ",
    "      XX                ",
    "    XX                  ",
    "  ..                    ",
    " ....                   ",
    "  ..                    ",
    "                        ",
    "                        ",
    "                        ",
};
const void *const icon_data[] = {"nqtraject2/cltraject", icon_xpm};

nqidata_traject *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_traject *)NqCL_IADDR(cl, obj); }

NqOBJ *get_icon()
{
    if (!class_icon && NqClassFind(NqCLID_ICON)) {
        class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_data, NqICONA_Width, NqIntToWord(24),
                                             NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void release_icon()
{
    if (class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(class_icon, NqRM_UNREF, NULL);
    class_icon = NULL;
}

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = get_icon();
    return 1;
}

// The flags word's row: saved with the other fields, not public.
const NqINT FLAGS_TAG = NqTRAJECTA_Step + 1;
// The row of the point ADDPOINT is given (no attribute).
const NqINT POINT_TAG = NqTRAJECTA_Step + 2;

// In the order of the public table; the record is the saved rows in their order: mode, type,
// maxcount and flags, width and step (the same for every version).
const NqTAGNAME traject_attrs[] = {
    NqField("TrajectMode", NqTRAJECTA_Mode, NqTID_INTEGER, NqIN(nqidata_traject, mode)).range(0, 1).saved(1),
    NqField("TrajectType", NqTRAJECTA_LineType, NqTID_INTEGER, NqIN(nqidata_traject, type)).range(0, 2).saved(2),
    NqField("TrajectPointCount", NqTRAJECTA_MaxCount, NqTID_INTEGER, NqIN(nqidata_traject, maxcount))
        .range(0, NqTRAJECT_MAXCOUNT)
        .saved(3),
    NqField("TrajectWidth", NqTRAJECTA_LineWidth, NqTID_FLOAT, NqIN(nqidata_traject, width)).range(0, 10).saved(5),
    NqField("TrajectStep", NqTRAJECTA_Step, NqTID_FLOAT, NqIN(nqidata_traject, step)).range(0, 100).animated().saved(6),
    NqField("Flags", FLAGS_TAG, NqTID_INTEGER, NqIN(nqidata_traject, flags)).readonly().hidden().saved(4),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqArgument("Point", POINT_TAG, NqTID_VECTOR),
    NqTAGNAME{},
};

const nqidata_traject traject_defaults = {0, 0, 0, 0, 0, 0, 0.002, 0, false};

// A new mode or line type starts the curves anew; the point limit, width and step are told to
// the animation system. A record read keeps its curves, and its recording bit, set only within
// one sample, is cleared: a loaded tracker hears its children's changes.
void traject_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) {
        idata(cl, obj)->flags &= ~RECORDING;
        return;
    }
    NqHeld held(obj);
    bool curves = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        if (t->ident == NqTRAJECTA_Mode || t->ident == NqTRAJECTA_LineType) {
            curves = true;
            continue;
        }
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTAG_END);
        if (!held.deleted()) NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(t->ident));
    }
    if (curves && !held.deleted()) NqSendMsgA(obj, NqTRAJECTM_DELCURVES, NULL);
}

const NqATTRCLASS traject_class = {traject_attrs, &traject_defaults, "nqtraject", nullptr, traject_changed, nullptr};

void *traject_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&traject_reg, T_DEFAULTNAME), instances++);
    NqTAG named[] = {
        {NqRA_Name, name}, {NqCONSTRUCTORA_Enabled, NqIntToWord(1)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &traject_class);
}

// ---- the curves ----

void *new_curve(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *abs)
{
    if (!abs) return NULL;
    NqVECTOR p = *abs;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    nqidata_traject *d = idata(cl, obj);
    NqFLOAT width = d->width;
    switch (d->type) {
    case NqTRAJECTTYPE_CONTINUOUS:
        return NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(1), NqNUA_Order, NqIntToWord(4), NqNUA_Points3, &p,
                              NqPRIMA_RtInvisible, NqIntToWord(0), NqNUA_Diameter1, &width, NqNUA_Diameter2, &width,
                              NqTAG_END);
    case NqTRAJECTTYPE_POINT:
        return NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(1), NqPA1DA_Points, &p, NqPA1DA_Size, &width,
                              NqTAG_END);
    case NqTRAJECTTYPE_DASH: {
        NqVECTOR axis[2] = {p, {0, 0, 0}};
        return NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, NqIntToWord(1), NqPA2DA_Axes, axis, NqPA2DA_Diameter1,
                              &width, NqPA2DA_Diameter2, &width, NqTAG_END);
    }
    default: NqFAIL(NULL, "Unknown linetype");
    }
}

// Continuous and point curves: the point appended, or at the limit the oldest dropped.
void *add_to_points(nqidata_traject *d, NqOBJ *curve, bool force, const NqVECTOR *p, bool nurbs)
{
    NqINT count = 0;
    void *array = NULL;
    // A particle curve answers its point count itself (its count as a system goes up the classes).
    NqGetAttrs(curve, nurbs ? NqNUA_Points : NqPA1DA_Points, &array, nurbs ? NqNUA_Count : NqPRIMA_PointCount, &count,
               NqTAG_END);
    if (count <= 0 || !array) return NqSendMsgA3(curve, NqPRIMM_ADDPOINT, NULL, NULL, (void *)p) ? (void *)1 : NULL;
    if (!force && d->step > 1e-8) {
        NqVECTOR last = {0, 0, 0};
        if (NqSendMsgA3(curve, NqPRIMM_GETPOINT, &last, NULL, NqIntToWord(count - 1)) && VDist(&last, p) < d->step)
            return NULL;
    }
    if (d->maxcount != 0 && count >= d->maxcount) {
        // A dot curve drops its oldest point itself, without moving the others.
        if (!nurbs) return NqSendMsgA3(curve, NqPA1DM_ROLLPOINT, NULL, NULL, (void *)p) ? (void *)1 : NULL;
        NqVECTOR q = *p;
        NqSendMsgA3(curve, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &q);
        NqFLOAT *v = (NqFLOAT *)array;
        memmove(v, v + 4, sizeof(NqFLOAT) * 4 * (size_t)(count - 1));
        NqFLOAT *slot = v + 4 * (size_t)(count - 1);
        slot[0] = q.r, slot[1] = q.s, slot[2] = q.t; // the slot's weight stays
        NqSendMsgA3(curve, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        return (void *)1;
    }
    return NqSendMsgA3(curve, NqPRIMM_ADDPOINT, NULL, NULL, (void *)p) ? (void *)1 : NULL;
}

// Dashes: each reaches from its recorded point halfway to the next.
void *add_to_dashes(nqidata_traject *d, NqOBJ *curve, bool force, const NqVECTOR *p)
{
    NqINT count = 0;
    NqVECTOR *axes = NULL;
    NqGetAttrs(curve, NqPA2DA_Axes, &axes, NqPAA_Count, &count, NqTAG_END);
    if (count <= 0 || !axes) {
        NqVECTOR axis[2] = {*p, {1e-8, 0, 0}};
        return NqSendMsgA3(curve, NqPRIMM_ADDPOINT, NULL, NULL, axis) ? (void *)1 : NULL;
    }
    NqVECTOR newest = axes[2 * (count - 1)];
    NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &newest);
    NqVECTOR stepv;
    VSub(&stepv, &newest, p);
    if (!force && d->step > 1e-8 && VLen(&stepv) < d->step) return NULL;
    VFMul(&stepv, 0.5);
    NqVECTOR half = stepv;
    NqSendMsgA3(curve, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &half);
    if (d->maxcount != 0 && count >= d->maxcount) {
        memmove(axes, axes + 2, sizeof(NqVECTOR) * 2 * (size_t)(count - 1));
        if (count >= 2) axes[2 * (count - 2) + 1] = half;
        NqVECTOR q = *p;
        NqSendMsgA3(curve, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &q);
        axes[2 * (count - 1)] = q;
        axes[2 * (count - 1) + 1] = half;
        NqSendMsgA3(curve, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        return (void *)1;
    }
    axes[2 * (count - 1) + 1] = half;
    NqVECTOR axis[2] = {*p, stepv};
    return NqSendMsgA3(curve, NqPRIMM_ADDPOINT, NULL, NULL, axis) ? (void *)1 : NULL;
}

void *add_point(NqCLASS *cl, NqOBJ *obj, NqOBJ *curve, bool force, const NqVECTOR *given)
{
    NqVECTOR point = given ? *given : NqVECTOR{0, 0, 0};
    const NqVECTOR *p = &point;
    if (!curve || !given || NqAttrRefuses(&traject_class, POINT_TAG, &point.r, 3)) return NULL;
    nqidata_traject *d = idata(cl, obj);
    switch (d->type) {
    case NqTRAJECTTYPE_CONTINUOUS: return add_to_points(d, curve, force, p, true);
    case NqTRAJECTTYPE_POINT: return add_to_points(d, curve, force, p, false);
    case NqTRAJECTTYPE_DASH: return add_to_dashes(d, curve, force, p);
    default: return NULL;
    }
}

void *del_curves(NqOBJ *obj)
{
    NqHeld held(obj);
    for (int guard = 0; guard < 1000000 && !held.deleted(); guard++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
        if (!child) break;
        if (!NqSendMsgA3(obj, NqPRIMM_REMOVE, NULL, NULL, child)) break;
    }
    if (!held.deleted()) NqSendMsgA3(obj, NqPRIMM_INSERT, NULL, NULL, NULL);
    return NULL;
}

// The tracker's level of the target with id `id`, made when there is none.
NqOBJ *level_of(NqOBJ *obj, NqOBJ *target, NqINT id)
{
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqINT cid = 0;
        NqGetAttrs(child, NqTRAJECTA_TargetId, &cid, NqTAG_END);
        if (cid == id) return child;
    }
    const char *name = NULL;
    NqGetAttrs(target, NqRA_Name, &name, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name ? name : "", NqTRAJECTA_TargetId,
                                           NqIntToWord(id), NqTAG_END);
    if (!level) return NULL;
    if (!NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, level)) {
        NqObjectDelete(level);
        return NULL;
    }
    return level;
}

// One absolute position for curve `index` of the target's level: a new curve at the end.
void add_sample(NqOBJ *obj, NqOBJ *level, int index, const NqVECTOR &p)
{
    NqOBJ *curve = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(index));
    if (curve) {
        NqSendMsgA3(obj, NqTRAJECTM_ADDPOINT, curve, NULL, (void *)&p);
        return;
    }
    NqOBJ *made = (NqOBJ *)NqSendMsgA3(obj, NqTRAJECTM_NEWCURVE, NULL, NULL, (void *)&p);
    if (made && !NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, made)) NqObjectDelete(made);
}

void record(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, const unsigned char *values)
{
    nqidata_traject *d = idata(cl, obj);
    d->nexttime = apc->time;
    const bool points = d->mode == NqTRAJECTOM_POINT && apc->tag == NqPRIMA_Points;
    const bool origin = d->mode == NqTRAJECTOM_OBJECT && apc->tag == NqPRIMA_MatrixTranslate;
    if (!points && !origin) return;
    NqHeld held(obj), kept(target);
    // A pass at time 0 after samples of later times is a rewind: the curves start anew.
    if (fabs(apc->time) < 1e-12 && d->later) {
        NqSendMsgA(obj, NqTRAJECTM_DELCURVES, NULL);
        if (held.deleted() || kept.deleted()) return;
        d = idata(cl, obj);
        d->later = false;
        d->time = 0;
    }
    if (apc->time < d->time - 1e-8) return; // time ran back: nothing is recorded
    d->flags |= RECORDING;
    NqMATRIX toabs;
    NqMxIdentity(toabs);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    NqINT id = 0;
    NqGetAttrs(target, NqTRAJECTA_TargetId, &id, NqTAG_END);
    if (!id) {
        id = (NqINT)NqUniqueId();
        NqSetAttrs(target, NqTRAJECTA_TargetId, NqIntToWord(id), NqTAG_END);
    }
    NqOBJ *level = held.deleted() || kept.deleted() ? NULL : level_of(obj, target, id);
    if (level) {
        NqHeld lev(level);
        if (points) {
            for (NqINT i = 0; i < apc->numvals && !held.deleted() && !lev.deleted(); i++) {
                if (!values || apc->psize < (NqINT)sizeof(NqVECTOR)) break;
                NqVECTOR p;
                NqMxTransform(&p, toabs, (const NqVECTOR *)(values + (size_t)i * (size_t)apc->psize));
                add_sample(obj, level, (int)i, p);
            }
        } else {
            NqVECTOR p = {0, 0, 0};
            NqSendMsgA3(target, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
            add_sample(obj, level, 0, p);
        }
    }
    if (held.deleted()) return;
    d = idata(cl, obj);
    d->time = apc->time;
    if (apc->time > 1e-12) d->later = true;
    d->flags &= ~RECORDING;
}

void *new_chor(NqOBJ *obj, NqOBJ *target)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Points), NULL, target)) return NULL;
    NqSetAttrs(target, NqTRAJECTA_TargetId, NqIntToWord((intptr_t)NqUniqueId()), NqTAG_END);
    NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniClid,
              NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "trajectory", NqTTA_KiObj, obj, NqTTA_KiMth,
              NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
    return NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniForceNewChor, NqIntToWord(0), NqTTA_AniTag,
                     NqIntToWord(NqPRIMA_MatrixTranslate), NqTTA_AniClid, NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName,
                     "trajectory", NqTTA_KiObj, obj, NqTTA_KiMth, NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

void *traject_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return traject_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_WRITE && (NqOBJ *)cl != obj) {
        // The pass state rides in the primitive's part of the record.
        nqidata_traject *d = idata(cl, obj);
        NqTAG state[] = {{SAVED_TIME, &d->time}, {SAVED_LATER, NqIntToWord(d->later)}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, state);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &traject_class, &answer)) {
        if (method == NqRM_READ && answer) {
            NqFLOAT time = 0;
            NqINT later = 0;
            NqTAG state[] = {{SAVED_TIME, &time}, {SAVED_LATER, &later}, {NqTAG_END, NULL}};
            NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, state); // 0 for a record written without them
            nqidata_traject *d = idata(cl, obj);
            d->time = NqValueOk(time) ? time : 0;
            d->later = later != 0;
        }
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            release_icon();
            NqClassRegFree(&traject_reg);
            instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: release_icon(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqTTM_BEGINANIM:
        idata(cl, obj)->nexttime = idata(cl, obj)->time;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_ENDANIM:
        idata(cl, obj)->time = idata(cl, obj)->nexttime;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_CHILDCHANGED:
        if (idata(cl, obj)->flags & RECORDING) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        if (p1 && p2) record(cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (const unsigned char *)p3);
        return (void *)1;
    case NqCONSTRUCTORM_NEWCHOR: return new_chor(obj, (NqOBJ *)p3);
    case NqCONSTRUCTORM_DELCHOR:
        if (p3) NqSendMsgA3((NqOBJ *)p3, NqTTM_DELETETAG, NULL, NULL, NqIntToWord(NqTRAJECTA_TargetId));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTRAJECTM_NEWCURVE: return new_curve(cl, obj, (const NqVECTOR *)p3);
    case NqTRAJECTM_ADDPOINT: return add_point(cl, obj, (NqOBJ *)p1, p2 != NULL, (const NqVECTOR *)p3);
    case NqTRAJECTM_DELCURVES: return del_curves(obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTrajectClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_TRAJECT,
                                   traject_dispatch,
                                   (int)sizeof(nqidata_traject),
                                   "nqtraject",
                                   "nqtraject",
                                   traject_texts,
                                   2,
                                   tags,
                                   NULL};
    if (traject_reg.cl && NqClassFind(NqCLID_TRAJECT)) return 1;
    traject_reg.app = app;
    if (!NqClassRegister(app, &def, &traject_reg)) return 0;
    NqSetClassAttrs(NqCLID_TRAJECT, NqRCA_Description, NqClassRegText(&traject_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
