// What the distance measure shares with its twin, the angle measure: space conversions
// through the object, the methods over a small point table (handles, moves, the bounding box,
// the handle walk).
#pragma once

#include <math.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqraytr/nqrender.h"
#include "oops/nqattrcheck.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "nqmsrclass.h"
#include "nqmsrrender.h"

namespace nqmsr {

// The object converts v in place (a point, or with the ...L methods a direction).
inline void convert(NqOBJ *obj, int method, NqVECTOR *v) { NqSendMsgA3(obj, method, NULL, NULL, v); }

// The object's matrix to absolute space; the identity when the object answers none.
inline bool abs_matrix(NqOBJ *obj, NqMATRIX M)
{
    NqMxIdentity(M);
    return NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M) != NULL;
}

// The unit absolute-space direction from a to b (object space points).
inline NqVECTOR abs_direction(NqOBJ *obj, const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR d;
    VSub(&d, &a, &b);
    convert(obj, NqPRIMM_POINTTOABSSPACEL, &d);
    VNorm(&d);
    return d;
}

// After a change of the points: the bounding box is stale, size and centre changed.
inline void refresh_geometry_flags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_SIZECHANGED, NULL);
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}

inline void prepare_points(NqOBJ *obj, bool typed)
{
    if (typed)
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniTagType, NqIntToWord(10),
                  NqTAG_END);
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTAG_END);
}

inline void points_changed(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// After a SET (or a creation) of a measure over a point table: a change of the points or of
// `mover` (an attribute that moves a point) is an animated change of the points and of the
// geometry; the other attributes taken are animated as themselves.
inline void point_table_changed(NqOBJ *obj, const NqTAG *taken, NqINT mover)
{
    NqHeld held(obj); // a dependent may end the measure
    bool geometry = false;
    for (const NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        if (t->ident == NqPRIMA_Points || t->ident == mover) {
            prepare_points(obj, false);
            points_changed(obj);
            geometry = true;
        } else {
            animated_change(obj, t->ident, -1);
        }
    }
    if (!geometry || held.deleted()) return;
    refresh_geometry_flags(obj);
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// The table of a measure over a table of `count` points: its own rows, then what the host asks
// of such a primitive, not public (the points' selection bytes, Selected; that it has geometry;
// one dimension; degrees 2 and 1; the count and the size of a point; complexity 2), and the end
// row.
template <auto Selected>
std::vector<NqTAGNAME> point_table(std::initializer_list<NqTAGNAME> own, int count)
{
    std::vector<NqTAGNAME> rows(own);
    rows.push_back(selection_row<Selected>());
    rows.push_back(NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden());
    rows.push_back(NqConstant("Dimensions", NqPRIMA_Dimensions, 1).hidden());
    rows.push_back(NqConstant("DegreeU", NqPRIMA_DegreeU, 2).hidden());
    rows.push_back(NqConstant("DegreeV", NqPRIMA_DegreeV, 1).hidden());
    rows.push_back(NqConstant("PointCount", NqPRIMA_PointCount, count).hidden());
    rows.push_back(NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden());
    rows.push_back(NqConstant("ComplexityU", NqPRIMA_ComplexityU, 2).hidden());
    rows.push_back(NqTAGNAME{});
    return rows;
}

// The five handle methods over `count` selection bytes. Answers false for other methods. An
// index outside the table is refused (NULL) and changes nothing.
inline bool handle_method(NqOBJ *obj, int method, void *p1, void *p2, NqUBYTE *selected, int count, void **answer)
{
    const intptr_t index = NqWordToInt(p1);
    const bool in_range = index >= 0 && index < count;
    switch (method) {
    case NqPRIMM_SELECTHANDLE:
        if (in_range) selected[index] = NqWordToInt(p2) & 0xff ? (NqUBYTE)(NqWordToInt(p2) & 0xff) : 255;
        break;
    case NqPRIMM_UNSELECTHANDLE:
        if (in_range) selected[index] = 0;
        break;
    case NqPRIMM_UNSELECTALLHANDLES:
        memset(selected, 0, (size_t)count);
        *answer = obj;
        return true;
    case NqPRIMM_TOGGLEHANDLE:
        if (in_range) selected[index] = selected[index] ? 0 : 255;
        break;
    case NqPRIMM_HANDLESELECTED: *answer = in_range ? NqIntToWord(selected[index]) : NULL; return true;
    default: return false;
    }
    *answer = in_range ? obj : NULL;
    return true;
}

// Per axis the extent of the points, at least 0.0001.
inline void bounding_box(const NqVECTOR *points, int count, NqBOUNDINGBOX *box)
{
    NqFLOAT lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < count; i++) {
        const NqFLOAT c[3] = {points[i].r, points[i].s, points[i].t};
        for (int k = 0; k < 3; k++) {
            lo[k] = fmin(lo[k], c[k]);
            hi[k] = fmax(hi[k], c[k]);
        }
    }
    for (int k = 0; k < 3; k++)
        if (hi[k] - lo[k] < 0.0001) hi[k] = lo[k] + 0.0001;
    box->minx = lo[0];
    box->maxx = hi[0];
    box->miny = lo[1];
    box->maxy = hi[1];
    box->minz = lo[2];
    box->maxz = hi[2];
}

// The handle walk's callback: (hook data, object, point in the asked space, index, 0); 0 stops.
typedef int (*HandleHook)(void *data, NqOBJ *obj, NqVECTOR *point, NqINT index, NqINT zero);

inline void *enum_handles(NqOBJ *obj, const NqVECTOR *points, int count, NqTAG *tags)
{
    HandleHook hook = (HandleHook)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    const intptr_t space = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    if (!hook) return (void *)1;
    NqMATRIX M;
    NqMxIdentity(M);
    if (space == NqSPACE_ABSOLUTE) abs_matrix(obj, M);
    if (space == NqSPACE_PARENT) {
        NqFLOAT(*own)[4] = NULL; // GET writes the address of the object's matrix
        NqGetAttrs(obj, NqPRIMA_Matrix, &own, NqTAG_END);
        if (own) NqMxCopy(M, own);
    }
    for (int i = 0; i < count; i++) {
        NqVECTOR p;
        NqMxTransform(&p, M, &points[i]);
        if (!hook(data, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

// A transformation of the object's own points (all of them, or the selected ones), after the
// primitive has moved its space for the others.
inline void *transform_points(NqOBJ *obj, NqVECTOR *points, const NqUBYTE *selected, int count, NqPRIMTRANSFORM *rec)
{
    if (!rec) return NULL;
    NqMATRIX M, Mi;
    const bool has_space = NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M) != NULL && NqMxInvert(Mi, M);
    const NqFLOAT(*toabs)[4] = has_space ? M : NULL;
    const NqFLOAT(*toobj)[4] = has_space ? Mi : NULL;
    if (rec->flags & NqPRTRF_OBJECT) {
        prepare_points(obj, true);
        for (int i = 0; i < count; i++) NqPrimTransformPoint(&points[i], rec, toabs, toobj);
        points_changed(obj);
    }
    if (rec->flags & NqPRTRF_POINTS) {
        prepare_points(obj, true);
        for (int i = 0; i < count; i++) NqPrimTransformPointSelected(&points[i], rec, toabs, toobj, selected[i]);
        points_changed(obj);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
    return (void *)1;
}

// The point at parameter u of an evaluation converted into the asked space.
inline void *evaluated(NqOBJ *obj, intptr_t space, NqVECTOR *result)
{
    if (space == NqSPACE_ABSOLUTE) convert(obj, NqPRIMM_POINTTOABSSPACE, result);
    if (space == NqSPACE_PARENT) convert(obj, NqPRIMM_POINTFROMOBJTOPARENT, result);
    return (void *)1;
}

// The methods a point-table measure answers alike: its transformation after the primitive's,
// the handle walk, moving one point (given in world space) and the bounding box. Answers false for other methods.
inline bool point_table_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqVECTOR *points,
                               NqUBYTE *selected, int count, void **answer)
{
    switch (method) {
    case NqRM_TRANSFORM:
        *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3)
                      ? transform_points(obj, points, selected, count, (NqPRIMTRANSFORM *)p3)
                      : NULL;
        return true;
    case NqPRIMM_ENUMHANDLES: *answer = enum_handles(obj, points, count, (NqTAG *)p3); return true;
    case NqPRIMM_SETPOINT: {
        const intptr_t index = NqWordToInt(p1);
        *answer = NULL;
        if (index < 0 || index >= count || !p3) return true;
        NqVECTOR p = *(NqVECTOR *)p3;
        convert(obj, NqPRIMM_POINTTOOBJSPACE, &p);
        if (NqObjAttrRefuses(obj, NqPRIMA_Points, &p.r, 3)) return true;
        prepare_points(obj, true);
        points[index] = p;
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        points_changed(obj);
        refresh_geometry_flags(obj);
        *answer = (void *)1;
        return true;
    }
    case NqPRIMM_COMPUTEBOUNDINGBOX:
        *answer = NULL;
        if (!p3) return true;
        bounding_box(points, count, (NqBOUNDINGBOX *)p3);
        *answer = (void *)1;
        return true;
    default: return false;
    }
}

} // namespace nqmsr
