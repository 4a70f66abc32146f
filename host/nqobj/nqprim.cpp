// The host's primitive (140, "nqprim"): a model that keeps every attribute it is
// given in a store by tag and announces each change made after creation to its
// dependents with NqMM_CHANGED. It keeps its object space (a matrix into its parent's
// space) and its parent, and maps points between object and absolute space.
#include <math.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqobjprivate.h"
#include "nqobj/nqparticles.h" // NqPRIMM_ADDUSERTAGBINDING
#include "nqobj/nqttag.h"
#include "nqobj/nqobjstandin.h" // the time objects heard
#include "nqobj/nqownedstate.h" // values kept whole, the note after a state exchange
#include "oops/nqvalcheck.h"
#include "oops/nqattrtable.h"
#include "nqobj/nqmorphkeys.h"
#include "nqcode/nqprogress.h"
// The drawing options the wire gadgets edit are numbered in their headers. This host has no
// NURBS, skeleton or other special objects: its primitive keeps their options too.
#include "nqgad/nqeditmode.h"       // the edit mode the edit-mode gadgets set
#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqlayer/nqprimlayer.h"    // the visibility switches the tool bars toggle
#include "primgad/p3gapwir.h"
#include "primgad/p3knowir.h"
#include "primgad/p3nrbwir.h"
#include "primgad/p3priwir.h"
#include "primgad/p3skewir.h"
#include "core/nqmatrix.h"
#include "oops/nqvalcheck.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "nqobj/nqprimhandles.h"
#include "nqpaconsdata.h"
#include "nqpointwise.h"

using namespace nqobj;

namespace {

struct StoredValue {
    int kind = NqATTRKIND_WORD;
    intptr_t w = 0;
    NqFLOAT f = 0;
    NqVECTOR v = {};
    std::string s;
};

struct AttrStore {
    std::map<NqINT, StoredValue> values;
};

struct PrimData {
    AttrStore *store;
    NqMATRIX matrix; // object space into the parent's space
    NqOBJ *parent;   // the level that holds it (not referenced: the level holds the object)
    bool selected;   // NqPRIMF_SELECTED: set by the layer while the object is selected, never saved
    bool moved;      // the matrix moved in the SET under way (its hook tells the subclasses)
};

NqCLASSREG prim_reg;

// What a class's descriptor says of one attribute: how it is kept, and for an array the tag
// of its count and the size of an element.
struct AttrInfo {
    int kind;
    NqINT count_tag;
    int element_size;
};

int element_size(const NqTAGNAME *d)
{
    if (!(d->flags & NqTNF_ARRAY) || !d->arraysize_tag) return 0;
    switch (d->type) {
    case NqTID_FLOAT: return (int)sizeof(NqFLOAT);
    case NqTID_VECTOR: return (int)sizeof(NqVECTOR);
    case NqTID_VECTOR4: return (int)sizeof(NqVECTOR4);
    case NqTID_INTEGER:
    case NqTID_BOOLEAN: return (int)sizeof(NqINT);
    case NqTID_OBJECT: return (int)sizeof(NqOBJ *);
    default: return 0;
    }
}

// The attributes of each class, read once per class from its descriptor tables (the class's
// and its superclasses', the nearest first).
std::mutex kinds_mutex;
std::map<NqCLASS *, std::map<NqINT, AttrInfo>> kinds_by_class;
// Whether a class has an array attribute, found on its first write through a journal.
std::map<NqCLASS *, bool> arrays_by_class;

std::map<NqINT, AttrInfo> read_kinds(NqOBJ *obj)
{
    std::map<NqINT, AttrInfo> kinds;
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(obj, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) {
            // A value object its owner copies cannot be kept by its address: no kind, so that
            // the journal keeps the owner's whole state for it.
            if (d->flags & NqTNF_OWNED) {
                kinds.emplace(d->tag, AttrInfo{-1, 0, 0});
                continue;
            }
            kinds.emplace(d->tag, AttrInfo{NqHostValueKind(d), d->arraysize_tag, element_size(d)});
        }
    NqSendMsgA3(obj, NqRM_FREETAGLIST, NULL, NULL, &tables);
    return kinds;
}

// The descriptor facts of `tag` for `obj`'s class; NULL when no table describes it.
// The attributes of the class of `obj`, read when first asked (the caller holds kinds_mutex).
const std::map<NqINT, AttrInfo> &kinds_of(NqOBJ *obj)
{
    NqCLASS *cl = ((NqOBJECT *)obj)->nqclass;
    auto it = kinds_by_class.find(cl);
    if (it == kinds_by_class.end()) it = kinds_by_class.emplace(cl, read_kinds(obj)).first;
    return it->second;
}

const AttrInfo *attr_info(NqOBJ *obj, NqINT tag)
{
    std::lock_guard<std::mutex> lock(kinds_mutex);
    const std::map<NqINT, AttrInfo> &kinds = kinds_of(obj);
    auto k = kinds.find(tag);
    return k != kinds.end() ? &k->second : nullptr; // map nodes stay put until the class goes
}

// The kind a type letter in the top byte of a tag gives; false for a plain tag (or a letter
// that names no kind of value the store keeps).
bool marked_kind(NqINT tag, int *kind)
{
    switch (NqTT_TYPE(tag)) {
    case NqTT_I: *kind = NqATTRKIND_WORD; return true;
    case NqTT_F: *kind = NqATTRKIND_FLOAT; return true;
    case NqTT_V: *kind = NqATTRKIND_VECTOR; return true;
    case NqTT_C: *kind = NqATTRKIND_VECTOR; return true; // a colour of three doubles
    case NqTT_S: *kind = NqATTRKIND_STRING; return true;
    case NqTT_P: *kind = NqATTRKIND_POINTER; return true;
    case NqTT_A: *kind = NqATTRKIND_POINTER; return true; // an object
    default: return false;
    }
}

// The kind of `tag` for `obj`: as its class's tables describe it, else as its type letter says;
// false when neither does, and for a value object its owner copies (kept whole, never by kind).
bool known_kind(NqOBJ *obj, NqINT tag, int *kind)
{
    if (const AttrInfo *info = attr_info(obj, tag)) {
        if (info->kind < 0) return false;
        *kind = info->kind;
        return true;
    }
    return marked_kind(tag, kind);
}

} // namespace

int NqHostAttrKindOf(NqOBJ *obj, NqINT tag)
{
    int kind = NqATTRKIND_WORD;
    known_kind(obj, tag, &kind);
    return kind;
}

int NqHostAttrKnown(NqOBJ *obj, NqINT tag)
{
    int kind = NqATTRKIND_WORD;
    return known_kind(obj, tag, &kind) ? 1 : 0;
}

int NqHostAttrHasArrays(NqOBJ *obj)
{
    std::lock_guard<std::mutex> lock(kinds_mutex);
    NqCLASS *cl = ((NqOBJECT *)obj)->nqclass;
    auto known = arrays_by_class.find(cl);
    if (known != arrays_by_class.end()) return known->second ? 1 : 0;
    bool arrays = false;
    for (const auto &k : kinds_of(obj))
        if (k.second.element_size) arrays = true;
    arrays_by_class.emplace(cl, arrays);
    return arrays ? 1 : 0;
}

int NqHostAttrArrayOf(NqOBJ *obj, NqINT tag, NqINT *count_tag)
{
    const AttrInfo *info = attr_info(obj, tag);
    if (!info || !info->element_size) return 0;
    if (count_tag) *count_tag = info->count_tag;
    return info->element_size;
}

namespace {

void forget_kinds(NqCLASS *cl)
{
    std::lock_guard<std::mutex> lock(kinds_mutex);
    if (cl == prim_reg.cl) {
        kinds_by_class.clear();
        arrays_by_class.clear();
    } else {
        kinds_by_class.erase(cl);
        arrays_by_class.erase(cl);
    }
}

PrimData *pdata(NqCLASS *cl, NqOBJ *obj) { return (PrimData *)NqCL_IADDR(cl, obj); }

// Stores one value; answers whether it differs from what was kept.
bool store_value(AttrStore *st, NqINT tag, int kind, void *value)
{
    StoredValue nv;
    nv.kind = kind;
    switch (nv.kind) {
    case NqATTRKIND_FLOAT:
        if (!value) return false; // a record kind needs a record
        nv.f = *(const NqFLOAT *)value;
        break;
    case NqATTRKIND_VECTOR:
        if (!value) return false;
        nv.v = *(const NqVECTOR *)value;
        break;
    case NqATTRKIND_STRING: nv.s = value ? (const char *)value : ""; break;
    default: nv.w = (intptr_t)value; break;
    }
    auto it = st->values.find(tag);
    bool changed = true;
    if (it != st->values.end()) {
        const StoredValue &o = it->second;
        changed = !(o.w == nv.w && o.f == nv.f && o.v.r == nv.v.r && o.v.s == nv.v.s && o.v.t == nv.v.t && o.s == nv.s);
    }
    st->values[tag] = nv;
    return changed;
}

// A user channel's tag bound to the primitive (NqPRIMM_ADDUSERTAGBINDING) keeps the kind of
// value its type names, so later writes of it are kept.
bool bound_kind(AttrStore *st, NqINT tag, int *kind)
{
    auto it = st->values.find(tag);
    if (it == st->values.end()) return false;
    *kind = it->second.kind;
    return true;
}

// Binds the tag `tag` of a user channel named `label`, of value type `type`: the primitive keeps
// a value of that kind from now on, zero until written. Answers 1 (a tag bound before keeps its
// value); 0 for no tag.
void *bind_user_tag(AttrStore *st, const char *label, NqINT type, NqINT tag)
{
    (void)label;
    if (!tag) return NULL;
    if (st->values.count(tag)) return NqIntToWord(1);
    StoredValue v;
    v.kind = type == NqTID_FLOAT                                 ? NqATTRKIND_FLOAT
             : (type == NqTID_VECTOR || type == NqTID_COLOR_RGB) ? NqATTRKIND_VECTOR
             : type == NqTID_STRING                              ? NqATTRKIND_STRING
                                                                 : NqATTRKIND_WORD;
    st->values[tag] = v;
    return NqIntToWord(1);
}

// Writes a kept value into the caller's destination; answers 0 for a tag never set.
bool fetch_value(AttrStore *st, NqINT tag, void *dest)
{
    auto it = st->values.find(tag);
    if (it == st->values.end()) return false;
    if (!dest) return true;
    const StoredValue &v = it->second;
    switch (v.kind) {
    case NqATTRKIND_FLOAT: *(NqFLOAT *)dest = v.f; break;
    case NqATTRKIND_VECTOR: *(NqVECTOR *)dest = v.v; break;
    case NqATTRKIND_STRING: *(const char **)dest = v.s.c_str(); break;
    case NqATTRKIND_POINTER: *(void **)dest = (void *)v.w; break;
    default: *(NqINT *)dest = (NqINT)v.w; break;
    }
    return true;
}

// An attribute never set reads as zero (the objects' attributes all default to 0).
bool zero_value(NqOBJ *obj, NqINT tag, void *dest)
{
    if (tag < 1000) return false;
    if (!dest) return true;
    switch (NqHostAttrKindOf(obj, tag)) {
    case NqATTRKIND_FLOAT: *(NqFLOAT *)dest = 0; break;
    case NqATTRKIND_VECTOR: *(NqVECTOR *)dest = NqVECTOR{0, 0, 0}; break;
    case NqATTRKIND_STRING: *(const char **)dest = ""; break;
    case NqATTRKIND_POINTER: *(void **)dest = NULL; break;
    default: *(NqINT *)dest = 0; break;
    }
    return true;
}

// Object space to absolute space: the parent's absolute matrix (asked of the parent, whose
// class may have its own) times the own matrix.
void abs_matrix(PrimData *pd, NqMATRIX out)
{
    if (pd->parent) {
        NqMATRIX up;
        NqMxIdentity(up);
        NqSendMsgA3(pd->parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, up);
        NqMxConcat(out, up, pd->matrix);
    } else {
        NqMxCopy(out, pd->matrix);
    }
}

// The parts of the own matrix M = T R S: the translation, the scale (the lengths of the
// columns) and the rotation as angles about x, y and z (R = Rz Ry Rx, radians).
// The row of the matrix's intuitive form that a matrix part attribute names.
int intui_row(NqINT tag) { return tag == NqPRIMA_MatrixTranslate ? 0 : tag == NqPRIMA_MatrixScale ? 1 : 2; }

// The space attributes, kept in the instance data; false for any other tag. A SET answers
// true even when the value is refused (a NULL record), so that it is not stored elsewhere;
// *changed tells whether the value differs from what was kept.
bool space_set(PrimData *pd, NqINT tag, void *value, bool *changed)
{
    NqMATRIX before;
    NqMxCopy(before, pd->matrix);
    const NqOBJ *parent = pd->parent;
    switch (tag) {
    case NqPRIMA_Parent: pd->parent = (NqOBJ *)value; break;
    case NqPRIMA_Matrix:
        if (value) NqMxCopy(pd->matrix, *(const NqMATRIX *)value);
        break;
    case NqPRIMA_Position:
        // An absolute position: the translation takes it into the parent's space first.
        if (value) {
            NqVECTOR p = *(const NqVECTOR *)value;
            if (pd->parent) NqSendMsgA3(pd->parent, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
            pd->matrix[0][3] = p.r;
            pd->matrix[1][3] = p.s;
            pd->matrix[2][3] = p.t;
        }
        break;
    case NqPRIMA_MatrixTranslate:
    case NqPRIMA_MatrixScale:
    case NqPRIMA_MatrixRotate:
        // Translation, scale and heading, pitch and bank (radians): rows 0, 1 and 2 of the
        // matrix's intuitive form; the rest of the form stays.
        if (value && NqValuesOk((const NqFLOAT *)value, 3)) {
            NqMATRIX I;
            NqMxToIntui(I, pd->matrix, NULL);
            const int row = intui_row(tag);
            const NqVECTOR v = *(const NqVECTOR *)value;
            I[row][0] = v.r, I[row][1] = v.s, I[row][2] = v.t;
            NqMxFromIntui(pd->matrix, I);
        }
        break;
    default: return false;
    }
    *changed = parent != pd->parent || !NqMxEqual(before, pd->matrix);
    return true;
}

bool space_get(PrimData *pd, NqINT tag, void *dest)
{
    switch (tag) {
    case NqPRIMA_Parent:
        if (dest) *(NqOBJ **)dest = pd->parent;
        return true;
    case NqPRIMA_RenderId: // one number per live object
        if (dest) *(NqINT *)dest = (NqINT)(((uintptr_t)pd >> 3) & 0x7fffffff);
        return true;
    case NqPRIMA_Matrix:
        if (dest) *(NqFLOAT(**)[4])dest = pd->matrix;
        return true;
    case NqPRIMA_MatrixTranslate:
    case NqPRIMA_MatrixScale:
    case NqPRIMA_MatrixRotate:
        if (dest) {
            NqMATRIX I;
            NqMxToIntui(I, pd->matrix, NULL);
            const int row = intui_row(tag);
            *(NqVECTOR *)dest = NqVECTOR{I[row][0], I[row][1], I[row][2]};
        }
        return true;
    case NqPRIMA_Position:
        if (dest) {
            NqMATRIX abs;
            abs_matrix(pd, abs);
            *(NqVECTOR *)dest = NqVECTOR{abs[0][3], abs[1][3], abs[2][3]};
        }
        return true;
    case NqPRIMA_Flags:
        if (dest) {
            NqINT flags = 0;
            fetch_value(pd->store, NqPRIMA_Flags, &flags);
            *(NqINT *)dest = pd->selected ? flags | NqPRIMF_SELECTED : flags & ~NqPRIMF_SELECTED;
        }
        return true;
    case NqPRIMA_ObjectSpace:
        if (dest) {
            NqMATRIX abs;
            abs_matrix(pd, abs);
            NqCOORDSYS *cs = (NqCOORDSYS *)dest;
            cs->origin = NqVECTOR{abs[0][3], abs[1][3], abs[2][3]};
            cs->hor = NqVECTOR{abs[0][0], abs[1][0], abs[2][0]};
            cs->vert = NqVECTOR{abs[0][1], abs[1][1], abs[2][1]};
            cs->norm = NqVECTOR{abs[0][2], abs[1][2], abs[2][2]};
        }
        return true;
    default: return false;
    }
}

void default_space(NqCLASS *cl, NqOBJ *obj, NqCOORDSYS *cs);

// ---- the table ----
// The space is kept in the instance data and computed from it (accessor rows over space_get and
// space_set); every other value, the public ones listed here and the tags of the subclasses
// and the animation, is kept in the store by tag.

template <NqINT TAG>
int space_row_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return space_get(pdata(cl, obj), TAG, v) ? 1 : 0;
}

// A value of the space taken: one the space has already is not taken again, a change is
// announced only when it is one. True when the value differs from what was kept.
bool space_take(PrimData *pd, NqINT tag, void *word)
{
    bool differs = false;
    space_set(pd, tag, word, &differs);
    if (differs && tag != NqPRIMA_Parent) pd->moved = true;
    return differs;
}

// A record (a vector) is handed over as itself, an object by its address.
template <NqINT TAG, bool BY_ADDRESS>
int space_row_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    void *word = BY_ADDRESS ? *(void **)v : v;
    if (!word && TAG != NqPRIMA_Parent) return 0;
    return space_take(pdata(cl, obj), TAG, word) ? 1 : 0;
}

int default_space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    default_space(cl, obj, (NqCOORDSYS *)v);
    return 1;
}
int current_chor_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = NqHostChorCurrent(obj);
    return 1;
}
int object_layer_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = NqHostObjectLayerOf(obj);
    return 1;
}
int heard_time_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = NqHostHeardTime(obj);
    return 1;
}

// The store: a tag of the kind its class's tables (or its type letter, or a user channel bound
// to it) give is kept; the root's own tags and tags of no known kind go on (the root reports
// the latter as undefined attributes: kept as either an integer or an address, such a value
// could read back wrong).
int store_set(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why)
{
    // The matrix is the space's: the row has checked the 16 values it is given.
    if (entry->ident == NqPRIMA_Matrix)
        return space_take(pdata(cl, obj), NqPRIMA_Matrix, entry->value) ? NqREST_TAKEN : NqREST_SAME;
    if (entry->ident < 1000) return NqREST_PASS;
    AttrStore *st = pdata(cl, obj)->store;
    int kind;
    if (!known_kind(obj, entry->ident, &kind) && !bound_kind(st, entry->ident, &kind)) return NqREST_PASS;
    void *value = entry->value;
    if (entry->ident == NqPRIMA_Flags) {
        // The selected bit is the layer's (NqPRIMM_SETFLAG while it holds the object), kept apart
        // and never saved: a new object may be made selected, a SET keeps the bit as it is (flags
        // read from one object and given to another select nothing behind the layer's back).
        const NqINT flags = NqWordToInt(value);
        if (why == NqACH_CREATE) pdata(cl, obj)->selected = (flags & NqPRIMF_SELECTED) != 0;
        value = NqIntToWord(flags & ~NqPRIMF_SELECTED);
    }
    if (why == NqACH_SET) NqHostJournalChange(obj, entry->ident); // kept for undo inside an open bracket
    return store_value(st, entry->ident, kind, value) ? NqREST_TAKEN : NqREST_SAME;
}

// A tag never set reads as zero (the objects' attributes all default to 0). The render id is
// a number of the live object, none of its values (a copy has its own): it has no row. The flags
// are the store's with the layer's selected bit; the matrix is handed out by its address.
int store_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    if (entry->ident == NqPRIMA_RenderId || entry->ident == NqPRIMA_Flags || entry->ident == NqPRIMA_Matrix)
        return space_get(pdata(cl, obj), entry->ident, entry->value) ? NqREST_TAKEN : NqREST_PASS;
    if (fetch_value(pdata(cl, obj)->store, entry->ident, entry->value)) return NqREST_TAKEN;
    return zero_value(obj, entry->ident, entry->value) ? NqREST_TAKEN : NqREST_PASS;
}

template <NqINT TAG>
NqAttr space_vector(const char *name)
{
    return NqAccess(name, TAG, NqTID_VECTOR, space_row_get<TAG>, space_row_set<TAG, false>);
}

// The public rows stand as the host has always listed them; the computed ones are hidden.
const NqTAGNAME prim_attrs[] = {
    NqAccess("Parent", NqPRIMA_Parent, NqTID_OBJECT, space_row_get<NqPRIMA_Parent>,
             space_row_set<NqPRIMA_Parent, true>),
    NqListed("Matrix", NqPRIMA_Matrix, NqTID_MATRIX),
    space_vector<NqPRIMA_Position>("Position"),
    NqListed("WireObject", NqPRIMA_WireObject, NqTID_OBJECT),
    NqListed("Flags", NqPRIMA_Flags, NqTID_INTEGER),
    NqListed("CountU", NqPRIMA_CountU, NqTID_INTEGER),
    NqListed("PointCount", NqPRIMA_PointCount, NqTID_INTEGER),
    NqListed("TotalTranslate", NqPRIMA_TotalTranslate, NqTID_VECTOR),
    NqListed("WireQuality", NqPRIMA_WireQuality, NqTID_INTEGER),
    NqListed("HitInvisible", NqPRIMA_HitInvisible, NqTID_BOOLEAN),
    NqListed("HiddenVisibility", NqPRIMA_HiddenVisibility, NqTID_FLOAT),
    NqListed("WireQuality2", NqPRIMA_WireQuality2, NqTID_INTEGER),
    NqListed("ShadedQuality", NqPRIMA_ShadedQuality, NqTID_INTEGER),
    NqListed("TextureQuality", NqPRIMA_TextureQuality, NqTID_INTEGER),
    NqListed("UVTextureMap", NqPRIMA_UVTextureMap, NqTID_STRING),
    NqListed("SelectiveVisibility", NqPRIMA_SelectiveVisibility, NqTID_INTEGER),
    NqListed("RenderControlPoly", NqPRIMA_RenderControlPoly, NqTID_INTEGER),
    NqListed("WfInvisible", NqPRIMA_WfInvisible, NqTID_BOOLEAN),
    NqListed("RtInvisible", NqPRIMA_RtInvisible, NqTID_BOOLEAN),
    NqListed("HideBoundingBox", NqPRIMA_HideBoundingBox, NqTID_BOOLEAN),
    NqListed("HideRotateHandle", NqPRIMA_HideRotateHandle, NqTID_BOOLEAN),
    NqListed("HideCoordSys", NqPRIMA_HideCoordSys, NqTID_BOOLEAN),
    NqListed("HideGeometry", NqPRIMA_HideGeometry, NqTID_BOOLEAN),
    NqListed("NoShading", NqPRIMA_NoShading, NqTID_BOOLEAN),
    NqListed("RenderCovers", NqPRIMA_RenderCovers, NqTID_BOOLEAN),
    NqListed("HideEditModeRotateHandle", NqPRIMA_HideEditModeRotateHandle, NqTID_BOOLEAN),
    NqListed("HideEditModeCoordSys", NqPRIMA_HideEditModeCoordSys, NqTID_BOOLEAN),
    NqListed("UseVertexColors", NqPRIMA_UseVertexColors, NqTID_BOOLEAN),
    NqListed("RenderAsBoundingBox", NqPRIMA_RenderAsBoundingBox, NqTID_BOOLEAN),
    NqListed("DrawOnlySelected", NqPRIMA_DrawOnlySelected, NqTID_BOOLEAN),
    NqListed("EvalMaterialWithNormal", NqPRIMA_EvalMaterialWithNormal, NqTID_BOOLEAN),
    NqListed("ShowName", NqPRIMA_ShowName, NqTID_BOOLEAN),
    NqListed("DrawOnlyProfile", NqPRIMA_DrawOnlyProfile, NqTID_BOOLEAN),
    NqListed("DrawKnots", NqNUA_DrawKnots, NqTID_BOOLEAN),
    NqListed("DrawConstraints", NqSKA_DrawConstraints, NqTID_BOOLEAN),
    NqListed("DrawAngles", NqSKA_DrawAngles, NqTID_BOOLEAN),
    // What the building tools set on their objects: the drawing colour (three values, copied)
    // and the mark of an area object without its cover.
    NqListed("Color", NqPRIMA_Color, NqTID_VECTOR),
    NqListed("Uncovered1", NqPRIMA_Uncovered1, NqTID_BOOLEAN),
    // A boolean level's inverted result, which the level tool bar switches.
    NqListed("BoolInvert", NqPRIMA_BoolInvert, NqTID_BOOLEAN),
    // The edit mode the edit-mode gadgets set on every selected object (NqEDITMODE_).
    NqListed("EditResolution", NqPRIMA_EditResolution, NqTID_INTEGER),
    // Computed, not public: the parts of the matrix's intuitive form, the object's spaces, what
    // the animation and the layer tell of it.
    space_vector<NqPRIMA_MatrixTranslate>("MatrixTranslate").hidden(),
    space_vector<NqPRIMA_MatrixScale>("MatrixScale").hidden(),
    space_vector<NqPRIMA_MatrixRotate>("MatrixRotate").hidden(),
    NqAccess("ObjectSpace", NqPRIMA_ObjectSpace, NqTID_COORDSYS, space_row_get<NqPRIMA_ObjectSpace>, nullptr).hidden(),
    NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, default_space_get, nullptr).hidden(),
    NqAccess("CurrentChor", NqTTA_CurrentChor, NqTID_INTEGER, current_chor_get, nullptr).hidden(),
    NqAccess("ObjectLayer", NqPRIMA_ObjectLayer, NqTID_OBJECT, object_layer_get, nullptr).hidden(),
    NqAccess("Time", NqTTA_Time, NqTID_FLOAT, heard_time_get, nullptr).hidden(),
    NqTableEnd().rest_to(store_set, store_get),
};

// The host's classes name no wire class of their own.
NqINT no_wire_class = 0;
const NqTAGNAME prim_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &no_wire_class).readonly().hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &no_wire_class).readonly().hidden(),
    NqTAGNAME{},
};

void prim_init(NqCLASS *cl, NqOBJ *obj)
{
    pdata(cl, obj)->store = new AttrStore;
    NqMxIdentity(pdata(cl, obj)->matrix);
}

// A SET that moved the matrix tells the subclasses before its change is announced.
void prim_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    PrimData *pd = pdata(cl, obj);
    const bool moved = pd->moved;
    pd->moved = false;
    if (moved && why == NqACH_SET) NqSendMsgA(obj, NqPRIMM_MATRIXCHANGED, NULL);
}

const NqATTRCLASS prim_class = {prim_attrs, nullptr, "Primitive", prim_init, prim_changed, prim_class_attrs};

void *convert(PrimData *pd, int method, NqVECTOR *v)
{
    if (!v) return NULL;
    NqMATRIX m;
    abs_matrix(pd, m);
    switch (method) {
    case NqPRIMM_POINTTOABSSPACE: NqMxFTransform(v, m); break;
    case NqPRIMM_POINTTOABSSPACEL: NqMxFTransformL(v, m); break;
    case NqPRIMM_POINTTOOBJSPACE:
    case NqPRIMM_POINTTOOBJSPACEL:
        if (!NqMxFInvert(m)) return NULL;
        if (method == NqPRIMM_POINTTOOBJSPACE)
            NqMxFTransform(v, m);
        else
            NqMxFTransformL(v, m);
        break;
    case NqPRIMM_POINTFROMOBJTOPARENT: NqMxFTransform(v, pd->matrix); break;
    }
    return (void *)1;
}

// One point of the record's space through the record.
NqVECTOR apply_record(NqPRIMTRANSFORM *rec, const NqVECTOR &p)
{
    NqVECTOR in = p, out = p;
    if (rec->transform_point)
        rec->transform_point(&out, rec, &in);
    else
        NqMxTransform(&out, rec->tr, &in);
    return out;
}

// The matrix whose columns carry the images of the unit points and whose translation is the
// image of the origin: the affine map the record makes of a space with matrix `frame`.
void image_frame(NqPRIMTRANSFORM *rec, const NqMATRIX frame, NqMATRIX out)
{
    NqVECTOR o = {0, 0, 0}, axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqMxFTransform(&o, frame);
    const NqVECTOR o2 = apply_record(rec, o);
    NqMxIdentity(out);
    for (int c = 0; c < 3; c++) {
        NqMxFTransform(&axes[c], frame);
        const NqVECTOR a = apply_record(rec, axes[c]);
        out[0][c] = a.r - o2.r;
        out[1][c] = a.s - o2.s;
        out[2][c] = a.t - o2.t;
    }
    out[0][3] = o2.r;
    out[1][3] = o2.s;
    out[2][3] = o2.t;
}

void announce(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

void *respace(NqCLASS *cl, NqOBJ *obj, const NqMATRIX old_abs, const NqMATRIX new_abs, bool keep, const char *what);

// The object's space follows the transformation; a transformation of the object's points is
// left to the class that keeps them.

void *transform(NqCLASS *cl, NqOBJ *obj, NqPRIMTRANSFORM *rec)
{
    if (!rec) return NULL;
    if (rec->flags & (NqPRTRF_OBJECT | NqPRTRF_POINTS)) return (void *)1;
    PrimData *pd = pdata(cl, obj);
    if ((rec->flags & NqPRTRF_USEOPTIMIZATIONFLAGS) && (rec->flags & NqPRTRF_TRANSLATE) &&
        rec->space != NqSPACE_OBJECT) {
        // The handle alone moves by the record's translation (absolute); the geometry stays.
        NqMATRIX old_abs, shift, new_abs;
        abs_matrix(pd, old_abs);
        NqMxTranslate(shift, rec->tr[0][3], rec->tr[1][3], rec->tr[2][3]);
        NqMxConcat(new_abs, shift, old_abs);
        return respace(cl, obj, old_abs, new_abs, true, "a handle move");
    }
    NqMATRIX abs, moved;
    abs_matrix(pd, abs);
    if (rec->space == NqSPACE_OBJECT) {
        NqMATRIX own;
        NqMxIdentity(own);
        image_frame(rec, own, moved); // the object-space map, then into absolute space
        NqMxFConcatLeft(moved, abs);
    } else {
        image_frame(rec, abs, moved);
    }
    NqMATRIX up; // the new matrix in the parent's space
    NqMxIdentity(up);
    if (pd->parent) {
        NqSendMsgA3(pd->parent, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, up);
    }
    NqMxConcat(pd->matrix, up, moved);
    NqSendMsgA(obj, NqPRIMM_MATRIXCHANGED, NULL);
    announce(obj, NqRM_TRANSFORM);
    return (void *)1;
}

// NqPRIMM_ENUMDRAGHANDLES: the pivot (the object's origin, in the asked space), then the
// object's handles (NqPRIMM_ENUMHANDLES) as points.
struct DragHook {
    NqSELHANDLEHOOK hook;
    void *data;
    bool stopped;
};

int pass_handle(void *data, NqOBJ *obj, NqVECTOR *point, NqINT index, NqINT)
{
    DragHook *d = (DragHook *)data;
    if (d->hook(d->data, obj, point, index, NqH_POINT)) return 1;
    d->stopped = true;
    return 0;
}

void *enum_drag_handles(NqOBJ *obj, NqTAG *tags)
{
    DragHook d = {(NqSELHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL), NqTagVal(tags, NqRA_HookData, NULL), false};
    if (!d.hook) return NULL;
    const NqINT space = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    NqVECTOR pivot = {0, 0, 0};
    if (space == NqSPACE_ABSOLUTE) NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &pivot);
    if (!d.hook(d.data, obj, &pivot, -1, NqH_PIVOT)) return NULL;
    NqTAG handles[] = {{NqRA_Hook, (void *)&pass_handle},
                       {NqRA_HookData, &d},
                       {NqPRIMA_PointSpace, NqIntToWord(space)},
                       {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqPRIMM_ENUMHANDLES, NULL, NULL, handles);
    return d.stopped ? NULL : (void *)1;
}

// Handle points of an object, gathered from its NqPRIMM_ENUMHANDLES.
int gather_handle(void *data, NqOBJ *, NqVECTOR *point, NqINT, NqINT)
{
    if (point) ((std::vector<NqVECTOR> *)data)->push_back(*point);
    return 1;
}

// The primitive's own rule for a new object's space, in the object's space: the parent's axes,
// the origin at the middle of the handles' bounding box (where it is, without handles). A class
// with a rule of its own answers NqPRIMA_DefaultObjectSpace before it reaches here.
void default_space(NqCLASS *cl, NqOBJ *obj, NqCOORDSYS *cs)
{
    PrimData *pd = pdata(cl, obj);
    NqMATRIX abs, axes;
    abs_matrix(pd, abs);
    NqMxIdentity(axes);
    if (pd->parent) NqSendMsgA3(pd->parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, axes);
    NqVECTOR origin = {abs[0][3], abs[1][3], abs[2][3]};
    std::vector<NqVECTOR> handles;
    NqTAG tags[] = {{NqRA_Hook, (void *)&gather_handle},
                    {NqRA_HookData, &handles},
                    {NqPRIMA_PointSpace, NqIntToWord(NqSPACE_ABSOLUTE)},
                    {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqPRIMM_ENUMHANDLES, NULL, NULL, tags);
    if (!handles.empty()) {
        NqVECTOR lo = handles[0], hi = handles[0];
        for (const NqVECTOR &h : handles) {
            lo = {std::min(lo.r, h.r), std::min(lo.s, h.s), std::min(lo.t, h.t)};
            hi = {std::max(hi.r, h.r), std::max(hi.s, h.s), std::max(hi.t, h.t)};
        }
        origin = {(lo.r + hi.r) / 2, (lo.s + hi.s) / 2, (lo.t + hi.t) / 2};
    }
    NqMATRIX to_obj;
    if (!NqMxInvert(to_obj, abs)) NqMxIdentity(to_obj);
    cs->origin = origin;
    NqMxFTransform(&cs->origin, to_obj);
    NqVECTOR *axis[3] = {&cs->hor, &cs->vert, &cs->norm};
    for (int c = 0; c < 3; c++) {
        *axis[c] = NqVECTOR{axes[0][c], axes[1][c], axes[2][c]};
        NqMxFTransformL(axis[c], to_obj);
    }
}

// NqPRIMM_GETORIENTEDBB: the box of the object's own space mapped into its parent's, as a
// corner and its three edges.
void *oriented_box(NqOBJ *obj, NqCOORDSYS *out)
{
    NqBOUNDINGBOX b = {};
    if (!out || !NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b)) return NULL;
    NqVECTOR c[4] = {
        {b.minx, b.miny, b.minz}, {b.maxx, b.miny, b.minz}, {b.minx, b.maxy, b.minz}, {b.minx, b.miny, b.maxz}};
    for (NqVECTOR &p : c) NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p);
    out->origin = c[0];
    VSub(&out->hor, &c[0], &c[1]);
    VSub(&out->vert, &c[0], &c[2]);
    VSub(&out->norm, &c[0], &c[3]);
    return NqIntToWord(1);
}

// The object takes `new_abs` (object into absolute space) as its space. With `keep` its absolute
// geometry stays where it is: its points (a level's children) are carried over into the new space.
void *respace(NqCLASS *cl, NqOBJ *obj, const NqMATRIX old_abs, const NqMATRIX new_abs, bool keep, const char *what)
{
    PrimData *pd = pdata(cl, obj);
    NqMATRIX to_new; // absolute into the new object space
    if (!NqMxInvert(to_new, new_abs)) NqFAIL(NULL, "nqprim: %s to a singular space", what);
    NqMATRIX up;
    NqMxIdentity(up);
    if (pd->parent) NqSendMsgA3(pd->parent, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, up);
    NqMxConcat(pd->matrix, up, new_abs);
    NqSendMsgA(obj, NqPRIMM_MATRIXCHANGED, NULL);
    if (keep) {
        NqPRIMTRANSFORM carry = {};
        NqMxConcat(carry.tr, to_new, old_abs); // old object coordinates into new ones
        carry.flags = NqPRTRF_OBJECT;
        carry.space = NqSPACE_OBJECT;
        NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, &carry);
    }
    NqTAG changed[2] = {{NqPRIMA_Matrix, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return (void *)1;
}

void *normalize_space(NqCLASS *cl, NqOBJ *obj, const NqCOORDSYS *cs)
{
    PrimData *pd = pdata(cl, obj);
    NqMATRIX old_abs, new_abs;
    abs_matrix(pd, old_abs);
    if (cs) {
        NqMxSpace(new_abs, &cs->origin, &cs->hor, &cs->vert, &cs->norm);
    } else {
        // The space the object's class gives a new object (asked of the object, so that a
        // class's own rule wins over the primitive's), from object into absolute space.
        NqCOORDSYS own = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // unanswered: the space stays
        NqGetAttrs(obj, NqPRIMA_DefaultObjectSpace, &own, NqTAG_END);
        NqMxFTransform(&own.origin, old_abs);
        for (NqVECTOR *axis : {&own.hor, &own.vert, &own.norm}) NqMxFTransformL(axis, old_abs);
        NqMxSpace(new_abs, &own.origin, &own.hor, &own.vert, &own.norm);
    }
    return respace(cl, obj, old_abs, new_abs, true, "NORMALIZESPACE");
}

// The parts `mask` (NqPRTRF_TRANSLATE, _SCALE, _ROTATE, _SKEW) of the own matrix, read in its
// intuitive form, go back to the identity's; the parent's space is kept.
void *reset_components(NqCLASS *cl, NqOBJ *obj, bool keep, NqINT mask)
{
    // No part to reset leaves the matrix exactly as it is (a round trip through the intuitive
    // form would not).
    if (!(mask & (NqPRTRF_TRANSLATE | NqPRTRF_SCALE | NqPRTRF_ROTATE | NqPRTRF_SKEW))) return (void *)1;
    PrimData *pd = pdata(cl, obj);
    NqMATRIX old_abs, intui, identity, own, up, new_abs;
    abs_matrix(pd, old_abs);
    NqMxToIntui(intui, pd->matrix, NULL);
    NqMxIntuiIdentity(identity);
    const NqINT rows[4] = {NqPRTRF_TRANSLATE, NqPRTRF_SCALE, NqPRTRF_ROTATE, NqPRTRF_SKEW};
    for (int r = 0; r < 4; r++)
        if (mask & rows[r])
            for (int c = 0; c < 4; c++) intui[r][c] = identity[r][c];
    NqMxFromIntui(own, intui);
    NqMxIdentity(up);
    if (pd->parent) NqSendMsgA3(pd->parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, up);
    NqMxConcat(new_abs, up, own);
    return respace(cl, obj, old_abs, new_abs, keep, "RESETTRANSFORMATIONCOMPONENTS");
}

// The origin moves to the middle of the object's own box; its axes and geometry stay.
void *space_to_centre(NqCLASS *cl, NqOBJ *obj)
{
    NqBOUNDINGBOX b = {};
    if (!NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b)) return NULL;
    NqMATRIX old_abs, shift, new_abs;
    abs_matrix(pdata(cl, obj), old_abs);
    NqMxIdentity(shift);
    shift[0][3] = (b.minx + b.maxx) / 2;
    shift[1][3] = (b.miny + b.maxy) / 2;
    shift[2][3] = (b.minz + b.maxz) / 2;
    NqMxConcat(new_abs, old_abs, shift);
    return respace(cl, obj, old_abs, new_abs, true, "SETSPACETOCOG");
}

// The deferred rebuilds: objects that asked with NqTTM_RECONSTRUCT, each once, in the order
// they asked; the idle loop (or NqHostRunReconstructs) sends each NqTTM_EXECUTE. An object
// that asks again while its rebuild runs waits for the next delivery. A deleted object leaves
// the queue (also the batch being delivered).
// Each list has a set beside it, so that asking again and deleting an object that does not
// wait cost no walk of the list.
struct RebuildQueue {
    std::mutex lock;
    std::vector<NqOBJ *> waiting;
    std::deque<NqOBJ *> delivering;
    std::unordered_set<NqOBJ *> waiting_set, delivering_set;
    bool scheduled = false;    // a delivery waits in the idle queue
    bool idle_running = false; // the idle delivery runs: it takes new asks in its next round
};

// The rounds one idle delivery runs at most: objects that keep asking each other for rebuilds
// are left waiting after that (until the next ask from outside a delivery), not run forever.
constexpr int kMaxRebuildRounds = 32;

RebuildQueue &rebuilds()
{
    static RebuildQueue q;
    return q;
}

void deliver_rebuilds(void *);

void *queue_rebuild(NqOBJ *obj)
{
    RebuildQueue &q = rebuilds();
    bool schedule = false;
    {
        std::lock_guard<std::mutex> hold(q.lock);
        if (q.waiting_set.insert(obj).second) q.waiting.push_back(obj);
        schedule = !q.scheduled && !q.idle_running && prim_reg.app;
        if (schedule) q.scheduled = true;
    }
    if (schedule) NqAppDoWhenIdle(prim_reg.app, deliver_rebuilds, NULL);
    return (void *)1;
}

void forget_rebuild(NqOBJ *obj)
{
    RebuildQueue &q = rebuilds();
    std::lock_guard<std::mutex> hold(q.lock);
    if (q.waiting_set.erase(obj))
        q.waiting.erase(std::remove(q.waiting.begin(), q.waiting.end(), obj), q.waiting.end());
    if (q.delivering_set.erase(obj))
        q.delivering.erase(std::remove(q.delivering.begin(), q.delivering.end(), obj), q.delivering.end());
}

int run_rebuilds()
{
    RebuildQueue &q = rebuilds();
    {
        std::lock_guard<std::mutex> hold(q.lock);
        for (NqOBJ *obj : q.waiting)
            if (q.delivering_set.insert(obj).second) q.delivering.push_back(obj);
        q.waiting.clear();
        q.waiting_set.clear();
    }
    int delivered = 0;
    for (;;) {
        NqOBJ *obj;
        {
            std::lock_guard<std::mutex> hold(q.lock);
            if (q.delivering.empty()) break;
            obj = q.delivering.front();
            q.delivering.pop_front();
            q.delivering_set.erase(obj);
        }
        NqSendMsgA3(obj, NqTTM_EXECUTE, NULL, NULL, NULL);
        delivered++;
    }
    return delivered;
}

int waiting_rebuilds()
{
    std::lock_guard<std::mutex> hold(rebuilds().lock);
    return (int)(rebuilds().waiting.size() + rebuilds().delivering.size());
}

int run_rebuilds_until_quiet(int max_rounds)
{
    int delivered = 0;
    for (int round = 0; round < max_rounds && waiting_rebuilds(); round++) delivered += run_rebuilds();
    return delivered;
}

// The waiting rebuilds in rounds, as the idle loop runs them (a rebuild asked for meanwhile
// joins the next round instead of the idle queue); what still waits after the last round is
// reported. The number sent.
int run_waiting_rebuilds()
{
    bool outermost;
    {
        std::lock_guard<std::mutex> hold(rebuilds().lock);
        outermost = !rebuilds().idle_running;
        rebuilds().idle_running = true;
    }
    const int delivered = run_rebuilds_until_quiet(kMaxRebuildRounds);
    if (outermost) {
        std::lock_guard<std::mutex> hold(rebuilds().lock);
        rebuilds().idle_running = false;
    }
    if (const int left = waiting_rebuilds())
        NqError("nqprim: %d objects still ask for rebuilds after %d rounds; they wait for the next change", left,
                kMaxRebuildRounds);
    return delivered;
}

void deliver_rebuilds(void *)
{
    {
        std::lock_guard<std::mutex> hold(rebuilds().lock);
        rebuilds().scheduled = false;
    }
    run_waiting_rebuilds();
}

// ---- the record: the matrix, then the kept attributes that are values (objects and arrays
// kept as pointers cannot be saved): a count, then tag, kind and value of each; then the
// animation: choreographies, rest values and the evaluated matrix (nqchor.cpp) ----

// Version 2 of the record has the fields below; version 1 had no animation, version 0 no fields
// at all.
constexpr int kPrimVersion = 2;
constexpr NqINT kMaxSavedAttrs = 1 << 16;
constexpr NqINT kMaxSavedText = 1 << 16;

bool saved_kind(int kind) { return kind != NqATTRKIND_POINTER; }

void *prim_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqprim: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    PrimData *pd = pdata(cl, obj);
    for (auto &row : pd->matrix)
        for (NqFLOAT v : row)
            if (!write_float(file, v)) return NULL;
    NqINT count = 0;
    for (const auto &kv : pd->store->values) count += saved_kind(kv.second.kind);
    if (!write_long(file, count)) return NULL;
    for (const auto &kv : pd->store->values) {
        const StoredValue &v = kv.second;
        if (!saved_kind(v.kind)) continue;
        if (!write_long(file, kv.first) || !NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v.kind)))
            return NULL;
        bool ok = true;
        switch (v.kind) {
        case NqATTRKIND_FLOAT: ok = write_float(file, v.f); break;
        case NqATTRKIND_VECTOR:
            ok = write_float(file, v.v.r) && write_float(file, v.v.s) && write_float(file, v.v.t);
            break;
        case NqATTRKIND_STRING: {
            NqTAG bytes[] = {
                {NqFIA_Buffer, (void *)v.s.data()}, {NqFIA_Size, NqIntToWord((intptr_t)v.s.size())}, {NqTAG_END, NULL}};
            ok = v.s.size() < (size_t)kMaxSavedText && write_long(file, (intptr_t)v.s.size()) &&
                 NqSendMsgA3(file, NqFM_WRITE, NULL, NULL, bytes);
            break;
        }
        default: ok = write_long(file, v.w); break;
        }
        if (!ok) return NULL;
    }
    return chor_write(obj, file) ? (void *)1 : NULL;
}

void *prim_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqprim: NqRM_READ without a file object");
    // Without the record's versions its layout is unknown; it is not guessed.
    if (!NqTagFind(NqRA_ClidVersionTagList, tags)) NqFAIL(NULL, "nqprim: NqRM_READ without a version table");
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_PRIMITIVE, tags);
    if (version > kPrimVersion) NqFAIL(NULL, "nqprim: a record of version %d is newer than this host", version);
    if (version < 1) return (void *)1; // written before the primitive kept fields
    PrimData *pd = pdata(cl, obj);
    NqMATRIX m;
    for (auto &row : m)
        for (NqFLOAT &v : row)
            if (!read_float(file, &v)) return NULL;
    NqLONG count = 0;
    if (!read_long(file, &count)) return NULL;
    if (count < 0 || count > kMaxSavedAttrs || !NqFileHolds(file, count, 5))
        NqFAIL(NULL, "nqprim: a record with %d attributes is corrupt", (int)count);
    AttrStore read;
    for (NqLONG i = 0; i < count; i++) {
        NqLONG tag = 0;
        NqBYTE kind = 0;
        if (!read_long(file, &tag) || !NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &kind)) return NULL;
        StoredValue v;
        v.kind = kind;
        bool ok = true;
        switch (kind) {
        case NqATTRKIND_WORD: {
            NqLONG w = 0;
            ok = read_long(file, &w);
            v.w = w;
            break;
        }
        case NqATTRKIND_FLOAT: ok = read_float(file, &v.f); break;
        case NqATTRKIND_VECTOR:
            ok = read_float(file, &v.v.r) && read_float(file, &v.v.s) && read_float(file, &v.v.t);
            break;
        case NqATTRKIND_STRING: {
            NqLONG n = 0;
            ok = read_long(file, &n) && n >= 0 && n < kMaxSavedText && NqFileHolds(file, n, 1);
            if (ok) {
                v.s.resize((size_t)n);
                NqTAG bytes[] = {{NqFIA_Buffer, &v.s[0]}, {NqFIA_Size, NqIntToWord(n)}, {NqTAG_END, NULL}};
                ok = n == 0 || NqSendMsgA3(file, NqFM_READ, NULL, NULL, bytes);
            }
            break;
        }
        default: NqFAIL(NULL, "nqprim: an attribute of unknown kind %d in a record", (int)kind);
        }
        if (!ok) return NULL;
        read.values[(NqINT)tag] = v;
    }
    // Nothing of the primitive changes before the whole record was read.
    if (version >= 2 && !chor_read(obj, file)) return NULL;
    NqMxCopy(pd->matrix, m);
    for (auto &kv : read.values) pd->store->values[kv.first] = kv.second;
    return (void *)1;
}

NqINT kept_flags(NqCLASS *cl, NqOBJ *obj)
{
    NqINT flags = 0;
    space_get(pdata(cl, obj), NqPRIMA_Flags, &flags);
    return flags;
}

// Sets or clears bits of NqPRIMA_Flags; 1. The selected bit is the session's (what the layer
// has selected), kept apart so that it is neither saved nor copied.
void *change_flags(NqCLASS *cl, NqOBJ *obj, NqINT bits, bool set)
{
    if (bits & NqPRIMF_SELECTED) pdata(cl, obj)->selected = set;
    bits &= ~NqPRIMF_SELECTED;
    if (!bits) return (void *)1;
    NqINT flags = 0;
    fetch_value(pdata(cl, obj)->store, NqPRIMA_Flags, &flags);
    const NqINT changed = set ? flags | bits : flags & ~bits;
    if (changed != flags) store_value(pdata(cl, obj)->store, NqPRIMA_Flags, NqATTRKIND_WORD, NqIntToWord(changed));
    return (void *)1;
}

// Removes the tagged value `tag` (a tag with a type letter): it reads as never set again. The
// old value is journaled, so that an undo brings it back.
void *delete_tagged(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    AttrStore *st = pdata(cl, obj)->store;
    if (!NqTT_TYPE(tag) || !st->values.count(tag)) return NULL;
    NqHostJournalChange(obj, tag);
    st->values.erase(tag);
    announce(obj, tag);
    return (void *)1;
}

// Gives the object the dependency key `value` under the 'I' tag `tag`, as a SET would.
void *change_key(NqCLASS *cl, NqOBJ *obj, NqINT tag, void *value)
{
    if (NqTT_TYPE(tag) != NqTT_I) return NULL;
    NqTAG set[] = {{tag, value}, {NqTAG_END, NULL}};
    void *answer;
    NqAttrHandle(cl, obj, NqRM_SET, NULL, NULL, set, &prim_class, &answer);
    return (void *)1;
}

// The object's unique id, given one (through the table, as a SET would) when it has none yet.
void *unique_id(NqCLASS *cl, NqOBJ *obj)
{
    NqINT id = 0;
    fetch_value(pdata(cl, obj)->store, NqTTA_UniqueId, &id);
    if (id) return NqIntToWord(id);
    while (!id) id = (NqINT)NqUniqueId();
    change_key(cl, obj, NqTTA_UniqueId, NqIntToWord(id));
    return NqIntToWord(id);
}

// Objects whose announcement runs on this thread, innermost first. A dependent or an
// ancestor may delete the object while its change is announced: its record then says so, and
// the announcement goes no further.
struct Announcing {
    NqOBJ *obj;
    bool gone = false;
    Announcing *outer;

    explicit Announcing(NqOBJ *o);
    ~Announcing();
    Announcing(const Announcing &) = delete;
    Announcing &operator=(const Announcing &) = delete;
};

thread_local Announcing *announcing = nullptr;

Announcing::Announcing(NqOBJ *o) : obj(o), outer(announcing) { announcing = this; }
Announcing::~Announcing() { announcing = outer; }

void mark_deleted(NqOBJ *obj)
{
    for (Announcing *a = announcing; a; a = a->outer)
        if (a->obj == obj) a->gone = true;
}

bool deleted_while_announced(NqOBJ *obj)
{
    for (Announcing *a = announcing; a; a = a->outer)
        if (a->obj == obj && a->gone) return true;
    return false;
}

// A change list that announces a transformation announces NqPRIMM_TRANSFORM with it.
// The dependents hear of the change first, then at once every level above the object
// (NqPRIMM_CHILDCHANGED with the object in p3, passed on upwards). The level asked is the one
// that holds the object after the dependents answered; an object they deleted is not announced
// further (its level announced losing it).
void *announce_changes(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    Announcing self(obj);
    void *answer;
    if (!tags || !NqTagFind(NqRM_TRANSFORM, tags) || NqTagFind(NqPRIMM_TRANSFORM, tags)) {
        answer = NqDoSuperA3(cl, obj, method, p1, p2, tags);
    } else {
        NqTAG more[] = {{NqPRIMM_TRANSFORM, NULL}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
        answer = NqDoSuperA3(cl, obj, method, p1, p2, more);
    }
    if (self.gone) return answer;
    if (NqOBJ *parent = pdata(cl, obj)->parent) NqSendMsgA3(parent, NqPRIMM_CHILDCHANGED, NULL, tags, obj);
    return answer;
}

// The progress of a long operation on the object, on the indicator of the layer that holds it.
void *progress(NqOBJ *obj, int method, void *p1, void *p3)
{
    NqOBJ *indicator = NqHostProgressIndicatorOf(obj);
    if (!indicator) return NULL;
    switch (method) {
    case NqPRIMM_PROGRESSBEGIN:
        if (p1) NqSetAttrs(indicator, NqPROGREA_InfoString, p1, NqTAG_END);
        NqSendMsgA3(indicator, NqPROGREM_BEGIN, NULL, NULL, p3);
        return (void *)1;
    case NqPRIMM_PROGRESSTO: return NqSendMsgA3(indicator, NqPROGREM_PROGRESSTO, NULL, NULL, p3);
    default: NqSendMsgA3(indicator, NqPROGREM_END, NULL, NULL, NULL); return (void *)1;
    }
}

} // namespace

int NqHostSwapState(NqOBJ *obj, NqOBJ *copy)
{
    NqOBJECT *a = (NqOBJECT *)obj, *b = (NqOBJECT *)copy;
    if (!a || !b || a == b || !prim_reg.cl || a->nqclass != b->nqclass || !NqObjectIsOfKind(obj, NqCLID_PRIMITIVE))
        return 0;
    // The classes below the primitive keep the object itself (name, references, dependents);
    // the primitive and every subclass keep state, laid out after them.
    const size_t from = (size_t)prim_reg.cl->offset, to = (size_t)a->nqclass->totalisize;
    if (to <= from) return 0;
    std::swap_ranges((unsigned char *)a + from, (unsigned char *)a + to, (unsigned char *)b + from);
    PrimData *pa = pdata(prim_reg.cl, obj), *pb = pdata(prim_reg.cl, copy);
    std::swap(pa->parent, pb->parent);
    std::swap(pa->selected, pb->selected);
    keep_own_children(obj, copy);
    sds_face_swap(obj, copy);
    chor_swap(obj, copy);
    if (NqObjectIsOfKind(obj, NqCLID_PARTICLES)) pacons::swap(obj, copy);
    NqSendMsgA3(obj, NqPRIMM_STATEEXCHANGED, NULL, NULL, copy);
    return 1;
}

// Asked for every value the layer's journal keeps: the class chain is walked here rather than
// asked by message, and it is what says the object's memory holds the primitive's data.
int NqHostAttrStored(NqOBJ *obj, NqINT tag)
{
    if (!obj || !prim_reg.cl) return -1;
    NqCLASS *cl = ((NqOBJECT *)obj)->nqclass;
    while (cl && cl != prim_reg.cl) cl = cl->super;
    AttrStore *store = cl ? pdata(prim_reg.cl, obj)->store : nullptr;
    if (!store) return -1; // none, or gone with a deletion the caller's reference outlives
    return fetch_value(store, tag, nullptr) ? 1 : 0;
}

int NqHostAttrForget(NqOBJ *obj, NqINT tag)
{
    if (NqHostAttrStored(obj, tag) != 1) return 0;
    pdata(prim_reg.cl, obj)->store->values.erase(tag);
    NqTAG changed[] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return 1;
}

bool nqobj::prim_quiet_matrix(NqOBJ *obj, NqMATRIX m, bool set)
{
    if (!obj || !prim_reg.cl || !NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) return false;
    PrimData *pd = pdata(prim_reg.cl, obj);
    if (set)
        NqMxCopy(pd->matrix, m);
    else
        NqMxCopy(m, pd->matrix);
    return true;
}

bool nqobj::prim_quiet_set(NqOBJ *obj, NqINT tag, void *value)
{
    if (!obj || tag == NqPRIMA_Parent || !prim_reg.cl || !NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) return false;
    PrimData *pd = pdata(prim_reg.cl, obj);
    bool changed = false;
    if (space_set(pd, tag, value, &changed)) return true;
    int kind;
    if (!bound_kind(pd->store, tag, &kind)) return false;
    store_value(pd->store, tag, kind, value);
    return true;
}

bool nqobj::chain_has(NqOBJ *obj, NqCLID clid)
{
    for (const NqCLASS *c = obj ? ((NqOBJECT *)obj)->nqclass : nullptr; c; c = c->super)
        if (c->object.clid == clid) return true;
    return false;
}

namespace {

// Whether obj is a primitive not yet deleted, asked without a message: the store is read on
// every GET of what it keeps.
bool live_primitive(NqOBJ *obj)
{
    return obj && prim_reg.cl && !NqObjectIsDeleted(obj) && nqobj::chain_has(obj, NqCLID_PRIMITIVE);
}

} // namespace

int nqobj::store_get(NqOBJ *obj, NqINT tag, NqTYPEID type, void *v)
{
    if (!live_primitive(obj)) return 0;
    AttrStore *st = pdata(prim_reg.cl, obj)->store;
    if (type == NqTID_WORD) {
        auto it = st->values.find(tag);
        *(void **)v = it != st->values.end() ? (void *)it->second.w : NULL;
        return 1;
    }
    if (fetch_value(st, tag, v)) return 1;
    NqTAGNAME d = {};
    d.type = type;
    switch (NqHostValueKind(&d)) { // never set: zero
    case NqATTRKIND_FLOAT: *(NqFLOAT *)v = 0; break;
    case NqATTRKIND_VECTOR: *(NqVECTOR *)v = NqVECTOR{0, 0, 0}; break;
    case NqATTRKIND_STRING: *(const char **)v = ""; break;
    case NqATTRKIND_POINTER: *(void **)v = NULL; break;
    default: *(NqINT *)v = 0; break;
    }
    return 1;
}

int nqobj::store_put(NqOBJ *obj, NqINT tag, NqTYPEID type, void *v)
{
    if (!live_primitive(obj)) return 0;
    NqTAGNAME d = {};
    d.type = type;
    const int kind = NqHostValueKind(&d);
    // The store takes the value as SET's word: an integer itself, a text or pointer as it is, a
    // record by its address.
    void *word = kind == NqATTRKIND_WORD && type != NqTID_WORD ? NqIntToWord(*(const NqINT *)v)
                 : kind == NqATTRKIND_WORD || kind == NqATTRKIND_STRING || kind == NqATTRKIND_POINTER ? *(void **)v
                                                                                                      : v;
    store_value(pdata(prim_reg.cl, obj)->store, tag, kind, word);
    return 1;
}

int NqHostRunReconstructs(void) { return run_rebuilds(); }

int NqHostReconstructsWaiting(void) { return waiting_rebuilds(); }

int NqHostRunReconstructsUntilQuiet(int max_rounds) { return run_rebuilds_until_quiet(max_rounds); }

int NqHostRunWaitingReconstructs(void) { return run_waiting_rebuilds(); }

int NqPrimTransformPoint(NqVECTOR *point, NqPRIMTRANSFORM *record, const NqMATRIX toabs, const NqMATRIX toobj)
{
    if (!point || !record) return 0;
    if (record->space == NqSPACE_OBJECT || !toabs) {
        *point = apply_record(record, *point);
        return 1;
    }
    NqMATRIX inverse;
    if (!toobj) {
        if (!NqMxInvert(inverse, toabs)) return 0;
        toobj = inverse;
    }
    NqVECTOR p = *point;
    NqMxFTransform(&p, toabs);
    p = apply_record(record, p);
    NqMxFTransform(&p, toobj);
    *point = p;
    return 1;
}

int NqPrimTransformPointSelected(NqVECTOR *point, NqPRIMTRANSFORM *record, const NqMATRIX toabs, const NqMATRIX toobj,
                                 int selected)
{
    return selected ? NqPrimTransformPoint(point, record, toabs, toobj) : 0;
}

// The first dispatcher of every primitive: its record is written with the animated attributes at
// rest, and a record read gives it back the evaluated values; every message passes the undo
// journal.
static void *object_entry(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqobj::morph_entry(obj, method);
    if (method == NqRM_WRITE) {
        nqobj::AtRest at_rest(obj);
        return NqHostJournalDispatch(cl, obj, method, p1, p2, p3);
    }
    void *answer = NqHostJournalDispatch(cl, obj, method, p1, p2, p3);
    if (method == NqRM_READ && answer) nqobj::chor_loaded(obj);
    return answer;
}

static void *prim_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl != obj && nqobj::morph_keys(obj, method, p1, p2, p3, &answer)) return answer;
    if ((NqOBJ *)cl != obj && nqobj::surface_eval(obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqPRIMM_STATEEXCHANGED: return NULL; // a note for classes that keep items of their own
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &prim_class);
        if (!o) return NULL;
        // Its messages pass the undo journal first, which keeps its state before the first
        // change inside an atomic-undo bracket, whatever the change.
        NqOBJECT *header = (NqOBJECT *)o;
        if (header->nqclass && header->proc == header->nqclass->object.proc) header->proc = object_entry;
        return o;
    }
    case NqRM_COPY: {
        // The copy has a store of its own and lies in no level.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &prim_class);
        if (!c) return NULL;
        pdata(cl, c)->store = new AttrStore(*pdata(cl, obj)->store);
        pdata(cl, c)->parent = NULL;
        pdata(cl, c)->selected = false;
        return c;
    }
    case NqRM_DELETE:
        mark_deleted(obj);
        forget_rebuild(obj);
        delete pdata(cl, obj)->store;
        pdata(cl, obj)->store = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return prim_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return prim_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_WIREFOROBJECT: return NULL; // drawn by the host's own wireframe code
    case NqMM_CHANGED: return announce_changes(cl, obj, method, p1, p2, (NqTAG *)p3);
    case NqPRIMM_GETTOABSSPACEMATRIX:
        if (!p3) return NULL;
        abs_matrix(pdata(cl, obj), *(NqMATRIX *)p3);
        return (void *)1;
    case NqPRIMM_GETTOOBJSPACEMATRIX:
        if (!p3) return NULL;
        abs_matrix(pdata(cl, obj), *(NqMATRIX *)p3);
        return NqMxFInvert(*(NqMATRIX *)p3) ? (void *)1 : NULL;
    case NqPRIMM_POINTTOABSSPACE:
    case NqPRIMM_POINTTOOBJSPACE:
    case NqPRIMM_POINTTOABSSPACEL:
    case NqPRIMM_POINTTOOBJSPACEL:
    case NqPRIMM_POINTFROMOBJTOPARENT: return convert(pdata(cl, obj), method, (NqVECTOR *)p3);
    case NqPRIMM_PRECONCATMATRIX:
    case NqPRIMM_POSTCONCATMATRIX:
        if (!p3) return NULL;
        if (method == NqPRIMM_PRECONCATMATRIX)
            NqMxFConcatLeft(pdata(cl, obj)->matrix, *(NqMATRIX *)p3);
        else
            NqMxFConcat(pdata(cl, obj)->matrix, *(NqMATRIX *)p3);
        NqSendMsgA(obj, NqPRIMM_MATRIXCHANGED, NULL);
        announce(obj, NqPRIMA_Matrix);
        return (void *)1;
    case NqPRIMM_NORMALIZESPACE: return normalize_space(cl, obj, (const NqCOORDSYS *)p3);
    case NqPRIMM_GETORIENTEDBB: return oriented_box(obj, (NqCOORDSYS *)p3);
    case NqPRIMM_SETSPACE: return p3 ? normalize_space(cl, obj, (const NqCOORDSYS *)p3) : NULL;
    case NqPRIMM_RESTORENATIVESPACE: return normalize_space(cl, obj, NULL);
    case NqPRIMM_RESETTRANSFORMATIONCOMPONENTS: return reset_components(cl, obj, p1 != NULL, NqWordToInt(p3));
    case NqPRIMM_SETSPACETOCOG: return space_to_centre(cl, obj);
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM: return transform(cl, obj, (NqPRIMTRANSFORM *)p3);
    case NqPRIMM_CLEARFLAG: return change_flags(cl, obj, (NqINT)NqWordToInt(p3), false);
    case NqPRIMM_SETFLAG: return change_flags(cl, obj, (NqINT)NqWordToInt(p3), true);
    case NqPRIMM_FLAGISSET: {
        const NqINT bits = (NqINT)NqWordToInt(p3);
        return bits && (kept_flags(cl, obj) & bits) == bits ? (void *)1 : NULL;
    }
    case NqPRIMM_PROGRESSBEGIN:
    case NqPRIMM_PROGRESSTO:
    case NqPRIMM_PROGRESSEND: return progress(obj, method, p1, p3);
    case NqPRIMM_ENUM: {
        // An object without children is the whole walk.
        NqPRIMENUMHOOK hook = (NqPRIMENUMHOOK)NqTagVal((NqTAG *)p3, NqRA_Hook, NULL);
        return hook && hook(obj, NqTagVal((NqTAG *)p3, NqRA_HookData, NULL)) ? (void *)1 : NULL;
    }
    case NqPRIMM_INSERT:
    case NqPRIMM_REMOVE: return NULL;           // only a level takes children
    case NqPRIMM_ENUMHANDLES: return (void *)1; // a plain primitive has no handles
    case NqPRIMM_ENUMDRAGHANDLES: return enum_drag_handles(obj, (NqTAG *)p3);
    case NqPRIMM_ADDUSERTAGBINDING:
        return bind_user_tag(pdata(cl, obj)->store, (const char *)p1, NqWordToInt(p2), NqWordToInt(p3));
    case NqPRIMM_COMPUTEBOUNDINGBOX: return p3; // a plain primitive has no geometry to add
    case NqPRIMM_BOUNDINGBOX: return NULL;      // nor a box of its own
    case NqPRIMM_UPDATEWIRE:
    case NqPRIMM_SIZECHANGED:
    case NqPRIMM_COGCHANGED: return (void *)1;
    case NqPRIMM_MATRIXCHANGED: return (void *)1;
    case NqPRIMM_CHILDCHANGED:
        // A rule below may have deleted the changed object: the levels above do not hear of it.
        if (p3 && deleted_while_announced((NqOBJ *)p3)) return (void *)1;
        if (NqOBJ *parent = pdata(cl, obj)->parent) NqSendMsgA3(parent, method, p1, p2, p3);
        return (void *)1;
    case NqPRIMM_EDITING:
    case NqPRIMM_SELECTCOUNT:
    case NqPRIMM_DELETABLESELECTCOUNT: return NULL;
    case NqTTM_DELETETAG: return delete_tagged(cl, obj, (NqINT)NqWordToInt(p3));
    case NqTTM_REMOVEDEPENDENTTAGGED: return delete_tagged(cl, obj, (NqINT)NqWordToInt(p1));
    case NqTTM_CHANGEDEPENDENTTAGGED: return change_key(cl, obj, (NqINT)NqWordToInt(p1), p3);
    case NqTTM_ALLOCANDGETUNIQUEID: return unique_id(cl, obj);
    case NqTTM_ADDDEPENDENTTAGGED: return NqTT_TYPE((NqINT)NqWordToInt(p1)) == NqTT_I ? (void *)1 : NULL;
    case NqTTM_RECONSTRUCT: return queue_rebuild(obj);
    case NqTTM_EXECUTE: return (void *)1; // nothing of its own to rebuild
    case NqTTM_RECONSTRUCTOPTIMIZED: return (void *)1;
    case NqPRIMM_RENDERSURFACES: return NqSendMsgA3(obj, NqPRIMM_RENDER, NULL, NULL, p3);
    case NqPRIMM_BEGINRENDER: return NqSendMsgA3(obj, NqPRIMM_RENDER, NULL, NULL, p1);
    case NqPRIMM_ISRENDERVISIBLE: {
        NqINT invisible = 0;
        NqGetAttrs(obj, NqPRIMA_RtInvisible, &invisible, NqTAG_END);
        return invisible || (kept_flags(cl, obj) & NqPRIMF_RTINVISIBLE) ? NULL : (void *)1;
    }
    case NqTTM_CHANGEANIMATEDTAGVALUE:
    case NqTTM_BEGINANIM:
    case NqTTM_ENDANIM: return nqobj::value_keys_message(obj, method, p3);
    case NqPRIMM_RENDER:
    case NqTTM_PREPANIMTAG:
    case NqPRIMM_SIMULATION: return (void *)1;
    case NqTTM_FINDTAG: return fetch_value(pdata(cl, obj)->store, (NqINT)NqWordToInt(p3), NULL) ? (void *)1 : NULL;
    case NqPRIMCM_ENUMPOINTWISETAGBINDINGS:
        if ((NqOBJ *)cl != obj || !p1) return NULL;
        // A copy: the receiver may add bindings while it hears of them.
        for (const nqobj::PointwiseBinding &b : nqobj::pointwise_bindings())
            NqSendMsgA3((NqOBJ *)p1, (int)NqWordToInt(p2), NqIntToWord(b.tag), NqIntToWord(b.channel), NULL);
        return (void *)1;
    case NqRCM_FREECLASS:
        // Every class below this one passes its freeing on to here.
        forget_kinds((NqCLASS *)obj);
        if ((NqOBJ *)cl == obj) {
            if (prim_reg.app) NqAppStripIdle(prim_reg.app, deliver_rebuilds, NULL);
            {
                std::lock_guard<std::mutex> hold(rebuilds().lock);
                rebuilds().waiting.clear();
                rebuilds().delivering.clear();
                rebuilds().waiting_set.clear();
                rebuilds().delivering_set.clear();
                rebuilds().scheduled = false;
            }
            NqClassRegFree(&prim_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &prim_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPrimitiveClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kPrimVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_TTAG, NqCLID_PRIMITIVE, prim_dispatch, (int)sizeof(PrimData), "nqprim", "nqobj", NULL, 0, tags, NULL};
    return NqRegisterTaggedValueClass(app) && NqClassRegister(app, &def, &prim_reg);
}

int nqobj::read_start(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, NqCLID clid, int newest,
                      const char *name, NqOBJ **file)
{
    *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!*file) NqFAIL(-1, "%s: NqRM_READ without a file object", name);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return -1;
    const int version = NqVersionForClid(clid, tags);
    if (version > newest) NqFAIL(-1, "%s: a record of version %d is newer than this host", name, version);
    return version < 0 ? 0 : version;
}

bool nqobj::write_long(NqOBJ *file, intptr_t v)
{
    return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v));
}

bool nqobj::write_float(NqOBJ *file, NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v); }

bool nqobj::write_vector(NqOBJ *file, const NqVECTOR &v)
{
    return write_float(file, v.r) && write_float(file, v.s) && write_float(file, v.t);
}

bool nqobj::write_bytes(NqOBJ *file, const unsigned char *data, size_t size)
{
    if (size == 0) return true;
    NqTAG bytes[] = {{NqFIA_Buffer, (void *)data}, {NqFIA_Size, NqIntToWord((intptr_t)size)}, {NqTAG_END, NULL}};
    return NqSendMsgA3(file, NqFM_WRITE, NULL, NULL, bytes);
}

bool nqobj::read_long(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, v); }

bool nqobj::read_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v); }

bool nqobj::read_vector(NqOBJ *file, NqVECTOR *v)
{
    return read_float(file, &v->r) && read_float(file, &v->s) && read_float(file, &v->t);
}

bool nqobj::read_bytes(NqOBJ *file, unsigned char *data, size_t size)
{
    if (size == 0) return true;
    NqTAG bytes[] = {{NqFIA_Buffer, data}, {NqFIA_Size, NqIntToWord((intptr_t)size)}, {NqTAG_END, NULL}};
    return NqSendMsgA3(file, NqFM_READ, NULL, NULL, bytes);
}

namespace {

// Elements come in batches of this size at most, so that what is allocated follows the file.
constexpr size_t kGrowBatch = 4096;

template <typename T, typename ReadOne>
bool read_grown(size_t n, std::vector<T> *out, ReadOne read_one)
{
    out->clear();
    while (out->size() < n) {
        const size_t at = out->size(), batch = std::min(kGrowBatch, n - at);
        out->resize(at + batch);
        if (!read_one(out->data() + at, batch)) return false;
    }
    return true;
}

} // namespace

bool nqobj::read_bytes_grown(NqOBJ *file, size_t n, std::vector<unsigned char> *out)
{
    return read_grown(n, out, [file](unsigned char *at, size_t k) { return read_bytes(file, at, k); });
}

bool nqobj::read_floats_grown(NqOBJ *file, size_t n, std::vector<NqFLOAT> *out)
{
    return read_grown(n, out, [file](NqFLOAT *at, size_t k) {
        for (size_t i = 0; i < k; i++)
            if (!read_float(file, &at[i]) || !NqValueOk(at[i])) return false;
        return true;
    });
}

bool nqobj::read_vectors_grown(NqOBJ *file, size_t n, std::vector<NqVECTOR> *out)
{
    return read_grown(n, out, [file](NqVECTOR *at, size_t k) {
        for (size_t i = 0; i < k; i++)
            if (!read_vector(file, &at[i]) || !NqValuesOk(&at[i].r, 3)) return false;
        return true;
    });
}

bool nqobj::read_count(NqOBJ *file, NqLONG max, const char *name, const char *what, size_t *count, size_t each)
{
    NqLONG n = 0;
    if (!read_long(file, &n)) NqFAIL(false, "%s: a record cut short before its %s", name, what);
    if (n < 0 || n > max) NqFAIL(false, "%s: a record with %d %s is corrupt", name, (int)n, what);
    if (!NqFileHolds(file, n, each))
        NqFAIL(false, "%s: a record with %d %s is longer than its file", name, (int)n, what);
    *count = (size_t)n;
    return true;
}
