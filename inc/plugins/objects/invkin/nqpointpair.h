/*
 * What the constructors made of two points (the inverse-kinematics handle, the look-at) share:
 * their object space, the accessors of their tables' common rows (the absolute-space points, the
 * object space, switches of the flags word, the class icon) and their announcement, handle
 * enumeration and selection, transformation, the bounding box, the messages they answer alike, and
 * the interactors' preview and selection walk. Inline C++ helpers; each class keeps its own
 * record and calls these with its `points` and `selected` fields.
 */
#ifndef NQ_PLUGINS_OBJECTS_INVKIN_NQPOINTPAIR_H
#define NQ_PLUGINS_OBJECTS_INVKIN_NQPOINTPAIR_H

#ifdef __cplusplus

#include <string.h>

#include "core/nqcoordsys.h"
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwire/nqwire.h"
#include "core/nqcolor.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

#ifndef NqPRIMA_HasGeometry
#define NqPRIMA_HasGeometry 140800
#endif
#ifndef NqPRIMA_ClosedV
#define NqPRIMA_ClosedV 140511
#endif
#ifndef NqPRIMA_ClosedW
#define NqPRIMA_ClosedW 140512
#endif
#ifndef NqPRIMA_Dimensions
#define NqPRIMA_Dimensions 140519
#endif
#ifndef NqPRIMA_DegreeU
#define NqPRIMA_DegreeU 140523
#endif
#ifndef NqPRIMA_DegreeV
#define NqPRIMA_DegreeV 140524
#endif
#ifndef NqPRIMA_ComplexityU
#define NqPRIMA_ComplexityU 140530
#endif
#ifndef NqPRIMA_ComplexityV
#define NqPRIMA_ComplexityV 140531
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_TOGGLEHANDLE
#define NqPRIMM_TOGGLEHANDLE 140040
#endif
#ifndef NqPRIMM_HANDLESELECTED
#define NqPRIMM_HANDLESELECTED 140041
#endif
#ifndef NqPRIMM_SETPOINT
#define NqPRIMM_SETPOINT 140086
#endif
#ifndef NqPRIMM_ENUMEDGES
#define NqPRIMM_ENUMEDGES 140130
#endif
#ifndef NqPRIMA_HideBoundingBox
#define NqPRIMA_HideBoundingBox 141248
#endif
#ifndef NqPRIMA_HideRotateHandle
#define NqPRIMA_HideRotateHandle 141249
#endif
#ifndef NqPRIMA_HideCoordSys
#define NqPRIMA_HideCoordSys 141250
#endif

namespace nqpair {

const NqFLOAT BBOX_EXTRA = 0.0001;
const unsigned char FULL = 255;

// Origin the first point, normal toward the second (a zero difference gives +X), the other
// two axes perpendicular to it (the horizontal one in the XZ plane).
inline void object_space(const NqVECTOR points[2], NqCOORDSYS *cs)
{
    cs->origin = points[0];
    VSub(&cs->norm, &points[0], &points[1]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

inline void prep(NqOBJ *obj, NqINT tag, bool vector)
{
    if (vector)
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(NqTID_VECTOR),
                  NqTAG_END);
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
}
inline void changed(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}

inline void to_absolute(NqOBJ *obj, const NqVECTOR &p, NqVECTOR *dest)
{
    if (!dest) return;
    *dest = p;
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, dest);
}

// A result of EVALUATE (object space) converted to the space asked for.
inline void to_space(NqOBJ *obj, intptr_t space, NqVECTOR *v)
{
    if (space == NqSPACE_ABSOLUTE)
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, v);
    else if (space == NqSPACE_PARENT)
        NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, v);
}

// The matrix of a handle or edge enumeration for the space of the tags: absolute, parent or
// (any other) object space.
inline void space_matrix(NqOBJ *obj, NqINT space, NqMATRIX M)
{
    NqMxIdentity(M);
    if (space == NqSPACE_ABSOLUTE) {
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    } else if (space == NqSPACE_PARENT) {
        NqFLOAT(*m)[4] = NULL;
        NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
        if (m) NqMxCopy(M, m);
    }
}

inline void *enum_handles(NqOBJ *obj, const NqVECTOR points[2], NqTAG *tags)
{
    NqHANDLEHOOK hook = NULL;
    void *data = NULL;
    NqINT space = 0;
    NqTagGetS(tags, NqRA_Hook, &hook, sizeof hook, NqRA_HookData, &data, sizeof data, NqPRIMA_PointSpace, &space,
              sizeof space, NqTAG_END);
    NqMATRIX M;
    space_matrix(obj, space, M);
    if (!hook) return (void *)1;
    const NqVECTOR copy[2] = {points[0], points[1]};
    for (NqINT i = 0; i < 2; i++) {
        NqVECTOR p;
        NqMxTransform(&p, M, &copy[i]);
        if (!hook(data, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

// SELECTHANDLE, UNSELECTHANDLE, TOGGLEHANDLE, HANDLESELECTED of one point handle; an index
// other than 0 or 1 changes nothing (and reads 0).
inline void *select_one(NqOBJ *obj, unsigned char selected[2], int method, intptr_t index, intptr_t value)
{
    const bool ok = index == 0 || index == 1;
    switch (method) {
    case NqPRIMM_SELECTHANDLE:
        if (ok) selected[index] = value ? (unsigned char)value : FULL;
        return obj;
    case NqPRIMM_UNSELECTHANDLE:
        if (ok) selected[index] = 0;
        return obj;
    case NqPRIMM_TOGGLEHANDLE:
        if (ok) selected[index] = selected[index] ? 0 : FULL;
        return obj;
    default: return ok ? NqIntToWord(selected[index]) : NULL;
    }
}

// The box of the given corners in object space, every extent at least BBOX_EXTRA (z, y, x).
inline void widen(NqBOUNDINGBOX *b)
{
    if (b->maxz - b->minz < BBOX_EXTRA) b->maxz = b->minz + BBOX_EXTRA;
    if (b->maxy - b->miny < BBOX_EXTRA) b->maxy = b->miny + BBOX_EXTRA;
    if (b->maxx - b->minx < BBOX_EXTRA) b->maxx = b->minx + BBOX_EXTRA;
}

// RM_TRANSFORM after the superclass took it: the points move by the record (all of them for
// NqPRTRF_OBJECT, the selected ones, weighted by their selection, for NqPRTRF_POINTS), each
// inside the brackets of the points; then the two point attributes are announced.
template <typename Points, typename Selected>
void transform(NqOBJ *obj, Points points, Selected selected, NqPRIMTRANSFORM *record, NqINT first_tag, NqINT second_tag)
{
    if (!record) return;
    NqMATRIX toabs, toobj;
    const bool have =
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs) != NULL && NqMxInvert(toobj, toabs) != 0;
    const NqFLOAT(*a)[4] = have ? toabs : NULL;
    const NqFLOAT(*o)[4] = have ? toobj : NULL;
    if (record->flags & NqPRTRF_OBJECT) {
        prep(obj, NqPRIMA_Points, true);
        NqPrimTransformPoint(&points()[0], record, a, o);
        NqPrimTransformPoint(&points()[1], record, a, o);
        changed(obj, NqPRIMA_Points);
    }
    if (record->flags & NqPRTRF_POINTS) {
        for (int i = 0; i < 2; i++) {
            prep(obj, NqPRIMA_Points, true);
            const unsigned char s = selected()[i];
            if (s) NqPrimTransformPointSelected(&points()[i], record, a, o, s);
            changed(obj, NqPRIMA_Points);
        }
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    NqSendMsg(obj, NqMM_CHANGED, first_tag, NULL, second_tag, NULL, NqTAG_END);
}

// A class icon made once from a built-in picture and referenced; released by FREECACHE.
inline NqOBJ *icon(NqOBJ **slot, const void *const *data, int width)
{
    if (!*slot && NqClassFind(NqCLID_ICON)) {
        *slot = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(width),
                                        NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (*slot) NqSendMsgA(*slot, NqRM_REF, NULL);
    }
    return *slot;
}
inline void release_icon(NqOBJ **slot)
{
    if (*slot && NqClassFind(NqCLID_ICON)) NqSendMsgA(*slot, NqRM_UNREF, NULL);
    *slot = NULL;
}

// ---- the rows both constructors' tables share; each keeps `NqVECTOR points[2]` at OFFSET of its
// instance data and its flags word at FLAGS ----

template <size_t OFFSET>
NqVECTOR *points_at(NqCLASS *cl, NqOBJ *obj)
{
    return (NqVECTOR *)((char *)NqCL_IADDR(cl, obj) + OFFSET);
}
// Point I in absolute space (the attributes "From" and "To").
template <size_t OFFSET, int I>
int absolute_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    to_absolute(obj, points_at<OFFSET>(cl, obj)[I], (NqVECTOR *)v);
    return 1;
}
template <size_t OFFSET, int I>
int absolute_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqVECTOR p = *(const NqVECTOR *)v;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    points_at<OFFSET>(cl, obj)[I] = p;
    return 1;
}
template <size_t OFFSET>
int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    object_space(points_at<OFFSET>(cl, obj), (NqCOORDSYS *)v);
    return 1;
}
// The class icon (24 x 16) made from DATA into SLOT.
template <NqOBJ **SLOT, const void *const *DATA>
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = icon(SLOT, DATA, 24);
    return 1;
}

// The rows themselves: the points in absolute space ("From" and "To"), a switch, the two points
// as they are kept ("Points", the first field of the record), the object space and the icon (not
// public), and the wire class the object class is given.
template <size_t OFFSET, int I>
NqAttr absolute_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_VECTOR, absolute_get<OFFSET, I>, absolute_set<OFFSET, I>);
}
template <size_t FLAGS, NqINT BIT>
NqAttr flag_row(const char *name, NqINT tag)
{
    return NqFlagBit<FLAGS, (NqUINT)BIT>(name, tag);
}
template <size_t OFFSET>
NqAttr points_row()
{
    return NqField("Points", NqPRIMA_Points, NqTID_VECTOR, NqPlaceOf<NqVECTOR[2]>(OFFSET))
        .animated()
        .flagged(NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection)
        .saved(1);
}
template <size_t OFFSET>
NqAttr space_row()
{
    return NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get<OFFSET>, nullptr)
        .hidden();
}
template <NqOBJ **SLOT, const void *const *DATA>
NqAttr icon_row()
{
    return NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<SLOT, DATA>, nullptr).hidden();
}
struct WireFor;
template <WireFor *W>
const NqTAGNAME *wire_for_rows();

// The `changed` part of both after a SET or the creation: a change of the points (their row,
// the two absolute points or `radius_tag`) is told to the animation system once and the wire
// and box follow; every other animated row is prepared and changed on its own. A record read
// is not announced.
inline void announce(const NqATTRCLASS &ac, NqOBJ *obj, NqTAG *taken, int why, NqINT first_tag, NqINT second_tag,
                     NqINT radius_tag)
{
    if (why == NqACH_READ) return;
    bool moved = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        if (t->ident == NqPRIMA_Points || t->ident == first_tag || t->ident == second_tag ||
            (radius_tag && t->ident == radius_tag)) {
            moved = true;
            continue;
        }
        const NqTAGNAME *row = NqAttrRow(&ac, t->ident);
        if (!row || !(row->flags & NqTNF_ANIMATEABLE)) continue;
        prep(obj, t->ident, false);
        changed(obj, t->ident);
    }
    if (!moved) return;
    prep(obj, NqPRIMA_Points, true);
    changed(obj, NqPRIMA_Points);
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// The wire class and method a wire class gives its object class (SETCLATTR / GETCLATTR);
// other tags go to the superclass; the last tag it reported unhandled, or NULL.
struct WireFor {
    NqINT wire_class = 0, wire_mth = 0;
};
// The two class attributes of an object class kept in W (its table's class rows).
template <WireFor *W>
const NqTAGNAME *wire_for_rows()
{
    static const NqTAGNAME rows[] = {
        NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &W->wire_class).hidden(),
        NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &W->wire_mth).hidden(),
        NqTAGNAME{},
    };
    return rows;
}
inline void *wire_class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, WireFor *w)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *field = t->ident == NqPRIMCA_WireForObjClass ? &w->wire_class
                       : t->ident == NqPRIMCA_WireForObjMth ? &w->wire_mth
                                                            : NULL;
        if (field) {
            if (method == NqRM_SETCLATTR)
                *field = (NqINT)NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = *field;
            continue;
        }
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

// ---- the messages both constructors answer alike ----

// What a constructor of two points tells the messages it shares: its class and table, the tags
// of its two points, its class icon, its registration and its wire binding.
struct PairClass {
    NqCLID clid;
    const NqATTRCLASS *ac;
    NqINT first_tag, second_tag;
    NqOBJ **icon;
    NqCLASSREG *reg;
    const WireFor *wire_for;
};

// The messages of a constructor whose instance data D keeps `points[2]` and `selected[2]`:
// the copy (its wire updated), the class's freeing, the transformation, the assignment, the
// matrix update, the handles' enumeration, the unselection, SETPOINT and the wire. *handled
// says whether it answered; the class answers the rest.
template <class D>
void *pair_message(const PairClass &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool *handled)
{
    *handled = true;
    D *d = (D *)NqCL_IADDR(cl, obj);
    if (method == NqRM_COPY) {
        NqTAG none[] = {{NqTAG_END, NULL}};
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, none, k.ac);
        if (c) NqSendMsgA3(c, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        return c;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            release_icon(k.icon);
            NqClassRegFree(k.reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: release_icon(k.icon); return (void *)1;
        default: *handled = false; return NULL;
        }
    }
    switch (method) {
    case NqRM_TRANSFORM:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        transform(
            obj, [&] { return ((D *)NqCL_IADDR(cl, obj))->points; },
            [&] { return ((D *)NqCL_IADDR(cl, obj))->selected; }, (NqPRIMTRANSFORM *)p3, k.first_tag, k.second_tag);
        return (void *)1;
    case NqRM_ASSIGN:
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, k.clid)) memcpy(d, NqCL_IADDR(cl, (NqOBJ *)p3), sizeof(D));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_CALLUPDATE:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        if (NqWordToInt(p3) == NqPRIMA_Matrix && p1) {
            NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(k.first_tag));
            NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(k.second_tag));
        }
        return (void *)1;
    case NqPRIMM_ENUMHANDLES: return enum_handles(obj, d->points, (NqTAG *)p3);
    case NqPRIMM_UNSELECTALLHANDLES: memset(d->selected, 0, 2); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_SETPOINT: {
        const intptr_t i = NqWordToInt(p1);
        if (p3 && (i == 0 || i == 1)) NqSetAttrs(obj, i == 0 ? k.first_tag : k.second_tag, p3, NqTAG_END);
        return NULL;
    }
    case NqPRIMM_WIREFOROBJECT:
        if (!k.wire_for->wire_class || !NqClassFind((NqCLID)k.wire_for->wire_class)) return NULL;
        return NqSendClassMsgA3((NqCLID)k.wire_for->wire_class, k.wire_for->wire_mth, p1, p2, obj);
    default: *handled = false; return NULL;
    }
}

// ---- the interactors' preview: an object shown alone, selected, in the interactive layer ----

// The preview `made` replaces the interactive layer's contents; *ilayer keeps the layer.
inline void preview_insert(NqOBJ **ilayer, NqOBJ *interactive, NqOBJ *made)
{
    if (!made || !interactive) return;
    *ilayer = interactive;
    NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(interactive, NqPLAYM_DELETEROOT, NULL);
    NqSendMsgA3(interactive, NqPLAYM_RAWINSERT, NULL, NULL, made);
    NqSendMsgA3(interactive, NqOLAYM_SELECTOBJ, NULL, NULL, made);
    NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
}

// With one point entered the preview's direction point follows `at`.
inline void preview_update(NqOBJ *ilayer, NqINT n, NqINT direction_tag, const NqVECTOR *at)
{
    if (!ilayer) return;
    NqSendMsgA(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    if (n == 1 && at) NqSendMsg(ilayer, NqOLAYM_SETONSELECTED, direction_tag, at, NqTAG_END);
    NqSendMsgA(ilayer, NqOLAYM_RELEASE, NULL);
}

inline void preview_remove(NqOBJ **ilayer)
{
    if (!*ilayer) return;
    NqSendMsgA(*ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(*ilayer, NqPLAYM_DELETEROOT, NULL);
    NqSendMsgA(*ilayer, NqOLAYM_RELEASE, NULL);
    *ilayer = NULL;
}

inline void status(NqOBJ *ia, const char *text) { NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text); }

inline NqINT point_count(NqOBJ *ia)
{
    NqINT n = 0;
    NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
    return n;
}

// Walks the selection of `layer` (its list locked shared) with `visit` on each object.
template <typename Visit>
void each_selected(NqOBJ *layer, Visit visit)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    std::vector<NqOBJ *> objects;
    for (NqNODE *n = entries ? entries->head : NULL; n && n->next; n = n->next)
        if (((NqSELECTED *)n)->object) objects.push_back(((NqSELECTED *)n)->object);
    for (NqOBJ *o : objects) visit(o);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// ---- the two-click interactors (an n-point interactor): the first click places the first
// point of a preview object whose second point then follows the pointer, the second click makes
// the object, bound to the selection and inserted under the parent of the selection, as one
// undo step ----

// The interactor's instance data.
struct IaData {
    NqOBJ *ilayer; // the interactive layer holding the preview, NULL without one
};

// What the interactors differ in. Catalogue entries: the prompt for the first point, the one for
// the second, the status after an object was made and after none was.
enum IaText { IA_ENTERFIRST, IA_ENTERSECOND, IA_READY, IA_NOTREADY, IA_TEXTS };
struct Ia {
    NqCLASSREG *reg;
    const char *name;                           // the interactor's object name
    NqINT first_tag, second_tag;                // the made object's two point attributes
    NqOBJ *(*preview)(const NqVECTOR &first);   // the preview on the first point
    NqOBJ *(*make)(NqOBJ *ia);                  // what the accept makes, before it is inserted; NULL: nothing
    void (*bind)(NqOBJ *made, NqOBJ *selected); // binds one selected object to it
    bool update_plain;                          // NqRM_UPDATE goes on without its p1 and p2
};

// The interactors keep no attributes of their own: every tag is the n-point interactor's.
inline const NqATTRCLASS &ia_class()
{
    static const NqTAGNAME rows[] = {NqTAGNAME{}};
    static const NqATTRCLASS ac = {rows, nullptr, "PointPairInteractor", nullptr, nullptr, nullptr};
    return ac;
}

inline IaData *ia_data(NqCLASS *cl, NqOBJ *obj) { return (IaData *)NqCL_IADDR(cl, obj); }
inline const char *ia_text(const Ia &ia, int i) { return NqClassRegText(ia.reg, i); }

inline const NqVECTOR *ia_points(NqOBJ *obj)
{
    NqVECTOR *p = NULL;
    NqGetAttrs(obj, NqIANPA_Points, &p, NqTAG_END);
    return p;
}

// `made` goes under the parent of the layer's selection, bound to every selected object, and is
// selected alone, as one undo step; NULL when binding deleted it.
inline NqOBJ *insert_made(const Ia &ia, NqOBJ *layer, NqOBJ *made)
{
    NqHeld held(made);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    each_selected(layer, [&](NqOBJ *s) {
        if (!held.deleted()) ia.bind(made, s);
    });
    if (!held.deleted()) {
        NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, made);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, made);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return held.deleted() ? NULL : made;
}

inline void *ia_enter(const Ia &ia, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // A click the base does not take (no point added: the input was accepted or cancelled)
    // changes nothing.
    const NqINT before = point_count(obj);
    void *taken = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    if (!taken || point_count(obj) == before) return taken;
    NqHeld held(obj);
    NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
    if (held.deleted()) return NULL;
    NqOBJ *interactive = NULL;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    const NqINT n = point_count(obj);
    const NqVECTOR *pts = ia_points(obj);
    if (!pts || n <= 0) return (void *)1;
    const NqVECTOR first = pts[0];
    if (!ia_data(cl, obj)->ilayer && interactive)
        preview_insert(&ia_data(cl, obj)->ilayer, interactive, ia.preview(first));
    if (n == 2) return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, p3);
    preview_update(ia_data(cl, obj)->ilayer, n, ia.second_tag, &first);
    NqSendMsg(obj, NqMM_CHANGED, ia.first_tag, NULL, ia.second_tag, NULL, NqTAG_END);
    return (void *)1;
}

inline void *ia_move(const Ia &ia, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, p3);
    const NqINT n = point_count(obj);
    if (n == 0 || !p3) return (void *)1;
    preview_update(ia_data(cl, obj)->ilayer, n, ia.second_tag, (const NqVECTOR *)p3);
    NqSendMsg(obj, NqMM_CHANGED, ia.second_tag, p3, NqTAG_END);
    return (void *)1;
}

inline void *ia_accept(const Ia &ia, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    NqOBJ *made = layer ? ia.make(obj) : NULL;
    if (made) made = insert_made(ia, layer, made);
    if (held.deleted()) return NULL;
    preview_remove(&ia_data(cl, obj)->ilayer);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) status(obj, ia_text(ia, made ? IA_READY : IA_NOTREADY));
    return answer;
}

inline void *ia_dispatch(const Ia &ia, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)ia.name}, {NqIANPA_NoDraw, NqIntToWord(1)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &ia_class());
    }
    if (method == NqRM_COPY) {
        // A copy shows no preview of the original's.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ia_class());
        if (c) ia_data(cl, c)->ilayer = NULL;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class(), &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(ia.reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
    case NqIAM_CANCEL: preview_remove(&ia_data(cl, obj)->ilayer); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE:
        if (ia.update_plain) return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return ia_move(ia, cl, obj, p1, p2, p3);
    case NqIAM_ENTER: return ia_enter(ia, cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return ia_accept(ia, cl, obj, p1, p2, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return answer;
        if (point_count(obj) == 0) preview_remove(&ia_data(cl, obj)->ilayer);
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return answer;
    }
    case NqIAM_UPDATESTATUS: {
        const NqINT n = point_count(obj);
        if (n == 0 || n == 1) status(obj, ia_text(ia, n == 0 ? IA_ENTERFIRST : IA_ENTERSECOND));
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace nqpair

#endif

#endif
