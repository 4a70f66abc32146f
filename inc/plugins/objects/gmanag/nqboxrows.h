/*
 * What the box-shaped constructors share (the geometry manager and the box deformer, each
 * owning a cube as its box, nqobj/nqownedbox.h): the rows of their tables that are the box's
 * (its corners P0-P3, its edge lengths, the position of P0, the box itself and its points), the
 * primitive attributes the box answers in their place, those set on the box as well, and the
 * notes of a changed box; the numbered name of a new one; and the methods they answer alike:
 * creation, copy, assignment, the box in their records, the move of their points, the box's
 * sizes and the class's registration (OwnerClass keeps what each class keeps as a class).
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
#include <string.h>

#include <atomic>
#include <initializer_list>
#include <vector>

#include "core/nqcoordsys.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqownedbox.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqgrid.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "primgad/p3priwir.h"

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
// `width` to the depth (see announce_box).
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

// Below it an edge has no direction.
const NqFLOAT NO_DIRECTION = 2.2250738585072014e-308;

// What an owner class keeps as a class: its catalogue (the default name of a new instance and
// the class's description), its registration, the numbering of new instances (shared by the
// instances of every subclass) and its wire class binding with its class attribute rows.
struct OwnerClass {
    enum { T_DEFAULTNAME, T_CLASSNAME, T_COUNT };
    NqLOCALE texts[T_COUNT] = {{(char *)"DefaultName", (char *)"packer", 0},
                               {(char *)"ClassName", (char *)"packer", 0}};
    NqCLASSREG reg;
    std::atomic<int> counter{0};
    int wire_class = 0, wire_method = 0;
    // The binding's rows, not public.
    const NqTAGNAME class_attrs[3] = {
        NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_class).hidden(),
        NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_method).hidden(),
        NqTAGNAME{},
    };

    // The class is freed: its catalogue goes, the binding and the numbering start again.
    void free()
    {
        NqClassRegFree(&reg);
        wire_class = wire_method = 0;
        counter = 0;
    }
    const char *default_name() { return NqClassRegText(&reg, T_DEFAULTNAME); }
    // The number in the name of a new instance.
    int next() { return counter++; }
};

// The box an instance of D keeps (Front::box).
template <class D>
NqOBJ **box_of(NqCLASS *cl, NqOBJ *obj)
{
    return &((D *)NqCL_IADDR(cl, obj))->geom;
}

// ---- what the two owners' methods share (their instance data D keeps `geom` and `points`) ----

template <class D>
D *owner_data(NqCLASS *cl, NqOBJ *obj)
{
    return (D *)NqCL_IADDR(cl, obj);
}

// CREATE: a new instance named `prefix` and `number` whose edit mode shows neither the rotate
// handle nor the coordinate system (unless the caller's tags say so), deleted again when its
// box could not be made; the box is then given what it takes of the tags (`to_box`).
template <class D>
NqOBJ *create_owner(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const char *prefix, int number,
                    const NqATTRCLASS &ac, void (*to_box)(NqCLASS *, NqOBJ *, NqTAG *))
{
    NqTAG hidden[] = {{NqPRIMA_HideEditModeRotateHandle, NqIntToWord(1)},
                      {NqPRIMA_HideEditModeCoordSys, NqIntToWord(1)},
                      {NqTAG_MORE, tags},
                      {NqTAG_END, NULL}};
    NqOBJ *o = create_numbered(cl, obj, p1, p2, hidden, prefix, number, ac);
    if (!o) return NULL;
    if (!owner_data<D>(cl, o)->geom) {
        NqObjectDelete(o);
        return NULL;
    }
    to_box(cl, o, tags);
    return o;
}

// COPY, after the class copied the record into `c`: the copy owns a copy of the box.
template <class D>
void copy_box(NqCLASS *cl, NqOBJ *obj, void *p1, NqOBJ *c)
{
    D *cd = owner_data<D>(cl, c);
    NqOwnedBoxCopy(owner_data<D>(cl, obj)->geom, p1, c, &cd->geom);
    cd->points = NULL;
}

// ASSIGN: the superclass's first, then the box takes the source's box. False when the
// superclass refuses.
template <class D>
bool assign_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqOBJ *src)
{
    if (!src || !NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, src)) return false;
    D *d = owner_data<D>(cl, obj), *s = owner_data<D>(cl, src);
    if (d->geom && s->geom) NqSendMsgA3(d->geom, NqRM_ASSIGN, NULL, NULL, s->geom);
    d->points = NULL;
    return true;
}

// The owner lets its box go (on its deletion, or for the box of a record read).
template <class D>
void drop_box(D *d)
{
    if (d->geom) NqOwnedBoxDrop(&d->geom);
    d->points = NULL;
}

// READ of the box in the owner's record: the box the file holds next replaces the owner's. A
// box that cannot be loaded, or one that is no cube, fails the read, and the owner keeps the
// box it had. `who` names the class in the error.
template <class D>
bool read_box(NqOBJ *obj, D *d, NqTAG *tags, const char *who)
{
    NqOBJ *box = (NqOBJ *)NqObjectLoadA(NULL, tags);
    if (!box) NqFAIL(false, "%s: the box of a record could not be loaded", who);
    if (!NqObjectIsOfKind(box, NqCLID_CUBE)) {
        NqObjectDelete(box);
        NqFAIL(false, "%s: the box of a record is no cube", who);
    }
    drop_box(d);
    NqOwnedBoxAdopt(obj, &d->geom, box);
    return true;
}

// WRITE of the box in the owner's record; an owner without its box cannot be saved.
inline bool write_box(NqOBJ *box, void *p1, void *p2, NqTAG *tags, const char *who)
{
    if (!box) NqFAIL(false, "%s: an object without its box cannot be saved", who);
    return NqSendMsgA3(box, NqRM_WRITE, p1, p2, tags) != NULL;
}

// The extents of the box's bounding box (computed as it stands), each at least `least`; the
// minimum corner in *min when given.
inline NqVECTOR bounds_size(NqOBJ *box, NqFLOAT least, NqVECTOR *min = NULL)
{
    NqBOUNDINGBOX b;
    memset(&b, 0, sizeof b);
    NqSendMsgA3(box, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
    if (min) *min = {b.minx, b.miny, b.minz};
    return {fmax(b.maxx - b.minx, least), fmax(b.maxy - b.miny, least), fmax(b.maxz - b.minz, least)};
}

// The matrix that scales the box about its bounding box's minimum corner to the extents `t`;
// an extent below `least` counts as `least`, so that a flat box gets no division by zero. The
// box's bounding box is computed afresh (before and after).
inline void scale_to(NqOBJ *box, const NqVECTOR &t, NqFLOAT least, NqMATRIX M)
{
    NqSendMsgA3(box, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqVECTOR m;
    const NqVECTOR e = bounds_size(box, least, &m);
    NqMxTranslate(M, m.r, m.s, m.t);
    NqMxConcatScale(M, (t.r - e.r) / e.r + 1, (t.s - e.s) / e.s + 1, (t.t - e.t) / e.t + 1);
    NqMxConcatTranslate(M, -m.r, -m.s, -m.t);
    NqSendMsgA3(box, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
}

// The lengths of the edges from P0 to P1, P2 and P3.
inline void edge_lengths(const NqVECTOR *P, NqVECTOR *s)
{
    for (int i = 0; i < 3; i++) {
        const NqVECTOR e = {P[i + 1].r - P[0].r, P[i + 1].s - P[0].s, P[i + 1].t - P[0].t};
        coordinate(*s, i) = sqrt(e.r * e.r + e.s * e.s + e.t * e.t);
    }
}

// The owner's corner attributes (from p0) and lengths (from width) announced as changed.
inline void announce_box(NqOBJ *obj, NqINT p0, NqINT width)
{
    NqSendMsg(obj, NqMM_CHANGED, p0, NULL, p0 + 1, NULL, p0 + 2, NULL, p0 + 3, NULL, width, NULL, width + 1, NULL,
              width + 2, NULL, NqTAG_END);
}

// What an owner adds to RM_TRANSFORM (each may be NULL): `kept` when the superclass moved
// nothing, `moved` after the box's points moved, `after` once the change is announced.
struct Moves {
    void (*kept)(NqCLASS *, NqOBJ *);
    void (*moved)(NqCLASS *, NqOBJ *);
    void (*after)(NqOBJ *);
};

// RM_TRANSFORM, the superclass's first. The box is not a child: it follows the owner's space on
// its own, and only a move of the points reaches it, inside the brackets of the points; the
// corners and lengths (p0, width) are announced after.
inline void *transform_box(NqCLASS *cl, NqOBJ *obj, NqOBJ *box, NqPRIMTRANSFORM *tr, NqINT p0, NqINT width,
                           const Moves &m)
{
    void *up = NqDoSuperA3(cl, obj, NqRM_TRANSFORM, NULL, NULL, tr);
    const bool points = tr && (tr->flags & (NqPRTRF_OBJECT | NqPRTRF_POINTS));
    if (!up) {
        if (box && points) NqSendMsgA3(box, NqRM_TRANSFORM, NULL, NULL, tr);
        if (m.kept) m.kept(cl, obj);
        return NULL;
    }
    NqHeld held(obj);
    if (points) prep_points(obj);
    if (box && points) NqSendMsgA3(box, NqRM_TRANSFORM, NULL, NULL, tr);
    if (points && m.moved) m.moved(cl, obj);
    if (points) points_animated(obj);
    if (tr && (tr->flags & NqPRTRF_POINTS)) {
        refresh_flags(obj);
        update_wire(obj);
    }
    if (held.deleted()) return (void *)1;
    announce_box(obj, p0, width);
    if (m.after && !held.deleted()) m.after(obj);
    return (void *)1;
}

// PRIMM_TRANSFORM: the owner's own points move, without its children.
inline void *own_points_transform(NqOBJ *obj, NqPRIMTRANSFORM *tr)
{
    if (!tr) return NULL;
    const NqINT flags = tr->flags;
    tr->flags |= NqPRTRF_NOTONCHILDREN;
    void *up = NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, tr);
    tr->flags = flags;
    return up;
}

// The primitive messages both owners answer alike: the wire of the class's wire binding, the
// box's points edited in place (p0 the owner's first corner attribute), no dependence on parent
// or siblings, and a matrix change updating a dependent (width the first length attribute).
// False for another message.
inline bool box_primitive(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqINT p0, NqINT width,
                          const OwnerClass &owner, void **answer)
{
    switch (method) {
    case NqPRIMM_WIREFOROBJECT:
        *answer = owner.wire_class ? NqSendClassMsgA3((NqCLID)owner.wire_class, owner.wire_method, p1, p2, obj) : NULL;
        return true;
    case NqPRIMM_POINTSCHANGED: *answer = points_changed(obj, p0); return true;
    case NqPRIMM_ISPARENTDEPENDENT:
    case NqPRIMM_ISSIBLINGDEPENDENT: *answer = NULL; return true;
    case NqTTM_CALLUPDATE: *answer = call_update(cl, obj, p1, p2, p3, p0, width); return true;
    default: return false;
    }
}

// Registers an owner class (below the constructor, with the grid class) and describes it by
// its class name. Nonzero when the class exists after the call.
inline int register_owner(NqAPP *app, const NqCLASSDEF &def, OwnerClass &owner)
{
    NqCLASSREG &reg = owner.reg;
    if (reg.cl && NqClassFind(def.clid)) return 1;
    reg.app = app;
    if (!NqRegisterConstructorClass(app) || !NqRegisterGridClass(app)) return 0;
    if (!NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(&reg, OwnerClass::T_CLASSNAME), NqTAG_END);
    return 1;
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
    // The table of an owner: its corners (tags from p0) and lengths (from width), public and in
    // this order, then `rest`, then the position of P0 (tags from x), the box (`geometry`) and its
    // closed directions, none of them public; ended.
    static std::vector<NqTAGNAME> table(NqINT p0, NqINT width, std::initializer_list<NqTAGNAME> rest, NqINT x,
                                        NqINT geometry)
    {
        std::vector<NqTAGNAME> rows = {
            NqAccess("P0", p0, NqTID_VECTOR, corner_get<0>, corner_set<0>),
            NqAccess("P1", p0 + 1, NqTID_VECTOR, corner_get<1>, corner_set<1>),
            NqAccess("P2", p0 + 2, NqTID_VECTOR, corner_get<2>, corner_set<2>),
            NqAccess("P3", p0 + 3, NqTID_VECTOR, corner_get<3>, corner_set<3>),
            NqAccess("Width", width, NqTID_FLOAT, length_get<0>, length_set<0>),
            NqAccess("Height", width + 1, NqTID_FLOAT, length_get<1>, length_set<1>),
            NqAccess("Depth", width + 2, NqTID_FLOAT, length_get<2>, length_set<2>),
        };
        rows.insert(rows.end(), rest);
        rows.push_back(NqAccess("X", x, NqTID_FLOAT, position_get<0>, position_set<0>).hidden());
        rows.push_back(NqAccess("Y", x + 1, NqTID_FLOAT, position_get<1>, position_set<1>).hidden());
        rows.push_back(NqAccess("Z", x + 2, NqTID_FLOAT, position_get<2>, position_set<2>).hidden());
        rows.push_back(NqAccess("Geometry", geometry, NqTID_OBJECT, geometry_get, nullptr).hidden());
        rows.push_back(NqConstant("ClosedU", NqPRIMA_ClosedU, 1).hidden());
        rows.push_back(NqConstant("ClosedV", NqPRIMA_ClosedV, 0).hidden());
        rows.push_back(NqTAGNAME{});
        return rows;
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
