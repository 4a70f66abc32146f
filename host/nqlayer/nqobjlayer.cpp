// The host's object layer (75, "nqobjlayer"): the scene's top objects, the
// selection, a recursive lock and the undo journal.
//
// Every write made through the layer keeps the object's old value in the current
// undo step. Atomic-undo brackets nest; the step is closed when the outermost
// bracket ends, so a whole drag is undone at once. A write outside any bracket is
// a step of its own.
//
// The first change of a primitive inside a bracket, by whatever message, keeps a copy of its
// whole state (made by its class's own copy); undo exchanges the object's state with the copy,
// so the copy then holds what a redo brings back. A level's children are objects of their own:
// the entry keeps which children it held, each child its own state.
//
// Besides values the journal keeps where objects were: an insert (undo takes the object out
// again), a move of an object into a level (undo puts it back at its old place with its old
// matrix) and the selection before SELECTOBJMUTEX. Undo replays a step backwards, so each
// place recorded is the one right before that entry's change.
//
// One bracket may span several layers (the layer 63 brackets its primitive, material and effects
// layers so): each layer keeps its own step, and the steps it closes carry the same group mark.
// Undoing (or redoing) a marked step undoes (redoes) the newest step of every other layer that
// carries the mark, so the user takes the whole change back at once.
#include <string.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqprimlayer.h"
#include "nqlayerprivate.h"
#include "nqobj/nqgroup.h" // the handle picks
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h" // the handle picks
#include "nqobj/nqpolygon.h"   // the picked points
#include "nqobj/nqttag.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqvalcheck.h"

using namespace nqlayer;

namespace {

constexpr size_t MAX_UNDO_STEPS = 100;

// Where an object lies: under `parent` (NULL: the layer's top) at position `index`, or
// nowhere (index -1).
struct Place {
    NqOBJ *parent = nullptr;
    int index = -1;
};

struct OldValue {
    enum What {
        VALUE,     // the old value of `tag`
        INSERTED,  // the object was inserted (at the top or under a level): undo takes it out
        MOVED,     // the object moved: undo puts it back at `from` with `matrix`
        SELECTION, // the selection before a change (`selection`, each referenced; obj NULL)
        STATE,     // the object's whole state in `copy`, a level's children in `children`
        GROUP,     // no change: the step belongs to the group `w` of steps of several layers
    };
    What what = VALUE;
    NqOBJ *obj = nullptr; // referenced while journalled
    NqINT tag = 0;
    int kind = NqATTRKIND_WORD;
    intptr_t w = 0;
    NqFLOAT f = 0;
    NqVECTOR v = {0, 0, 0};
    std::string s;
    // An array attribute: a copy of its elements, and the attribute holding their count.
    NqINT count_tag = 0;
    NqINT count = 0;
    int element_size = 0;
    std::vector<unsigned char> elements;
    // A value kept whole by address (a rotation, an axis, a coordinate system, a matrix): its
    // bytes, in `elements`.
    size_t record_size = 0;
    // A move: the old place (its parent referenced) and the old matrix.
    Place from;
    NqMATRIX matrix = {};
    std::vector<NqOBJ *> selection;
    // A state entry: the copy (owned), the children of a level (each referenced), whether the
    // object changed during the step and the attributes it announced.
    NqOBJ *copy = nullptr;
    bool level = false;
    std::vector<NqOBJ *> children;
    bool changed = false;
    std::vector<NqINT> tags;
};

typedef std::vector<OldValue> UndoStep;

// What the open step knows of an object a message reached: whether it keeps its state, and
// whether (and what) the object announced as changed since.
struct Touch {
    bool kept = false;
    bool changed = false;
    std::vector<NqINT> tags;
};

struct Layer {
    std::vector<NqOBJ *> objects; // referenced
    NqOBJ *selectlist = nullptr;
    std::recursive_mutex lock;
    std::thread::id owner;
    int lock_depth = 0;
    int undo_depth = 0;                         // open atomic-undo brackets
    int writing = 0;                            // journalled writes (or an undo) under way: announced when they end
    int own_write = 0;                          // a single write journalled by the layer itself
    UndoStep current;                           // what the open step journalled
    std::unordered_map<NqOBJ *, Touch> touched; // the objects the open step met
    std::deque<UndoStep> steps;
    std::deque<UndoStep> redo; // what the undone steps changed, newest last
    bool restoring = false;    // an undo or redo under way: nothing is journalled
    NqOBJ *self = nullptr;
    NqOBJ *converter = nullptr; // the unit converter of the layer's texts (not referenced)
    NqOBJ *progress = nullptr;  // the progress indicator of long operations (not referenced)
    bool keeps_undo = true;     // false: closed steps are dropped (a preview layer)
    int selection_depth = 0;    // open BEGINSELECTION brackets
    unsigned long kept = 0;     // steps closed so far (a group bracket sees whether one was)
};

struct LayerData {
    Layer *layer;
};

NqCLASSREG layer_reg;

// The layer in whose atomic-undo bracket the calling thread works: objects that change an
// attribute of their own accord keep the old value in its open step.
thread_local Layer *bracket_layer = nullptr;

// Nonzero while the journal itself sends messages to objects: they pass it by.
thread_local int journal_busy = 0;
struct Busy {
    Busy() { journal_busy++; }
    ~Busy() { journal_busy--; }
};

Layer *layer_of(NqCLASS *cl, NqOBJ *obj) { return ((LayerData *)NqCL_IADDR(cl, obj))->layer; }

Layer *layer_of(NqOBJ *obj)
{
    if (!obj || !layer_reg.cl || !NqObjectIsOfKind(obj, NqCLID_OBJECTLAYER)) return nullptr;
    return layer_of(layer_reg.cl, obj);
}

std::vector<NqOBJ *> &selected(Layer *l) { return *selection_of(l->selectlist); }

void announce(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG changed[2] = {{tag, value}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// Each tag of `tags` once, in the order of their first appearance, in one announcement.
void announce_tags(NqOBJ *obj, const std::vector<NqINT> &tags)
{
    std::vector<NqTAG> changed;
    for (NqINT tag : tags)
        if (std::none_of(changed.begin(), changed.end(), [&](const NqTAG &t) { return t.ident == tag; }))
            changed.push_back({tag, NULL});
    if (changed.empty()) return;
    changed.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
}

// ---- lock ----

void lock(Layer *l)
{
    l->lock.lock();
    l->owner = std::this_thread::get_id();
    l->lock_depth++;
}

bool release(Layer *l)
{
    if (l->lock_depth == 0 || l->owner != std::this_thread::get_id()) {
        NqFAIL(false, "object layer released by a thread that does not hold its lock");
    }
    if (--l->lock_depth == 0) l->owner = std::thread::id();
    l->lock.unlock();
    return true;
}

struct Held {
    Layer *l;
    explicit Held(Layer *layer) : l(layer) { lock(l); }
    ~Held() { release(l); }
};

// ---- undo journal ----

void drop_step(UndoStep &step)
{
    Busy busy;
    for (OldValue &o : step) {
        if (o.copy) NqObjectDelete(o.copy);
        for (NqOBJ *c : o.children) NqSendMsgA(c, NqRM_UNREF, NULL);
        for (NqOBJ *s : o.selection) NqSendMsgA(s, NqRM_UNREF, NULL);
        if (o.from.parent) NqSendMsgA(o.from.parent, NqRM_UNREF, NULL);
        if (o.obj) NqSendMsgA(o.obj, NqRM_UNREF, NULL);
    }
    step.clear();
}

void begin_undo(Layer *l)
{
    if (l->undo_depth++ == 0 && !bracket_layer) bracket_layer = l;
}

bool same_value(const OldValue &a, const OldValue &b);
OldValue read_again(const OldValue &o);
OldValue read_old(NqOBJ *obj, NqINT tag);

bool contains(const std::vector<NqOBJ *> &v, NqOBJ *o) { return std::find(v.begin(), v.end(), o) != v.end(); }

Place place_of(const Layer *l, NqOBJ *o);
void matrix_of(NqOBJ *o, NqMATRIX m);
std::vector<NqOBJ *> children_of(NqOBJ *level);

bool unchanged(const Layer *l, const OldValue &o)
{
    switch (o.what) {
    case OldValue::INSERTED: return place_of(l, o.obj).index < 0;
    case OldValue::MOVED: {
        const Place now = place_of(l, o.obj);
        NqMATRIX m;
        matrix_of(o.obj, m);
        return now.parent == o.from.parent && now.index == o.from.index && NqMxEqual(m, o.matrix);
    }
    case OldValue::SELECTION: return *selection_of(l->selectlist) == o.selection;
    case OldValue::STATE: return !o.changed;
    case OldValue::GROUP: return true;
    default: return same_value(o, read_again(o));
    }
}

// Whether the array attribute `tag` holds the same count and bytes in `a` as in `b`.
bool same_array(NqOBJ *a, NqOBJ *b, NqINT tag, NqINT count_tag, int element_size)
{
    NqINT count_a = 0, count_b = 0;
    const void *pa = nullptr, *pb = nullptr;
    NqGetAttrs(a, count_tag, &count_a, tag, &pa, NqTAG_END);
    NqGetAttrs(b, count_tag, &count_b, tag, &pb, NqTAG_END);
    if (!pa || count_a <= 0) count_a = pa ? count_a : 0;
    if (!pb || count_b <= 0) count_b = pb ? count_b : 0;
    if (count_a != count_b) return false;
    if (count_a <= 0) return true;
    return memcmp(pa, pb, (size_t)count_a * (size_t)element_size) == 0;
}

// Whether every attribute the object announced reads the same from it as from the copy of
// its state: then what it announced changed nothing (a value set again). An announcement of
// anything that is no attribute, or of a value kept by address, counts as a change.
bool announced_nothing_new(const OldValue &o)
{
    for (NqINT tag : o.tags) {
        // Which points are picked is no change of the object (a pick is no undo step).
        if (tag == NqPRIMM_SELECTHANDLE || tag == NqPRIMM_UNSELECTHANDLE || tag == NqPRIMM_UNSELECTALLHANDLES ||
            tag == NqPRIMA_PointsSelection)
            continue;
        if (!NqHostAttrKnown(o.obj, tag)) return false;
        NqINT count_tag = 0;
        const int element_size = NqHostAttrArrayOf(o.obj, tag, &count_tag);
        if (!element_size && NqHostAttrKindOf(o.obj, tag) == NqATTRKIND_POINTER) return false;
        if (element_size) {
            // Arrays are compared where they lie: a copy of each would cost as much as the change.
            if (!same_array(o.obj, o.copy, tag, count_tag, element_size)) return false;
            continue;
        }
        OldValue now = read_old(o.obj, tag), then = read_old(o.copy, tag);
        then.obj = now.obj;
        if (!same_value(now, then)) return false;
    }
    return true;
}

// Hands what the step saw of each object whose state it keeps to its entry: changed when the
// object announced a change or a level holds other children than it did.
void settle_states(Layer *l)
{
    Busy busy;
    for (OldValue &o : l->current) {
        if (o.what != OldValue::STATE) continue;
        auto seen = l->touched.find(o.obj);
        if (seen != l->touched.end()) {
            o.changed = o.changed || seen->second.changed;
            for (NqINT tag : seen->second.tags)
                if (std::find(o.tags.begin(), o.tags.end(), tag) == o.tags.end()) o.tags.push_back(tag);
        }
        if (o.changed && announced_nothing_new(o)) o.changed = false;
        if (o.level && children_of(o.obj) != o.children) {
            o.changed = true;
            if (std::find(o.tags.begin(), o.tags.end(), NqLEVA_SubCount) == o.tags.end())
                o.tags.push_back(NqLEVA_SubCount);
        }
    }
    l->touched.clear();
}

// Whether every value the open step kept is still the object's value, every object it
// inserted is gone again, every object it moved is back and the selection is as it was: such a
// step would undo nothing.
bool changes_nothing(const Layer *l)
{
    return std::all_of(l->current.begin(), l->current.end(), [l](const OldValue &o) { return unchanged(l, o); });
}

intptr_t group_of(const UndoStep &step);

// The groups of steps one of whose layers could no longer redo its part (a new step dropped
// it): the other layers' parts are not redone either, so a redo never brings back half a change.
// Group ids only grow: past MAX_BROKEN_GROUPS the oldest is forgotten, which could matter only
// to a layer that kept that group's part in its redo list through all the newer breaks.
constexpr size_t MAX_BROKEN_GROUPS = 16 * MAX_UNDO_STEPS;
std::mutex broken_lock;
std::set<intptr_t> broken_groups;

bool group_broken(intptr_t group)
{
    std::lock_guard<std::mutex> hold(broken_lock);
    return group && broken_groups.count(group);
}

// Closes the open step as the newest undo step, dropping the oldest beyond the limit.
void keep_step(Layer *l)
{
    settle_states(l);
    l->steps.push_back(std::move(l->current));
    l->current.clear();
    for (UndoStep &s : l->redo) { // what was undone can no longer be redone
        if (intptr_t group = group_of(s)) {
            std::lock_guard<std::mutex> hold(broken_lock);
            broken_groups.insert(group);
            if (broken_groups.size() > MAX_BROKEN_GROUPS) broken_groups.erase(broken_groups.begin());
        }
        drop_step(s);
    }
    l->redo.clear();
    while (l->steps.size() > MAX_UNDO_STEPS) {
        drop_step(l->steps.front());
        l->steps.pop_front();
    }
    l->kept++;
}

void end_undo(Layer *l)
{
    if (l->undo_depth == 0) return; // an end without a begin closes nothing
    if (--l->undo_depth == 0 && bracket_layer == l) bracket_layer = nullptr;
    if (l->undo_depth > 0) return;
    settle_states(l);
    if (l->current.empty()) return;
    if (!l->keeps_undo || changes_nothing(l)) {
        drop_step(l->current);
        return;
    }
    keep_step(l);
}

// The arrays an object handed out, by address and size in bytes.
using ArraysMet = std::vector<std::pair<const void *, size_t>>;

// Copies the elements of an array attribute, which the object may change in place later. With
// `met`, an array met there already (one array under two names) is not copied again: the
// answer then has no elements.
OldValue read_array(NqOBJ *obj, NqINT tag, NqINT count_tag, int element_size, ArraysMet *met = nullptr)
{
    OldValue o;
    o.obj = obj;
    o.tag = tag;
    o.kind = NqATTRKIND_POINTER;
    o.count_tag = count_tag;
    o.element_size = element_size;
    const unsigned char *p = nullptr;
    NqGetAttrs(obj, count_tag, &o.count, tag, &p, NqTAG_END);
    if (!p || o.count <= 0) {
        o.count = p ? o.count : 0;
        return o;
    }
    if (met) {
        const std::pair<const void *, size_t> array(p, (size_t)o.count * (size_t)element_size);
        if (std::find(met->begin(), met->end(), array) != met->end()) return o;
        met->push_back(array);
    }
    o.elements.assign(p, p + (size_t)o.count * (size_t)element_size);
    return o;
}

// The bytes of a value that GET writes whole through the address given and SET takes by address
// (a rotation, an axis, a coordinate system, a matrix: more float channels than a vector), as
// the class's table describes `tag`; 0 for any other value.
size_t record_size_of(NqOBJ *obj, NqINT tag)
{
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    const NqTAGNAME *row = nullptr;
    for (NqCLASS *cl = NqClassFind(NqCL_ID(obj)); cl && !row; cl = cl->super)
        if (const NqATTRCLASS *ac = NqAttrClassOf(cl))
            for (const NqTAGNAME *r = ac->table; r && r->name; r++)
                if (r->tag == tag) {
                    row = r;
                    break;
                }
    if (!row && NqSendMsgA3(obj, NqRM_FINDTAGDESCR, NqIntToWord(tag), NULL, &d)) row = &d;
    if (!row || (row->flags & NqTNF_ARRAY)) return 0;
    const int channels = NqTypeFloatChannels(row->type);
    return channels > 3 ? (size_t)channels * sizeof(NqFLOAT) : 0;
}

OldValue read_old(NqOBJ *obj, NqINT tag)
{
    NqINT count_tag = 0;
    if (int element_size = NqHostAttrArrayOf(obj, tag, &count_tag))
        return read_array(obj, tag, count_tag, element_size);
    OldValue o;
    o.obj = obj;
    o.tag = tag;
    o.kind = NqHostAttrKindOf(obj, tag);
    if ((o.record_size = record_size_of(obj, tag)) != 0) {
        o.elements.assign(o.record_size, 0);
        NqGetAttrs(obj, tag, o.elements.data(), NqTAG_END);
        return o;
    }
    switch (o.kind) {
    case NqATTRKIND_FLOAT: NqGetAttrs(obj, tag, &o.f, NqTAG_END); break;
    case NqATTRKIND_VECTOR: NqGetAttrs(obj, tag, &o.v, NqTAG_END); break;
    case NqATTRKIND_STRING: {
        const char *s = nullptr;
        NqGetAttrs(obj, tag, &s, NqTAG_END);
        o.s = s ? s : "";
        break;
    }
    case NqATTRKIND_POINTER: {
        void *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        o.w = (intptr_t)p;
        break;
    }
    default: {
        NqINT i = 0;
        NqGetAttrs(obj, tag, &i, NqTAG_END);
        o.w = i;
        break;
    }
    }
    return o;
}

// The object's value now, read the way `o` was.
OldValue read_again(const OldValue &o)
{
    return o.count_tag ? read_array(o.obj, o.tag, o.count_tag, o.element_size) : read_old(o.obj, o.tag);
}

void restore(const OldValue &o)
{
    if (o.count_tag) {
        // The count first, so that the object takes all the elements kept.
        NqSetAttrs(o.obj, o.count_tag, NqIntToWord(o.count), o.tag,
                   o.elements.empty() ? NULL : (void *)o.elements.data(), NqTAG_END);
        return;
    }
    void *value;
    if (o.record_size) {
        NqSetAttrs(o.obj, o.tag, (void *)o.elements.data(), NqTAG_END);
        return;
    }
    switch (o.kind) {
    case NqATTRKIND_FLOAT: value = (void *)&o.f; break;
    case NqATTRKIND_VECTOR: value = (void *)&o.v; break;
    case NqATTRKIND_STRING: value = (void *)o.s.c_str(); break;
    default: value = (void *)o.w; break;
    }
    NqSetAttrs(o.obj, o.tag, value, NqTAG_END);
}

bool same_value(const OldValue &a, const OldValue &b)
{
    if (a.obj != b.obj || a.tag != b.tag || a.count_tag != b.count_tag) return false;
    if (a.count_tag) return a.count == b.count && a.elements == b.elements;
    if (a.record_size || b.record_size) return a.elements == b.elements;
    switch (a.kind) {
    case NqATTRKIND_FLOAT: return a.f == b.f;
    case NqATTRKIND_VECTOR: return a.v.r == b.v.r && a.v.s == b.v.s && a.v.t == b.v.t;
    case NqATTRKIND_STRING: return a.s == b.s;
    default: return a.w == b.w;
    }
}

void keep_state(Layer *l, NqOBJ *o);

// Keeps the old value of `tag` of `obj` in the open step (the caller holds the lock and a
// bracket). An attribute no table of the class describes (a value the class keeps private)
// cannot be read back by its type: the object's whole state is kept instead.
void journal(Layer *l, NqOBJ *obj, NqINT tag)
{
    if (!NqHostAttrKnown(obj, tag)) {
        keep_state(l, obj);
        return;
    }
    NqSendMsgA(obj, NqRM_REF, NULL);
    l->current.push_back(read_old(obj, tag));
}

// One write; the caller announces it (once for all the objects it writes).
int set_journalled(Layer *l, NqOBJ *obj, NqINT tag, void *value)
{
    Held held(l);
    begin_undo(l);
    const bool known = NqHostAttrKnown(obj, tag) != 0;
    const size_t at = l->current.size();
    journal(l, obj, tag);
    l->own_write++;
    NqSetAttrs(obj, tag, value, NqTAG_END);
    l->own_write--;
    if (!known) { // the whole state was kept
        end_undo(l);
        return 1;
    }
    // A write that left the value as it was (refused, or the same value) needs no undo entry,
    // so that it makes no undo step of its own.
    if (at < l->current.size() && same_value(l->current[at], read_old(obj, tag))) {
        NqSendMsgA(obj, NqRM_UNREF, NULL);
        l->current.erase(l->current.begin() + (std::ptrdiff_t)at);
    }
    end_undo(l);
    return 1;
}

// While the layer writes, the objects' own announcements are not the news: the layer tells its
// dependents once when the writing ends.
struct Writing {
    Layer *l;
    explicit Writing(Layer *layer) : l(layer) { l->writing++; }
    ~Writing() { l->writing--; }
};

// ---- where objects lie: at the layer's top or under a level ----

NqOBJ *parent_of(NqOBJ *o)
{
    NqOBJ *parent = nullptr;
    if (NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

NqOBJ *child_at(NqOBJ *level, int index)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(index));
}

Place place_of(const Layer *l, NqOBJ *o)
{
    Place p;
    auto top = std::find(l->objects.begin(), l->objects.end(), o);
    if (top != l->objects.end()) {
        p.index = (int)(top - l->objects.begin());
        return p;
    }
    if (NqOBJ *parent = parent_of(o))
        for (int i = 0; NqOBJ *child = child_at(parent, i); i++)
            if (child == o) {
                p.parent = parent;
                p.index = i;
                break;
            }
    return p;
}

// The object's own matrix (into its parent's space); the identity for anything else.
void matrix_of(NqOBJ *o, NqMATRIX m)
{
    NqFLOAT(*kept)[4] = nullptr;
    if (NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) NqGetAttrs(o, NqPRIMA_Matrix, &kept, NqTAG_END);
    if (kept)
        NqMxCopy(m, kept);
    else
        NqMxIdentity(m);
}

void absolute_matrix_of(NqOBJ *o, NqMATRIX m)
{
    NqMxIdentity(m);
    if (NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
}

// After `o` was put under a new parent: its matrix such that it lies where `absolute` placed it.
// Under a parent at the origin the matrix is `absolute` itself, bit for bit (a product would turn
// its negative zeros positive).
void keep_absolute(NqOBJ *o, const NqMATRIX absolute)
{
    if (!NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) return;
    NqMATRIX up, m;
    NqMxIdentity(up);
    if (NqOBJ *parent = parent_of(o)) NqSendMsgA3(parent, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, up);
    bool identity = true;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) identity = identity && up[i][j] == (i == j ? 1.0 : 0.0);
    if (identity)
        NqMxCopy(m, absolute);
    else
        NqMxConcat(m, up, absolute);
    NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
}

// Takes `o` out of where it lies, dropping that reference: the caller holds one of its own
// when the object must live on.
void unplace(Layer *l, NqOBJ *o)
{
    const Place p = place_of(l, o);
    if (p.index < 0) return;
    if (p.parent) {
        NqSendMsgA3(p.parent, NqLEVM_REMOVE, NqIntToWord(0), NULL, o);
        return;
    }
    l->objects.erase(l->objects.begin() + p.index);
    NqSendMsgA(o, NqRM_UNREF, NULL);
}

// Puts `o` (lying nowhere) at `p`; both places take a reference. In a level it goes after the
// child now at the place before, through the level's own insert, so that a level that keeps
// records per child keeps them in step.
void place_at(Layer *l, NqOBJ *o, const Place &p)
{
    if (p.index < 0) return;
    if (!p.parent) {
        NqSendMsgA(o, NqRM_REF, NULL);
        l->objects.insert(l->objects.begin() + std::min((size_t)p.index, l->objects.size()), o);
        return;
    }
    NqOBJ *pred = NULL;
    for (int i = std::min(p.index, NqHostLevelChildCount(p.parent)) - 1; i >= 0 && !pred; i--)
        pred = child_at(p.parent, i);
    if (pred)
        NqSendMsgA3(p.parent, NqLEVM_INSERT, NULL, pred, o);
    else
        NqSendMsgA3(p.parent, NqLEVM_ADDHEAD, NULL, NULL, o);
}

// Whether `o` is `target` or holds it: moving it under `target` would make a cycle.
bool holds(NqOBJ *o, NqOBJ *target)
{
    for (NqOBJ *p = target; p; p = parent_of(p))
        if (p == o) return true;
    return false;
}

void *remove(NqOBJ *obj, Layer *l, NqOBJ *o);
void *select(NqOBJ *obj, Layer *l, NqOBJ *o, bool on);
void replace_selection(Layer *l, const std::vector<NqOBJ *> &now);

// ---- the state of objects ----

std::vector<NqOBJ *> children_of(NqOBJ *level)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; NqOBJ *child = child_at(level, i); i++) out.push_back(child);
    return out;
}

// ENUMOBJECTS: the hook over a snapshot of the top objects, each held while the hook runs (it
// may remove or delete it, or others); 1, or NULL when the hook stopped the walk.
void *enum_objects(Layer *l, NqTAG *tags)
{
    NqPRIMENUMHOOK hook = (NqPRIMENUMHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    if (!hook) return NULL;
    const std::vector<NqOBJ *> objects = l->objects;
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    bool go_on = true;
    for (NqOBJ *o : objects)
        if (go_on && !NqObjectIsDeleted(o)) go_on = hook(o, data) != 0;
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    return go_on ? (void *)1 : NULL;
}

// Whether `o` lies in the layer: it, or a level that holds it, is one of the layer's top
// objects, its scene root or selected in it.
bool lies_in(Layer *l, NqOBJ *o)
{
    NqOBJ *root = nullptr;
    if (l->self && NqObjectIsOfKind(l->self, NqCLID_PRIMLAYER)) NqGetAttrs(l->self, NqPLAYA_Root, &root, NqTAG_END);
    const std::vector<NqOBJ *> &sel = selected(l);
    for (NqOBJ *p = o; p; p = parent_of(p))
        if (p == root || contains(l->objects, p) || contains(sel, p)) return true;
    return false;
}

// Keeps the state of `o` in the open step unless the step met it already.
void keep_state(Layer *l, NqOBJ *o)
{
    Held held(l);
    // Met already (every later message of a pass over an object): no new entry is made.
    if (l->touched.find(o) != l->touched.end()) return;
    Busy busy;
    auto seen = l->touched.emplace(o, Touch());
    if (!seen.second) return;
    if (l->undo_depth == 0 || !NqObjectIsOfKind(o, NqCLID_PRIMITIVE) || !lies_in(l, o)) return;
    NqOBJ *copy = NqHostStateCopy(o);
    if (!copy) return;
    OldValue entry;
    entry.what = OldValue::STATE;
    entry.obj = o;
    entry.copy = copy;
    NqSendMsgA(o, NqRM_REF, NULL);
    if (NqObjectIsOfKind(o, NqCLID_LEVEL)) {
        entry.level = true;
        entry.children = children_of(o);
        for (NqOBJ *c : entry.children) NqSendMsgA(c, NqRM_REF, NULL);
    }
    l->current.push_back(std::move(entry));
    seen.first->second.kept = true;
}

void note_announced(Layer *l, NqOBJ *o, NqTAG *tags)
{
    Held held(l);
    auto seen = l->touched.find(o);
    if (seen == l->touched.end() || !seen->second.kept) return;
    Touch &t = seen->second;
    t.changed = true;
    NqTAG *state = tags, *tag;
    while (tags && (tag = NqTagNext(&state)) != NULL)
        if (std::find(t.tags.begin(), t.tags.end(), tag->ident) == t.tags.end()) t.tags.push_back(tag->ident);
}

// Whether the GET hands out an array or the matrix, which the caller may change in place.
bool hands_out_arrays(NqOBJ *o, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT count_tag = 0;
        if (t->ident == NqPRIMA_Matrix || NqHostAttrArrayOf(o, t->ident, &count_tag)) return true;
    }
    return false;
}

// Whether `method` may change the object: every message but those that only read, count
// references, notify or delete.
bool may_change(NqOBJ *o, int method, NqTAG *tags, void *p3)
{
    switch (method) {
    case NqRM_GET: return hands_out_arrays(o, tags);
    case NqRM_DELETE:
    case NqRM_GETCLATTR:
    case NqRM_WRITE:
    case NqRM_REF:
    case NqRM_UNREF:
    case NqRM_OOENUM:
    case NqRM_MAKETAGLIST:
    case NqRM_FREETAGLIST:
    case NqRM_NAMEFORTAG:
    case NqRM_COPY:
    case NqRM_GETINDEXED:
    case NqRM_ISOFKIND:
    case NqRM_ISYOURTAG:
    case NqRM_FINDTAGDESCR:
    case NqRM_FINDTAGDESCRBYNAME:
    case NqRM_GETPUBATTR:
    case NqRM_FINDINDEXEDTAGDESCR:
    case NqRM_NAMEFORINDEXEDTAG:
    case NqMM_ADDDEPENDENT:
    case NqMM_REMOVEDEPENDENT:
    case NqMM_CHANGED:
    case NqMM_BEGINATOMARYCHANGE:
    case NqMM_ENDATOMARYCHANGE:
    case NqPRIMM_FLAGISSET:
    case NqPRIMM_GETTOABSSPACEMATRIX:
    case NqPRIMM_GETTOOBJSPACEMATRIX:
    case NqPRIMM_POINTTOABSSPACE:
    case NqPRIMM_POINTTOOBJSPACE:
    case NqPRIMM_POINTTOABSSPACEL:
    case NqPRIMM_POINTTOOBJSPACEL:
    case NqPRIMM_POINTFROMOBJTOPARENT:
    case NqPRIMM_COMPUTEBOUNDINGBOX:
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_COMPUTEVOLUME:
    case NqPRIMM_COMPUTEAREA:
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
    case NqPRIMM_ENUM:
    case NqPRIMM_ENUMHANDLES:
    case NqPRIMM_WIREFOROBJECT:
    case NqPRIMM_COPYWITHOUTCHILDREN:
    case NqPRIMM_EDITING:
    case NqPRIMM_SELECTCOUNT:
    case NqPRIMM_DELETABLESELECTCOUNT:
    case NqLEVM_GETSUBBYORDNUM:
    case NqTTM_GETCHORCOUNT:
    case NqTTM_DOMSGAWHENIDLE:
    case NqTTM_FLUSHIDLES:
    case NqTTM_RECONSTRUCT: return false;
    case NqPRIMM_SETFLAG:
    case NqPRIMM_CLEARFLAG: return (NqWordToInt(p3) & ~NqPRIMF_SELECTED) != 0; // selecting is the layer's
    default: return true;
    }
}

// The level `level` holds `now` again, in that order; children it holds besides leave it.
void give_children(Layer *l, NqOBJ *level, const std::vector<NqOBJ *> &now)
{
    const std::vector<NqOBJ *> before = children_of(level);
    for (NqOBJ *c : before) NqSendMsgA(c, NqRM_REF, NULL);
    for (NqOBJ *c : before) {
        if (!contains(now, c) && contains(selected(l), c)) {
            std::vector<NqOBJ *> sel = selected(l);
            sel.erase(std::find(sel.begin(), sel.end(), c));
            replace_selection(l, sel);
        }
        NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(0), NULL, c);
    }
    for (NqOBJ *c : now)
        if (!parent_of(c)) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
    for (NqOBJ *c : before) NqSendMsgA(c, NqRM_UNREF, NULL);
}

// ---- undo and redo ----

// The entry that takes back what undoing `o` is about to do (read before it is undone).
OldValue inverse_of(Layer *l, OldValue &o)
{
    OldValue inv;
    inv.obj = o.obj;
    switch (o.what) {
    case OldValue::INSERTED:
    case OldValue::MOVED:
        inv.what = OldValue::MOVED;
        inv.from = place_of(l, o.obj);
        matrix_of(o.obj, inv.matrix);
        if (inv.from.parent) NqSendMsgA(inv.from.parent, NqRM_REF, NULL);
        break;
    case OldValue::SELECTION:
        inv.what = OldValue::SELECTION;
        inv.selection = selected(l);
        for (NqOBJ *s : inv.selection) NqSendMsgA(s, NqRM_REF, NULL);
        return inv; // no object
    case OldValue::STATE:
        // One entry serves both ways: the exchange below leaves the state undone in the copy.
        inv = std::move(o);
        o = OldValue();
        o.what = OldValue::STATE;
        o.obj = inv.obj;
        NqSendMsgA(o.obj, NqRM_REF, NULL);
        return inv;
    case OldValue::GROUP: return o; // the way back belongs to the group as well
    default: inv = read_again(o); break;
    }
    if (inv.obj) NqSendMsgA(inv.obj, NqRM_REF, NULL);
    return inv;
}

// Undoes one entry; the attributes to announce for it go to `restored` (none: announced already).
void undo_entry(NqOBJ *obj, Layer *l, OldValue &o, std::vector<NqINT> &restored)
{
    switch (o.what) {
    case OldValue::INSERTED:
        if (contains(l->objects, o.obj)) {
            remove(obj, l, o.obj);
            return;
        }
        select(obj, l, o.obj, false);
        unplace(l, o.obj);
        restored.push_back(NqOLAYA_NumObjects);
        return;
    case OldValue::MOVED:
        if (o.from.index < 0) select(obj, l, o.obj, false); // it leaves the scene
        unplace(l, o.obj);
        place_at(l, o.obj, o.from);
        if (NqObjectIsOfKind(o.obj, NqCLID_PRIMITIVE)) NqSetAttrs(o.obj, NqPRIMA_Matrix, o.matrix, NqTAG_END);
        restored.push_back(NqOLAYA_NumObjects);
        return;
    case OldValue::SELECTION:
        replace_selection(l, o.selection);
        restored.push_back(NqOLAYA_SelectList);
        return;
    case OldValue::GROUP: return;
    case OldValue::STATE: {
        if (!o.copy) return; // its inverse took the copy
        // The children come back first, through the level's own removes and inserts; the
        // state exchanged after them then holds what the level kept per child at that time.
        if (o.level) give_children(l, o.obj, o.children);
        NqHostSwapState(o.obj, o.copy);
        std::vector<NqINT> tags = o.tags;
        if (tags.empty()) tags.push_back(NqPRIMA_Matrix);
        announce_tags(o.obj, tags); // its dependents and the level that holds it follow
        restored.insert(restored.end(), tags.begin(), tags.end());
        return;
    }
    default:
        // A value the object holds already (its state came back before it) is not set again: a
        // value set where none was kept would be kept from then on. It is announced all the same.
        if (!same_value(o, read_again(o))) restore(o);
        restored.push_back(o.tag);
        return;
    }
}

// Replays `step` backwards; answers the step that takes it back again, `*any` set when an entry
// changed anything.
UndoStep replay(NqOBJ *obj, Layer *l, UndoStep &step, std::vector<NqINT> &restored, bool *any)
{
    UndoStep back;
    *any = false;
    l->restoring = true;
    // An object whose state the step keeps may have values of its own kept after it (a method
    // that journals what it changes): those are put back before its state is exchanged, so that
    // the object would be a mix of both while the way back is read from it. The state the way
    // back needs is copied first, and those values are read from that copy.
    std::vector<NqOBJ *> now_states(step.size(), nullptr);
    std::unordered_map<NqOBJ *, size_t> last_value; // the last entry of each object that is no state
    std::unordered_map<NqOBJ *, NqOBJ *> now_state_of;
    for (size_t i = 0; i < step.size(); i++)
        if (step[i].obj && step[i].what != OldValue::STATE) last_value[step[i].obj] = i;
    for (size_t i = 0; i < step.size(); i++) {
        if (step[i].what != OldValue::STATE || !step[i].copy || now_state_of.count(step[i].obj)) continue;
        auto last = last_value.find(step[i].obj);
        if (last == last_value.end() || last->second < i) continue;
        now_states[i] = NqHostStateCopy(step[i].obj);
        if (now_states[i]) now_state_of[step[i].obj] = now_states[i];
    }
    for (auto it = step.rbegin(); it != step.rend(); ++it) {
        if (!unchanged(l, *it)) *any = true;
        NqOBJ *now_state = now_states[(size_t)(step.rend() - it) - 1];
        auto kept = now_state_of.find(it->obj);
        OldValue inv;
        if (kept != now_state_of.end() && it->what == OldValue::VALUE) {
            OldValue from_copy;
            from_copy.obj = kept->second;
            from_copy.tag = it->tag;
            from_copy.kind = it->kind;
            from_copy.count_tag = it->count_tag;
            from_copy.element_size = it->element_size;
            inv = read_again(from_copy);
            inv.obj = it->obj;
            NqSendMsgA(inv.obj, NqRM_REF, NULL);
        } else {
            inv = inverse_of(l, *it);
        }
        if (it->what == OldValue::STATE) {
            // A state entry moved into its inverse: for the way back it keeps the children the
            // level holds before this replay.
            std::vector<NqOBJ *> now;
            if (inv.level) now = children_of(inv.obj);
            for (NqOBJ *c : now) NqSendMsgA(c, NqRM_REF, NULL);
            undo_entry(obj, l, inv, restored);
            if (now_state) {
                if (inv.copy) NqObjectDelete(inv.copy);
                inv.copy = now_state;
            }
            std::swap(inv.children, now);
            for (NqOBJ *c : now) NqSendMsgA(c, NqRM_UNREF, NULL);
        } else {
            undo_entry(obj, l, *it, restored);
        }
        back.push_back(std::move(inv));
    }
    l->restoring = false;
    return back;
}

// The group a step belongs to (0: none).
intptr_t group_of(const UndoStep &step)
{
    for (const OldValue &o : step)
        if (o.what == OldValue::GROUP) return o.w;
    return 0;
}

// Guards the list of every object layer alive (below).
std::mutex live_lock;
std::vector<Layer *> &live_layers();

void *step_back(NqOBJ *obj, Layer *l, bool undoing, bool with_group);

// The newest steps of the other layers in the group `group`, undone (or redone) too. Each layer
// is held while its step is replayed: what the replay announces may delete it.
bool step_back_group(Layer *l, intptr_t group, bool undoing)
{
    std::vector<NqOBJ *> layers;
    std::vector<NqULONG> holds;
    {
        std::lock_guard<std::mutex> g(live_lock);
        for (Layer *other : live_layers())
            if (other != l && other->self) {
                holds.push_back(NqObjectHold(other->self));
                layers.push_back(other->self);
            }
    }
    bool any = false;
    for (size_t i = 0; i < layers.size(); i++) {
        NqOBJ *p = layers[i];
        Layer *other = NqObjectIsDeleted(p) ? nullptr : layer_of(p);
        bool member = false;
        if (other) {
            Held held(other);
            const std::deque<UndoStep> &from = undoing ? other->steps : other->redo;
            member = !from.empty() && group_of(from.back()) == group;
        }
        if (member && step_back(p, other, undoing, false)) any = true;
    }
    for (size_t i = 0; i < layers.size(); i++) NqObjectLetGo(layers[i], holds[i]);
    return any;
}

// Undo (the newest step into the redo steps) or redo (the other way round); with_group also
// the steps of other layers that belong to its group.
void *step_back(NqOBJ *obj, Layer *l, bool undoing, bool with_group)
{
    std::vector<NqINT> restored;
    bool any = false;
    intptr_t group = 0;
    {
        Held held(l);
        std::deque<UndoStep> &from = undoing ? l->steps : l->redo, &to = undoing ? l->redo : l->steps;
        if (l->undo_depth > 0 || from.empty()) return NULL; // never undo into an open step
        UndoStep step = std::move(from.back());
        from.pop_back();
        group = group_of(step);
        if (!undoing && group_broken(group)) { // its other part can no longer be redone
            drop_step(step);
            return NULL;
        }
        Writing writing(l);
        UndoStep back = replay(obj, l, step, restored, &any);
        drop_step(step);
        if (any) {
            to.push_back(std::move(back));
        } else {
            drop_step(back);
        }
    }
    announce_tags(obj, restored);
    if (group && with_group && step_back_group(l, group, undoing)) any = true;
    return any ? NqIntToWord(1) : NULL;
}

void *undo(NqOBJ *obj, Layer *l) { return step_back(obj, l, true, true); }

// The array attributes of `obj` (described with NqTNF_ARRAY and a count), each with the tag
// of its count and the size of an element; a tag described by several tables is listed once.
struct ArrayAttr {
    NqINT tag;
    NqINT count_tag;
    int element_size;
};

std::vector<ArrayAttr> array_attributes(NqOBJ *obj)
{
    std::vector<ArrayAttr> out;
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(obj, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) {
            if (!(d->flags & NqTNF_ARRAY)) continue;
            if (std::any_of(out.begin(), out.end(), [d](const ArrayAttr &a) { return a.tag == d->tag; })) continue;
            NqINT count_tag = 0;
            if (int size = NqHostAttrArrayOf(obj, d->tag, &count_tag)) out.push_back({d->tag, count_tag, size});
        }
    NqSendMsgA3(obj, NqRM_FREETAGLIST, NULL, NULL, &tables);
    return out;
}

// The arrays the step keeps already, as (object, attribute) pairs.
std::set<std::pair<NqOBJ *, NqINT>> arrays_kept(const UndoStep &step)
{
    std::set<std::pair<NqOBJ *, NqINT>> kept;
    for (const OldValue &o : step)
        if (o.what == OldValue::VALUE && o.count_tag) kept.insert({o.obj, o.tag});
    return kept;
}

// NqOLAYM_DOUNDOCOPY: a copy of every array of every selected object, so that what a caller then
// changes in place in those arrays is undone. Outside a bracket the copies make a step of their
// own at once: the changes they guard come after them, so the step cannot be judged empty yet.
void *undo_copy(Layer *l)
{
    Held held(l);
    const bool own_step = l->undo_depth == 0;
    begin_undo(l);
    int copied = 0;
    std::set<std::pair<NqOBJ *, NqINT>> kept = arrays_kept(l->current);
    const std::vector<NqOBJ *> objects = selected(l); // the objects are asked for their tables
    for (NqOBJ *o : objects) {
        bool any = false;
        ArraysMet met;
        for (const ArrayAttr &a : array_attributes(o)) {
            // An empty array has nothing to change in place; its restore would only reset the count
            // that another array shares. An array handed out under two names is copied once.
            if (kept.count({o, a.tag})) continue; // the first copy is the one undo needs
            OldValue copy = read_array(o, a.tag, a.count_tag, a.element_size, &met);
            if (copy.elements.empty()) continue;
            kept.insert({o, a.tag});
            NqSendMsgA(o, NqRM_REF, NULL);
            l->current.push_back(std::move(copy));
            any = true;
        }
        copied += any;
    }
    if (own_step && !l->current.empty() && l->keeps_undo) keep_step(l);
    end_undo(l);
    return NqIntToWord(copied);
}

// ---- objects and selection ----

// Tells a primitive whether it is selected (its NqPRIMF_SELECTED flag).
void mark_selected(NqOBJ *o, bool on)
{
    if (o && NqObjectIsOfKind(o, NqCLID_PRIMITIVE))
        NqSendMsgA3(o, on ? NqPRIMM_SETFLAG : NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED));
}

// The selection becomes `now`; the objects that left it and those that joined it are told.
void replace_selection(Layer *l, const std::vector<NqOBJ *> &now)
{
    const std::vector<NqOBJ *> before = selected(l);
    selected(l) = now;
    for (NqOBJ *o : before)
        if (!contains(now, o)) mark_selected(o, false);
    for (NqOBJ *o : now)
        if (!contains(before, o)) mark_selected(o, true);
}

// Inside a bracket, the selection before a change is kept in the open step, so that undo
// gives it back. Changes that follow one another share one entry: the first one's selection is
// the one undo needs, and the selection the undo finds is the one the redo needs.
void journal_selection(Layer *l)
{
    if (l->undo_depth == 0 || l->restoring) return;
    if (!l->current.empty() && l->current.back().what == OldValue::SELECTION) return;
    OldValue entry;
    entry.what = OldValue::SELECTION;
    entry.selection = selected(l);
    for (NqOBJ *s : entry.selection) NqSendMsgA(s, NqRM_REF, NULL);
    l->current.push_back(std::move(entry));
}

// A selection change asked for by message.
void *select_by_message(NqOBJ *obj, Layer *l, NqOBJ *o, bool on)
{
    Held held(l);
    if (!o || contains(selected(l), o) == on) return NULL;
    journal_selection(l);
    return select(obj, l, o, on);
}

void *select(NqOBJ *obj, Layer *l, NqOBJ *o, bool on)
{
    Held held(l);
    std::vector<NqOBJ *> &sel = selected(l);
    if (!o || contains(sel, o) == on) return NULL;
    if (on)
        sel.push_back(o);
    else
        sel.erase(std::find(sel.begin(), sel.end(), o));
    mark_selected(o, on);
    announce(obj, NqOLAYA_SelectList, l->selectlist);
    return o;
}

void *clear_selection(NqOBJ *obj, Layer *l)
{
    Held held(l);
    if (!selected(l).empty()) journal_selection(l);
    replace_selection(l, {});
    announce(obj, NqOLAYA_SelectList, l->selectlist);
    return NqIntToWord(1);
}

// Inside a bracket the insert is undone with the rest of the step.
void journal_insert(Layer *l, NqOBJ *o)
{
    if (l->undo_depth == 0) return;
    NqSendMsgA(o, NqRM_REF, NULL);
    OldValue entry;
    entry.what = OldValue::INSERTED;
    entry.obj = o;
    l->current.push_back(std::move(entry));
}

void *insert(NqOBJ *obj, Layer *l, NqOBJ *o)
{
    Held held(l);
    if (!o || contains(l->objects, o)) return NULL;
    NqSendMsgA(o, NqRM_REF, NULL);
    l->objects.push_back(o);
    journal_insert(l, o);
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    return o;
}

// `o`, lying nowhere yet, under `parent` (NULL: at the top), where it keeps its absolute
// placement.
void *insert_to(NqOBJ *obj, Layer *l, NqOBJ *parent, NqOBJ *o)
{
    if (!parent) return insert(obj, l, o);
    Held held(l);
    if (!o || !NqObjectIsOfKind(parent, NqCLID_LEVEL) || holds(o, parent) || place_of(l, o).index >= 0) return NULL;
    NqMATRIX absolute;
    absolute_matrix_of(o, absolute);
    if (!NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, o)) return NULL;
    keep_absolute(o, absolute);
    journal_insert(l, o);
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    return o;
}

// Every selected object moved under `target`, keeping its absolute placement: one undo step
// (or part of the open one). Refused, moving nothing, when the target is no level or one of
// the objects is the target or holds it. Answers the number moved.
void *cut_paste(NqOBJ *obj, Layer *l, NqOBJ *target)
{
    Held held(l);
    if (!target || !NqObjectIsOfKind(target, NqCLID_LEVEL)) NqFAIL(NULL, "objects can be moved into a level only");
    const std::vector<NqOBJ *> sel = selected(l);
    for (NqOBJ *o : sel)
        if (holds(o, target)) NqFAIL(NULL, "an object cannot be moved into itself or into what it holds");
    for (NqOBJ *o : sel) NqSendMsgA(o, NqRM_REF, NULL); // alive between their old places and the new
    begin_undo(l);
    for (NqOBJ *o : sel) {
        OldValue entry;
        entry.what = OldValue::MOVED;
        entry.obj = o;
        entry.from = place_of(l, o);
        matrix_of(o, entry.matrix);
        NqSendMsgA(o, NqRM_REF, NULL);
        if (entry.from.parent) NqSendMsgA(entry.from.parent, NqRM_REF, NULL);
        l->current.push_back(std::move(entry));

        NqMATRIX absolute;
        absolute_matrix_of(o, absolute);
        unplace(l, o);
        NqSendMsgA3(target, NqLEVM_ADDTAIL, NULL, NULL, o);
        keep_absolute(o, absolute);
    }
    end_undo(l);
    for (NqOBJ *o : sel) NqSendMsgA(o, NqRM_UNREF, NULL);
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    return NqIntToWord((intptr_t)sel.size());
}

// `o` taken out of where it lies, one undo step (or part of the open one) that puts it back.
void *delete_object(NqOBJ *obj, Layer *l, NqOBJ *o)
{
    Held held(l);
    if (!o) return NULL;
    const Place from = place_of(l, o);
    if (from.index < 0) return NULL;
    NqSendMsgA(o, NqRM_REF, NULL); // alive while it is taken out
    const std::vector<NqOBJ *> sel = selected(l);
    for (NqOBJ *s : sel)
        if (holds(o, s)) select(obj, l, s, false);
    begin_undo(l);
    OldValue entry;
    entry.what = OldValue::MOVED;
    entry.obj = o;
    entry.from = from;
    matrix_of(o, entry.matrix);
    NqSendMsgA(o, NqRM_REF, NULL);
    if (from.parent) NqSendMsgA(from.parent, NqRM_REF, NULL);
    l->current.push_back(std::move(entry));
    unplace(l, o);
    end_undo(l);
    NqSendMsgA(o, NqRM_UNREF, NULL);
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    return NqIntToWord(1);
}

// `o` becomes the only selected object; inside a bracket the old selection is journalled.
void *select_only(NqOBJ *obj, Layer *l, NqOBJ *o)
{
    Held held(l);
    if (!o) return NULL;
    journal_selection(l);
    replace_selection(l, {o});
    announce(obj, NqOLAYA_SelectList, l->selectlist);
    return o;
}

void *remove(NqOBJ *obj, Layer *l, NqOBJ *o)
{
    Held held(l);
    if (!contains(l->objects, o)) {
        // An object a level of the layer holds leaves that level.
        NqOBJ *parent = o ? parent_of(o) : nullptr;
        if (!parent || !lies_in(l, o)) return NULL;
        const std::vector<NqOBJ *> sel = selected(l);
        for (NqOBJ *s : sel)
            if (holds(o, s)) select(obj, l, s, false);
        NqSendMsgA3(parent, NqLEVM_REMOVE, NqIntToWord(0), NULL, o);
        return NqIntToWord(1);
    }
    // The object and whatever it holds leave the selection: they go with it.
    const std::vector<NqOBJ *> sel = selected(l);
    for (NqOBJ *s : sel)
        if (holds(o, s)) select(obj, l, s, false);
    l->objects.erase(std::find(l->objects.begin(), l->objects.end(), o));
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord(1);
}

// ---- looking up objects ----

struct TagSearch {
    NqINT tag;
    NqINT value;
    NqOBJ *found;
};

int match_tag(NqOBJ *o, void *data)
{
    TagSearch *search = (TagSearch *)data;
    NqINT v = 0;
    NqGetAttrs(o, search->tag, &v, NqTAG_END);
    if (v != search->value) return 1;
    search->found = o;
    return 0;
}

// The first primitive of the scene tree, depth first from each top object in turn, whose int
// attribute `tag` holds `value`.
void *find_tag(Layer *l, NqINT tag, NqINT value)
{
    if (!tag || !value) return NULL;
    TagSearch search = {tag, value, nullptr};
    NqTAG walk[] = {{NqRA_Hook, (void *)match_tag}, {NqRA_HookData, &search}, {NqTAG_END, NULL}};
    Held held(l);
    const std::vector<NqOBJ *> top = l->objects;
    for (NqOBJ *o : top) {
        if (!NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) continue;
        NqSendMsgA3(o, NqPRIMM_ENUM, NULL, NULL, walk);
        if (search.found) break;
    }
    return search.found;
}

// ---- paste handlers ----

struct PasteHandler {
    NqCLID clid; // the class whose layers run it
    NqPASTEBEGINFUNC begin;
    NqPASTEENDFUNC end;
    NqPASTEUNIQUEFUNC make_unique;
};

std::vector<PasteHandler> &paste_handlers()
{
    static std::vector<PasteHandler> handlers;
    return handlers;
}

int gather_one(NqOBJ *o, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(o);
    return 1;
}

// The clipboard's own objects.
int gather_top(NqOBJ *o, NqCLPBHOOK *record) { return gather_one(o, record->data); }

// Each object of the clipboard, followed by what it holds.
int gather_tree(NqOBJ *o, NqCLPBHOOK *record)
{
    if (!NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) return gather_one(o, record->data);
    NqTAG walk[] = {{NqRA_Hook, (void *)gather_one}, {NqRA_HookData, record->data}, {NqTAG_END, NULL}};
    NqSendMsgA3(o, NqPRIMM_ENUM, NULL, NULL, walk);
    return 1;
}

std::vector<NqOBJ *> clipboard_objects(NqOBJ *clipboard, bool with_descendants)
{
    std::vector<NqOBJ *> objects;
    NqCLPBHOOK record = {with_descendants ? gather_tree : gather_top, &objects};
    NqSendMsgA3(clipboard, NqCLPBM_ENUM, NULL, NULL, &record);
    return objects;
}

// The handlers begin, each object goes through every handler, the handlers end. The handlers and
// the objects are copies held for the run, so a handler may install another or change the
// clipboard.
void *do_paste_handlers(NqOBJ *layer, NqOBJ *clipboard)
{
    if (!clipboard || !NqObjectIsOfKind(clipboard, NqCLID_CLIPBOARD)) NqFAIL(NULL, "a paste needs a clipboard");
    std::vector<PasteHandler> handlers;
    for (const PasteHandler &h : paste_handlers())
        if (NqObjectIsOfKind(layer, h.clid)) handlers.push_back(h);
    std::vector<void *> contexts;
    for (const PasteHandler &h : handlers) {
        void *context = h.begin(layer, clipboard);
        if (!context) {
            for (size_t i = contexts.size(); i-- > 0;) handlers[i].end(contexts[i]);
            NqFAIL(NULL, "a paste handler could not begin the paste: nothing is pasted");
        }
        contexts.push_back(context);
    }
    const std::vector<NqOBJ *> objects = clipboard_objects(clipboard, true);
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    for (NqOBJ *o : objects)
        for (size_t i = 0; i < handlers.size(); i++) handlers[i].make_unique(o, contexts[i]);
    for (size_t i = 0; i < handlers.size(); i++) handlers[i].end(contexts[i]);
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    return layer;
}

// ---- acting on the selection ----

// The selected objects of a walk that calls out, each referenced while the walk lasts: a
// callee may take any of them (itself, the next) out of the layer, and one taken out of the
// selection is passed over.
struct SelectionWalk {
    NqOBJ *list;
    std::vector<NqOBJ *> objects;
    explicit SelectionWalk(Layer *l) : list(l->selectlist), objects(selected(l))
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    }
    ~SelectionWalk()
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    bool still_selected(NqOBJ *o) const { return is_selected(list, o); }
};

// Every selected object leaves the scene as DELETEOBJECT takes one, in one undo step; an object
// that left the selection meanwhile (a child of a level taken out before it) is passed by.
void *delete_selection(NqOBJ *obj, Layer *l)
{
    Held held(l);
    begin_undo(l);
    int count = 0;
    {
        SelectionWalk walk(l);
        for (NqOBJ *o : walk.objects)
            if (walk.still_selected(o) && delete_object(obj, l, o)) count++;
    }
    end_undo(l);
    return NqIntToWord(count);
}

// Every selected object gets the whole list in one SET (a tag may qualify the one after it).
void *set_on_selected(NqOBJ *obj, Layer *l, NqTAG *tags)
{
    std::vector<NqINT> written;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) written.push_back(t->ident);
    int count = 0;
    {
        Held held(l);
        Writing writing(l);
        begin_undo(l);
        SelectionWalk walk(l);
        for (NqOBJ *o : walk.objects) {
            if (!walk.still_selected(o)) continue;
            for (NqINT tag : written) journal(l, o, tag);
            NqSetAttrsA(o, tags);
            count++;
        }
        end_undo(l);
    }
    if (count) announce_tags(obj, written);
    return NqIntToWord(count);
}

void *perform_method_on_selected(NqOBJ *obj, Layer *l, NqINT method, void *msg, void *msg2, void *msg3);

void *perform_on_selected(NqOBJ *obj, Layer *l, NqTAG *tags)
{
    NqINT method = 0;
    void *msg = NULL, *msg2 = NULL, *msg3 = NULL;
    NqTAG *t;
    if ((t = NqTagFind(NqOLAYA_PMethod, tags)) != NULL) method = (NqINT)(intptr_t)t->value;
    if ((t = NqTagFind(NqOLAYA_PMsg, tags)) != NULL) msg = t->value;
    if ((t = NqTagFind(NqOLAYA_PMsg2, tags)) != NULL) msg2 = t->value;
    msg3 = (t = NqTagFind(NqOLAYA_PMsg3, tags)) != NULL ? t->value : msg2;
    // A change announced to every selected object carries its change list as the one message:
    // the objects read it as p3.
    if (method == NqMM_CHANGED && !msg3) msg3 = msg;
    return perform_method_on_selected(obj, l, method, msg, msg2, msg3);
}

void *perform_method_on_selected(NqOBJ *obj, Layer *l, NqINT method, void *msg, void *msg2, void *msg3)
{
    if (!method) return NULL;
    std::vector<NqINT> changed;
    int count = 0;
    {
        // What the method changes, when the objects say, is journalled and announced as a write
        // would be; any other change is the objects' own to announce.
        Held held(l);
        begin_undo(l);
        SelectionWalk walk(l);
        for (NqOBJ *o : walk.objects) {
            if (!walk.still_selected(o)) continue;
            count++;
            NqINT tag = NqHostMethodChanges(o, method);
            if (!tag) {
                NqSendMsgA3(o, method, msg, msg2, msg3);
                continue;
            }
            journal(l, o, tag);
            changed.push_back(tag);
            Writing writing(l);
            NqSendMsgA3(o, method, msg, msg2, msg3);
        }
        end_undo(l);
    }
    announce_tags(obj, changed);
    return NqIntToWord(count);
}

// Every object layer alive, so that an object can find the layer that holds it.
std::vector<Layer *> &live_layers()
{
    static std::vector<Layer *> layers;
    return layers;
}

void destroy(Layer *l)
{
    {
        std::lock_guard<std::mutex> g(live_lock);
        auto &v = live_layers();
        v.erase(std::remove(v.begin(), v.end(), l), v.end());
    }
    // Work that holds the lock (a worker's completion step) ends first; work that comes later
    // finds the layer deleted (oops/nqhold.h) and drops its result.
    {
        std::lock_guard<std::recursive_mutex> wait(l->lock);
    }
    if (bracket_layer == l) bracket_layer = nullptr;
    for (UndoStep &s : l->steps) drop_step(s);
    for (UndoStep &s : l->redo) drop_step(s);
    drop_step(l->current);
    NqObjectDelete(l->selectlist);
    for (NqOBJ *o : l->objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    delete l;
}

// ---- the table ----

// A count or depth of the layer's, read-only.
template <typename Count>
NqAttr layer_count(const char *name, NqINT tag, Count count)
{
    static Count read = count;
    return NqAccess(
        name, tag, NqTID_INTEGER,
        [](NqCLASS *cl, NqOBJ *obj, void *v) {
            *(NqINT *)v = (NqINT)read(layer_of(cl, obj));
            return 1;
        },
        nullptr);
}

// An object the layer names (not referenced).
template <NqOBJ *Layer::*Member>
int named_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = layer_of(cl, obj)->*Member;
    return 1;
}
template <NqOBJ *Layer::*Member>
int named_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    layer_of(cl, obj)->*Member = *(NqOBJ **)v;
    return 1;
}

const NqTAGNAME layer_attrs[] = {
    NqAccess("SelectList", NqOLAYA_SelectList, NqTID_OBJECT, named_get<&Layer::selectlist>, nullptr),
    layer_count("NumObjects", NqOLAYA_NumObjects, [](const Layer *l) { return l->objects.size(); }),
    layer_count("UndoSteps", NqOLAYA_UndoSteps, [](const Layer *l) { return l->steps.size(); }),
    layer_count("UndoDepth", NqOLAYA_UndoDepth, [](const Layer *l) { return l->undo_depth; }),
    layer_count("UndoClosed", NqOLAYA_UndoClosed, [](const Layer *l) { return l->kept; }),
    layer_count("Writing", NqOLAYA_Writing, [](const Layer *l) { return l->writing; }),
    layer_count("SelectionDepth", NqOLAYA_SelectionDepth, [](const Layer *l) { return l->selection_depth; }),
    // The depth the calling thread holds.
    layer_count("LockDepth", NqOLAYA_LockDepth,
                [](const Layer *l) { return l->owner == std::this_thread::get_id() ? l->lock_depth : 0; }),
    NqAccess("UnitConverter", NqOLAYA_UnitConverter, NqTID_OBJECT, named_get<&Layer::converter>,
             named_set<&Layer::converter>),
    NqAccess("ProgressIndicator", NqOLAYA_ProgressIndicator, NqTID_OBJECT, named_get<&Layer::progress>,
             named_set<&Layer::progress>),
    NqTAGNAME{},
};

// A new layer: empty, with a select list of its own, known to the live layers.
void init_layer(NqCLASS *cl, NqOBJ *obj)
{
    Layer *l = new Layer;
    l->selectlist = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLIST, NqTAG_END);
    l->self = obj;
    ((LayerData *)NqCL_IADDR(cl, obj))->layer = l;
    std::lock_guard<std::mutex> g(live_lock);
    live_layers().push_back(l);
}

const NqATTRCLASS layer_class = {layer_attrs, nullptr, "ObjectLayer", init_layer, nullptr, nullptr};

// A layer without its select list is none.
NqOBJ *complete(NqCLASS *cl, NqOBJ *o)
{
    if (!o || layer_of(cl, o)->selectlist) return o;
    NqObjectDelete(o);
    return NULL;
}

// A copy is an empty layer of its own that names the original's unit converter and progress
// indicator: the objects lie in one layer only.
NqOBJ *copy_layer(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &layer_class);
    if (!c) return NULL;
    init_layer(cl, c);
    layer_of(cl, c)->converter = layer_of(cl, obj)->converter;
    layer_of(cl, c)->progress = layer_of(cl, obj)->progress;
    return complete(cl, c);
}

} // namespace

static void *layer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return complete(cl, (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &layer_class));
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy_layer(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &layer_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqOLAYCM_REGISTERPASTEHANDLER) return register_paste_handler(NqCLID_OBJECTLAYER, p1, p2, p3);
        if (method == NqRCM_FREECLASS) {
            paste_handlers().clear();
            NqClassRegFree(&layer_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Layer *l = layer_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        destroy(l);
        ((LayerData *)NqCL_IADDR(cl, obj))->layer = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqOLAYM_SELECTOBJ: return select_by_message(obj, l, (NqOBJ *)p3, true);
    case NqOLAYM_UNSELECTOBJ: return select_by_message(obj, l, (NqOBJ *)p3, false);
    case NqOLAYM_CLEARSELECTION: return clear_selection(obj, l);
    case NqOLAYM_INSERT: return insert(obj, l, (NqOBJ *)p3);
    case NqOLAYM_ENUMOBJECTS: return enum_objects(l, (NqTAG *)p3);
    case NqLLAYM_GETBYORDNUM: {
        const intptr_t i = NqWordToInt(p3);
        return i >= 0 && (size_t)i < l->objects.size() ? l->objects[(size_t)i] : NULL;
    }
    case NqOLAYM_REMOVE: return remove(obj, l, (NqOBJ *)p3);
    case NqOLAYM_DELETEOBJECT: return delete_object(obj, l, (NqOBJ *)p3);
    case NqOLAYM_DELETESELECTION: return delete_selection(obj, l);
    case NqOLAYM_SELECTOBJMUTEX: return select_only(obj, l, (NqOBJ *)p3);
    case NqPLAYM_INSERTTO: return insert_to(obj, l, (NqOBJ *)p1, (NqOBJ *)p3);
    case NqPLAYM_CUTPASTE2: return cut_paste(obj, l, (NqOBJ *)p3);
    case NqPLAYM_OPENLEVEL:
        if (!p3 || !NqObjectIsOfKind(p3, NqCLID_LEVEL)) return NULL;
        NqSetAttrs(p3, NqLEVA_Open, NqIntToWord(1), NqTAG_END);
        return p3;
    case NqPLAYM_GETPARENTOFSELECTED: {
        Held held(l);
        return selected(l).empty() ? NULL : parent_of(selected(l).front());
    }
    case NqOLAYM_GETFIRSTSELECTED: {
        Held held(l);
        return selected(l).empty() ? NULL : selected(l).front();
    }
    case NqOLAYM_SELECTEDOFKIND: {
        Held held(l);
        for (NqOBJ *o : selected(l))
            if (NqObjectIsOfKind(o, (NqCLID)NqWordToInt(p3))) return o;
        return NULL;
    }
    case NqOLAYM_SETONSELECTED: return set_on_selected(obj, l, (NqTAG *)p3);
    case NqOLAYM_PERFORMONSELECTED: return perform_on_selected(obj, l, (NqTAG *)p3);
    case NqOLAYM_PERFORMONSELECTEDA2: return perform_method_on_selected(obj, l, NqWordToInt(p1), p2, p3, p3);
    case NqOLAYM_SETONSELECTEDA: {
        NqTAG one[2] = {{NqWordToInt(p1), p3}, {NqTAG_END, NULL}};
        return set_on_selected(obj, l, one);
    }
    case NqOLAYM_FINDTAGCLOSE: return find_tag(l, NqWordToInt(p1), NqWordToInt(p2));
    case NqOLAYM_DOPASTEHANDLERS: return do_paste_handlers(obj, (NqOBJ *)p3);
    case NqOLAYM_LOCKEXCLUSIVE:
    case NqOLAYM_LOCKSHARED: lock(l); return obj;
    case NqOLAYM_RELEASE: return release(l) ? obj : NULL;
    case NqOLAYM_BEGINATOMARYUNDO: {
        Held held(l);
        begin_undo(l);
        return obj;
    }
    case NqOLAYM_ENDATOMARYUNDO: {
        Held held(l);
        end_undo(l);
        return obj;
    }
    case NqOLAYM_UNDO: return undo(obj, l);
    case NqOLAYM_DOUNDOCOPY: return undo_copy(l);
    case NqOLAYM_BEGINSELECTION: {
        Held held(l);
        l->selection_depth++;
        return obj;
    }
    case NqOLAYM_ENDSELECTION: {
        Held held(l);
        if (!l->selection_depth) return NULL;
        l->selection_depth--;
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterObjectLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MODEL,   NqCLID_OBJECTLAYER,
                                   layer_dispatch, (int)sizeof(LayerData),
                                   "nqobjlayer",   "nqlayer",
                                   NULL,           0,
                                   NULL,           NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &layer_reg);
}

void nqlayer::begin_group(GroupBracket &group, const std::vector<NqOBJ *> &layers)
{
    static std::atomic<intptr_t> groups{0};
    group.id = ++groups;
    for (NqOBJ *o : layers) {
        Layer *l = layer_of(o);
        if (!l || std::any_of(group.layers.begin(), group.layers.end(), [o](const auto &g) { return g.layer == o; }))
            continue;
        const NqULONG hold = NqObjectHold(o);
        Held held(l);
        begin_undo(l);
        group.layers.push_back({o, l->kept, hold});
    }
}

void nqlayer::end_group(GroupBracket &group)
{
    for (auto it = group.layers.rbegin(); it != group.layers.rend(); ++it) {
        Layer *l = NqObjectIsDeleted(it->layer) ? nullptr : layer_of(it->layer);
        if (l) {
            Held held(l);
            end_undo(l);
            if (l->kept != it->kept && !l->steps.empty() && !group_of(l->steps.back())) {
                OldValue mark;
                mark.what = OldValue::GROUP;
                mark.w = group.id;
                l->steps.back().push_back(std::move(mark));
            }
        }
        NqObjectLetGo(it->layer, it->hold);
    }
    group.layers.clear();
}

int nqlayer::journal_set(NqOBJ *layer, NqOBJ *obj, NqINT tag, void *value)
{
    Layer *l = layer_of(layer);
    if (!l || !obj) return 0;
    return set_journalled(l, obj, tag, value);
}

nqlayer::WriteScope::WriteScope(NqOBJ *layer, NqINT tag) : layer_(layer), tag_(tag)
{
    if (Layer *l = layer_of(layer)) {
        Held held(l);
        l->writing++;
    }
}

nqlayer::WriteScope::~WriteScope()
{
    Layer *l = layer_of(layer_);
    if (!l) return;
    {
        Held held(l);
        l->writing--;
    }
    if (written_) announce(layer_, tag_, NULL);
}

std::vector<NqOBJ *> nqlayer::top_objects(NqOBJ *layer)
{
    Layer *l = layer_of(layer);
    if (!l) return {};
    Held held(l);
    return l->objects;
}

bool nqlayer::is_selected(NqOBJ *list, NqOBJ *o)
{
    if (!o) return false;
    if (NqObjectIsOfKind(o, NqCLID_PRIMITIVE))
        return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)) != NULL;
    const std::vector<NqOBJ *> *now = selection_of(list);
    return now && std::find(now->begin(), now->end(), o) != now->end();
}

NqOBJ *nqlayer::select_list_of(NqOBJ *layer)
{
    Layer *l = layer_of(layer);
    return l ? l->selectlist : nullptr;
}

void *nqlayer::register_paste_handler(NqCLID clid, void *begin, void *end, void *make_unique)
{
    if (!begin || !end || !make_unique) NqFAIL(NULL, "a paste handler needs its three functions");
    const PasteHandler h = {clid, (NqPASTEBEGINFUNC)begin, (NqPASTEENDFUNC)end, (NqPASTEUNIQUEFUNC)make_unique};
    std::vector<PasteHandler> &handlers = paste_handlers();
    const bool known = std::any_of(handlers.begin(), handlers.end(), [&](const PasteHandler &o) {
        return o.clid == h.clid && o.begin == h.begin && o.end == h.end && o.make_unique == h.make_unique;
    });
    if (!known) handlers.push_back(h);
    return NqIntToWord(1);
}

void nqlayer::forget_paste_handlers(NqCLID clid)
{
    std::vector<PasteHandler> &handlers = paste_handlers();
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(), [clid](const PasteHandler &h) { return h.clid == clid; }),
        handlers.end());
}

int NqHostPaste(NqOBJ *layer, NqOBJ *clipboard)
{
    Layer *l = layer_of(layer);
    if (!l) NqFAIL(-1, "a paste needs an object layer");
    Held held(l);
    begin_undo(l);
    std::vector<NqOBJ *> copies;
    bool refused = !do_paste_handlers(layer, clipboard);
    if (!refused)
        for (NqOBJ *o : clipboard_objects(clipboard, false)) {
            NqOBJ *copy = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
            if (!copy) {
                NqError("an object of the clipboard could not be copied: nothing is pasted");
                refused = true;
                break;
            }
            copies.push_back(copy);
        }
    if (refused) {
        for (NqOBJ *copy : copies) NqObjectDelete(copy);
        end_undo(l);
        return -1;
    }
    for (NqOBJ *copy : copies) insert(layer, l, copy);
    end_undo(l);
    return (int)copies.size();
}

void NqHostJournalChange(NqOBJ *obj, NqINT tag)
{
    Layer *l = bracket_layer;
    if (!l || !obj || l->restoring) return;
    keep_state(l, obj);                     // a change made without a message to the object (a class method) as well
    if (l->writing || l->own_write) return; // the layer's own writes journal themselves
    Held held(l);
    journal(l, obj, tag);
}

void NqHostJournalInsert(NqOBJ *obj)
{
    Layer *l = bracket_layer;
    if (!l || !obj || l->writing || l->own_write) return; // the layer's own inserts journal themselves
    Held held(l);
    journal_insert(l, obj);
}

void nqlayer::journal_array(NqOBJ *layer, NqOBJ *obj, NqINT tag, NqINT count_tag, int element_size)
{
    Layer *l = layer_of(layer);
    if (!l || !obj || !count_tag || element_size <= 0) return;
    Held held(l);
    if (l->undo_depth == 0) return; // kept only in an open step
    NqSendMsgA(obj, NqRM_REF, NULL);
    l->current.push_back(read_array(obj, tag, count_tag, element_size));
}

void NqHostLayerKeepNoUndo(NqOBJ *layer)
{
    if (Layer *l = layer_of(layer)) {
        Held held(l);
        l->keeps_undo = false;
        for (UndoStep &step : l->steps) drop_step(step);
        l->steps.clear();
    }
}

NqOBJ *NqHostObjectLayerOf(NqOBJ *obj)
{
    if (!obj) return NULL;
    std::lock_guard<std::mutex> g(live_lock);
    NqOBJ *any = NULL;
    for (Layer *l : live_layers())
        if (l->self && lies_in(l, obj)) {
            if (NqObjectIsOfKind(l->self, NqCLID_PRIMLAYER)) return l->self;
            if (!any) any = l->self;
        }
    return any;
}

NqOBJ *NqHostProgressIndicatorOf(NqOBJ *obj)
{
    if (!obj) return NULL;
    std::lock_guard<std::mutex> g(live_lock);
    for (Layer *l : live_layers())
        if (l->progress && lies_in(l, obj)) return l->progress;
    return NULL;
}

int NqObjectLayerCount(NqOBJ *layer)
{
    Layer *l = layer_of(layer);
    return l ? (int)l->objects.size() : 0;
}

NqOBJ *NqObjectLayerGet(NqOBJ *layer, int index)
{
    Layer *l = layer_of(layer);
    return l && index >= 0 && index < (int)l->objects.size() ? l->objects[(size_t)index] : NULL;
}

void *NqHostJournalDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const NqDISPATCHER own = cl->object.proc;
    Layer *l = bracket_layer;
    if (!l || journal_busy || l->restoring) return own(cl, obj, method, p1, p2, p3);
    bool changes;
    {
        Busy busy;
        changes = may_change(obj, method, (NqTAG *)p3, p3);
    }
    if (changes) keep_state(l, obj);
    void *answer = own(cl, obj, method, p1, p2, p3);
    if (method == NqMM_CHANGED && bracket_layer == l) note_announced(l, obj, (NqTAG *)p3);
    // The animation system's report of a changed value (an object's curve edited, p3 the tag
    // the value stands under) is a change of the object as well.
    if (method == NqTTM_CHANGEANIMATEDTAGVALUE && bracket_layer == l) {
        NqTAG changed[] = {{(NqINT)NqWordToInt(p3), NULL}, {NqTAG_END, NULL}};
        note_announced(l, obj, changed);
    }
    return answer;
}

int NqHostLayerRedo(NqOBJ *layer)
{
    Layer *l = layer_of(layer);
    return l && step_back(layer, l, false, true) ? 1 : 0;
}

int NqHostLayerRedoSteps(NqOBJ *layer)
{
    Layer *l = layer_of(layer);
    if (!l) return 0;
    Held held(l);
    return (int)l->redo.size();
}

void NqHostLayerBeginStep(NqOBJ *layer)
{
    if (Layer *l = layer_of(layer)) {
        Held held(l);
        begin_undo(l);
    }
}

void NqHostLayerEndStep(NqOBJ *layer)
{
    if (Layer *l = layer_of(layer)) {
        Held held(l);
        end_undo(l);
    }
}
