// The host's object layer (75, "nqobjlayer"): the scene's top objects, the
// selection, a recursive lock and the undo journal.
// Its undo journal is in nqobjlayerundo.cpp.
#include <math.h>

#include "nqobjlayerint.h"
#include "nqobj/nqownedstate.h"
#include "nqobj/nqprimhandles.h"

using namespace nqobjlayer;

namespace nqobjlayer {

NqCLASSREG layer_reg;
thread_local Layer *bracket_layer = nullptr;
thread_local int journal_busy = 0;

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
    members_changed(l);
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
        members_changed(l);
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
// A thread that holds the layer's lock asks a set of the top and selected objects, built once
// until either changes: a pass over a large selection stays linear. Any other thread walks the
// lists as they are.
bool lies_in(Layer *l, NqOBJ *o)
{
    NqOBJ *root = nullptr;
    if (l->self && NqObjectIsOfKind(l->self, NqCLID_PRIMLAYER)) NqGetAttrs(l->self, NqPLAYA_Root, &root, NqTAG_END);
    const std::vector<NqOBJ *> &sel = selected(l);
    const bool holder = l->lock_depth > 0 && l->owner == std::this_thread::get_id();
    if (holder && !l->members_known) {
        l->members.clear();
        l->members.insert(l->objects.begin(), l->objects.end());
        l->members.insert(sel.begin(), sel.end());
        l->members_known = true;
    }
    for (NqOBJ *p = o; p; p = parent_of(p)) {
        if (p == root) return true;
        if (holder ? l->members.count(p) != 0 : contains(l->objects, p) || contains(sel, p)) return true;
    }
    return false;
}

// Keeps the state of `o` in the open step unless the step met it already.
void keep_state(Layer *l, NqOBJ *o)
{
    Held held(l);
    // Met already (every later message of a pass over an object): no new entry is made. During a
    // watched write every changing message but the write itself reaches beyond its value.
    auto met = l->touched.find(o);
    if (met != l->touched.end()) {
        if (met->second.watched && ++met->second.messages > 1) met->second.beyond = true;
        return;
    }
    Busy busy;
    auto seen = l->touched.emplace(o, Touch());
    if (!seen.second) return;
    if (l->undo_depth == 0 || !NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) return;
    if (!lies_in(l, o)) {
        // Not in the layer yet (made in the step, not placed): its first change once it is.
        l->touched.erase(seen.first);
        return;
    }
    NqOBJ *copy = NqHostStateCopy(o);
    if (!copy) return;
    OldValue entry;
    entry.what = OldValue::STATE;
    entry.obj = o;
    entry.copy = copy;
    NqSendMsgA(o, NqRM_REF, NULL);
    if (NqObjectIsOfKind(o, NqCLID_LEVEL)) {
        entry.level = true;
        entry.more().children = children_of(o);
        for (NqOBJ *c : entry.more().children) NqSendMsgA(c, NqRM_REF, NULL);
    }
    l->current.push_back(std::move(entry));
    seen.first->second.kept = true;
}

void note_announced(Layer *l, NqOBJ *o, NqTAG *tags)
{
    Held held(l);
    auto seen = l->touched.find(o);
    if (seen == l->touched.end()) return;
    Touch &t = seen->second;
    NqTAG *state = tags, *tag;
    if (t.watched) {
        while (tags && (tag = NqTagNext(&state)) != NULL)
            if (tag->ident != t.watched) t.beyond = true;
        return;
    }
    if (!t.kept) return;
    t.changed = true;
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
    case NqPRIMM_STATEEXCHANGED: // sent by the journal's own exchange
    case NqPRIMM_FLAGISSET:
    case NqPRIMM_HANDLESELECTED:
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
    members_changed(l);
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
    entry.more().selection = selected(l);
    for (NqOBJ *s : entry.more().selection) NqSendMsgA(s, NqRM_REF, NULL);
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
    members_changed(l);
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
    members_changed(l);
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
        entry.more().from = place_of(l, o);
        matrix_of(o, entry.more().matrix);
        NqSendMsgA(o, NqRM_REF, NULL);
        if (entry.more().from.parent) NqSendMsgA(entry.more().from.parent, NqRM_REF, NULL);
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
    entry.more().from = from;
    matrix_of(o, entry.more().matrix);
    NqSendMsgA(o, NqRM_REF, NULL);
    if (from.parent) NqSendMsgA(from.parent, NqRM_REF, NULL);
    l->current.push_back(std::move(entry));
    unplace(l, o);
    end_undo(l);
    NqSendMsgA(o, NqRM_UNREF, NULL);
    announce(obj, NqOLAYA_NumObjects, NqIntToWord((intptr_t)l->objects.size()));
    return NqIntToWord(1);
}

// Every object of the layer's top and of its scene root, taken out in one undo step.
void *delete_all(NqOBJ *obj, Layer *l)
{
    Held held(l);
    NqOBJ *root = nullptr;
    if (NqObjectIsOfKind(obj, NqCLID_PRIMLAYER)) NqGetAttrs(obj, NqPLAYA_Root, &root, NqTAG_END);
    std::vector<NqOBJ *> gone = root ? children_of(root) : std::vector<NqOBJ *>();
    for (NqOBJ *o : l->objects)
        if (o != root) gone.push_back(o);
    begin_undo(l);
    intptr_t count = 0;
    for (NqOBJ *o : gone)
        if (delete_object(obj, l, o)) count++;
    end_undo(l);
    return NqIntToWord(count);
}

NqOBJ *find_by_name(Layer *l, const char *name)
{
    if (!name) return NULL;
    for (NqOBJ *o : l->objects) {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        if (n && strcmp(n, name) == 0) return o;
    }
    return NULL;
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
    // Inside a bracket the removal is part of the step, which puts the object back.
    if (l->undo_depth > 0) return delete_object(obj, l, o);
    // The object and whatever it holds leave the selection: they go with it.
    const std::vector<NqOBJ *> sel = selected(l);
    for (NqOBJ *s : sel)
        if (holds(o, s)) select(obj, l, s, false);
    l->objects.erase(std::find(l->objects.begin(), l->objects.end(), o));
    members_changed(l);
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
    NqAccess(
        "CurrentTime", NqOLAYA_CurrentTime, NqTID_FLOAT,
        [](NqCLASS *cl, NqOBJ *obj, void *v) {
            *(NqFLOAT *)v = layer_of(cl, obj)->current_time;
            return 1;
        },
        nullptr)
        .hidden(),
    layer_count("CurrentFrame", NqOLAYA_CurrentFrame, [](const Layer *l) { return l->current_frame; }).hidden(),
    // This host plays no animation of the layer's own: its end time is 0.
    NqAccess(
        "EndTime", NqOLAYA_EndTime, NqTID_FLOAT,
        [](NqCLASS *, NqOBJ *, void *v) {
            *(NqFLOAT *)v = 0;
            return 1;
        },
        nullptr),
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

} // namespace nqobjlayer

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
    case NqOLAYM_DELETEALL: return delete_all(obj, l);
    case NqOLAYM_FINDBYNAME: return find_by_name(l, (const char *)p3);
    case NqOLAYM_SETCURRENTTIME:
        if (!p3 || !isfinite(*(const NqFLOAT *)p3)) return NULL;
        l->current_time = *(const NqFLOAT *)p3;
        return (void *)1;
    case NqOLAYM_SETCURRENTFRAME: l->current_frame = NqWordToInt(p3); return (void *)1;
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
    case NqOLAYM_LOCKSHARED:
        // p1 a time-out in milliseconds: NULL when the lock is not free by then.
        if (NqWordToInt(p1) > 0) return lock_within(l, (long)NqWordToInt(p1)) ? obj : NULL;
        lock(l);
        return obj;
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

void nqlayer::journal_reserve(NqOBJ *layer, size_t n)
{
    Layer *l = layer_of(layer);
    if (!l) return;
    Held held(l);
    if (l->undo_depth > 0) l->current.reserve(l->current.size() + n);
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
    {
        Held held(l);
        auto seen = l->touched.find(obj);
        if (seen != l->touched.end() && seen->second.watched) { // a watched write: its own value is kept
            if (tag != seen->second.watched) seen->second.beyond = true;
            return;
        }
    }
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
    if (method == NqRM_GET) {
        // Whether a GET hands out arrays is asked of the object: its answers pass unjournalled.
        Busy busy;
        changes = may_change(obj, method, (NqTAG *)p3, p3);
    } else {
        changes = may_change(obj, method, (NqTAG *)p3, p3); // the method alone tells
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
