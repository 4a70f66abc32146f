// The object layer's undo journal: what a write keeps of the object's old state, the steps
// the atomic-undo brackets close, and undo and redo, which replay a step backwards.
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
#include "nqobjlayerint.h"

namespace nqobjlayer {

// ---- undo journal ----

void drop_step(UndoStep &step)
{
    Busy busy;
    for (OldValue &o : step) {
        if (o.copy) NqObjectDelete(o.copy);
        for (NqOBJ *c : o.kept().children) NqSendMsgA(c, NqRM_UNREF, NULL);
        for (NqOBJ *s : o.kept().selection) NqSendMsgA(s, NqRM_UNREF, NULL);
        if (o.kept().from.parent) NqSendMsgA(o.kept().from.parent, NqRM_UNREF, NULL);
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
        return now.parent == o.kept().from.parent && now.index == o.kept().from.index && NqMxEqual(m, o.kept().matrix);
    }
    case OldValue::SELECTION: return *selection_of(l->selectlist) == o.kept().selection;
    case OldValue::STATE: return !o.changed;
    case OldValue::GROUP: return true;
    default: return same_value(o, read_again(o));
    }
}

// How many elements the array `tag` of `obj` holds while its count attribute holds `count`: that
// count, or with the attribute the class's table adds to it (knots: count + order) or multiplies
// it with (a grid: CountU x CountV), whose tag and value go to *other_tag and *other.
NqINT elements_of(NqOBJ *obj, NqINT tag, NqINT count_tag, NqINT count, NqINT *other_tag, NqINT *other)
{
    NqINT counted_by = 0, plus = 0, times = 0;
    *other_tag = *other = 0;
    if (count < 0) return 0;
    if (!NqAttrArrayCounts(obj, tag, &counted_by, &plus, &times) || counted_by != count_tag || !(plus || times))
        return count;
    *other_tag = plus ? plus : times;
    NqGetAttrs(obj, *other_tag, other, NqTAG_END);
    const long long n = plus ? (long long)count + *other : (long long)count * *other;
    return n < 0 ? 0 : n > INT32_MAX ? INT32_MAX : (NqINT)n;
}

// Whether the array attribute `tag` holds the same counts and bytes in `a` as in `b`.
bool same_array(NqOBJ *a, NqOBJ *b, NqINT tag, NqINT count_tag, int element_size)
{
    NqINT count_a = 0, count_b = 0, other_tag = 0, other_a = 0, other_b = 0;
    const void *pa = nullptr, *pb = nullptr;
    NqGetAttrs(a, count_tag, &count_a, tag, &pa, NqTAG_END);
    NqGetAttrs(b, count_tag, &count_b, tag, &pb, NqTAG_END);
    const NqINT n_a = pa ? elements_of(a, tag, count_tag, count_a, &other_tag, &other_a) : 0;
    const NqINT n_b = pb ? elements_of(b, tag, count_tag, count_b, &other_tag, &other_b) : 0;
    if (n_a != n_b || (n_a && (count_a != count_b || other_a != other_b))) return false;
    if (n_a == 0) return true;
    return memcmp(pa, pb, (size_t)n_a * (size_t)element_size) == 0;
}

// Whether every attribute the object announced reads the same from it as from the copy of
// its state: then what it announced changed nothing (a value set again). An announcement of
// anything that is no attribute, or of a value kept by address, counts as a change.
bool announced_nothing_new(const OldValue &o)
{
    for (NqINT tag : o.kept().tags) {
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
                if (std::find(o.more().tags.begin(), o.more().tags.end(), tag) == o.more().tags.end())
                    o.more().tags.push_back(tag);
        }
        if (o.changed && announced_nothing_new(o)) o.changed = false;
        if (o.level && children_of(o.obj) != o.kept().children) {
            o.changed = true;
            if (std::find(o.more().tags.begin(), o.more().tags.end(), NqLEVA_SubCount) == o.more().tags.end())
                o.more().tags.push_back(NqLEVA_SubCount);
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

// Copies the elements of an array attribute, which the object may change in place later. With
// `met`, an array met there already (one array under two names) is not copied again: the
// answer then has no elements.
OldValue read_array(NqOBJ *obj, NqINT tag, NqINT count_tag, int element_size, ArraysMet *met)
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
    // Every element, also those beyond the count (knots of count + order): compared and
    // restored whole, with the attribute that counts them beside the count.
    const size_t n = (size_t)elements_of(obj, tag, count_tag, o.count, &o.other_tag, &o.other);
    if (met) {
        const std::pair<const void *, size_t> array(p, n * (size_t)element_size);
        if (std::find(met->begin(), met->end(), array) != met->end()) return o;
        met->push_back(array);
    }
    o.elements.assign(p, p + n * (size_t)element_size);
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
    o.unset = NqHostAttrStored(obj, tag) == 0;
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
        o.no_string = !s;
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
        // The counts first, so that the object takes all the elements kept.
        NqSetAttrs(o.obj, o.count_tag, NqIntToWord(o.count), o.other_tag ? o.other_tag : (NqINT)NqTAG_IGNORE,
                   NqIntToWord(o.other), o.tag, o.elements.empty() ? NULL : (void *)o.elements.data(), NqTAG_END);
        return;
    }
    // Set since in the store, which held none: taken out again (a field a row keeps is set).
    if (o.unset && NqHostAttrForget(o.obj, o.tag)) return;
    void *value;
    if (o.record_size) {
        NqSetAttrs(o.obj, o.tag, (void *)o.elements.data(), NqTAG_END);
        return;
    }
    switch (o.kind) {
    case NqATTRKIND_FLOAT: value = (void *)&o.f; break;
    case NqATTRKIND_VECTOR: value = (void *)&o.v; break;
    case NqATTRKIND_STRING: value = o.no_string ? nullptr : (void *)o.s.c_str(); break;
    default: value = (void *)o.w; break;
    }
    NqSetAttrs(o.obj, o.tag, value, NqTAG_END);
}

bool same_value(const OldValue &a, const OldValue &b)
{
    if (a.obj != b.obj || a.tag != b.tag || a.count_tag != b.count_tag) return false;
    if (a.count_tag) return a.count == b.count && a.other == b.other && a.elements == b.elements;
    if (a.record_size || b.record_size) return a.elements == b.elements;
    switch (a.kind) {
    case NqATTRKIND_FLOAT: return a.f == b.f;
    case NqATTRKIND_VECTOR: return a.v.r == b.v.r && a.v.s == b.v.s && a.v.t == b.v.t;
    case NqATTRKIND_STRING: return a.s == b.s && a.no_string == b.no_string;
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

// Whether `now`, an object's value of a tag as read_old reads it, is `value` given as SET takes
// it. Arrays and values kept by address are not compared: false.
bool reads_as(const OldValue &now, const void *value)
{
    if (now.count_tag || now.record_size) return false;
    switch (now.kind) {
    case NqATTRKIND_FLOAT: return value && *(const NqFLOAT *)value == now.f;
    case NqATTRKIND_VECTOR: {
        const NqVECTOR *v = (const NqVECTOR *)value;
        return v && v->r == now.v.r && v->s == now.v.s && v->t == now.v.t;
    }
    case NqATTRKIND_STRING: return value ? !now.no_string && now.s == (const char *)value : now.no_string;
    case NqATTRKIND_POINTER: return (intptr_t)value == now.w;
    default: return (intptr_t)value == now.w; // an integer word; a wider word is never taken for it
    }
}

// One write; the caller announces it (once for all the objects it writes).
//
// A known attribute that reads the value already is not written: a value never set reads as
// zero but is kept apart from a zero set (a record holds the one and not the other), and a write
// that changes no value the journal can read back is a change no undo could take back.
// The old value of a known attribute is kept. An object the open step has not met yet is watched
// while it takes the value: a write that changes nothing else needs no copy of the object's whole
// state, which would make a write to many objects cost a copy of each. A write that reaches
// further (the object announces another attribute or is sent another changing message) is taken
// back, the whole state is kept and the value written again.
int set_journalled(Layer *l, NqOBJ *obj, NqINT tag, void *value)
{
    Held held(l);
    const bool known = NqHostAttrKnown(obj, tag) != 0;
    // The value read for the comparison is the old value the journal keeps.
    OldValue before;
    if (known) {
        before = read_old(obj, tag);
        if (reads_as(before, value)) return 1;
    }
    begin_undo(l);
    const size_t at = l->current.size();
    // An object with arrays may change them along with a count it is given: its state is kept
    // before the write, as for any change.
    const bool watch = known && tag && l->touched.find(obj) == l->touched.end() && !NqHostAttrHasArrays(obj);
    if (watch) l->touched[obj].watched = tag;
    if (known) {
        NqSendMsgA(obj, NqRM_REF, NULL);
        l->current.push_back(std::move(before));
    } else {
        journal(l, obj, tag);
    }
    l->own_write++;
    NqSetAttrs(obj, tag, value, NqTAG_END);
    l->own_write--;
    if (!known) { // the whole state was kept
        end_undo(l);
        return 1;
    }
    if (watch) {
        auto seen = l->touched.find(obj);
        const bool beyond = seen != l->touched.end() && seen->second.beyond;
        if (seen != l->touched.end()) seen->second.watched = 0;
        l->own_write++;
        if (beyond && at < l->current.size()) restore(l->current[at]);
        // Unmet again: a later change in the step keeps the state as this write left it.
        l->touched.erase(obj);
        if (beyond) {
            keep_state(l, obj);
            NqSetAttrs(obj, tag, value, NqTAG_END);
        }
        l->own_write--;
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
        inv.more().from = place_of(l, o.obj);
        matrix_of(o.obj, inv.more().matrix);
        if (inv.more().from.parent) NqSendMsgA(inv.more().from.parent, NqRM_REF, NULL);
        break;
    case OldValue::SELECTION:
        inv.what = OldValue::SELECTION;
        inv.more().selection = selected(l);
        for (NqOBJ *s : inv.more().selection) NqSendMsgA(s, NqRM_REF, NULL);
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
        if (o.kept().from.index < 0) select(obj, l, o.obj, false); // it leaves the scene
        unplace(l, o.obj);
        place_at(l, o.obj, o.kept().from);
        if (NqObjectIsOfKind(o.obj, NqCLID_PRIMITIVE)) NqSetAttrs(o.obj, NqPRIMA_Matrix, o.kept().matrix, NqTAG_END);
        restored.push_back(NqOLAYA_NumObjects);
        return;
    case OldValue::SELECTION:
        replace_selection(l, o.kept().selection);
        restored.push_back(NqOLAYA_SelectList);
        return;
    case OldValue::GROUP: return;
    case OldValue::STATE: {
        if (!o.copy) return; // its inverse took the copy
        // The children come back first, through the level's own removes and inserts; the
        // state exchanged after them then holds what the level kept per child at that time.
        if (o.level) give_children(l, o.obj, o.kept().children);
        NqHostSwapState(o.obj, o.copy);
        std::vector<NqINT> tags = o.kept().tags;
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
    // A value of another object put back before the state is exchanged may reach the object too
    // (a level's setting it hands on to a child): the way back then needs the state the object
    // has now as well, not the one that value left it in.
    std::vector<NqOBJ *> now_states(step.size(), nullptr);
    std::unordered_map<NqOBJ *, size_t> last_value; // the last entry of each object that is no state
    std::unordered_map<NqOBJ *, NqOBJ *> now_state_of;
    std::unordered_set<NqOBJ *> copied_now;
    size_t values_until = 0; // one past the last value entry
    for (size_t i = 0; i < step.size(); i++) {
        if (step[i].obj && step[i].what != OldValue::STATE) last_value[step[i].obj] = i;
        if (step[i].obj && step[i].what == OldValue::VALUE) values_until = i + 1;
    }
    for (size_t i = 0; i < step.size(); i++) {
        if (step[i].what != OldValue::STATE || !step[i].copy || copied_now.count(step[i].obj)) continue;
        auto last = last_value.find(step[i].obj);
        const bool own_values_after = last != last_value.end() && last->second >= i;
        if (!own_values_after && values_until <= i + 1) continue;
        now_states[i] = NqHostStateCopy(step[i].obj);
        if (!now_states[i]) continue;
        copied_now.insert(step[i].obj);
        if (own_values_after) now_state_of[step[i].obj] = now_states[i];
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
            std::swap(inv.more().children, now);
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

} // namespace nqobjlayer
