// The host's transform interactors (170 and its move 122, scale 113 and rotate 146 interactors),
// the deformation interactors 184/182/183 they make, and the plain move, scale and rotate tools.
#include "nqia/nqiatransform.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"

#include "nqcode/nqmacro.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqiastandin.h"
#include "nqiatoolstart.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"

namespace {

// ---- the deformation interactors 184, 182, 183: the falloff of a drag ----

constexpr NqFLOAT kDefaultRadius = 1.0;
// Serves both as the shortest axis or radius accepted and as the distance below which a drag has
// not moved or a point lies on the pivot.
constexpr NqFLOAT kNoLength = 1e-10;

// The position in this list is the N of axis_get and deform_dispatch and the index into
// deform_regs, deform_classes and the definitions in NqRegisterIaDeformClasses; all must keep the
// same order.
const NqCLID deform_ids[3] = {NqCLID_IAPROJTOAXIS, NqCLID_IADISTTOAXIS, NqCLID_IADISTTOPOINT};

struct DeformData {
    NqFLOAT radius;
    NqVECTOR axis;
    NqINT has_axis;
};

NqCLASSREG deform_regs[3];

DeformData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DeformData *)NqCL_IADDR(cl, obj); }

NqVECTOR unit_of(NqVECTOR v)
{
    VNorm(&v);
    return v;
}

// Until an axis is given the falloff takes the plane's: the horizontal axis for the projection,
// the normal for the distance to an axis.
NqVECTOR plane_axis(NqCLID clid, const NqCOORDSYS &cs)
{
    return unit_of(clid == NqCLID_IAPROJTOAXIS ? cs.hor : cs.norm);
}

// Answers the axis that falloff would use: the one set, else the current construction plane's. The
// plane is asked for at each call, so an axis never set follows a change of the plane.
template <int N>
int axis_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const DeformData *d = ddata(cl, obj);
    NqCOORDSYS cs = {};
    if (!d->has_axis) NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    *(NqVECTOR *)v = d->has_axis ? d->axis : plane_axis(deform_ids[N], cs);
    return 1;
}

// An axis is kept as its direction; one of no length is refused.
int axis_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqVECTOR unit = *(const NqVECTOR *)v;
    // VNorm makes the vector unit and answers its former length. Written as a negation, the test
    // also refuses a length that is not a number, and the stored axis stays untouched.
    if (!(VNorm(&unit) > kNoLength)) return 0;
    DeformData *d = ddata(cl, obj);
    d->axis = unit;
    d->has_axis = 1;
    return 1;
}

// A radius of nothing is refused.
#define NqDEFORMRADIUS(tag) NqField("Radius", tag, NqTID_FLOAT, NqIN(DeformData, radius)).above(kNoLength).unit("m")
const NqTAGNAME projtoaxis_attrs[] = {
    NqDEFORMRADIUS(NqIAPROJTOAXISA_Radius),
    NqAccess("Axis", NqIAPROJTOAXISA_Axis, NqTID_VECTOR, axis_get<0>, axis_set),
    NqTAGNAME{},
};
const NqTAGNAME disttoaxis_attrs[] = {
    NqDEFORMRADIUS(NqIADISTTOAXISA_Radius),
    NqAccess("Axis", NqIADISTTOAXISA_Axis, NqTID_VECTOR, axis_get<1>, axis_set),
    NqTAGNAME{},
};
const NqTAGNAME disttopoint_attrs[] = {NqDEFORMRADIUS(NqIADISTTOPOINTA_Radius), NqTAGNAME{}};
#undef NqDEFORMRADIUS

// The zero axis is never used as a direction: while has_axis is 0, axis_get and falloff both take
// the plane's axis instead.
const DeformData deform_defaults = {kDefaultRadius, {0, 0, 0}, 0};
const NqATTRCLASS deform_classes[3] = {
    {projtoaxis_attrs, &deform_defaults, "ProjectToAxis", nullptr, nullptr, nullptr},
    {disttoaxis_attrs, &deform_defaults, "DistanceToAxis", nullptr, nullptr, nullptr},
    {disttopoint_attrs, &deform_defaults, "DistanceToPoint", nullptr, nullptr, nullptr},
};

template <int N>
void *deform_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &deform_classes[N], &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&deform_regs[N]);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The falloff at p of a drag pressed at `at`: 1 there, 0 from the radius on, a half cosine
// between; 1 without a deformation interactor.
NqFLOAT falloff(NqOBJ *deform, const NqCOORDSYS &cs, const NqVECTOR &at, const NqVECTOR &p)
{
    if (!deform) return 1;
    int n = -1;
    // A class that isn't registered has no class pointer, and the instance data below is reached
    // through that pointer, so such a class is passed over.
    for (int i = 0; i < 3; i++)
        if (deform_regs[i].cl && NqObjectIsOfKind(deform, deform_ids[i])) n = i;
    if (n < 0) return 1;
    const NqCLID clid = deform_ids[n];
    const DeformData *dd = ddata(deform_regs[n].cl, deform);
    const NqFLOAT radius = dd->radius;
    const NqVECTOR axis = dd->has_axis && clid != NqCLID_IADISTTOPOINT ? dd->axis : plane_axis(clid, cs);
    NqVECTOR d;
    VSub(&d, &at, &p);
    // `d` runs between the press and p, and the axis is unit, so this is the signed length of `d`
    // along the axis.
    const NqFLOAT along = PMul(&d, &axis);
    NqFLOAT dist = VLen(&d);
    if (clid == NqCLID_IAPROJTOAXIS) dist = fabs(along);
    // Pythagoras gives the distance from the axis through the press: with d of length 5 and 3
    // along the axis, 4 remains. Rounding can make the difference slightly negative when p is on
    // the axis, hence the clamp before the root.
    if (clid == NqCLID_IADISTTOAXIS) dist = sqrt(std::max<NqFLOAT>(0, dist * dist - along * along));
    // With radius 2, a point at distance 1 gets 0.5 * (1 + cos(pi/2)) = 0.5. The division is sound
    // because the attribute table refuses a radius not above kNoLength.
    return dist >= radius ? 0 : 0.5 * (1 + cos(M_PI * dist / radius));
}

// ---- the transform interactor 170: a drag moves, scales or turns the selection ----

// How the points of an edited object of a class are read and written: the array (NqFLOAT
// records of `stride` values, x, y and z first, in object space) and its count, and whether the
// points carry weights (NqPRIMM_HANDLESELECTED) or are selected by a byte each
// (NqPRIMA_PointsSelection).
struct PointAccess {
    NqCLID clid;
    NqINT points, count;
    int stride;
    bool weighted;
};

// The NURBS classes keep four values a point, the triangle set and the polygon three; drag_to
// writes back only the first three of each record. access_of takes the first row that fits, so the
// order matters if an object is of more than one of these kinds.
const PointAccess kPointAccess[] = {
    {NqCLID_TRISET, NqTRISA_Points, NqTRISA_PointCount, 3, true},
    {NqCLID_POLYGON, NqPOLYGONA_Points, NqPOLYGONA_Count, 3, false},
    {NqCLID_NURBS, NqNUA_Points, NqNUA_Count, 4, false},
    {NqCLID_NUMESH, NqNUMA_Points, NqPRIMA_PointCount, 4, false},
};

// One object a drag changes: its points (with their weights), or the whole object.
struct Target {
    // Taken with NqRM_REF in begin_drag and given back in drop_drag. The reference keeps the
    // pointer usable, but drag_to must still ask whether the object was deleted meanwhile.
    NqOBJ *obj = nullptr; // referenced while the drag lasts
    const PointAccess *access = nullptr;
    std::vector<NqFLOAT> raw; // the points as they were
    std::vector<NqVECTOR> abs;
    std::vector<NqFLOAT> weight; // 0 to 1
    NqMATRIX matrix, toobj;
    NqVECTOR origin;
};

// All that a drag needs from the moment of the press. Positions are computed from this state and
// not from the last move, so rounding doesn't build up and moving back to the press restores the
// start.
struct Drag {
    std::vector<Target> targets;
    NqVECTOR press, pivot;
    NqKEPTHOLD layer = {};
    bool step_open = false;
};

// Both pointers belong to the instance: the drag is freed by drop_drag, the deformation interactor
// by drop_deform, and a copied interactor must have them cleared.
struct TransformData {
    NqINT no_deformation_control;
    NqOBJ *deform; // the deformation interactor made last (owned)
    Drag *drag;    // a drag under way
};

NqCLASSREG transform_reg;

TransformData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TransformData *)NqCL_IADDR(cl, obj); }

const PointAccess *access_of(NqOBJ *o)
{
    for (const PointAccess &a : kPointAccess)
        if (NqObjectIsOfKind(o, a.clid)) return &a;
    return nullptr;
}

// The edited object's points with a weight, in absolute space; false when none has one.
bool take_points(Target *t, NqOBJ *o, const PointAccess *a)
{
    const NqFLOAT *points = nullptr;
    NqINT count = 0;
    const unsigned char *bytes = nullptr;
    NqGetAttrs(o, a->points, &points, a->count, &count, NqTAG_END);
    if (!a->weighted) NqGetAttrs(o, NqPRIMA_PointsSelection, &bytes, NqTAG_END);
    if (!points || count <= 0) return false;
    // The points are copied because the array belongs to the object, which drag_to changes. The
    // size_t cast makes the multiplication by the stride happen in the wide type.
    t->raw.assign(points, points + (size_t)count * a->stride);
    NqMATRIX toabs;
    // Both matrices start as the identity, so a message that leaves its matrix unfilled results in
    // no change of space.
    NqMxIdentity(toabs);
    NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    NqMxIdentity(t->toobj);
    NqSendMsgA3(o, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, t->toobj);
    bool any = false;
    for (NqINT i = 0; i < count; i++) {
        const NqFLOAT *p = &t->raw[(size_t)i * a->stride];
        NqVECTOR q = {p[0], p[1], p[2]};
        t->abs.push_back(*NqMxFTransform(&q, toabs));
        // A weighted class answers a selection strength that is scaled from 255 down to 1, so 51
        // becomes 0.2; the others give 1 for a non-zero byte and 0 otherwise, also when there is
        // no selection array.
        const NqFLOAT w =
            a->weighted
                ? NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, NqIntToWord(i), NULL, NqIntToWord(NqH_POINT))) /
                      255.0
            : bytes && bytes[i] ? 1.0
                                : 0.0;
        // Pushed for unselected points too, so that abs, weight and the records of raw share one
        // index; drag_to passes over the zero weights.
        t->weight.push_back(w);
        any = any || w > 0;
    }
    t->access = a;
    return any;
}

// Only gives back what the drag holds; it doesn't close an undo step. end_drag does that first,
// and drag_to calls this directly only when the layer is gone.
void drop_drag(TransformData *d)
{
    if (!d->drag) return;
    for (Target &t : d->drag->targets) NqSendMsgA(t.obj, NqRM_UNREF, NULL);
    NqHoldDrop(&d->drag->layer);
    delete d->drag;
    d->drag = nullptr;
}

// A press on the selection of the target layer: its edited objects' weighted points and the
// other selected objects as wholes; the pivot is their middle.
void begin_drag(NqOBJ *obj, TransformData *d, const NqVECTOR &at)
{
    NqOBJ *layer = nullptr, *list = nullptr;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    Drag *drag = new Drag;
    drag->press = at;
    NqHoldKeep(&drag->layer, layer);
    // The shared lock covers reading the selection and the points. Each path from here must reach
    // the release below, which is why the loop skips objects with `continue` and never returns.
    NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    const bool editing = NqSendMsgA3(layer, NqPLAYM_EDITING, NULL, NULL, NULL) != NULL;
    NqVECTOR sum = {0, 0, 0};
    int counted = 0;
    for (int i = 0; i < NqSelectListCount(list); i++) {
        NqOBJ *o = NqSelectListGet(list, i);
        if (!o) continue;
        Target t;
        // Points are changed only when both the layer and the object are being edited and the
        // class has a row in kPointAccess; in any other case the object is dragged as a whole by
        // its matrix.
        const PointAccess *a = editing && NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) ? access_of(o) : nullptr;
        if (a) {
            if (!take_points(&t, o, a)) continue;
            // Each selected point counts once whatever its weight: points at x = 0 and x = 4 with
            // weights 1 and 0.2 put the pivot at x = 2.
            for (size_t k = 0; k < t.abs.size(); k++)
                if (t.weight[k] > 0) VFAdd(&sum, &t.abs[k]), counted++;
        } else {
            NqMATRIX *m = nullptr;
            NqGetAttrs(o, NqPRIMA_Matrix, &m, NqTAG_END);
            if (!m) continue;
            NqMxCopy(t.matrix, *m);
            t.origin = NqVECTOR{0, 0, 0};
            // The object's own origin taken to absolute space stands for the whole object, both in
            // the pivot and later in the falloff.
            NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &t.origin);
            VFAdd(&sum, &t.origin);
            counted++;
        }
        t.obj = o;
        NqSendMsgA(o, NqRM_REF, NULL);
        drag->targets.push_back(t);
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    if (drag->targets.empty()) {
        NqHoldDrop(&drag->layer);
        delete drag;
        return;
    }
    // `counted` can't be 0 here: a target with points has at least one of positive weight, and a
    // whole object adds one itself.
    drag->pivot = *VDiv(&sum, &sum, counted);
    d->drag = drag;
}

// What a drag from the press to `to` does to a point whose weight and falloff give `t`.
struct Motion {
    int kind; // 0 move, 1 scale, 2 turn
    NqVECTOR delta, pivot, normal;
    NqFLOAT factor, angle;
    // Fills `m` with the motion at strength t, where 0 leaves a point in place and 1 gives the
    // full motion. A scale is blended from 1: factor 3 at t = 0.5 scales by 1 + 0.5 * 2 = 2 about
    // the pivot.
    void map(NqMATRIX m, NqFLOAT t) const
    {
        if (kind == 0)
            NqMxTranslate(m, t * delta.r, t * delta.s, t * delta.t);
        else if (kind == 1)
            NqMxScaleEx(m, &pivot, 1 + t * (factor - 1), 1 + t * (factor - 1), 1 + t * (factor - 1));
        else
            NqMxRotate(m, &pivot, &normal, -t * angle); // the kernel turns clockwise: right-handed by t angle
    }
};

Motion motion_of(NqOBJ *obj, const NqCOORDSYS &cs, const Drag &drag, const NqVECTOR &to)
{
    Motion m = {};
    // The base transform interactor is neither a scale nor a rotate interactor, so it moves the
    // selection just as the move interactor does.
    m.kind = NqObjectIsOfKind(obj, NqCLID_IASCALE) ? 1 : NqObjectIsOfKind(obj, NqCLID_IAROTATE) ? 2 : 0;
    VSub(&m.delta, &drag.press, &to);
    m.pivot = drag.pivot;
    m.normal = unit_of(cs.norm);
    m.factor = 1;
    // The press and the pointer as seen from the pivot, in the construction plane.
    NqVECTOR from, now;
    VOrtUnit(&from, VSub(&from, &drag.pivot, &drag.press), &m.normal);
    VOrtUnit(&now, VSub(&now, &drag.pivot, &to), &m.normal);
    // The scale is the ratio of the two distances from the pivot: a press 2 away dragged to 3 away
    // gives 1.5. A press on the pivot has no ratio, and the factor stays 1.
    if (VLen(&from) > kNoLength) m.factor = VLen(&now) / VLen(&from);
    NqVECTOR c;
    // The cross product along the normal gives the sine part and the dot product the cosine part,
    // so the angle is signed and lies within half a turn either way. With either point on the
    // pivot the angle stays 0.
    if (VLen(&from) > kNoLength && VLen(&now) > kNoLength)
        m.angle = atan2(PMul(VCross(&c, &from, &now), &m.normal), PMul(&from, &now));
    return m;
}

// The drag reaches `to`: every target is set from what it was at the press (one undo step
// from the first change on).
void drag_to(NqOBJ *obj, TransformData *d, const NqVECTOR &to)
{
    Drag *drag = d->drag;
    NqOBJ *layer = (NqOBJ *)NqHoldLive(&drag->layer);
    if (!layer) {
        drag->step_open = false; // the layer went with its step
        drop_drag(d);
        return;
    }
    // Holds only until the step is open. After that a pointer back at the press must still be
    // handled, or the targets would stay where the previous move left them.
    if (!drag->step_open && VDist(&to, &drag->press) <= kNoLength) return; // a press moves nothing
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    const Motion m = motion_of(obj, cs, *drag, to);
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The undo step opens at the first real movement and stays open across the later moves until
    // end_drag, so a click without movement leaves no empty step.
    if (!drag->step_open) {
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        drag->step_open = true;
    }
    NqMATRIX map;
    for (Target &t : drag->targets) {
        if (NqObjectIsDeleted(t.obj)) continue;
        if (!t.access) {
            m.map(map, falloff(d->deform, cs, drag->press, t.origin));
            NqPRIMTRANSFORM rec = {};
            NqMxCopy(rec.tr, map);
            rec.space = NqSPACE_ABSOLUTE;
            // The matrix of the press is put back before the transform is sent. Without this each
            // move would add its motion to that of the moves before.
            NqSetAttrs(t.obj, NqPRIMA_Matrix, t.matrix, NqTAG_END);
            NqSendMsgA3(t.obj, NqRM_TRANSFORM, NULL, NULL, &rec);
            continue;
        }
        // Starts from the untouched records, so unselected points and the fourth value of the
        // NURBS records are written back as they were at the press.
        std::vector<NqFLOAT> moved = t.raw;
        for (size_t i = 0; i < t.abs.size(); i++) {
            if (t.weight[i] <= 0) continue;
            // Weight and falloff multiply: a point of weight 0.5 where the falloff is 0.5 gets a
            // quarter of the motion.
            m.map(map, t.weight[i] * falloff(d->deform, cs, drag->press, t.abs[i]));
            NqVECTOR q;
            // The motion is applied in absolute space, where the press, pivot and plane are given;
            // the result then goes to object space, which is what the points attribute holds.
            NqMxFTransform(NqMxTransform(&q, map, &t.abs[i]), t.toobj);
            NqFLOAT *p = &moved[i * t.access->stride];
            p[0] = q.r, p[1] = q.s, p[2] = q.t;
        }
        NqSetAttrs(t.obj, t.access->points, moved.data(), NqTAG_END);
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The drag ends: its step closes; `undo` takes it back.
void end_drag(TransformData *d, bool undo)
{
    if (!d->drag) return;
    NqOBJ *layer = (NqOBJ *)NqHoldLive(&d->drag->layer);
    // Undo is sent only when this drag opened a step, and after that step is closed. Otherwise a
    // cancelled click would take back whatever the user did before it.
    if (layer && d->drag->step_open) {
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        if (undo) NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
    }
    drop_drag(d);
}

bool is_deform_class(NqCLID clid)
{
    return clid == NqCLID_IAPROJTOAXIS || clid == NqCLID_IADISTTOAXIS || clid == NqCLID_IADISTTOPOINT;
}

// The field is cleared before the deletion, so nothing that runs during it finds the dying object
// through the interactor.
void drop_deform(TransformData *d)
{
    NqOBJ *old = d->deform;
    d->deform = nullptr;
    if (old) NqObjectDelete(old);
}

// The class comes in p3, or in p1 when p3 is NULL; one that isn't a registered deformation class
// is refused. The new object is made before the old one is dropped, so a failed creation leaves
// the present one in use. The caller gets a pointer it must not delete.
void *create_deform(NqOBJ *obj, TransformData *d, void *p1, void *p3)
{
    const NqCLID clid = (NqCLID)NqWordToInt(p3 ? p3 : p1);
    if (!is_deform_class(clid) || !NqClassFind(clid)) return NULL;
    NqOBJ *layer = nullptr, *vcam = nullptr;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_VCam, &vcam, NqTAG_END);
    NqOBJ *deform = (NqOBJ *)NqObjectCreate(clid, NqIAA_Layer, layer, NqIAA_VCam, vcam, NqTAG_END);
    if (!deform) return NULL;
    drop_deform(d);
    d->deform = deform;
    NqSendMsg(obj, NqMM_CHANGED, NqIATRANA_DeformInteractor, deform, NqTAG_END);
    return deform;
}

// The deformation interactor is the interactor's own (made by CREATEDEFORMINTERACTOR, deleted
// with it): it is handed out, never taken.
const NqTAGNAME transform_attrs[] = {
    NqField("NoDeformationControl", NqIATRANA_NoDeformationControl, NqTID_BOOLEAN,
            NqIN(TransformData, no_deformation_control))
        .range(0, 1),
    NqField("DeformInteractor", NqIATRANA_DeformInteractor, NqTID_OBJECT, NqIN(TransformData, deform)).readonly(),
    NqTAGNAME{},
};

const NqATTRCLASS transform_class = {transform_attrs, nullptr, "TransformInteractor", nullptr, nullptr, nullptr};

void *transform_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *result;
    // Handled ahead of NqAttrHandle because the new object's pointers have to be cleared: two
    // interactors owning one drag or one deformation interactor would both free it.
    if (method == NqRM_COPY) {
        // The copy makes its own deformation interactor and drag.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &transform_class);
        if (c) {
            tdata(cl, c)->deform = nullptr;
            tdata(cl, c)->drag = nullptr;
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &transform_class, &result)) return result;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&transform_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    TransformData *d = tdata(cl, obj);
    switch (method) {
    // A drag under way is ended without undo, so its changes remain and the layer isn't left with
    // an open step. Both clean-ups use the instance data and must come before the superclass
    // deletes the object.
    case NqRM_DELETE:
        end_drag(d, false);
        drop_deform(d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIATRANM_CREATEDEFORMINTERACTOR: return create_deform(obj, d, p1, p3);
    case NqIAM_DOWN: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The superclass has had the press first, so the state tested is the one after it. A
        // second press during a drag doesn't start another, which would lose the first one's
        // references.
        if (p3 && !d->drag && NqIaState(obj) == NqIASTATE_RUNNING) begin_drag(obj, d, *(const NqVECTOR *)p3);
        return answer;
    }
    case NqIAM_MOVE:
    case NqIAM_UP: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // A release with a point first moves the targets there and only then closes the step, so
        // the final position belongs to the same undo step. Without a point the last move stands.
        if (p3 && d->drag) drag_to(obj, d, *(const NqVECTOR *)p3);
        if (method == NqIAM_UP) end_drag(d, false);
        return answer;
    }
    // Cancelling takes the drag's changes back, whereas accepting or starting again below keeps
    // them; in each case the drag is over before the superclass acts.
    case NqIAM_CANCEL: end_drag(d, true); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ACCEPT:
    case NqIAM_REINIT: end_drag(d, false); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- 122, 113, 146: transform interactors with nothing of their own ----

template <NqCLASSREG *REG>
void *plain_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    // REG is a template argument so that the three classes can share this code while each frees
    // its own registration record.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(REG);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG move_reg, scale_reg, rotate_reg;

// ---- the plain tools 195, 196, 197 ----

struct PlainToolData {
    NqINT identifier;
};

NqCLASSREG movetool_reg, scaletool_reg, rotatetool_reg;
// Each is a class variable, one value shared by all tools of the class; plaintool_dispatch sets it
// to 0 when the class is freed, so a later registration starts anew.
NqINT movetool_flag, scaletool_flag, rotatetool_flag;

// A plain tool's rows: its identifier, the interactor it starts, and the class's switch of the
// deformation controls.
template <NqCLID IA>
const NqTAGNAME plaintool_attrs[] = {
    NqField("Identifier", NqTOOLA_Identifier, NqTID_INTEGER, NqIN(PlainToolData, identifier)).hidden(),
    NqConstant("Interactor", NqTOOLA_Interactor, (NqINT)IA).hidden(),
    NqTAGNAME{},
};
template <NqINT TAG, NqINT *FLAG>
const NqTAGNAME plaintool_class_attrs[] = {
    NqClassVar("NoDeformationControls", TAG, NqTID_INTEGER, FLAG).hidden(),
    NqTAGNAME{},
};
// The attribute tables hold the interactor's id and the flag's address as constants, so each tool
// needs its own set; the template arguments make one for each combination.
template <NqCLID IA, NqINT TAG, NqINT *FLAG>
const NqATTRCLASS plaintool_class = {
    plaintool_attrs<IA>, nullptr, "TransformTool", nullptr, nullptr, plaintool_class_attrs<TAG, FLAG>};

struct PlainTool {
    NqCLID clid, interactor;
    NqCLASSREG *reg;
    NqINT *class_value;
    const NqATTRCLASS *ac;
};

void *plaintool_dispatch(const PlainTool &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        *def.class_value = 0;
        NqClassRegFree(def.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    // for_table keeps most messages to the class object away from the table, since a class object
    // has no instance data for the table's rows to refer to.
    if (nqiatool::for_table(cl, obj, method) && NqAttrHandle(cl, obj, method, p1, p2, p3, def.ac, &answer)) {
        // A click of the button reaches the tool (or its subclass) as NqTOOLM_ACTION.
        if (method == NqRM_CREATE && answer)
            NqSendMsg((NqOBJ *)answer, NqWGM_MAPCHANGES, NqWGA_MapToObj, answer, NqWGA_MapToMethod,
                      NqIntToWord(NqTOOLM_ACTION), NqTAG_END);
        return answer;
    }
    // From here on `obj` is an instance, so the cases below may ask it for its layer, replace
    // option and text.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqTOOLM_ACTION:
        // Only the release of the button starts the interactor; other gadget messages mapped to
        // this method are answered without effect.
        if (NqWordToInt(p1) == NqOGM_GADGETUP)
            nqiatool::start_through_macros(obj, def.interactor, nqiatool::layer_of(obj));
        return obj;
    // Here the caller names the layer in p3, and the tool's own layer attribute isn't consulted; a
    // NULL layer starts nothing.
    case NqTOOLCM_CREATEINTERACTOR: nqiatool::start_through_macros(obj, def.interactor, (NqOBJ *)p3); return obj;
    case NqTOOLM_RECORDMACROOPTIONS: nqiatool::record_start(obj, def.interactor); return obj;
    case NqTOOLM_MAKEMACRONAME: nqiatool::make_name(obj, (char *)p1, (char *)p3); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The interactor, the flag and the registration record each appear more than once across this row
// and its registration call; they must all be those of the same tool.
const PlainTool kMoveTool = {NqCLID_MOVETOOL, NqCLID_IAMOVE, &movetool_reg, &movetool_flag,
                             &plaintool_class<NqCLID_IAMOVE, NqMOVTOLCA_NoDeformationControls, &movetool_flag>};
const PlainTool kScaleTool = {NqCLID_SCALETOOL, NqCLID_IASCALE, &scaletool_reg, &scaletool_flag,
                              &plaintool_class<NqCLID_IASCALE, NqSCLTOLCA_NoDeformationControls, &scaletool_flag>};
const PlainTool kRotateTool = {NqCLID_ROTATETRANSFORMTOOL, NqCLID_IAROTATE, &rotatetool_reg, &rotatetool_flag,
                               &plaintool_class<NqCLID_IAROTATE, NqROTTOLCA_NoDeformationControls, &rotatetool_flag>};

void *movetool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kMoveTool, cl, obj, m, p1, p2, p3);
}
void *scaletool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kScaleTool, cl, obj, m, p1, p2, p3);
}
void *rotatetool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kRotateTool, cl, obj, m, p1, p2, p3);
}

int register_plain_tool(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg,
                        int (*register_interactor)(NqAPP *))
{
    const NqCLASSDEF def = {NqCLID_TOOL, clid, dispatcher, (int)sizeof(PlainToolData), name, "nqia", NULL,
                            0,           NULL, NULL};
    // The tool's interactor class is registered along with it, so a click finds a class to create.
    // The chain stops at the first registration that answers 0.
    return NqRegisterToolClass(app) && register_interactor(app) && NqClassRegister(app, &def, reg);
}

int register_transform_sub(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg)
{
    const NqCLASSDEF def = {NqCLID_IATRANSFORM, clid, dispatcher, 0, name, "nqia", NULL, 0, NULL, NULL};
    // The instance size is 0 because these classes add no data: the drag and the deformation
    // interactor are kept by the transform class they derive from.
    return NqRegisterIaTransformClass(app) && NqClassRegister(app, &def, reg);
}

} // namespace

int NqRegisterIaTransformClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_IATRANSFORM,
                                   transform_dispatch,
                                   (int)sizeof(TransformData),
                                   "nqiatransform",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The deformation classes are registered first because create_deform looks the wanted class up
    // with NqClassFind and answers NULL when it isn't there.
    return NqRegisterIntactClass(app) && NqRegisterIaDeformClasses(app) && NqClassRegister(app, &def, &transform_reg);
}

int NqRegisterIaMoveClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IAMOVE, plain_dispatch<&move_reg>, "nqiamove", &move_reg);
}

int NqRegisterIaScaleClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IASCALE, plain_dispatch<&scale_reg>, "nqiascale", &scale_reg);
}

int NqRegisterIaRotateClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IAROTATE, plain_dispatch<&rotate_reg>, "nqiarotate", &rotate_reg);
}

int NqRegisterIaDeformClasses(NqAPP *app)
{
    static const NqCLASSDEF defs[3] = {
        {NqCLID_INTACT, NqCLID_IAPROJTOAXIS, deform_dispatch<0>, (int)sizeof(DeformData), "nqiaprojtoaxis", "nqia",
         NULL, 0, NULL, NULL},
        {NqCLID_INTACT, NqCLID_IADISTTOAXIS, deform_dispatch<1>, (int)sizeof(DeformData), "nqiadisttoaxis", "nqia",
         NULL, 0, NULL, NULL},
        {NqCLID_INTACT, NqCLID_IADISTTOPOINT, deform_dispatch<2>, (int)sizeof(DeformData), "nqiadisttopoint", "nqia",
         NULL, 0, NULL, NULL},
    };
    if (!NqRegisterIntactClass(app)) return 0;
    // Stops at the first failure and answers 0; classes registered earlier in the loop are left
    // registered.
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &defs[i], &deform_regs[i])) return 0;
    return 1;
}

int NqRegisterMoveToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_MOVETOOL, movetool_dispatch, "nqmovetool", &movetool_reg,
                               NqRegisterIaMoveClass);
}

int NqRegisterScaleToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_SCALETOOL, scaletool_dispatch, "nqscaletool", &scaletool_reg,
                               NqRegisterIaScaleClass);
}

int NqRegisterRotateToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_ROTATETRANSFORMTOOL, rotatetool_dispatch, "nqrotatetool", &rotatetool_reg,
                               NqRegisterIaRotateClass);
}
