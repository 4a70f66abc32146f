// The tube interactor 2823 ("nqiatube"): the n-point interactor's clicks become the joints of a
// tube, previewed in the interactive layer and moved into the target layer on accept. The radius
// never falls below a small minimum, a click on the spot of the last joint is taken back, and
// after its accept the interactor takes no input until it is started again.
#include "plugins/tools/analytictools/nqiatube.h"

#include <stdio.h>
#include <string.h>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqcode/nqunitconv.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

#ifndef NqPRIMA_HideBoundingBox
#define NqPRIMA_HideBoundingBox 141248
#endif
#ifndef NqPRIMA_HideRotateHandle
#define NqPRIMA_HideRotateHandle 141249
#endif
#ifndef NqPRIMA_HideCoordSys
#define NqPRIMA_HideCoordSys 141250
#endif
#ifndef NqPRIMA_ShowName
#define NqPRIMA_ShowName 141266
#endif

namespace {

enum { NqS_CENTER, NqS_RADIUS, NqS_POINT, NqS_READY, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Center", (char *)"Enter start point for the tube", 0},
    {(char *)"Radius", (char *)"Define radius for the tube", 0},
    {(char *)"Enter", (char *)"Enter new point to create quadric. Use mouse wheel to change radius", 0},
    {(char *)"Ready", (char *)"Ready", 0},
};

const char *const default_name = "Tube";
constexpr NqFLOAT default_rad = 0.01;
constexpr NqFLOAT fv_on = 0.5;
constexpr int kHistoryStart = 200, kHistoryGrowth = 100;
constexpr NqFLOAT kMinLength = 1e-8;
// The least radius a joint takes, whatever the wheel, a gadget, a macro or the pointer gives.
constexpr NqFLOAT kMinRadius = 0.001;
constexpr int kLabelSize = 256;

struct nqidata_tube {
    NqINT mode;
    NqINT radiussetnumerically;
    NqOBJ *tube, *toplevel, *tubesys, *disc, *text;
    NqINT radchanged;
    NqFLOAT angle;
    NqOBJ *modobj;
    NqVECTOR pos, center;
    NqFLOAT radius, len;
    NqFLOAT *radiuss;
    NqINT radiuscount;
    NqINT radiusstored; // entries of radiuss in use (up to and including the last entry written)
    NqINT joints;
    NqINT ended; // accepted or cancelled: no input until it starts again
};

NqCLASSREG tube_reg;

nqidata_tube *tdata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_tube *)NqCL_IADDR(cl, obj); }

// The superclass's point count and points, read when a step begins.
struct Points {
    NqINT n = 0;
    NqVECTOR *p = nullptr;
};

Points points_of(NqOBJ *obj)
{
    Points pts;
    NqGetAttrs(obj, NqIANPA_PointCount, &pts.n, NqIANPA_Points, &pts.p, NqTAG_END);
    if (!pts.p) pts.n = 0;
    return pts;
}

NqOBJ *ilayer_of(NqOBJ *obj)
{
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    return ilayer;
}

void changed(NqOBJ *target, NqINT tag, void *value)
{
    if (target) NqSendMsg(target, NqMM_CHANGED, tag, value, NqTAG_END);
}

// ---- the radius history ----

void drop_history(nqidata_tube *d)
{
    if (d->radiuss) NqFreeMem(d->radiuss, sizeof(NqFLOAT) * d->radiuscount);
    d->radiuss = nullptr;
}

// Stores the radius in entry k, growing the storage by 100 entries when k lies beyond it; a
// history that cannot grow is dropped.
void store_radius(nqidata_tube *d, NqINT k)
{
    if (!d->radiuss || k < 0) return;
    if (k > 0 && k >= d->radiuscount) {
        void *grown = NqReAllocMem(d->radiuss, sizeof(NqFLOAT) * d->radiuscount,
                                   sizeof(NqFLOAT) * (d->radiuscount + kHistoryGrowth), 0);
        if (!grown) {
            drop_history(d);
            return;
        }
        d->radiuss = (NqFLOAT *)grown;
        d->radiuscount += kHistoryGrowth;
    }
    d->radiuss[k] = d->radius;
    if (k + 1 > d->radiusstored) d->radiusstored = k + 1;
}

// ---- the preview ----

NqOBJ *make_level(const char *name)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, name ? NqRA_Name : NqTAG_IGNORE, name, NqTAG_END);
}

void hide_handles(NqOBJ *level)
{
    NqSetAttrs(level, NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
               NqPRIMA_HideCoordSys, NqIntToWord(1), NqTAG_END);
}

void insert_to(NqOBJ *ilayer, NqOBJ *parent, NqOBJ *child)
{
    NqSendMsgA3(ilayer, NqPLAYM_INSERTTO, parent, NULL, child);
}

void remove_from(NqOBJ *parent, NqOBJ *child)
{
    if (parent && child) NqSendMsgA3(parent, NqLEVM_REMOVE, NqIntToWord(0), NULL, child);
}

// 2a: the pending joint follows `center` with the current radius.
void update_modobj(nqidata_tube *d, NqOBJ *ilayer, const Points &pts)
{
    if (pts.n == 0) {
        if (d->modobj) {
            remove_from(d->tube, d->modobj);
            d->joints--;
        }
        d->modobj = nullptr;
        return;
    }
    if (!d->tube) {
        d->tube = (NqOBJ *)NqObjectCreate(NqCLID_TUBE, NqRA_Name, "tube", NqTUBEA_JointType,
                                          NqIntToWord(d->mode == NqIATUBEMODE_ROUNDED ? 1 : 0), NqTAG_END);
        if (!d->tube) return;
        insert_to(ilayer, d->tubesys, d->tube);
    }
    if (!d->modobj && d->len > kMinLength) {
        const NqINT invisible = d->mode == NqIATUBEMODE_SHARP ? 1 : 0;
        NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &d->center, NqSPHA_Radius, &d->radius,
                                                NqPRIMA_WfInvisible, NqIntToWord(invisible), NqPRIMA_RtInvisible,
                                                NqIntToWord(invisible), NqTAG_END);
        if (!sphere) return;
        insert_to(ilayer, d->tube, sphere);
        d->modobj = sphere;
        d->joints++;
        return;
    }
    if (d->modobj) {
        NqSetAttrs(d->modobj, NqSPHA_Center, &d->center, NqSPHA_Radius, &d->radius, NqTAG_END);
        changed(ilayer, NqSPHA_Radius, NULL);
    }
}

// 2b: the radius disc, shown in sharp mode while the radius is being defined or changed.
void update_disc(nqidata_tube *d, NqOBJ *obj, NqOBJ *ilayer, const Points &pts)
{
    const bool shown = d->mode == NqIATUBEMODE_SHARP && (d->radchanged || (pts.n == 1 && !d->radiussetnumerically) ||
                                                         (pts.n == 0 && d->radiussetnumerically));
    if (!shown) {
        remove_from(d->toplevel, d->disc);
        d->disc = nullptr;
        return;
    }
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    NqVECTOR a, b;
    VMul(&a, &cs.hor, d->radius);
    VMul(&b, &cs.vert, d->radius);
    if (!d->disc) {
        d->disc = (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSE, NqELLIPSEA_Center, &d->center, NqELLIPSEA_A, &a, NqELLIPSEA_B,
                                          &b, NqELLIPSEA_Unfilled, NqIntToWord(1), NqTAG_END);
        if (!d->disc) return;
        insert_to(ilayer, d->toplevel, d->disc);
    } else {
        NqSetAttrs(d->disc, NqELLIPSEA_Center, &d->center, NqELLIPSEA_A, &a, NqELLIPSEA_B, &b, NqTAG_END);
    }
    changed(ilayer, NqELLIPSEA_A, NULL);
}

// Writes `value` after `prefix` into the label, through the layer's unit converter when it has one.
void write_float(char *label, NqOBJ *converter, const char *prefix, NqFLOAT value)
{
    const size_t at = strlen(prefix);
    if (converter && kLabelSize - at >= NqUNITCONV_MAXTEXT) {
        memcpy(label, prefix, at + 1);
        if (NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(NqUNIT_LENGTH), &value, label + at)) return;
    }
    snprintf(label, kLabelSize, "%s%g", prefix, value);
}

// 2c: the label at the pointer: its position, the radius or the segment's length.
void update_text(nqidata_tube *d, NqOBJ *obj, NqOBJ *ilayer, const Points &pts)
{
    NqINT textonview = 1;
    NqGetAttrs(obj, NqIAA_TextOnView, &textonview, NqTAG_END);
    if (!textonview) {
        remove_from(d->toplevel, d->text);
        d->text = nullptr;
        return;
    }
    if (!d->text) {
        d->text = make_level(NULL);
        if (!d->text) return;
        NqFLOAT visibility = fv_on;
        hide_handles(d->text);
        NqSetAttrs(d->text, NqPRIMA_ShowName, NqIntToWord(1), NqPRIMA_HiddenVisibility, &visibility, NqTAG_END);
        insert_to(ilayer, d->toplevel, d->text);
    }
    NqOBJ *converter = nullptr;
    NqGetAttrs(ilayer, NqOLAYA_UnitConverter, &converter, NqTAG_END);
    char label[kLabelSize];
    if (pts.n == 0 && !d->radchanged) {
        if (!converter ||
            !NqSendMsgA3(converter, NqUNITCONVM_VECTORTOSTRING, NqIntToWord(NqUNIT_LENGTH), &d->pos, label))
            snprintf(label, sizeof label, "%g %g %g", d->pos.r, d->pos.s, d->pos.t);
    } else if ((pts.n == 1 && !d->radiussetnumerically) || d->radchanged) {
        write_float(label, converter, "r=", d->radius);
    } else {
        write_float(label, converter, "d=", d->len);
    }
    NqSetAttrs(d->text, NqPRIMA_Position, &d->pos, NqRA_Name, label, NqTAG_END);
    changed(ilayer, NqPRIMA_Color, NULL);
}

// 2: builds or updates the preview, under the interactive layer's lock.
void refresh(nqidata_tube *d, NqOBJ *obj)
{
    NqOBJ *ilayer = ilayer_of(obj);
    if (!ilayer) return;
    const Points pts = points_of(obj);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (!d->toplevel && (d->toplevel = make_level(NULL)) != nullptr) {
        hide_handles(d->toplevel);
        NqSendMsgA3(ilayer, NqOLAYM_INSERT, NULL, NULL, d->toplevel);
    }
    if (d->toplevel && !d->tubesys && (d->tubesys = make_level("tube")) != nullptr)
        insert_to(ilayer, d->toplevel, d->tubesys);
    if (d->toplevel && d->tubesys) {
        update_modobj(d, ilayer, pts);
        update_disc(d, obj, ilayer, pts);
        update_text(d, obj, ilayer, pts);
    }
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The preview objects are no longer the interactor's (the interactive layer let them go, or
// they went into the scene).
void forget_preview(nqidata_tube *d)
{
    d->tube = d->toplevel = d->tubesys = d->disc = d->text = d->modobj = nullptr;
    d->radchanged = 0;
    d->joints = 0;
}

// ---- attributes ----

NqFLOAT bounded(NqFLOAT r) { return r < kMinRadius ? kMinRadius : r; }

// A radius given (the wheel, a gadget, a macro) is in force at once; given before the second
// point, the second click becomes a joint.
void radius_given(nqidata_tube *d, NqOBJ *obj)
{
    d->radchanged = 1;
    refresh(d, obj);
    if (points_of(obj).n < 2) d->radiussetnumerically = 1;
}

// The mode changes the joints of the tube shown; the spheres made keep their visibility.
void mode_given(nqidata_tube *d, NqOBJ *obj)
{
    NqOBJ *ilayer = ilayer_of(obj);
    if (!d->tube || !ilayer) return;
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSetAttrs(d->tube, NqTUBEA_JointType, NqIntToWord(d->mode ? 1 : 0), NqTAG_END);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void tube_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    nqidata_tube *d = tdata(cl, obj);
    NqHeld held(obj);
    NqTAG *state = taken, *t;
    while ((t = NqTagNext(&state)) != NULL && !held.deleted()) {
        if (t->ident == NqIATUBEA_Mode) mode_given(d, obj);
        if (t->ident == NqIATUBEA_Radius) radius_given(d, obj);
    }
}

// The angle is kept and reported only; the radius never falls below kMinRadius.
const NqTAGNAME tube_attrs[] = {
    NqField("Angle", NqIATUBEA_Angle, NqTID_FLOAT, NqIN(nqidata_tube, angle)).unit("deg"),
    NqField("Mode", NqIATUBEA_Mode, NqTID_ENUM, NqIN(nqidata_tube, mode)),
    NqField("Radius", NqIATUBEA_Radius, NqTID_FLOAT, NqIN(nqidata_tube, radius)).floor(kMinRadius).unit("m"),
    NqTAGNAME{},
};

nqidata_tube make_defaults()
{
    nqidata_tube d = {};
    d.radius = default_rad;
    d.radiuscount = kHistoryStart;
    return d;
}
const nqidata_tube tube_defaults = make_defaults();

// The radius history is each interactor's own.
void tube_init(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_tube *d = tdata(cl, obj);
    d->radiuss = (NqFLOAT *)NqAllocMem(sizeof(NqFLOAT) * d->radiuscount, 0);
}

const NqATTRCLASS tube_class = {tube_attrs, &tube_defaults, "TubeInteractor", tube_init, tube_changed, nullptr};

// ---- the steps ----

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {
        {NqRA_Name, (void *)default_name}, {NqIANPA_NoDraw, NqIntToWord(1)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &tube_class);
}

// A copy has a radius history of its own and no preview (the original's stays the original's).
NqOBJ *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &tube_class);
    if (!c) return NULL;
    nqidata_tube *d = tdata(cl, c);
    const nqidata_tube *from = tdata(cl, obj);
    forget_preview(d);
    d->radiuss = (NqFLOAT *)NqAllocMem(sizeof(NqFLOAT) * d->radiuscount, 0);
    if (d->radiuss && from->radiuss)
        memcpy(d->radiuss, from->radiuss, sizeof(NqFLOAT) * (size_t)from->radiusstored);
    else
        d->radiusstored = 0;
    return c;
}

void status(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_tube *d = tdata(cl, obj);
    const NqINT n = points_of(obj).n;
    int which = NqS_POINT;
    if (n == 0 && !d->radchanged)
        which = NqS_CENTER;
    else if ((n == 1 && !d->radiussetnumerically) || d->radchanged)
        which = NqS_RADIUS;
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&tube_reg, which));
}

// After its accept (or a cancel) the interactor has ended: it takes no more input until it
// starts again.
bool running(NqCLASS *cl, NqOBJ *obj) { return !tdata(cl, obj)->ended; }

void *move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, p3);
    if (!p3 || !running(cl, obj)) return NqIntToWord(1);
    nqidata_tube *d = tdata(cl, obj);
    const NqVECTOR q = *(const NqVECTOR *)p3;
    const bool radius_was_changed = d->radchanged;
    d->radchanged = 0;
    d->pos = q;
    const Points pts = points_of(obj);
    if (pts.n == 0) {
        d->center = q;
    } else {
        d->len = VDist(&pts.p[pts.n - 1], &q);
        if (pts.n == 1 && !d->radiussetnumerically) {
            d->radius = bounded(d->len);
            NqTAG note[] = {{NqIATUBEA_Radius, NULL}, {NqTAG_END, NULL}};
            NqDoSuperA3(cl, obj, NqMM_CHANGED, NULL, NULL, note);
        } else {
            d->center = q;
        }
    }
    const bool rubber_band = pts.n == 1 && d->radiussetnumerically && d->joints == 1;
    NqTAG nodraw[] = {{NqIANPA_NoDraw, NqIntToWord(rubber_band ? 0 : 1)}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, nodraw);
    refresh(d, obj);
    if (radius_was_changed) NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// The point a click at entry n - 1 goes on from: the joint before it (the first point for the
// joint after a radius pick), or the centre for the radius pick itself.
const NqVECTOR &previous_joint(const nqidata_tube *d, const Points &pts)
{
    return pts.n == 3 && !d->radiussetnumerically ? pts.p[0] : pts.p[pts.n - 2];
}

void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!running(cl, obj) || !NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3)) return NqIntToWord(0);
    nqidata_tube *d = tdata(cl, obj);
    const Points pts = points_of(obj);
    const NqINT n = pts.n;
    if (n == 0) return NqIntToWord(0);
    if (n >= 2 && VDist(&previous_joint(d, pts), &pts.p[n - 1]) <= kMinLength) {
        // A click on the spot of the last joint (a double click): no radius of nothing, no joint
        // of no length; the point is taken back.
        NqDoSuperA3(cl, obj, NqIAM_UNDO, NULL, NULL, NULL);
        return NqIntToWord(0);
    }
    d->pos = pts.p[n - 1];
    d->len = n < 2 ? 1.0 : VDist(&pts.p[n - 1], &pts.p[n - 2]);
    if (n == 2 && d->radiussetnumerically && d->joints == 1) {
        // The radius was given while the first sphere still followed the pointer: it goes back
        // to the first point.
        d->center = pts.p[0];
        refresh(d, obj);
        store_radius(d, 1);
        d->modobj = nullptr;
    }
    if (n == 2 && !d->radiussetnumerically)
        d->radius = bounded(VDist(&pts.p[0], &pts.p[1]));
    else
        d->center = pts.p[n - 1];
    refresh(d, obj);
    if (!(n == 1 && !d->radiussetnumerically)) d->modobj = nullptr;
    store_radius(d, n);
    NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    changed(obj, NqIAM_ENTER, NULL);
    return NqIntToWord(1);
}

// The child of the tube that is the last fixed joint: the one before the pending sphere, or the
// last child when no sphere is pending (right after a click).
NqOBJ *last_fixed_joint(nqidata_tube *d)
{
    if (!d->tube) return nullptr;
    NqINT count = 0;
    NqGetAttrs(d->tube, NqLEVA_SubCount, &count, NqTAG_END);
    const NqINT index = d->modobj ? count - 2 : count - 1;
    if (index < 0) return nullptr;
    return (NqOBJ *)NqSendMsgA3(d->tube, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(index));
}

void *undo(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!running(cl, obj)) return NqDoSuperA3(cl, obj, NqIAM_UNDO, p1, p2, p3);
    NqDoSuperA3(cl, obj, NqIAM_UNDO, p1, p2, p3);
    nqidata_tube *d = tdata(cl, obj);
    NqOBJ *ilayer = ilayer_of(obj);
    const Points pts = points_of(obj);
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (NqOBJ *joint = ilayer ? last_fixed_joint(d) : nullptr) {
        NqSendMsgA3(ilayer, NqOLAYM_DELETEOBJECT, NULL, NULL, joint);
        d->joints--;
    }
    if (pts.n != 0 && d->radiuss && pts.n < d->radiusstored) d->radius = d->radiuss[pts.n];
    if (pts.n == 1) d->center = pts.p[0];
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    refresh(d, obj);
    NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return NqIntToWord(1);
}

void *wheel(NqCLASS *cl, NqOBJ *obj, NqINT notches)
{
    if (!running(cl, obj)) return NqIntToWord(1);
    nqidata_tube *d = tdata(cl, obj);
    NqVECTOR spacing = {0, 0, 0};
    const NqFLOAT step = NqSendMsgA3(obj, NqIAM_GETGRIDSPACING, NULL, NULL, &spacing) ? spacing.t : default_rad;
    NqFLOAT r = notches * step + d->radius;
    const bool was_changed = d->radchanged;
    d->radchanged = 1;
    if (!was_changed) NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    NqSetAttrs(obj, NqIATUBEA_Radius, &r, NqTAG_END);
    return NqIntToWord(1);
}

void *accept(NqCLASS *cl, NqOBJ *obj)
{
    if (!running(cl, obj)) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL); // ended already
    nqidata_tube *d = tdata(cl, obj);
    NqOBJ *target = nullptr; // held by the base: NULL once it was deleted
    NqGetAttrs(obj, NqIAA_Layer, &target, NqTAG_END);
    NqHeld held(target);
    NqOBJ *ilayer = ilayer_of(obj);
    const Points pts = points_of(obj);
    if (d->toplevel && d->tubesys && d->joints > 2 && target && ilayer && pts.n > 0) {
        NqSendMsgA3(ilayer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqSendMsgA(d->tubesys, NqRM_REF, NULL);
        if (d->modobj) {
            // The pending sphere is not part of the result; it is gone with its removal.
            remove_from(d->tube, d->modobj);
            d->modobj = nullptr;
            d->joints--;
        }
        NqSendMsgA3(ilayer, NqOLAYM_REMOVE, NULL, NULL, d->tubesys);
        NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        NqSendMsgA3(target, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(target, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(target, NqOLAYM_INSERT, NULL, NULL, d->tubesys);
        if (d->tube) NqSendMsgA(d->tube, NqRM_UPDATE, NULL);
        NqSendMsgA(d->tubesys, NqRM_UNREF, NULL);
        NqCOORDSYS cs;
        NqCSIdentity(&cs);
        cs.origin = pts.p[0];
        NqSendMsgA3(d->tubesys, NqPRIMM_NORMALIZESPACE, NqIntToWord(1), NULL, &cs);
        NqSendMsgA3(target, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(target, NqOLAYM_RELEASE, NULL, NULL, NULL);
        d->tubesys = d->tube = nullptr; // the scene's now
    }
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    d->ended = 1;
    forget_preview(d); // the superclass let the rest of the preview go
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&tube_reg, NqS_READY));
    return answer;
}

void *reinit(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_tube *d = tdata(cl, obj);
    forget_preview(d);
    d->radiusstored = 0;
    d->ended = 0;
    return NqDoSuperA3(cl, obj, NqIAM_REINIT, NULL, NULL, NULL);
}

} // namespace

static void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tube_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&tube_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata_tube *d = tdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: drop_history(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return move(cl, obj, p1, p2, p3);
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_CANCEL:
        answer = NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        d->ended = 1;
        forget_preview(d); // the superclass let the preview go
        return answer;
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO: return undo(cl, obj, p1, p2, p3);
    case NqIAM_REINIT: return reinit(cl, obj);
    case NqIAM_UPDATESTATUS: status(cl, obj); return NqIntToWord(1);
    case NqIAM_WHEEL: return wheel(cl, obj, NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaTubeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IANP, NqCLID_IATUBE, NqDispatch, (int)sizeof(nqidata_tube), "nqiatube", "nqanalytictools", locale,
        NqS_COUNT,   NULL,          NULL};
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &tube_reg);
}
