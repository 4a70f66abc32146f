// The bistatic object (2986, "nqbistatic", a radar base): a receiver, a transmitter and a target
// and the shell of equal range sums around the target's, two sphere children shaped as
// confocal ellipsoids in a boolean level (the inner one inverted).
#include "plugins/objects/bistatic/nqbistatic.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "nqobj/nqprimroute.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "nqradarclass.h"

#ifndef NqPRIMA_WireQuality2
#define NqPRIMA_WireQuality2 141243
#endif
#ifndef NqPRIMA_RenderControlPoly
#define NqPRIMA_RenderControlPoly 141247
#endif
#ifndef NqPRIMM_ENUMSELECTHANDLES
#define NqPRIMM_ENUMSELECTHANDLES 140156
#endif

namespace {

NqLOCALE bistatic_texts[] = {{(char *)"DefaultName", (char *)"Bistatic", 0},
                             {(char *)"ClassName", (char *)"Bistatic", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG bistatic_reg;
// Numbers the default names; the object named after n gets the serial number n + 1.
std::atomic<NqINT> instances{0};
NqHeldIcon<16> class_icon;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 4;
const NqFLOAT SCALE = NqBIBASE_METRES; // metres per scene unit
const NqFLOAT TINY = 1e-14;            // below it foci coincide, or the target is on their line
const NqFLOAT CREATION_RADIUS = 1e-14; // the spheres before the first rebuild
const unsigned char FULL = 0xFF;       // a handle selected without a weight
const NqINT HIDDEN = NqPRIMF_WFINVISIBLE | NqPRIMF_RTINVISIBLE;

struct nqidata_bistatic {
    NqVECTOR points[3]; // receiver, transmitter, target (object space)
    NqUBYTE selected[3];
    NqOBJ *outer, *inner; // children 0 and 1 while they are spheres
    NqFLOAT width;        // range-sum tolerance, scene units
    NqFLOAT probability;
    NqINT target_id, id, receiver_id, transmitter_id, spare;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    ".....XXXXXX.....", "...XX......XX...", "..X..........X..", ".X............X.", ".X..  ....  ..X.",
    ".X..  ....  ..X.", ".X............X.", "..X..........X..", "...XX......XX...", ".....XXXXXX.....",
    "................", "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clbistatic", icon_xpm};

nqidata_bistatic *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_bistatic *)NqCL_IADDR(cl, obj); }
nqidata_bistatic *idata(NqOBJ *obj) { return idata(bistatic_reg.cl, obj); }

} // namespace

bool nqradar::bistatic_matches(NqOBJ *o, NqINT target, NqINT receiver, NqINT transmitter)
{
    if (!o) return false;
    if (((NqOBJECT *)o)->clid == NqCLID_BISTATIC && bistatic_reg.cl) {
        const nqidata_bistatic *d = idata(o);
        return d->target_id == target && d->transmitter_id == transmitter && d->receiver_id == receiver;
    }
    return NqObjectIsOfKind(o, NqCLID_BISTATIC) &&
           NqSendMsgA3(o, NqBISTATICM_MATCHIDS, NqIntToWord(target), NqIntToWord(transmitter), NqIntToWord(receiver));
}

namespace {

const size_t POINTS = offsetof(nqidata_bistatic, points), SELECTED = offsetof(nqidata_bistatic, selected);

// ---- geometry ----

NqVECTOR unit(NqVECTOR v)
{
    VNorm(&v);
    return v;
}

void to_absolute(NqOBJ *obj, NqVECTOR *p) { NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, p); }

void world_points(NqOBJ *obj, NqVECTOR out[3])
{
    for (int i = 0; i < 3; i++) {
        out[i] = idata(obj)->points[i];
        to_absolute(obj, &out[i]);
    }
}

// The ellipsoid through t with foci f1 and f2 (one space): its centre, the semi-major vector a
// and a semi-minor vector b. 0 when the foci coincide or t lies on their line.
int ellipsoid(NqVECTOR *centre, NqVECTOR *a, NqVECTOR *b, const NqVECTOR *f1, const NqVECTOR *f2, const NqVECTOR *t)
{
    NqVECTOR axis, tf1, tf2, n;
    VSub(&axis, f1, f2); // f2 - f1
    const NqFLOAT d = VLen(&axis);
    if (d < TINY) return 0;
    VSub(&tf1, f1, t); // t - f1
    VSub(&tf2, f2, t);
    VCross(&n, &tf1, &tf2);
    if (VLen(&n) < TINY) return 0;
    VNorm(&n);
    NqVECTOR u = axis;
    VFMul(&u, 1.0 / d);
    const NqFLOAT s = (VLen(&tf1) + VLen(&tf2)) / 2;
    VAdd(centre, f1, f2);
    VFMul(centre, 0.5);
    *a = u;
    VFMul(a, s);
    // Near the focal line rounding can make the radicand slightly negative: the axis is then 0.
    const NqFLOAT radicand = s * s - (d / 2) * (d / 2);
    VCross(b, &n, &u);
    VNorm(b);
    VFMul(b, sqrt(radicand > 0 ? radicand : 0));
    return 1;
}

NqFLOAT range_sum(const NqVECTOR &r, const NqVECTOR &x, const NqVECTOR &p) { return VDist(&p, &r) + VDist(&p, &x); }

// The semi-minor axis through the target in metres; false without an ellipsoid.
bool radius(NqOBJ *obj, NqFLOAT *metres)
{
    const NqVECTOR *p = idata(obj)->points;
    NqVECTOR c, a, b;
    if (!ellipsoid(&c, &a, &b, &p[0], &p[1], &p[2])) return false;
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &b);
    *metres = VLen(&b) * SCALE;
    return true;
}

// ---- the two spheres ----

NqOBJ *new_sphere(bool inverted)
{
    const NqFLOAT r = CREATION_RADIUS;
    NqOBJ *s =
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Radius, &r, NqPRIMA_WireQuality, NqIntToWord(20), NqTAG_END);
    if (s && inverted) NqSendMsgA3(s, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
    return s;
}

NqOBJ *child(NqOBJ *obj, intptr_t n)
{
    return (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(n));
}
bool is_sphere(NqOBJ *o) { return o && ((NqOBJECT *)o)->clid == NqCLID_SPHERE; }

// The spheres are children 0 and 1 when both are spheres; otherwise the fields are cleared.
void find_spheres(NqOBJ *obj)
{
    NqOBJ *o = child(obj, 0), *i = child(obj, 1);
    const bool both = is_sphere(o) && is_sphere(i);
    idata(obj)->outer = both ? o : NULL;
    idata(obj)->inner = both ? i : NULL;
}

// Children 0 and 1 are taken as the spheres when both are spheres; otherwise two new ones are
// put in front of the children (whatever stood there stays behind them).
void adopt_spheres(NqOBJ *obj)
{
    find_spheres(obj);
    if (idata(obj)->outer) return;
    NqOBJ *outer = new_sphere(false), *inner = new_sphere(true);
    if (!outer || !inner) {
        if (outer) NqObjectDelete(outer);
        if (inner) NqObjectDelete(inner);
        return;
    }
    NqSendMsgA3(obj, NqLEVM_ADDHEAD, NULL, NULL, inner);
    NqSendMsgA3(obj, NqLEVM_ADDHEAD, NULL, NULL, outer);
    find_spheres(obj);
}

// Sets the flag bits `set` and clears `cleared` of a sphere through its flags attribute, so that
// the change is announced and an undo gives the old flags back.
void flags(NqOBJ *o, NqINT set, NqINT cleared)
{
    if (!o) return;
    NqINT now = 0;
    NqGetAttrs(o, NqPRIMA_Flags, &now, NqTAG_END);
    const NqINT wanted = (now & ~cleared) | set;
    if (wanted != now) NqSetAttrs(o, NqPRIMA_Flags, NqIntToWord(wanted), NqTAG_END);
}

// The sphere takes the ellipsoid through `through` (absolute): centre and axes carried into
// the sphere's own space. False without an ellipsoid.
bool shape(NqOBJ *sphere, const NqVECTOR &r, const NqVECTOR &x, const NqVECTOR &through)
{
    NqVECTOR c, a, b;
    if (!ellipsoid(&c, &a, &b, &r, &x, &through)) return false;
    NqVECTOR ab;
    VCross(&ab, &a, &b);
    NqVECTOR m = unit(ab);
    VFMul(&m, VLen(&b));
    if (!sphere) return true;
    // Into the sphere's own space: its absolute-to-object matrix asked once (none when singular:
    // the points stay absolute).
    NqMATRIX toobj;
    if (NqSendMsgA3(sphere, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj)) {
        NqMxFTransform(&c, toobj);
        NqMxFTransformL(&a, toobj);
        NqMxFTransformL(&b, toobj);
        NqMxFTransformL(&m, toobj);
    }
    NqSetAttrs(sphere, NqSPHA_Center, &c, NqSPHA_A, &b, NqSPHA_B, &m, NqSPHA_C, &a, NqTAG_END);
    return true;
}

void *update_ellipsoid(NqOBJ *obj)
{
    NqHeld held(obj);
    find_spheres(obj);
    NqVECTOR w[3];
    world_points(obj, w);
    const NqVECTOR &R = w[0], &X = w[1], &P = w[2];
    const nqidata_bistatic *d = idata(obj);
    NqVECTOR e1, e2, h;
    VSub(&e1, &R, &P); // P - R
    VSub(&e2, &X, &P);
    e1 = unit(e1);
    e2 = unit(e2);
    VAdd(&h, &e1, &e2);
    h = unit(h);
    const NqFLOAT g = PMul(&h, &e1) + PMul(&h, &e2);
    NqVECTOR out = P, in = P;
    if (fabs(g) >= 1e-9) {
        // Moving the target by t along h changes the range sum by t g = width / confidence.
        NqVECTOR step = h;
        VFMul(&step, d->width / d->probability / g);
        VAdd(&out, &P, &step);
        VSub(&in, &step, &P); // P - step
    }
    NqOBJ *outer = d->outer, *inner = d->inner;
    shape(outer, R, X, out);
    if (held.deleted()) return NULL;
    if (shape(inner, R, X, in)) {
        if (held.deleted()) return NULL;
        NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
        NqSendMsgA3(obj, NqPRIMM_SIZECHANGED, NULL, NULL, NULL);
        NqSendMsgA3(obj, NqPRIMM_COGCHANGED, NULL, NULL, NULL);
        for (NqOBJ *s : {outer, inner}) flags(s, NqPRIMF_NONSELECTABLE, HIDDEN);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    } else {
        // No shell: it leaves views and renderings, its spheres keep their last shapes.
        for (NqOBJ *s : {outer, inner}) flags(s, HIDDEN, 0);
    }
    return NULL;
}

// ---- the table ----

int length_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqVECTOR w[3];
    world_points(obj, w);
    *(NqFLOAT *)v = range_sum(w[0], w[1], w[2]) * SCALE;
    return 1;
}
int radius_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqFLOAT r = 0;
    *(NqFLOAT *)v = radius(obj, &r) ? r : 0;
    return 1;
}
int width_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = idata(cl, obj)->width * SCALE;
    return 1;
}
// Kept within 1 % .. 50 % of the radius through the target; without an ellipsoid (no radius to
// measure against) the value is kept as given.
int width_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqFLOAT w = *(const NqFLOAT *)v, r = 0;
    if (radius(obj, &r)) w = fmin(fmax(w, 0.01 * r), 0.5 * r);
    idata(cl, obj)->width = w / SCALE;
    return 1;
}
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqUBYTE **)v = idata(cl, obj)->selected;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// Tags of the record's rows that are no attributes.
const NqINT KEPT_WIDTH = NqBISTATICA_Propability + 1, KEPT_POINT = KEPT_WIDTH + 1, KEPT_SELECTED = KEPT_POINT + 3;

NqAttr kept_point(const char *name, int i, NqUWORD place)
{
    return NqField(name, KEPT_POINT + i, NqTID_VECTOR, NqPlaceOf<NqVECTOR>(POINTS + i * sizeof(NqVECTOR)))
        .readonly()
        .hidden()
        .saved(place);
}
NqAttr kept_selection(const char *name, int i, NqUWORD place)
{
    return NqField(name, KEPT_SELECTED + i, NqTID_INTEGER, NqPlaceOf<NqUBYTE>(SELECTED + i))
        .readonly()
        .hidden()
        .saved(place);
}

// The public rows in the order of the public table; the record is the saved rows in their order.
const NqTAGNAME bistatic_attrs[] = {
    nqpair::absolute_row<POINTS, 0>("ReceiverPosition", NqBISTATICA_ReceiverPosition),
    nqpair::absolute_row<POINTS, 1>("TransmitterPosition", NqBISTATICA_TransmitterPosition),
    nqpair::absolute_row<POINTS, 2>("TargetPosition", NqBISTATICA_TargetPosition),
    NqAccess("BistaticLength", NqBISTATICA_BistaticLength, NqTID_FLOAT, length_get, nullptr).unit("m"),
    NqAccess("BistaticWidth", NqBISTATICA_BistaticWidth, NqTID_FLOAT, width_get, width_set).animated().unit("m"),
    NqField("Propability", NqBISTATICA_Propability, NqTID_FLOAT, NqIN(nqidata_bistatic, probability))
        .range(0.1, 1.0)
        .animated()
        .saved(12),
    NqAccess("BistaticRadius", NqBISTATICA_BistaticRadius, NqTID_FLOAT, radius_get, nullptr).unit("m"),
    NqField("Points", NqPRIMA_Points, NqTID_VECTOR, NqIN(nqidata_bistatic, points))
        .animated()
        .flagged(NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection),
    NqField("TargetId", NqBISTATICA_TargetId, NqTID_INTEGER, NqIN(nqidata_bistatic, target_id)).hidden().saved(8),
    NqField("Id", NqBISTATICA_Id, NqTID_INTEGER, NqIN(nqidata_bistatic, id)).hidden().saved(9),
    NqField("TransmitterId", NqBISTATICA_TransmitterId, NqTID_INTEGER, NqIN(nqidata_bistatic, transmitter_id))
        .hidden()
        .saved(10),
    NqField("ReceiverId", NqBISTATICA_ReceiverId, NqTID_INTEGER, NqIN(nqidata_bistatic, receiver_id))
        .hidden()
        .saved(11),
    NqField("Spare", NqBISTATICA_Spare, NqTID_INTEGER, NqIN(nqidata_bistatic, spare)).hidden(),
    NqField("KeptWidth", KEPT_WIDTH, NqTID_FLOAT, NqIN(nqidata_bistatic, width)).readonly().hidden().saved(1),
    kept_point("KeptReceiver", 0, 2),
    kept_selection("ReceiverSelected", 0, 3),
    kept_point("KeptTransmitter", 1, 4),
    kept_selection("TransmitterSelected", 1, 5),
    kept_point("KeptTarget", 2, 6),
    kept_selection("TargetSelected", 2, 7),
    NqConstant("PointCount", NqPRIMA_PointCount, 3).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_OBJECT, selection_get, nullptr).hidden(),
    NqConstant("RenderControlPoly", NqPRIMA_RenderControlPoly, 1).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_bistatic bistatic_defaults = [] {
    nqidata_bistatic d = {};
    d.width = 100.0 / SCALE; // 100 m
    d.probability = 0.8;
    return d;
}();

void bistatic_init(NqCLASS *cl, NqOBJ *obj);
void bistatic_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS bistatic_class = {bistatic_attrs, &bistatic_defaults, "Bistatic",
                                    bistatic_init,  bistatic_changed,   nqpair::wire_for_rows<&wire_for>()};

// The spheres come before the creation's tags, so that positions given rebuild them.
void bistatic_init(NqCLASS *, NqOBJ *obj)
{
    NqOBJ *outer = new_sphere(false), *inner = new_sphere(true);
    if (outer) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, outer);
    if (inner) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, inner);
    find_spheres(obj);
    NqSetAttrs(obj, NqPRIMA_WireQuality2, NqIntToWord(1), NqTAG_END);
}

void raise_instances(NqINT id)
{
    NqINT now = instances.load();
    while (now < id && !instances.compare_exchange_weak(now, id)) {}
}

bool moves(NqINT tag)
{
    return tag == NqBISTATICA_ReceiverPosition || tag == NqBISTATICA_TransmitterPosition ||
           tag == NqBISTATICA_TargetPosition || tag == NqPRIMA_Points;
}

// A record read keeps its serial number and the counter moves past it. A change of the points
// or the width rebuilds the shell (a new object without them keeps its creation spheres).
void bistatic_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) {
        raise_instances(idata(cl, obj)->id);
        return;
    }
    bool moved = false, rebuild = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        if (moves(t->ident)) {
            moved = rebuild = true;
            continue;
        }
        if (t->ident == NqBISTATICA_BistaticWidth) rebuild = true;
        const NqTAGNAME *row = NqAttrRow(&bistatic_class, t->ident);
        if (!row || !(row->flags & NqTNF_ANIMATEABLE)) continue;
        nqpair::prep(obj, t->ident, false);
        nqpair::changed(obj, t->ident);
    }
    if (moved) {
        nqpair::prep(obj, NqPRIMA_Points, true);
        nqpair::changed(obj, NqPRIMA_Points);
    }
    if (!rebuild) return;
    NqHeld held(obj);
    update_ellipsoid(obj);
    if (!held.deleted()) NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

void *bistatic_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const NqINT n = instances.fetch_add(1);
    char name[100];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&bistatic_reg, T_DEFAULTNAME), (int)n);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &bistatic_class);
    if (!o) return NULL;
    if (!NqTagFind(NqBISTATICA_Id, tags)) idata(cl, o)->id = n + 1;
    NqSetAttrs(o, NqLEVA_Boolean, NqIntToWord(1), NqPRIMA_HitInvisible, NqIntToWord(1), NqTAG_END);
    return o;
}

// ---- handles ----

void *enum_handles(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqHANDLEHOOK hook = NULL;
    void *data = NULL;
    NqINT space = 0;
    NqTagGetS(tags, NqRA_Hook, &hook, sizeof hook, NqRA_HookData, &data, sizeof data, NqPRIMA_PointSpace, &space,
              sizeof space, NqTAG_END);
    if (!hook || NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE))) return (void *)1;
    NqMATRIX M;
    nqpair::space_matrix(obj, space, M);
    NqVECTOR points[3];
    memcpy(points, idata(cl, obj)->points, sizeof points); // the hook may change the object
    for (NqINT i = 0; i < 3; i++) {
        NqVECTOR p;
        NqMxTransform(&p, M, &points[i]);
        if (!hook(data, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

void *select_handle(NqCLASS *cl, NqOBJ *obj, int method, intptr_t index, intptr_t weight)
{
    NqUBYTE *sel = idata(cl, obj)->selected;
    const bool ok = index >= 0 && index <= 2;
    switch (method) {
    case NqPRIMM_SELECTHANDLE:
        if (ok) sel[index] = (weight & 0xFF) ? (NqUBYTE)(weight & 0xFF) : FULL;
        return obj;
    case NqPRIMM_UNSELECTHANDLE:
        if (ok) sel[index] = 0;
        return obj;
    case NqPRIMM_TOGGLEHANDLE:
        if (ok) sel[index] = sel[index] ? 0 : FULL;
        return obj;
    case NqPRIMM_UNSELECTALLHANDLES: memset(sel, 0, 3); return obj;
    default: return ok ? NqIntToWord((signed char)sel[index]) : NULL;
    }
}

// Point `index` moves to the absolute position p3.
void *set_point(NqCLASS *cl, NqOBJ *obj, intptr_t index, const NqVECTOR *at)
{
    if (index < 0 || index > 2 || !at) return NULL;
    NqVECTOR p = *at;
    if (NqObjAttrRefuses(obj, NqPRIMA_Points, &p.r, 3)) return NULL;
    NqHeld held(obj);
    nqpair::prep(obj, NqPRIMA_Points, true);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    idata(cl, obj)->points[index] = p;
    nqpair::changed(obj, NqPRIMA_Points);
    update_ellipsoid(obj);
    if (held.deleted()) return NULL;
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    NqSendMsg(obj, NqMM_CHANGED, NqPRIMA_Points, NULL, NqTAG_END);
    return (void *)1;
}

void announce_positions(NqOBJ *obj)
{
    NqSendMsg(obj, NqMM_CHANGED, NqBISTATICA_ReceiverPosition, NULL, NqBISTATICA_TransmitterPosition, NULL,
              NqBISTATICA_TargetPosition, NULL, NqTAG_END);
}

// The three points move by the record (the spheres are never transformed themselves: the
// rebuild gives them their shapes).
void *transform(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, const NqPRIMTRANSFORM *given)
{
    if (!given) return NqDoSuperA3(cl, obj, method, p1, p2, NULL);
    NqPRIMTRANSFORM record = *given;
    record.flags |= NqPRTRF_NOTONCHILDREN;
    NqHeld held(obj);
    if (!NqDoSuperA3(cl, obj, method, p1, p2, &record) || held.deleted()) return NULL;
    NqMATRIX toabs, toobj;
    const bool have =
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs) != NULL && NqMxInvert(toobj, toabs) != 0;
    const NqFLOAT(*a)[4] = have ? toabs : NULL;
    const NqFLOAT(*o)[4] = have ? toobj : NULL;
    if (record.flags & NqPRTRF_OBJECT) {
        nqpair::prep(obj, NqPRIMA_Points, true);
        for (NqVECTOR &p : idata(cl, obj)->points) NqPrimTransformPoint(&p, &record, a, o);
        nqpair::changed(obj, NqPRIMA_Points);
    }
    if (record.flags & NqPRTRF_POINTS) {
        nqpair::prep(obj, NqPRIMA_Points, true);
        nqidata_bistatic *d = idata(cl, obj);
        for (int i = 0; i < 3; i++)
            if (d->selected[i]) NqPrimTransformPointSelected(&d->points[i], &record, a, o, d->selected[i]);
        nqpair::changed(obj, NqPRIMA_Points);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    update_ellipsoid(obj);
    if (held.deleted()) return NULL;
    announce_positions(obj);
    return (void *)1;
}

// ---- records and copies ----

// The record's spheres replace the object's own: these leave before the level reads its
// children, and children 0 and 1 are taken afterwards when they are spheres.
void *read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL)) NqFAIL(NULL, "nqbistatic: NqRM_READ without a file object");
    find_spheres(obj);
    for (NqOBJ *s : {idata(cl, obj)->outer, idata(cl, obj)->inner})
        if (s) NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, s);
    idata(cl, obj)->outer = idata(cl, obj)->inner = NULL;
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_READ, p1, p2, p3, &bistatic_class, &answer);
    const bool had = child(obj, 0) && is_sphere(child(obj, 0)) && is_sphere(child(obj, 1));
    adopt_spheres(obj);
    if (answer && !had) update_ellipsoid(obj);
    return answer;
}

void *assign(NqCLASS *cl, NqOBJ *obj, NqOBJ *src)
{
    if (src && NqObjectIsOfKind(src, NqCLID_BISTATIC)) {
        nqidata_bistatic *d = idata(cl, obj);
        const nqidata_bistatic *s = idata(cl, src);
        NqOBJ *outer = d->outer, *inner = d->inner;
        *d = *s;
        d->outer = outer, d->inner = inner;
    }
    return NqDoSuperA3(cl, obj, NqRM_ASSIGN, NULL, NULL, src);
}

void *bistatic_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return bistatic_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ:
        if ((NqOBJ *)cl != obj) return read(cl, obj, p1, p2, p3);
        break;
    case NqRM_COPY: {
        // The level copies the children: the copy's spheres are its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &bistatic_class);
        if (!c) return NULL;
        find_spheres(c);
        NqSendMsgA3(c, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        return c;
    }
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bistatic_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            wire_for = nqpair::WireFor();
            NqClassRegFree(&bistatic_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqBISTATICM_UPDATEELLIPSOID: return update_ellipsoid(obj);
    case NqBISTATICM_GETLENGTH:
        if (p3) length_get(cl, obj, p3);
        return (void *)1;
    case NqBISTATICM_GETRADIUS: {
        NqFLOAT r = 0;
        if (!radius(obj, &r)) return NULL;
        if (p3) *(NqFLOAT *)p3 = r;
        return (void *)1;
    }
    case NqBISTATICM_MATCHIDS: {
        const nqidata_bistatic *d = idata(cl, obj);
        return NqIntToWord(d->target_id == (NqINT)NqWordToInt(p1) && d->transmitter_id == (NqINT)NqWordToInt(p2) &&
                           d->receiver_id == (NqINT)NqWordToInt(p3));
    }
    case NqRM_ASSIGN: return assign(cl, obj, (NqOBJ *)p3);
    case NqRM_TRANSFORM: return transform(cl, obj, method, p1, p2, (const NqPRIMTRANSFORM *)p3);
    case NqRM_UPDATE:
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_ENUMHANDLES:
    case NqPRIMM_ENUMSELECTHANDLES: return enum_handles(cl, obj, (NqTAG *)p3);
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_UNSELECTALLHANDLES:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED: return select_handle(cl, obj, method, NqWordToInt(p1), NqWordToInt(p2));
    case NqPRIMM_SETPOINT: return set_point(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p3);
    case NqPRIMM_POINTSCHANGED: {
        NqHeld held(obj);
        if (NqWordToInt(NqSendMsgA(obj, NqPRIMM_ISMAPPED, NULL)) == 4) nqpair::changed(obj, NqPRIMA_Points);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        if (held.deleted()) return NULL;
        announce_positions(obj);
        return obj;
    }
    case NqPRIMM_WIREFOROBJECT:
        if (!wire_for.wire_class || !NqClassFind((NqCLID)wire_for.wire_class)) return NULL;
        return NqSendClassMsgA3((NqCLID)wire_for.wire_class, wire_for.wire_mth, p1, p2, obj);
    case NqPRIMM_ENUMFACES:
    case NqPRIMM_ENUMEDGES: return NULL; // no faces, no edges
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBistaticClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_BISTATIC,
                                   bistatic_dispatch,
                                   (int)sizeof(nqidata_bistatic),
                                   "nqbistatic",
                                   "nqbistatic",
                                   bistatic_texts,
                                   2,
                                   tags,
                                   NULL};
    if (bistatic_reg.cl && NqClassFind(NqCLID_BISTATIC)) return 1;
    bistatic_reg.app = app;
    if (!NqRegisterBibaseClass(app) || !NqClassFind(NqCLID_SPHERE) || !NqClassRegister(app, &def, &bistatic_reg))
        return 0;
    NqSetClassAttrs(NqCLID_BISTATIC, NqRCA_Description, NqClassRegText(&bistatic_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
