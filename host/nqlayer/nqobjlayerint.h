// What the object layer's files share: the layer's record, its undo journal's entries, the
// lock, and the functions of the journal (nqobjlayerundo.cpp) and of the layer (nqobjlayer.cpp).
#ifndef NQ_HOST_NQLAYER_NQOBJLAYERINT_H
#define NQ_HOST_NQLAYER_NQOBJLAYERINT_H

#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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

namespace nqobjlayer {

using namespace nqlayer;

constexpr size_t MAX_UNDO_STEPS = 100;

// Where an object lies: under `parent` (NULL: the layer's top) at position `index`, or
// nowhere (index -1).
struct Place {
    NqOBJ *parent = nullptr;
    int index = -1;
};

// What only a move, a selection or a state entry keeps: held apart, so that the value entries
// a write to many objects makes stay small.
struct OldValueMore {
    // A move: the old place (its parent referenced) and the old matrix.
    Place from;
    NqMATRIX matrix = {};
    std::vector<NqOBJ *> selection;
    // A state entry: the children of a level (each referenced) and the attributes it announced.
    std::vector<NqOBJ *> children;
    std::vector<NqINT> tags;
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
    bool no_string = false; // a string attribute that held none (not the same as an empty one)
    // A value the primitive's store held none of (never set: a record holds no such value); undo
    // takes a value set since out of the store again rather than setting zero.
    bool unset = false;
    // An array attribute: a copy of its elements, and the attribute holding their count (with
    // the attribute the class's table adds to that count or multiplies it with, and its value).
    NqINT count_tag = 0;
    NqINT count = 0;
    NqINT other_tag = 0;
    NqINT other = 0;
    int element_size = 0;
    std::vector<unsigned char> elements;
    // A value kept whole by address (a rotation, an axis, a coordinate system, a matrix): its
    // bytes, in `elements`.
    size_t record_size = 0;
    // A state entry: the copy (owned), whether it is a level's and whether the object changed
    // during the step.
    NqOBJ *copy = nullptr;
    bool level = false;
    bool changed = false;

    OldValue() = default;
    OldValue(OldValue &&) = default;
    OldValue &operator=(OldValue &&) = default;
    OldValue(const OldValue &o) { *this = o; }
    OldValue &operator=(const OldValue &o)
    {
        if (this == &o) return *this;
        what = o.what, obj = o.obj, tag = o.tag, kind = o.kind, w = o.w, f = o.f, v = o.v, s = o.s;
        no_string = o.no_string, unset = o.unset;
        count_tag = o.count_tag, count = o.count, other_tag = o.other_tag, other = o.other,
        element_size = o.element_size, elements = o.elements;
        record_size = o.record_size, copy = o.copy, level = o.level, changed = o.changed;
        more_.reset(o.more_ ? new OldValueMore(*o.more_) : nullptr);
        return *this;
    }

    // The parts of a move, selection or state entry, made when first written.
    OldValueMore &more()
    {
        if (!more_) more_.reset(new OldValueMore());
        return *more_;
    }
    // The same parts read (empty when none were written).
    const OldValueMore &kept() const
    {
        static const OldValueMore none;
        return more_ ? *more_ : none;
    }

  private:
    std::unique_ptr<OldValueMore> more_;
};

typedef std::vector<OldValue> UndoStep;

// What the open step knows of an object a message reached: whether it keeps its state, and
// whether (and what) the object announced as changed since.
struct Touch {
    bool kept = false;
    bool changed = false;
    std::vector<NqINT> tags;
    // A write of this attribute by the layer, its old value kept: while it runs, whether it
    // reached beyond that value (another attribute announced, another changing message).
    NqINT watched = 0;
    int messages = 0;
    bool beyond = false;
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
    NqFLOAT current_time = 0;   // the scene's time and frame as the layer shows them
    NqINT current_frame = 0;
    // The top objects and the selected ones as one set, built when the lock's holder asks
    // whether an object lies in the layer and dropped when either changes.
    std::unordered_set<NqOBJ *> members;
    bool members_known = false;
};

struct LayerData {
    Layer *layer;
};

extern NqCLASSREG layer_reg;

// The layer in whose atomic-undo bracket the calling thread works: objects that change an
// attribute of their own accord keep the old value in its open step.
extern thread_local Layer *bracket_layer;

// Nonzero while the journal itself sends messages to objects: they pass it by.
extern thread_local int journal_busy;
struct Busy {
    Busy() { journal_busy++; }
    ~Busy() { journal_busy--; }
};

inline Layer *layer_of(NqCLASS *cl, NqOBJ *obj) { return ((LayerData *)NqCL_IADDR(cl, obj))->layer; }

inline Layer *layer_of(NqOBJ *obj)
{
    if (!obj || !layer_reg.cl || !NqObjectIsOfKind(obj, NqCLID_OBJECTLAYER)) return nullptr;
    return layer_of(layer_reg.cl, obj);
}

inline std::vector<NqOBJ *> &selected(Layer *l) { return *selection_of(l->selectlist); }

// The top objects or the selection changed.
inline void members_changed(Layer *l)
{
    l->members_known = false;
    l->members.clear();
}

inline void announce(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG changed[2] = {{tag, value}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// Each tag of `tags` once, in the order of their first appearance, in one announcement.
inline void announce_tags(NqOBJ *obj, const std::vector<NqINT> &tags)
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

inline void lock(Layer *l)
{
    l->lock.lock();
    l->owner = std::this_thread::get_id();
    l->lock_depth++;
}

// The lock within `ms` milliseconds; false (nothing held) when it is not free by then. It is
// asked for every millisecond rather than waited for with a clock, which not every thread
// checker follows.
inline bool lock_within(Layer *l, long ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!l->lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    l->owner = std::this_thread::get_id();
    l->lock_depth++;
    return true;
}

inline bool release(Layer *l)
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

// While the layer writes, the objects' own announcements are not the news: the layer tells its
// dependents once when the writing ends.
struct Writing {
    Layer *l;
    explicit Writing(Layer *layer) : l(layer) { l->writing++; }
    ~Writing() { l->writing--; }
};

// The arrays an object handed out, by address and size in bytes.
using ArraysMet = std::vector<std::pair<const void *, size_t>>;

// Guards the list of every object layer alive.
extern std::mutex live_lock;

inline bool contains(const std::vector<NqOBJ *> &v, NqOBJ *o) { return std::find(v.begin(), v.end(), o) != v.end(); }
void *undo(NqOBJ *obj, Layer *l);

void drop_step(UndoStep &step);
void begin_undo(Layer *l);
bool unchanged(const Layer *l, const OldValue &o);
bool announced_nothing_new(const OldValue &o);
void settle_states(Layer *l);
bool changes_nothing(const Layer *l);
bool group_broken(intptr_t group);
void keep_step(Layer *l);
void end_undo(Layer *l);
OldValue read_array(NqOBJ *obj, NqINT tag, NqINT count_tag, int element_size, ArraysMet *met = nullptr);
size_t record_size_of(NqOBJ *obj, NqINT tag);
OldValue read_old(NqOBJ *obj, NqINT tag);
OldValue read_again(const OldValue &o);
void restore(const OldValue &o);
bool same_value(const OldValue &a, const OldValue &b);
void journal(Layer *l, NqOBJ *obj, NqINT tag);
int set_journalled(Layer *l, NqOBJ *obj, NqINT tag, void *value);
NqOBJ *parent_of(NqOBJ *o);
NqOBJ *child_at(NqOBJ *level, int index);
Place place_of(const Layer *l, NqOBJ *o);
void matrix_of(NqOBJ *o, NqMATRIX m);
void absolute_matrix_of(NqOBJ *o, NqMATRIX m);
void keep_absolute(NqOBJ *o, const NqMATRIX absolute);
void unplace(Layer *l, NqOBJ *o);
void place_at(Layer *l, NqOBJ *o, const Place &p);
bool holds(NqOBJ *o, NqOBJ *target);
std::vector<NqOBJ *> children_of(NqOBJ *level);
void *enum_objects(Layer *l, NqTAG *tags);
bool lies_in(Layer *l, NqOBJ *o);
void keep_state(Layer *l, NqOBJ *o);
void note_announced(Layer *l, NqOBJ *o, NqTAG *tags);
bool hands_out_arrays(NqOBJ *o, NqTAG *tags);
bool may_change(NqOBJ *o, int method, NqTAG *tags, void *p3);
void give_children(Layer *l, NqOBJ *level, const std::vector<NqOBJ *> &now);
OldValue inverse_of(Layer *l, OldValue &o);
void undo_entry(NqOBJ *obj, Layer *l, OldValue &o, std::vector<NqINT> &restored);
UndoStep replay(NqOBJ *obj, Layer *l, UndoStep &step, std::vector<NqINT> &restored, bool *any);
intptr_t group_of(const UndoStep &step);
bool step_back_group(Layer *l, intptr_t group, bool undoing);
void *step_back(NqOBJ *obj, Layer *l, bool undoing, bool with_group);
std::set<std::pair<NqOBJ *, NqINT>> arrays_kept(const UndoStep &step);
void *undo_copy(Layer *l);
void mark_selected(NqOBJ *o, bool on);
void replace_selection(Layer *l, const std::vector<NqOBJ *> &now);
void journal_selection(Layer *l);
void *select_by_message(NqOBJ *obj, Layer *l, NqOBJ *o, bool on);
void *select(NqOBJ *obj, Layer *l, NqOBJ *o, bool on);
void *clear_selection(NqOBJ *obj, Layer *l);
void journal_insert(Layer *l, NqOBJ *o);
void *insert(NqOBJ *obj, Layer *l, NqOBJ *o);
void *insert_to(NqOBJ *obj, Layer *l, NqOBJ *parent, NqOBJ *o);
void *cut_paste(NqOBJ *obj, Layer *l, NqOBJ *target);
void *delete_object(NqOBJ *obj, Layer *l, NqOBJ *o);
void *select_only(NqOBJ *obj, Layer *l, NqOBJ *o);
void *remove(NqOBJ *obj, Layer *l, NqOBJ *o);
int match_tag(NqOBJ *o, void *data);
void *find_tag(Layer *l, NqINT tag, NqINT value);
int gather_one(NqOBJ *o, void *data);
int gather_tree(NqOBJ *o, NqCLPBHOOK *record);
std::vector<NqOBJ *> clipboard_objects(NqOBJ *clipboard, bool with_descendants);
void *do_paste_handlers(NqOBJ *layer, NqOBJ *clipboard);
void *delete_selection(NqOBJ *obj, Layer *l);
void *set_on_selected(NqOBJ *obj, Layer *l, NqTAG *tags);
void *perform_on_selected(NqOBJ *obj, Layer *l, NqTAG *tags);
void *perform_method_on_selected(NqOBJ *obj, Layer *l, NqINT method, void *msg, void *msg2, void *msg3);
std::vector<Layer *> &live_layers();
void destroy(Layer *l);
int named_get(NqCLASS *cl, NqOBJ *obj, void *v);
int named_set(NqCLASS *cl, NqOBJ *obj, void *v);
void init_layer(NqCLASS *cl, NqOBJ *obj);
NqOBJ *complete(NqCLASS *cl, NqOBJ *o);
NqOBJ *copy_layer(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3);

} // namespace nqobjlayer

#endif
