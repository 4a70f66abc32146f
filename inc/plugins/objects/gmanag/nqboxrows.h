/*
 * What the box-shaped constructors share (the geometry manager and the box deformer, each
 * owning a cube as its box, nqobj/nqownedbox.h): the rows of their tables that are the box's
 * (its corners P0-P3, its edge lengths, the position of P0, the box itself and its points), the
 * primitive attributes the box answers in their place, those set on the box as well, and the
 * notes of a changed box; and the numbered name of a new one.
 *
 * The instance data D keeps the box as `geom` and its corner array as `points` (fetched on
 * first need); MIN gives the shortest edge I (0 to 2) a class allows, below which a length is
 * read and set as that:
 *
 *     using B = nqbox::Rows<nqgmdata, min_edge>;
 *     NqAccess("P0", NqGMA_P0, NqTID_VECTOR, B::corner_get<0>, B::corner_set<0>),
 *     NqAccess("Width", NqGMA_Width, NqTID_FLOAT, B::length_get<0>, B::length_set<0>),
 *
 * A corner, a length or the points set go to the box inside the brackets of the object's
 * points; a position set moves the whole box. The class's `changed` hook then refreshes
 * (nqbox::refresh) once per SET.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQBOXROWS_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQBOXROWS_H

#ifdef __cplusplus

#include <math.h>
#include <stdio.h>

#include <vector>

#include "core/nqcoordsys.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqownedbox.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrprim.h"

namespace nqbox {

const NqINT CUBE_CORNERS[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
const NqINT CUBE_LENGTHS[3] = {NqCUBEA_Width, NqCUBEA_Height, NqCUBEA_Depth};

inline NqFLOAT &coordinate(NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }

// The primitive attributes the box answers for its owner (GET).
inline bool box_answers(NqINT tag)
{
    static const NqINT tags[] = {NqPRIMA_CenterOfGravity, NqPRIMA_PointSelection, NqPRIMA_Position,
                                 NqPRIMA_PointsSelection, NqPRIMA_Dimensions,     NqPRIMA_CountU,
                                 NqPRIMA_CountV,          NqPRIMA_CountW,         NqPRIMA_Points,
                                 NqPRIMA_PointCount,      NqPRIMA_PointSize,      NqPRIMA_ComplexityU,
                                 NqPRIMA_ComplexityV,     NqPRIMA_ComplexityW,    NqPRIMA_DefaultObjectSpace,
                                 NqPRIMA_ObjectSpace,     NqPRIMA_FaceSelection};
    for (NqINT t : tags)
        if (t == tag) return true;
    return false;
}

// The attributes set on the box as well before the owner's superclass has them: the box keeps
// the owner's texture and selection state.
inline bool box_takes(NqINT tag)
{
    switch (tag) {
    case NqPRIMA_TextureMatrixTranslate:
    case NqPRIMA_TextureMatrixRotate:
    case NqPRIMA_TextureMatrixScale:
    case NqPRIMA_TextureMatrixSkew:
    case NqPRIMA_FaceSelection:
    case NqPRIMA_PointSelection: return true;
    default: return false;
    }
}

inline void prep_points(NqOBJ *obj)
{
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTAG_END);
}
inline void points_animated(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}
// The owner's bounding box, size and centre are to be computed afresh.
inline void refresh_flags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_SIZECHANGED, NULL);
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}
inline void update_wire(NqOBJ *obj) { NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points)); }
// After the box changed: the flags, the wire, and the dependents told of the points.
inline void refresh(NqOBJ *obj)
{
    refresh_flags(obj);
    update_wire(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqPRIMA_Points, NULL, NqTAG_END);
}

// A new instance created through the class's table, named `prefix` followed by `number`, with
// the tags `more` after the name (a caller's later name wins).
inline NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *more, const char *prefix, int number,
                              const NqATTRCLASS &ac)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, more}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ac);
}

// The owner's corner attributes: P0 (p0) to P3 follow one another, as do the lengths from
// `width` to the depth.
inline void announce_corners(NqOBJ *obj, NqINT p0)
{
    NqSendMsg(obj, NqMM_CHANGED, p0, NULL, p0 + 1, NULL, p0 + 2, NULL, p0 + 3, NULL, NqTAG_END);
}

// PRIMM_POINTSCHANGED: the box's points were edited in place.
inline void *points_changed(NqOBJ *obj, NqINT p0)
{
    NqHeld held(obj);
    refresh_flags(obj);
    if (NqWordToInt(NqSendMsgA(obj, NqPRIMM_ISMAPPED, NULL)) == 4) points_animated(obj);
    update_wire(obj);
    if (!held.deleted()) announce_corners(obj, p0);
    return obj;
}

// TTM_CALLUPDATE: after the superclass, a change of the owner's matrix updates the dependent
// p1's view of the corners and the lengths.
inline void *call_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, NqINT p0, NqINT width)
{
    if (!NqDoSuperA3(cl, obj, NqTTM_CALLUPDATE, p1, p2, p3)) return NULL;
    if (NqWordToInt(p3) == NqPRIMA_Matrix && p1) {
        const NqINT tags[] = {p0, p0 + 1, p0 + 2, p0 + 3, width, width + 1, width + 2};
        NqHeld held(p1);
        for (NqINT t : tags)
            if (!held.deleted()) NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(t));
    }
    return (void *)1;
}

// The system the corners P span: origin P0, its axes the edges to P1, P2 and P3.
inline void client_space(const NqVECTOR *P, NqCOORDSYS *cs)
{
    cs->origin = P[0];
    for (int i = 0; i < 3; i++) {
        NqVECTOR &axis = i == 0 ? cs->hor : i == 1 ? cs->vert : cs->norm;
        axis = {P[i + 1].r - P[0].r, P[i + 1].s - P[0].s, P[i + 1].t - P[0].t};
    }
}

// Whether one of the tags taken lies in [first, last].
inline bool any_of(const NqTAG *taken, NqINT first, NqINT last)
{
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (t->ident >= first && t->ident <= last) return true;
    return false;
}

// GET: the attributes the box answers are asked of it, the rest of the list goes through the
// table `ac` (an answered entry stands as ignored there).
inline void *box_get(NqCLASS *cl, NqOBJ *obj, NqOBJ *box, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const bool answered = box_answers(t->ident);
        if (answered && box && t->value) NqGetAttrs(box, t->ident, t->value, NqTAG_END);
        rest.push_back({answered ? NqTAG_IGNORE : t->ident, t->value});
    }
    rest.push_back({NqTAG_END, NULL});
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_GET, p1, p2, rest.data(), ac, &answer);
    // An entry of the copy answered: the caller gets its own.
    const NqTAG *first = rest.data(), *end = first + rest.size();
    if ((const NqTAG *)answer >= first && (const NqTAG *)answer < end) {
        NqTAG *own = NqTagFind(((const NqTAG *)answer)->ident, tags);
        answer = own ? (void *)own : (void *)obj;
    }
    return answer;
}

// What a box-owning class does with a message before its own methods, alike for the manager and
// the box deformer: CREATE; an instance's GET (through box_get), SET (passed on to the table
// after `set`), COPY, READ and WRITE; the messages of the table `table`; the class's FREECLASS
// (`free_class` drops what the class keeps, then the superclass frees) and FREECACHE, its other
// messages going up; then `before_box` (may be NULL) and the messages of the owned box kept at
// `box`. Answers whether the message is answered, with its answer in `*answer`.
struct Front {
    void *(*create)(NqCLASS *, NqOBJ *, void *, void *, NqTAG *);
    void (*set)(NqCLASS *, NqOBJ *, NqTAG *);
    void *(*copy)(NqCLASS *, NqOBJ *, void *, void *, void *);
    void *(*read)(NqCLASS *, NqOBJ *, void *, void *, NqTAG *);
    void *(*write)(NqCLASS *, NqOBJ *, void *, void *, NqTAG *);
    const NqATTRCLASS *table;
    void (*free_class)();
    NqOBJ **(*box)(NqCLASS *, NqOBJ *);
    void (*before_box)(NqCLASS *, NqOBJ *, int method);
};

inline bool front_dispatch(const Front &f, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                           void **answer)
{
    if (method == NqRM_CREATE) return (*answer = f.create(cl, obj, p1, p2, (NqTAG *)p3)), true;
    const bool of_class = (NqOBJ *)cl == obj;
    if (!of_class) {
        switch (method) {
        case NqRM_GET: return (*answer = box_get(cl, obj, *f.box(cl, obj), p1, p2, (NqTAG *)p3, f.table)), true;
        case NqRM_SET: f.set(cl, obj, (NqTAG *)p3); break;
        case NqRM_COPY: return (*answer = f.copy(cl, obj, p1, p2, p3)), true;
        case NqRM_READ: return (*answer = f.read(cl, obj, p1, p2, (NqTAG *)p3)), true;
        case NqRM_WRITE: return (*answer = f.write(cl, obj, p1, p2, (NqTAG *)p3)), true;
        default: break;
        }
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, f.table, answer)) return true;
    if (of_class) {
        switch (method) {
        case NqRCM_FREECLASS:
            f.free_class();
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            *answer = NULL;
            return true;
        case NqRCM_FREECACHE: *answer = (void *)1; return true;
        default: *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3); return true;
        }
    }
    if (f.before_box) f.before_box(cl, obj, method);
    switch (NqOwnedBoxMessage(obj, f.box(cl, obj), method, p1, p2, p3, answer)) {
    case NqOWNEDBOX_ANSWERED: return true;
    case NqOWNEDBOX_SUPER: *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3); return true;
    default: return false;
    }
}

template <class D, NqFLOAT (*MIN)(const D *, int)>
struct Rows {
    static D *data(NqCLASS *cl, NqOBJ *obj) { return (D *)NqCL_IADDR(cl, obj); }
    static NqVECTOR *points(D *d)
    {
        if (!d->points && d->geom) NqGetAttrs(d->geom, NqPRIMA_Points, &d->points, NqTAG_END);
        return d->points;
    }
    // An attribute of the box written inside the brackets of the points; false without a box.
    static bool write(NqOBJ *obj, D *d, NqINT tag, void *value)
    {
        if (!d->geom) return false;
        NqHeld held(obj);
        prep_points(obj);
        NqSetAttrs(d->geom, tag, value, NqTAG_END);
        if (held.deleted()) return true;
        points_animated(obj);
        refresh_flags(obj);
        return true;
    }
    template <int I>
    static int corner_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        if (d->geom) NqGetAttrs(d->geom, CUBE_CORNERS[I], v, NqTAG_END);
        return 1;
    }
    template <int I>
    static int corner_set(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        return write(obj, data(cl, obj), CUBE_CORNERS[I], v);
    }
    template <int I>
    static int length_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        NqFLOAT l = 0;
        if (d->geom) NqGetAttrs(d->geom, CUBE_LENGTHS[I], &l, NqTAG_END);
        *(NqFLOAT *)v = fmax(l, MIN(d, I));
        return 1;
    }
    template <int I>
    static int length_set(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        NqFLOAT l = fmax(*(const NqFLOAT *)v, MIN(d, I));
        return write(obj, d, CUBE_LENGTHS[I], &l);
    }
    // Coordinate I of P0; set, the whole box moves (its edges stay).
    template <int I>
    static int position_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        NqVECTOR p = {0, 0, 0};
        if (d->geom) NqGetAttrs(d->geom, NqCUBEA_P0, &p, NqTAG_END);
        *(NqFLOAT *)v = coordinate(p, I);
        return 1;
    }
    template <int I>
    static int position_set(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        if (!d->geom) return 0;
        NqVECTOR p = {0, 0, 0}, delta = {0, 0, 0};
        NqGetAttrs(d->geom, NqCUBEA_P0, &p, NqTAG_END);
        coordinate(delta, I) = *(const NqFLOAT *)v - coordinate(p, I);
        NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &delta);
        if (NqVECTOR *P = points(d)) {
            prep_points(obj);
            for (int i = 0; i < 4; i++) {
                P[i].r += delta.r;
                P[i].s += delta.s;
                P[i].t += delta.t;
            }
            points_animated(obj);
        }
        return 1;
    }
    static int geometry_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        *(NqOBJ **)v = data(cl, obj)->geom;
        return 1;
    }
    static int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        D *d = data(cl, obj);
        *(void **)v = NULL;
        if (d->geom) NqGetAttrs(d->geom, NqPRIMA_Points, v, NqTAG_END);
        return 1;
    }
    static int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        return *(void **)v && write(obj, data(cl, obj), NqPRIMA_Points, *(void **)v);
    }
};

} // namespace nqbox

#endif

#endif
