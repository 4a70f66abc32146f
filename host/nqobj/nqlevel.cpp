// The host's level (143, "nqlevel"): a primitive with children. A level takes a
// reference on each child it keeps and drops it when the child leaves; changes of
// the children are announced to the dependents at once.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

#include "nqlayer/nqprimlayer.h" // the ray-tracer visibility of children
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqobj/nqpacons.h"
#include "nqobj/nqttag.h" // the time messages
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"

using namespace nqobj;

namespace {

// The children in their order. A child is found by its object in O(1), so that removing one
// does not walk the list, and the child of an ordinal is reached from the last one asked (the
// callers walk the ordinals in turn). Walks over the children that call out (NqPRIMM_ENUM)
// register here: a child leaving the list moves them on, the level's deletion ends them.
class Children {
  public:
    using Iter = std::list<NqOBJ *>::iterator;

    struct Walk {
        Iter next;
        bool owner_gone = false;
    };

    ~Children()
    {
        for (Walk *w : walks_) w->owner_gone = true;
    }

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    bool holds(NqOBJ *child) const { return where_.count(child) != 0; }
    NqOBJ *front() const { return order_.empty() ? NULL : order_.front(); }
    std::vector<NqOBJ *> snapshot() const { return std::vector<NqOBJ *>(order_.begin(), order_.end()); }

    void add(NqOBJ *child, bool at_head)
    {
        if (at_head) {
            order_.push_front(child);
            where_[child] = order_.begin();
            if (cursor_valid_) cursor_index_++;
        } else {
            order_.push_back(child);
            where_[child] = std::prev(order_.end());
        }
    }

    // After `pred` (a child held), or at the head without one.
    void insert_after(NqOBJ *child, NqOBJ *pred)
    {
        if (!pred) {
            add(child, true);
            return;
        }
        const Iter at = std::next(where_.at(pred));
        where_[child] = order_.insert(at, child);
        cursor_valid_ = false;
    }

    void remove(NqOBJ *child)
    {
        auto found = where_.find(child);
        if (found == where_.end()) return;
        const Iter it = found->second;
        for (Walk *w : walks_)
            if (w->next == it) ++w->next;
        if (cursor_valid_) {
            if (cursor_ == it) {
                ++cursor_; // the next child takes the same ordinal
                cursor_valid_ = cursor_ != order_.end();
            } else if (std::next(it) == cursor_) {
                cursor_index_--;
            } else {
                cursor_valid_ = false; // where it lay relative to the cursor is not known
            }
        }
        where_.erase(found);
        order_.erase(it);
    }

    // The child of ordinal i (from 0), or NULL.
    NqOBJ *at(int i)
    {
        const int n = (int)order_.size();
        if (i < 0 || i >= n) return NULL;
        if (!cursor_valid_ || std::abs(i - cursor_index_) > std::min(i, n - 1 - i)) {
            const bool from_head = i <= n - 1 - i;
            cursor_ = from_head ? order_.begin() : std::prev(order_.end());
            cursor_index_ = from_head ? 0 : n - 1;
            cursor_valid_ = true;
        }
        for (; cursor_index_ < i; cursor_index_++) ++cursor_;
        for (; cursor_index_ > i; cursor_index_--) --cursor_;
        return *cursor_;
    }

    void begin_walk(Walk *w)
    {
        w->next = order_.begin();
        walks_.push_back(w);
    }
    void end_walk(Walk *w) { walks_.erase(std::find(walks_.begin(), walks_.end(), w)); }
    bool walk_done(const Walk *w) const { return w->next == order_.end(); }

  private:
    std::list<NqOBJ *> order_;
    std::unordered_map<NqOBJ *, Iter> where_;
    Iter cursor_;
    int cursor_index_ = 0;
    bool cursor_valid_ = false;
    std::vector<Walk *> walks_;
};

struct LevelData {
    Children *children;
};

NqCLASSREG level_reg;

// The object whose state NqHostStateCopy copies: its level part is copied without children.
thread_local NqOBJ *state_copy_of = nullptr;

LevelData *ldata(NqCLASS *cl, NqOBJ *obj) { return (LevelData *)NqCL_IADDR(cl, obj); }

// The first child and the number of children, read only.
int first_child_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const Children *kids = ldata(cl, obj)->children;
    *(NqOBJ **)v = kids && !kids->empty() ? kids->front() : NULL;
    return 1;
}

int child_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const Children *kids = ldata(cl, obj)->children;
    *(NqINT *)v = kids ? (NqINT)kids->size() : 0;
    return 1;
}

void new_children(NqCLASS *cl, NqOBJ *obj) { ldata(cl, obj)->children = new Children; }

// The children are the level's own; its switches and size the primitive's store keeps.
const NqTAGNAME level_attrs[] = {
    NqAccess("Sub", NqLEVA_Sub, NqTID_OBJECT, first_child_get, nullptr),
    integer<NqLEVA_Boolean>("Boolean"),
    integer<NqLEVA_OrdNum>("OrdNum"),
    integer<NqLEVA_Simulation>("Simulation"),
    NqAccess("SubCount", NqLEVA_SubCount, NqTID_INTEGER, child_count_get, nullptr),
    on_off<NqLEVA_NoAndWire>("NoAndWire"),
    on_off<NqLEVA_AutoCurrent>("AutoCurrent"),
    on_off<NqLEVA_Open>("Open"),
    number<NqPRIMA_Size>("Size"),
    NqTAGNAME{},
};

const NqATTRCLASS level_class = {level_attrs, nullptr, "Level", new_children, nullptr, nullptr};

void announce_children(NqOBJ *obj, int count)
{
    NqTAG changed[2] = {{NqLEVA_SubCount, NqIntToWord(count)}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// The level a child lies in is its parent: its object space is placed in the level's. A child
// deleted outright while the level holds it has no parent to forget.
void set_parent(NqOBJ *child, NqOBJ *parent)
{
    if (!NqObjectIsDeleted(child) && NqObjectIsOfKind(child, NqCLID_PRIMITIVE))
        NqSetAttrs(child, NqPRIMA_Parent, parent, NqTAG_END);
}

// At the head, the tail, or after `pred` (then a child of the level).
void *add_child(NqOBJ *obj, LevelData *ld, NqOBJ *child, bool at_head, NqOBJ *pred = NULL)
{
    if (!child || child == obj) return NULL;
    if (ld->children->holds(child)) return NULL;
    if (pred && !ld->children->holds(pred)) return NULL;
    NqSendMsgA(child, NqRM_REF, NULL);
    set_parent(child, obj);
    if (pred)
        ld->children->insert_after(child, pred);
    else
        ld->children->add(child, at_head);
    announce_children(obj, (int)ld->children->size());
    return child;
}

// p1 0: unlink and unreference; p1 1: delete.
void *remove_child(NqOBJ *obj, LevelData *ld, NqOBJ *child, int destroy)
{
    if (!child || !ld->children->holds(child)) return NULL;
    ld->children->remove(child);
    set_parent(child, NULL);
    announce_children(obj, (int)ld->children->size());
    if (destroy) {
        // Taken apart now; freed with the level's reference unless others still hold it.
        NqObjectDelete(child);
        NqSendMsgA(child, NqRM_UNREF, NULL);
        return NqIntToWord(1);
    }
    NqSendMsgA(child, NqRM_UNREF, NULL);
    return child;
}

void release_children(LevelData *ld)
{
    // The walks of the children end; whoever asks the level meanwhile finds it empty.
    const std::vector<NqOBJ *> kids = ld->children->snapshot();
    delete ld->children;
    ld->children = new Children;
    for (NqOBJ *c : kids) {
        set_parent(c, NULL); // a child that outlives the level (held elsewhere) is at the top
        NqSendMsgA(c, NqRM_UNREF, NULL);
    }
    delete ld->children;
    ld->children = nullptr;
}

// ---- the record: after the primitive's fields, the number of saved children and their
// records (a child marked NqPRIMA_NotSaved is left out) ----

// Version 1 of the record has the children; version 0 had no fields.
constexpr int kLevelVersion = 1;
constexpr NqLONG kMaxSavedChildren = 1 << 24;

void *level_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqlevel: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    std::vector<NqOBJ *> kids;
    for (NqOBJ *c : ldata(cl, obj)->children->snapshot())
        if (saved_child(c)) kids.push_back(c);
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((intptr_t)kids.size()))) return NULL;
    for (NqOBJ *c : kids)
        if (!NqWordToInt(NqObjectSave(c, NqRA_FileObject, file, NqTAG_END))) return NULL;
    return (void *)1;
}

void *level_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_LEVEL, kLevelVersion, "nqlevel", &file);
    if (version < 0) return NULL;
    if (version == 0) return (void *)1; // written before the level kept its children
    NqLONG count = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &count)) return NULL;
    if (count < 0 || count > kMaxSavedChildren || !NqFileHolds(file, count, 1))
        NqFAIL(NULL, "nqlevel: a record with %d children is corrupt", (int)count);
    for (NqLONG i = 0; i < count; i++) {
        NqOBJ *child = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqTAG_END);
        if (!child && NqObjectLoadRefused()) continue; // reported by the child; the next one follows
        if (!child) return NULL;                       // the loader deletes the level with the children read so far
        if (!add_child(obj, ldata(cl, obj), child, false)) {
            NqObjectDelete(child);
            NqFAIL(NULL, "nqlevel: a child read twice");
        }
    }
    return (void *)1;
}

// A copy of the level, with copies of its children or with none. A child that cannot be
// copied deletes the whole copy.
void *copy_level(NqCLASS *cl, NqOBJ *obj, bool with_children, void *mem)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, mem, NULL, NULL, &level_class);
    if (!c) return NULL;
    LevelData *cd = ldata(cl, c);
    cd->children = new Children;
    if (!with_children) return c;
    const std::vector<NqOBJ *> kids = ldata(cl, obj)->children->snapshot();
    for (NqOBJ *k : kids) {
        NqOBJ *kc = (NqOBJ *)NqSendMsgA3(k, NqRM_COPY, mem, NULL, NULL);
        if (!kc) {
            NqObjectDelete(c);
            NqFAIL(NULL, "nqlevel: a child could not be copied");
        }
        NqSendMsgA(kc, NqRM_REF, NULL);
        set_parent(kc, c);
        cd->children->add(kc, false);
    }
    return c;
}

// A transformation of the level's points moves its children with it: the map the record makes
// of the level's object space is put before each child's matrix.
void *transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *rec)
{
    void *up = NqDoSuperA3(cl, obj, method, NULL, NULL, rec);
    if (!up || !(rec->flags & NqPRTRF_OBJECT) || (rec->flags & NqPRTRF_NOTONCHILDREN)) return up;
    NqMATRIX toabs, toobj, map;
    NqMxIdentity(toabs);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    if (!NqMxInvert(toobj, toabs)) return up;
    NqVECTOR o = {0, 0, 0};
    NqPrimTransformPoint(&o, rec, toabs, toobj);
    NqMxIdentity(map);
    for (int c = 0; c < 3; c++) {
        NqVECTOR a = {c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0};
        NqPrimTransformPoint(&a, rec, toabs, toobj);
        map[0][c] = a.r - o.r;
        map[1][c] = a.s - o.s;
        map[2][c] = a.t - o.t;
    }
    map[0][3] = o.r;
    map[1][3] = o.s;
    map[2][3] = o.t;
    LevelData *ld = ldata(cl, obj);
    const std::vector<NqOBJ *> kids = ld->children->snapshot(); // a child's answer may change the list
    for (NqOBJ *c : kids)
        if (ld->children->holds(c)) NqSendMsgA3(c, NqPRIMM_PRECONCATMATRIX, NULL, NULL, map);
    return up;
}

// The box of the children in the level's space: each child's own box (in its space) carried
// through its matrix, corner by corner. Without children that have a box, the box stays as
// given.
void *bounding_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    LevelData *ld = ldata(cl, obj);
    const NqFLOAT inf = HUGE_VAL;
    NqBOUNDINGBOX all = {inf, -inf, inf, -inf, inf, -inf};
    // A child's answer may change the list, delete the child or delete the level: the level and
    // each child are held while a child answers; a deleted level has no box.
    NqHeld self(obj);
    const std::vector<NqOBJ *> kids = ld->children->snapshot();
    for (NqOBJ *c : kids) {
        NqBOUNDINGBOX cb = {inf, -inf, inf, -inf, inf, -inf};
        if (!ld->children->holds(c) || NqObjectIsDeleted(c)) continue; // the level's reference keeps it
        NqHeld child(c);
        const bool answered = NqSendMsgA3(c, NqPRIMM_COMPUTEBOUNDINGBOX, p1, p2, &cb) != NULL;
        if (self.deleted()) return NULL;
        if (!answered || child.deleted() || cb.minx > cb.maxx) continue;
        NqFLOAT(*m)[4] = NULL;
        NqGetAttrs(c, NqPRIMA_Matrix, &m, NqTAG_END);
        for (int k = 0; k < 8; k++) {
            NqVECTOR p = {k & 1 ? cb.maxx : cb.minx, k & 2 ? cb.maxy : cb.miny, k & 4 ? cb.maxz : cb.minz};
            if (m) NqMxFTransform(&p, m);
            all = {fmin(all.minx, p.r), fmax(all.maxx, p.r), fmin(all.miny, p.s),
                   fmax(all.maxy, p.s), fmin(all.minz, p.t), fmax(all.maxz, p.t)};
        }
    }
    if (all.minx <= all.maxx) *box = all;
    return (void *)1;
}

// The level itself, then each child's own walk, over the children the level held when the walk
// began. The level and each child are referenced while the hooks see them, so a hook may remove,
// delete or replace any object of the tree (the level included): a child that has left the
// level (or was deleted) before its turn is passed over, one that took a place is not walked,
// and an object deleted by a hook goes only once the walk over it has ended.
void *enumerate(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqPRIMENUMHOOK hook = (NqPRIMENUMHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    if (!hook) return NULL;
    const std::vector<NqOBJ *> kids = ldata(cl, obj)->children->snapshot();
    std::vector<NqULONG> held_from(kids.size());
    const NqULONG level_from = NqObjectHold(obj);
    for (size_t i = 0; i < kids.size(); i++) held_from[i] = NqObjectHold(kids[i]);
    int go_on = hook(obj, data);
    for (NqOBJ *child : kids) {
        if (!go_on || NqObjectIsDeleted(obj)) break;
        if (NqObjectIsDeleted(child) || !ldata(cl, obj)->children->holds(child)) continue;
        go_on = NqSendMsgA3(child, NqPRIMM_ENUM, NULL, NULL, tags) != NULL;
    }
    for (size_t i = 0; i < kids.size(); i++) NqObjectLetGo(kids[i], held_from[i]);
    NqObjectLetGo(obj, level_from);
    return go_on ? (void *)1 : NULL;
}

// A time (NqTTM_TIME) or the constraints' time (NqPRIMM_CONSTRAINTS) reaches the level (the
// superclass) and then each child it held when the message came, each with a copy of the time.
// The level and the children are held while the message walks, so a receiver may remove or
// delete any of them: one that has left the level is passed over.

// The first object named `name` below the level: the children in order, then each child level's.
void *find_by_name(NqCLASS *cl, NqOBJ *obj, const char *name)
{
    if (!name) return NULL;
    const std::vector<NqOBJ *> kids = ldata(cl, obj)->children->snapshot();
    for (NqOBJ *c : kids) {
        char *n = NULL;
        NqGetAttrs(c, NqRA_Name, &n, NqTAG_END);
        if (n && strcmp(n, name) == 0) return c;
    }
    for (NqOBJ *c : kids)
        if (NqObjectIsOfKind(c, NqCLID_LEVEL))
            if (void *found = NqSendMsgA3(c, NqPRIMM_FINDBYNAME, NULL, NULL, (void *)name)) return found;
    return NULL;
}

void *to_children(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const NqULONG level_from = NqObjectHold(obj);
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    const NqFLOAT t = p3 ? *(const NqFLOAT *)p3 : 0;
    const std::vector<NqOBJ *> kids =
        NqObjectIsDeleted(obj) ? std::vector<NqOBJ *>() : ldata(cl, obj)->children->snapshot();
    std::vector<NqULONG> held_from(kids.size());
    for (size_t i = 0; i < kids.size(); i++) held_from[i] = NqObjectHold(kids[i]);
    for (NqOBJ *child : kids) {
        if (NqObjectIsDeleted(obj)) break;
        if (NqObjectIsDeleted(child) || !ldata(cl, obj)->children->holds(child)) continue;
        NqFLOAT copy = t;
        NqSendMsgA3(child, method, p1, p2, p3 ? &copy : NULL);
    }
    for (size_t i = 0; i < kids.size(); i++) NqObjectLetGo(kids[i], held_from[i]);
    NqObjectLetGo(obj, level_from);
    return answer;
}

// Renders the children into the engine of the message, leaving out the ones invisible to the ray
// tracer (by their attribute or their flag, and what they hold); a level rays do not meet renders nothing. Children are found by
// their place, so that one leaving while it renders ends the walk cleanly. NULL when the engine
// refused a child.
void *render_children(NqOBJ *obj, int method, NqTAG *tags)
{
    if (NqHostHiddenFromRays(obj, tags)) return (void *)1;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqINT invisible = 0;
        NqGetAttrs(child, NqPRIMA_RtInvisible, &invisible, NqTAG_END);
        if (!invisible && NqSendMsgA3(child, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE)))
            invisible = 1;
        if (!invisible && !NqSendMsgA3(child, method, NULL, NULL, tags)) return NULL;
    }
    return (void *)1;
}

} // namespace

static void *level_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY || method == NqPRIMM_COPYWITHOUTCHILDREN)
        return copy_level(cl, obj, method == NqRM_COPY && obj != state_copy_of, p1);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &level_class, &answer)) return answer;
    if (method == NqPRIMM_FLAGISSET && (NqWordToInt(p3) & NqPRIMF_OPEN) && (NqOBJ *)cl != obj) {
        // An open level (NqLEVA_Open) carries the open flag; the other bits are the primitive's.
        NqINT open = 0;
        NqGetAttrs(obj, NqLEVA_Open, &open, NqTAG_END);
        const NqINT rest = NqWordToInt(p3) & ~NqPRIMF_OPEN;
        if (!open) return NULL;
        return rest ? NqDoSuperA3(cl, obj, method, p1, p2, NqIntToWord(rest)) : (void *)1;
    }
    switch (method) {
    case NqRM_DELETE: {
        LevelData *ld = ldata(cl, obj);
        release_children(ld);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return level_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return level_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqLEVM_ADDTAIL: return add_child(obj, ldata(cl, obj), (NqOBJ *)p3, false);
    case NqLEVM_ADDHEAD: return add_child(obj, ldata(cl, obj), (NqOBJ *)p3, true);
    case NqLEVM_REMOVE: return remove_child(obj, ldata(cl, obj), (NqOBJ *)p3, NqWordToInt(p1));
    case NqLEVM_INSERT: return add_child(obj, ldata(cl, obj), (NqOBJ *)p3, p2 == NULL, (NqOBJ *)p2);
    case NqPRIMM_REMOVE: {
        // A part that is not the level's own child leaves the scene from its own parent.
        NqOBJ *gone = (NqOBJ *)p3, *parent = NULL;
        if (gone && !ldata(cl, obj)->children->holds(gone)) {
            NqGetAttrs(gone, NqPRIMA_Parent, &parent, NqTAG_END);
            return parent && parent != obj ? NqSendMsgA3(parent, NqPRIMM_REMOVE, NULL, NULL, gone) : NULL;
        }
        return remove_child(obj, ldata(cl, obj), gone, 0);
    }
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM:
        if (!p3) return NULL;
        return transform(cl, obj, method, (NqPRIMTRANSFORM *)p3);
    case NqPRIMM_COMPUTEVOLUME: return NqHostComputeVolume(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEAREA: return NqHostComputeArea(obj, NqWordToInt(p1), (NqFLOAT *)p3) ? (void *)1 : NULL;
    case NqLEVM_GETSUBBYORDNUM: return ldata(cl, obj)->children->at(NqWordToInt(p3));
    case NqPRIMM_FINDBYNAME: return find_by_name(cl, obj, (const char *)p3);
    case NqLEVM_HIDECHILDREN:
        NqSetAttrs(obj, NqLEVA_ChildrenHidden, NqIntToWord(p3 ? 1 : 0), NqTAG_END);
        return (void *)1;
    case NqPRIMM_INSERT:
        // Without a child: the level's children changed on their own; its dependents hear of it.
        if (!p3) {
            NqTAG changed[2] = {{NqLEVA_SubCount, NULL}, {NqTAG_END, NULL}};
            NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
            return NULL;
        }
        return add_child(obj, ldata(cl, obj), (NqOBJ *)p3, false);
    case NqPRIMM_ENUM: return enumerate(cl, obj, (NqTAG *)p3);
    case NqTTM_TIME:
    case NqPRIMM_CONSTRAINTS:
        if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return to_children(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, p1, p2, (NqBOUNDINGBOX *)p3);
    case NqPRIMM_RENDER: return render_children(obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&level_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterLevelClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kLevelVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_LEVEL,
                                   level_dispatch,
                                   (int)sizeof(LevelData),
                                   "nqlevel",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &level_reg);
}

int NqHostLevelChildCount(NqOBJ *level)
{
    NqINT n = 0;
    if (level && NqObjectIsOfKind(level, NqCLID_LEVEL)) NqGetAttrs(level, NqLEVA_SubCount, &n, NqTAG_END);
    return n;
}

namespace {

void *state_alloc(void *, NqSIZE size, int flags) { return NqAllocMem(size, flags); }
void state_free(void *, void *memory, NqSIZE size) { NqFreeMem(memory, size); }

// State copies are allocated apart, so that they are not counted as instances of their class.
NqMEMPARAM state_memory = {state_alloc, state_free, &state_memory};

} // namespace

NqOBJ *NqHostStateCopy(NqOBJ *obj)
{
    if (!obj || !NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) return NULL;
    NqOBJ *outer = state_copy_of;
    state_copy_of = obj;
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(obj, NqRM_COPY, &state_memory, NULL, NULL);
    // The copy answers its class alone: neither the journal nor a dispatcher set on the object
    // for a while stands in front of it.
    if (copy) ((NqOBJECT *)copy)->proc = ((NqOBJECT *)copy)->nqclass->object.proc;
    if (copy) chor_state_copy(obj, copy);
    state_copy_of = outer;
    return copy;
}

void nqobj::keep_own_children(NqOBJ *a, NqOBJ *b)
{
    if (!level_reg.cl || !NqObjectIsOfKind(a, NqCLID_LEVEL)) return;
    std::swap(ldata(level_reg.cl, a)->children, ldata(level_reg.cl, b)->children);
}

bool nqobj::saved_child(NqOBJ *child)
{
    NqINT not_saved = 0;
    if (NqObjectIsOfKind(child, NqCLID_PRIMITIVE)) NqGetAttrs(child, NqPRIMA_NotSaved, &not_saved, NqTAG_END);
    return !not_saved;
}
