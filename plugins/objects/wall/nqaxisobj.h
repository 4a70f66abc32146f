// What the building, the roof and the room do alike as objects with a two-point axis: the base
// and top points (object space) and the selection bytes of their two handles. Each function takes
// those two arrays of the instance; what differs between the classes (their other fields, the
// order of their change notes after a transform) stays with each class.
#pragma once

#include <math.h>
#include <stddef.h>

#include <initializer_list>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqwallbuild.h"
#include "nqwallclass.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

// The axis: points[0] is the base point, points[1] the top point.
const int AXIS_POINTS = 2;

inline void convert(NqOBJ *obj, int method, NqVECTOR *v) { NqSendMsgA3(obj, method, NULL, NULL, v); }

inline void request_rebuild(NqOBJ *obj) { NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1)); }

inline bool abs_matrix(NqOBJ *obj, NqMATRIX m)
{
    NqMxIdentity(m);
    return NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m) != NULL;
}

// The axis from the top point to the base point, in absolute space.
inline NqVECTOR abs_axis(NqOBJ *obj, const NqVECTOR *points)
{
    NqVECTOR axis;
    VSub(&axis, (NqVECTOR *)&points[0], (NqVECTOR *)&points[1]);
    convert(obj, NqPRIMM_POINTTOABSSPACEL, &axis);
    return axis;
}

// Moves the top point so that the axis is h long in absolute space, in its direction.
inline void set_axis_length(NqOBJ *obj, NqVECTOR *points, NqFLOAT h)
{
    NqVECTOR axis = abs_axis(obj, points);
    VNorm(&axis);
    VFMul(&axis, h > 1e-8 ? h : 1e-8);
    convert(obj, NqPRIMM_POINTTOOBJSPACEL, &axis);
    VAdd(&points[1], &points[0], &axis);
}

// The object space an axis object starts from: at the base point, its normal along the axis.
inline void axis_default_space(const NqVECTOR *points, NqCOORDSYS *cs)
{
    cs->origin = points[0];
    VSub(&cs->norm, (NqVECTOR *)&points[0], (NqVECTOR *)&points[1]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

// Answers the host attributes of an object with two points (false for others).
inline bool axis_attr(NqVECTOR *points, NqUBYTE *selected, NqINT tag, void *dest)
{
    switch (tag) {
    case NqPRIMA_PointsSelection: *(NqUBYTE **)dest = selected; return true;
    case NqPRIMA_Dimensions:
    case NqPRIMA_DegreeV:
    case NqPRIMA_HasGeometry:
    case NqLEVA_AutoCurrent: *(NqINT *)dest = 1; return true;
    case NqPRIMA_DegreeU:
    case NqPRIMA_PointCount:
    case NqPRIMA_ComplexityU: *(NqINT *)dest = AXIS_POINTS; return true;
    case NqPRIMA_PointSize: *(NqINT *)dest = (NqINT)sizeof(NqVECTOR); return true;
    case NqPRIMA_DefaultObjectSpace: axis_default_space(points, (NqCOORDSYS *)dest); return true;
    case NqPRIMA_Points: *(NqVECTOR **)dest = points; return true;
    default: return false;
    }
}

// NqRM_TRANSFORM after the superclass: moves both points for an object transform and the selected
// ones for a point transform, as one animated change of the points each. False when the
// superclass failed or there is no transform; the caller then answers NULL, and otherwise sends
// its own change notes.
inline bool axis_transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *tr, NqVECTOR *points,
                           const NqUBYTE *selected)
{
    if (!NqDoSuperA3(cl, obj, method, NULL, NULL, tr)) return false;
    if (!tr) return false;
    NqMATRIX toabs, toobj;
    const bool spaces = abs_matrix(obj, toabs) && NqMxInvert(toobj, toabs);
    if (tr->flags & NqPRTRF_OBJECT) {
        animation_begins(obj, NqPRIMA_Points, NqTID_VECTOR);
        for (int i = 0; i < AXIS_POINTS; i++)
            NqPrimTransformPoint(&points[i], tr, spaces ? toabs : NULL, spaces ? toobj : NULL);
        animation_ends(obj, NqPRIMA_Points);
    }
    if (tr->flags & NqPRTRF_POINTS) {
        animation_begins(obj, NqPRIMA_Points, NqTID_VECTOR);
        for (int i = 0; i < AXIS_POINTS; i++)
            if (selected[i])
                NqPrimTransformPointSelected(&points[i], tr, spaces ? toabs : NULL, spaces ? toobj : NULL, selected[i]);
        animation_ends(obj, NqPRIMA_Points);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    return true;
}

// NqPRIMM_EVALUATE: the point at param->r along the axis (0 base, 1 top) in the asked space.
inline void *axis_evaluate(NqOBJ *obj, const NqVECTOR *points, int space, const NqVECTOR *param, NqVECTOR *result)
{
    if (!param || !result) return NULL;
    VInterpolate(result, (NqVECTOR *)&points[0], (NqVECTOR *)&points[1], param->r);
    if (space == NqSPACE_ABSOLUTE)
        convert(obj, NqPRIMM_POINTTOABSSPACE, result);
    else if (space == NqSPACE_PARENT)
        convert(obj, NqPRIMM_POINTFROMOBJTOPARENT, result);
    return (void *)1;
}

// NqPRIMM_ENUMHANDLES: each point to the hook in the asked space; NULL when the hook stops.
inline void *axis_enum_handles(NqOBJ *obj, const NqVECTOR *points, NqTAG *tags)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *hookdata = NqTagVal(tags, NqRA_HookData, NULL);
    const int space = (int)NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    NqMATRIX m;
    NqMxIdentity(m);
    if (space == NqSPACE_ABSOLUTE) {
        abs_matrix(obj, m);
    } else if (space == NqSPACE_PARENT) {
        NqFLOAT(*own)[4] = NULL;
        NqGetAttrs(obj, NqPRIMA_Matrix, &own, NqTAG_END);
        if (own) NqMxCopy(m, own);
    }
    if (!hook) return (void *)1;
    for (int i = 0; i < AXIS_POINTS; i++) {
        NqVECTOR p;
        NqMxTransform(&p, m, (NqVECTOR *)&points[i]);
        if (!hook(hookdata, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

// After the points were set: the bounding box, size and centre are stale and the wire is drawn
// anew.
inline void axis_points_changed(NqOBJ *obj)
{
    refreshgeomflags(obj);
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// NqPRIMM_SETPOINT: moves one point to pos (absolute space) as an animated change.
inline void *axis_set_point(NqOBJ *obj, NqVECTOR *points, int index, const NqVECTOR *pos)
{
    if (index < 0 || index >= AXIS_POINTS || !pos) return NULL;
    NqVECTOR p = *pos;
    convert(obj, NqPRIMM_POINTTOOBJSPACE, &p);
    if (NqObjAttrRefuses(obj, NqPRIMA_Points, &p.r, 3)) return NULL;
    animation_begins(obj, NqPRIMA_Points, NqTID_VECTOR);
    points[index] = p;
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    animation_ends(obj, NqPRIMA_Points);
    request_rebuild(obj);
    refreshgeomflags(obj);
    return (void *)1;
}

// The handle methods; the index comes from the sender (a page sends its index to every selected
// object), so one outside the two handles changes nothing and answers NULL. False for other
// methods.
inline bool axis_handle_method(NqOBJ *obj, NqUBYTE *selected, int method, void *p1, void *p2, void **answer)
{
    const intptr_t index = NqWordToInt(p1);
    const bool valid = index >= 0 && index < AXIS_POINTS;
    switch (method) {
    case NqPRIMM_SELECTHANDLE:
        if (valid) selected[index] = NqWordToInt(p2) ? (NqUBYTE)NqWordToInt(p2) : 255;
        break;
    case NqPRIMM_UNSELECTHANDLE:
        if (valid) selected[index] = 0;
        break;
    case NqPRIMM_TOGGLEHANDLE:
        if (valid) selected[index] = selected[index] ? 0 : 255;
        break;
    case NqPRIMM_HANDLESELECTED: *answer = NqIntToWord(valid ? selected[index] : 0); return true;
    default: return false;
    }
    *answer = valid ? obj : NULL;
    return true;
}

// NqPRIMM_COMPUTEBOUNDINGBOX: the superclass's box grown by the two points.
inline void *axis_bounding_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqBOUNDINGBOX *box, const NqVECTOR *points)
{
    NqDoSuperA3(cl, obj, NqPRIMM_COMPUTEBOUNDINGBOX, p1, p2, box);
    if (!box) return (void *)1;
    for (int i = 0; i < AXIS_POINTS; i++) {
        const NqVECTOR &p = points[i];
        box->maxx = fmax(box->maxx, p.r);
        box->maxy = fmax(box->maxy, p.s);
        box->maxz = fmax(box->maxz, p.t);
        box->minx = fmin(box->minx, p.r);
        box->miny = fmin(box->miny, p.s);
        box->minz = fmin(box->minz, p.t);
    }
    return (void *)1;
}

// The instance methods the axis objects answer alike; false for other methods. The sender's
// arguments come as the dispatcher got them.
inline bool axis_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqVECTOR *points,
                        NqUBYTE *selected, void **answer)
{
    switch (method) {
    case NqTTM_RECONSTRUCTOPTIMIZED:
        *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqPRIMM_INSERT, NULL, NULL, NULL);
        return true;
    case NqPRIMM_EVALUATE:
        *answer = axis_evaluate(obj, points, (int)NqWordToInt(p1), (NqVECTOR *)p2, (NqVECTOR *)p3);
        return true;
    case NqPRIMM_ENUMHANDLES: *answer = axis_enum_handles(obj, points, (NqTAG *)p3); return true;
    case NqPRIMM_UNSELECTALLHANDLES:
        for (int i = 0; i < AXIS_POINTS; i++) selected[i] = 0;
        *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqPRIMM_SETPOINT: *answer = axis_set_point(obj, points, (int)NqWordToInt(p1), (NqVECTOR *)p3); return true;
    case NqPRIMM_COMPUTEBOUNDINGBOX:
        *answer = axis_bounding_box(cl, obj, p1, p2, (NqBOUNDINGBOX *)p3, points);
        return true;
    default: return false;
    }
}

// ---- the attribute rows of an axis object (its instance data D has `points` and `selected`) ----

template <class D>
D *axis_data(NqCLASS *cl, NqOBJ *obj)
{
    return (D *)NqCL_IADDR(cl, obj);
}

// The height: the axis's length in absolute space; setting it moves the top point along the
// axis (a length of 1e-8 at least), the base point stays.
template <class D>
int height_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqVECTOR axis = abs_axis(obj, axis_data<D>(cl, obj)->points);
    *(NqFLOAT *)v = VLen(&axis);
    return 1;
}
template <class D>
int height_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_axis_length(obj, axis_data<D>(cl, obj)->points, *(const NqFLOAT *)v);
    return 1;
}
template <class D>
NqAttr height_row(NqINT tag)
{
    return NqAccess("Height", tag, NqTID_FLOAT, height_get<D>, height_set<D>);
}

// The two points, as the host's primitives publish their points.
template <class D>
NqAttr points_row()
{
    return NqField("Points", NqPRIMA_Points, NqTID_VECTOR, NqPlaceOf<decltype(D::points)>(offsetof(D, points)))
        .flagged(NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection);
}

template <class D>
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqUBYTE **)v = axis_data<D>(cl, obj)->selected;
    return 1;
}
template <class D>
int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    axis_default_space(axis_data<D>(cl, obj)->points, (NqCOORDSYS *)v);
    return 1;
}

// A class's table: its own rows, then those of the host attributes an object with a two-point
// axis answers, not public (the selection, dimensions, degrees, point count and size, that it
// has geometry, its object space from the axis and, where `current`, that it becomes the
// current level), and the end row.
template <class D>
std::vector<NqTAGNAME> axis_table(std::initializer_list<NqTAGNAME> own, bool current)
{
    std::vector<NqTAGNAME> rows(own);
    rows.push_back(
        NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_OBJECT, selection_get<D>, nullptr).hidden());
    rows.push_back(
        NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get<D>, nullptr).hidden());
    rows.push_back(NqConstant("Dimensions", NqPRIMA_Dimensions, 1).hidden());
    rows.push_back(NqConstant("DegreeU", NqPRIMA_DegreeU, AXIS_POINTS).hidden());
    rows.push_back(NqConstant("DegreeV", NqPRIMA_DegreeV, 1).hidden());
    rows.push_back(NqConstant("PointCount", NqPRIMA_PointCount, AXIS_POINTS).hidden());
    rows.push_back(NqConstant("ComplexityU", NqPRIMA_ComplexityU, AXIS_POINTS).hidden());
    rows.push_back(NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden());
    rows.push_back(NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden());
    if (current) rows.push_back(NqConstant("AutoCurrent", NqLEVA_AutoCurrent, 1).hidden());
    rows.push_back(NqTAGNAME{});
    return rows;
}

// How an axis object's `changed` hook treats a tag it took: `anim` the animation type of its
// value (NqTID_...), AXIS for the points and the height (an animated change of the points and
// a change of the geometry) or NOT_ANIMATED; whether the change asks for a rebuild.
const int AXIS = -1, NOT_ANIMATED = -2;
struct TagRule {
    int anim;
    bool rebuild;
};

// The `changed` hook of an axis object after a SET or a creation (a record read changes
// nothing more): the animation of each tag taken, then one rebuild request, then the refresh of
// a changed geometry.
inline void axis_changed(NqOBJ *obj, const NqTAG *taken, int why, TagRule (*rule)(NqINT tag))
{
    if (why == NqACH_READ) return;
    NqHeld held(obj);
    bool geometry = false, rebuild = false;
    for (const NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        const TagRule r = rule(t->ident);
        if (r.anim == AXIS) {
            animated_change(obj, NqPRIMA_Points, -1);
            geometry = true;
        } else if (r.anim != NOT_ANIMATED) {
            animated_change(obj, t->ident, r.anim);
        }
        rebuild = rebuild || r.rebuild;
    }
    if (rebuild && !held.deleted()) request_rebuild(obj);
    if (geometry && !held.deleted()) axis_points_changed(obj);
}

// NqTTA_Enabled in a SET or creation list: an object switched on again rebuilds (`force` is set
// for the wall, whose next rebuild then updates its roof too). The tag itself is the
// superclass's.
inline void enabled_in(NqOBJ *obj, NqTAG *tags, NqUBYTE *force)
{
    NqTAG *enabled = NqTagFind(NqTTA_Enabled, tags);
    if (!enabled) return;
    if (force) *force = 1;
    if (NqWordToInt(enabled->value)) request_rebuild(obj);
}

} // namespace nqwall
