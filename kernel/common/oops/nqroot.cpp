// The root class (id 0), superclass of every class. It allocates and frees object
// memory, keeps names, list membership, reference counts and instance counters,
// stores the registration attributes of every class, reports methods and
// attributes that nobody handled, and answers enumeration, kind and string queries.
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

// The id-to-name service: a class and a class method of it that turn numbers into names.
NqINT its_clid = 0;
NqINT its_mth = 0;
static int report_missing_classes = 1;

// ---- string table ----
enum {
    ROOTSTR_UNDEFINEDATTRIBUTE,
    ROOTSTR_CANNOTREADOBJECT,
    ROOTSTR_NEEDNEWERVERSION,
    ROOTSTR_UNDEFINEDMETHOD,
    ROOTSTR_NAME,
    ROOTSTR_CLASSNAME,
    ROOTSTR_CLASSDESCRIPTION,
    ROOTSTR_COUNT
};

static NqLOCALE root_strings_builtin[ROOTSTR_COUNT] = {
    {(char *)"UndefinedAttribute", (char *)"Undefined Attribute", 0},
    {(char *)"CannotReadObject", (char *)"Cannot Read Object", 0},
    {(char *)"NeedNewerVersion", (char *)"Need Newer Version", 0},
    {(char *)"UndefinedMethod", (char *)"Undefined Method", 0},
    {(char *)"Name", (char *)"Name", 0},
    {(char *)"ClassName", (char *)"Root", 0},
    {(char *)"ClassDescription", (char *)"Root", 0},
};

static NqCLASSREG root_reg; // with the opened table, NULL before registration

static const char *root_text(int index)
{
    NqLOCALE *table = root_reg.texts ? root_reg.texts : root_strings_builtin;
    return table[index].value ? table[index].value : root_strings_builtin[index].value;
}

// ---- what the object header cannot hold ----
// Names stored with NqRA_StaticName are not owned, and objects made in caller-supplied memory
// must be freed through that memory. Both are rare, so they are kept aside in a table keyed by
// object address. Ordinary objects have no entry and must not pay for the table: it is split
// into shards with a lock each, and a count of entries per address slot, changed under the
// shard's lock and read without it, tells an ordinary object that it has no entry without taking
// any lock. The entries are exact: an object made without memory parameters drops whatever entry
// its address had (memory released by a pool may be reused by the kernel's allocator), and a
// pool's release drops the entries of the objects that went with it.
//
// Each shard also holds its part of the set of live objects: the address of every object made
// without memory parameters, from its CREATE to its DELETE, so that any number can be asked
// whether it names an object without being dereferenced. Objects in caller-supplied memory stay
// out of the set: their pool frees them without a DELETE. Every object passes through the set,
// so it takes no lock: addresses sit in open-addressed arrays ("segments") that an insert fills
// with one compare-and-swap within a short probe run, a delete empties with one store, and a
// question reads; when a probe run is full the shard adds a segment twice as large (under its
// lock), and older segments stay until their addresses have gone.
struct ObjectExtras {
    bool has_mem = false;
    NqMEMPARAM mem{};
    bool static_name = false;
};

namespace {

constexpr size_t kExtrasShards = 64;
constexpr int kExtrasSlotBits = 16;
constexpr size_t kExtrasSlots = size_t(1) << kExtrasSlotBits; // a multiple of kExtrasShards

constexpr uintptr_t kLiveEmpty = 0, kLiveGone = 1; // addresses are aligned: never 1
constexpr size_t kLiveProbes = 16;                 // the longest probe run of an address
constexpr int kLiveFirstBits = 10;                 // the first segment of a shard: 1024 addresses

struct LiveSegment {
    int bits;
    std::atomic<uintptr_t> *slots;
    LiveSegment *older;
};

struct ExtrasShard {
    std::mutex lock;
    std::unordered_map<const void *, ObjectExtras> entries;
    std::atomic<LiveSegment *> live{nullptr}; // the newest segment
};

ExtrasShard extras_shards[kExtrasShards];
std::atomic<uint32_t> extras_per_slot[kExtrasSlots];
std::atomic<bool> live_set_on{true};

size_t live_start(uintptr_t a, int bits)
{
    uint64_t h = (uint64_t)(a >> 3) * 0xD6E8FEB86659FD93ull;
    return (size_t)(h >> (64 - bits));
}

// Adds a segment twice as large as `seen` (or the first) unless another thread did meanwhile.
LiveSegment *live_grow(ExtrasShard &shard, LiveSegment *seen)
{
    std::lock_guard<std::mutex> guard(shard.lock);
    LiveSegment *newest = shard.live.load(std::memory_order_acquire);
    if (newest != seen) return newest;
    LiveSegment *seg = new LiveSegment;
    seg->bits = seen ? seen->bits + 1 : kLiveFirstBits;
    seg->slots = new std::atomic<uintptr_t>[size_t(1) << seg->bits]();
    seg->older = seen;
    shard.live.store(seg, std::memory_order_release);
    return seg;
}

void live_insert(const void *obj, size_t slot)
{
    const uintptr_t a = (uintptr_t)obj;
    ExtrasShard &shard = extras_shards[slot % kExtrasShards];
    LiveSegment *seg = shard.live.load(std::memory_order_acquire);
    for (;;) {
        if (seg) {
            const size_t mask = (size_t(1) << seg->bits) - 1, start = live_start(a, seg->bits);
            for (size_t i = 0; i < kLiveProbes; i++) {
                std::atomic<uintptr_t> &cell = seg->slots[(start + i) & mask];
                uintptr_t v = cell.load(std::memory_order_relaxed);
                if ((v == kLiveEmpty || v == kLiveGone) &&
                    cell.compare_exchange_strong(v, a, std::memory_order_release, std::memory_order_relaxed))
                    return;
            }
        }
        seg = live_grow(shard, seg);
    }
}

std::atomic<uintptr_t> *live_find(const void *obj, size_t slot)
{
    const uintptr_t a = (uintptr_t)obj;
    ExtrasShard &shard = extras_shards[slot % kExtrasShards];
    for (LiveSegment *seg = shard.live.load(std::memory_order_acquire); seg; seg = seg->older) {
        const size_t mask = (size_t(1) << seg->bits) - 1, start = live_start(a, seg->bits);
        for (size_t i = 0; i < kLiveProbes; i++) {
            std::atomic<uintptr_t> &cell = seg->slots[(start + i) & mask];
            uintptr_t v = cell.load(std::memory_order_acquire);
            if (v == a) return &cell;
            if (v == kLiveEmpty) break; // never filled beyond this: not in this segment
        }
    }
    return nullptr;
}

void live_erase(const void *obj, size_t slot)
{
    std::atomic<uintptr_t> *cell = live_find(obj, slot);
    if (cell) cell->store(kLiveGone, std::memory_order_release);
}

size_t extras_slot(const void *obj)
{
    uint64_t a = (uint64_t)(uintptr_t)obj >> 3; // blocks are at least 8-byte aligned
    a *= 0x9E3779B97F4A7C15ull;                 // spreads neighbouring blocks over the slots
    return (size_t)(a >> (64 - kExtrasSlotBits));
}

ExtrasShard &extras_shard(size_t slot) { return extras_shards[slot % kExtrasShards]; }

bool same_memory(const NqMEMPARAM &a, const NqMEMPARAM &b)
{
    return a.alloc == b.alloc && a.free == b.free && a.key == b.key;
}

} // namespace

static bool find_extras(const void *obj, ObjectExtras *out)
{
    size_t slot = extras_slot(obj);
    if (extras_per_slot[slot].load(std::memory_order_acquire) == 0) return false;
    ExtrasShard &shard = extras_shard(slot);
    std::lock_guard<std::mutex> guard(shard.lock);
    auto it = shard.entries.find(obj);
    if (it == shard.entries.end()) return false;
    *out = it->second;
    return true;
}

// Stores what the object needs kept aside; an object that needs nothing loses its entry.
static void update_extras(const void *obj, const ObjectExtras &e)
{
    size_t slot = extras_slot(obj);
    bool keep = e.has_mem || e.static_name;
    if (!keep && extras_per_slot[slot].load(std::memory_order_acquire) == 0) return;
    ExtrasShard &shard = extras_shard(slot);
    std::lock_guard<std::mutex> guard(shard.lock);
    auto it = shard.entries.find(obj);
    if (it == shard.entries.end()) {
        if (!keep) return;
        shard.entries.emplace(obj, e);
        extras_per_slot[slot].fetch_add(1, std::memory_order_release);
    } else if (keep) {
        it->second = e;
    } else {
        shard.entries.erase(it);
        extras_per_slot[slot].fetch_sub(1, std::memory_order_release);
    }
}

static void forget_torn_down(const void *obj);

int NqObjectIsLive(const void *addr)
{
    if (!addr || ((uintptr_t)addr & 7)) return 0; // objects are at least 8-byte aligned
    return live_find(addr, extras_slot(addr)) ? 1 : 0;
}

int NqObjectLiveSetSwitch(int on) { return live_set_on.exchange(on != 0) ? 1 : 0; }

int NqAltMemoryReleased(const NqMEMPARAM *p1)
{
    if (!p1) return 0;
    int forgotten = 0;
    for (ExtrasShard &shard : extras_shards) {
        std::lock_guard<std::mutex> guard(shard.lock);
        for (auto it = shard.entries.begin(); it != shard.entries.end();) {
            if (it->second.has_mem && same_memory(it->second.mem, *p1)) {
                forget_torn_down(it->first); // its block went with the memory
                extras_per_slot[extras_slot(it->first)].fetch_sub(1, std::memory_order_release);
                it = shard.entries.erase(it);
                forgotten++;
            } else {
                ++it;
            }
        }
    }
    return forgotten;
}

static void *mem_alloc(const ObjectExtras &e, size_t size, int flags)
{
    return e.has_mem ? e.mem.alloc(e.mem.key, size, flags) : NqAllocMem(size, flags);
}

static void mem_free(const ObjectExtras &e, void *block, size_t size)
{
    if (e.has_mem)
        e.mem.free(e.mem.key, block, size);
    else
        NqFreeMem(block, size);
}

// Frees the object's name unless it is a static one, and stores `name` (copied unless static).
static void store_name(NqOBJECT *o, const char *name, bool is_static)
{
    ObjectExtras e;
    find_extras(o, &e);
    if (o->name && !e.static_name) mem_free(e, o->name, strlen(o->name) + 1);
    o->name = NULL;
    if (name) {
        if (is_static) {
            o->name = (char *)name;
        } else {
            size_t len = strlen(name) + 1;
            char *copy = (char *)mem_alloc(e, len, 0);
            if (copy) memcpy(copy, name, len);
            o->name = copy;
        }
    }
    bool was_static = e.static_name;
    e.static_name = name && is_static;
    if (was_static != e.static_name) update_extras(o, e);
}

// ---- instance counters ----
// Objects are made and deleted on worker threads too, so the counters change atomically; the
// fields stay plain NqINT of the public class record and are read with atomic loads.
static void count_instances(NqCLASS *cl, int d)
{
    if (!cl) return;
    __atomic_add_fetch(&cl->instances, d, __ATOMIC_RELAXED);
    for (NqCLASS *c = cl; c; c = c->super) __atomic_add_fetch(&c->total_instances, d, __ATOMIC_RELAXED);
}

// ---- the id-to-name service ----
// The service is a class method like any other: when its class does not answer it, the root
// reports the undefined method and would ask the service again for the names of that report.
// A thread already asking it gets NULL, so such reports fall back to numbers.
static thread_local bool asking_id_to_name = false;

static const char *id_to_name(NqINT clid, int kind, NqINT id)
{
    if (!its_clid || asking_id_to_name || !NqClassFind((NqCLID)its_clid)) return NULL;
    asking_id_to_name = true;
    const char *name = (const char *)NqSendClassMsgA3((NqCLID)its_clid, its_mth, NqIntToWord(clid), NqIntToWord(kind),
                                                      NqIntToWord(id));
    asking_id_to_name = false;
    return name;
}

// ---- reports of what nobody handled ----
static void show_unhandled(NqOBJECT *obj, int kind, NqINT id, int text)
{
    const char *what = root_text(text);
    int clid = (int)obj->clid;
    const char *clname = id_to_name(clid, NqITS_CLID, clid);
    const char *idname = id_to_name(clid, kind, id);
    NqErrPos(__FILE__, __LINE__);
    if (clname && idname)
        Nq_Error("%s %s:%s", what, clname, idname);
    else if (clname)
        Nq_Error("%s %s:%d", what, clname, (int)id);
    else if (idname)
        Nq_Error("%s %d:%s", what, clid, idname);
    else
        Nq_Error("%s %d:%d", what, clid, (int)id);
}

static void *unhandled_attr(NqOBJECT *obj, NqTAG *tag)
{
    show_unhandled(obj, NqITS_ATTR, tag->ident, ROOTSTR_UNDEFINEDATTRIBUTE);
    return tag;
}

static bool is_control_entry(NqINT ident) { return ident == NqTAG_LINE || ident == NqTAG_FILE; }

static NqOBJ *neighbour_next(NqOBJECT *o)
{
    NqNODE *n = o->node.next;
    return (n && n->next) ? (NqOBJ *)n : NULL;
}

static NqOBJ *neighbour_prev(NqOBJECT *o)
{
    NqNODE *p = o->node.prev;
    return (p && p->prev) ? (NqOBJ *)p : NULL;
}

// ---- CREATE, DELETE, COPY ----
static void *root_create(NqCLASS *x, NqMEMPARAM *mem, NqTAG *tags)
{
    ObjectExtras e;
    if (mem) {
        e.has_mem = true;
        e.mem = *mem;
    }
    NqOBJECT *o = (NqOBJECT *)mem_alloc(e, (size_t)x->totalisize, NqMEMF_CLEAR);
    if (!o) return NULL;
    update_extras(o, e); // a new ordinary object keeps nothing of an earlier one at its address
    if (!mem && live_set_on.load(std::memory_order_relaxed)) live_insert(o, extras_slot(o));

    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Name)
            store_name(o, (const char *)t->value, false);
        else if (t->ident == NqRA_List && t->value)
            NqAddTail((NqLIST *)t->value, (NqNODE *)o);
    }
    o->clid = x->object.clid;
    o->proc = x->object.proc;
    o->nqclass = x;
    if (!mem) count_instances(x, 1);
    return o;
}

// ---- deletion while others hold the object ----
// An object deleted outright while others still hold references to it is torn
// down at once (every class of it releases its data, the instance counters go
// down, the name is freed), but its memory stays until the last reference is
// released, so a holder that sends to it afterwards reaches a torn-down object
// rather than freed memory. Such an object answers every message with NULL
// and reports the first one; REF and UNREF keep counting, and the last UNREF
// frees it. Every deletion holds the object itself while its classes take it
// apart, so a reference released meanwhile (on another thread too) never
// frees it under the deletion, and the deletion frees it at its end when no
// other hold is left.
static void *torn_down_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
static void *torn_down_quiet_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static bool torn_down(const NqOBJECT *o)
{
    NqDISPATCHER proc = __atomic_load_n(&o->proc, __ATOMIC_ACQUIRE);
    return proc == torn_down_dispatch || proc == torn_down_quiet_dispatch;
}

int NqObjectIsDeleted(void *obj) { return obj && torn_down((NqOBJECT *)obj); }

// A class that finishes a deletion later (a model deleted while it notifies) marks the object
// deleted at once: messages answer NULL, a release never deletes it a second time, and the
// root's part, reached when the class finishes, frees it at its last release. The class holds
// the object meanwhile.
void NqRootMarkDeleted(void *obj)
{
    __atomic_store_n(&((NqOBJECT *)obj)->proc, (NqDISPATCHER)torn_down_dispatch, __ATOMIC_RELEASE);
}

// The deletions running on this thread, innermost first: the root's part of a
// deletion leaves the freeing to the deletion that holds the object.
struct DeletionFrame {
    NqOBJECT *obj;
    DeletionFrame *outer;
};
static thread_local DeletionFrame *running_deletions = nullptr;

static bool deletion_holds(const NqOBJECT *o)
{
    for (DeletionFrame *f = running_deletions; f; f = f->outer)
        if (f->obj == o) return true;
    return false;
}

// Torn-down objects still referenced, with the size of their blocks. A holder that took a
// reference and never releases it (an owner that references what it later deletes outright)
// would keep such a block forever: the object system frees what is left of them when it ends.
namespace {
std::mutex torn_down_lock;
std::unordered_map<NqOBJECT *, size_t> *torn_down_blocks = nullptr;
std::atomic<int> torn_down_count{0};
} // namespace

static void forget_torn_down(const void *obj)
{
    if (torn_down_count.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> guard(torn_down_lock);
    if (torn_down_blocks->erase((NqOBJECT *)obj)) torn_down_count--;
}

static size_t block_size(NqOBJECT *o)
{
    NqCLASS *cl = NqClassFind(o->clid);
    if (!cl) cl = o->nqclass;
    return (size_t)cl->totalisize;
}

// Before the reference that keeps the object is released.
static void keep_torn_down(NqOBJECT *o)
{
    std::lock_guard<std::mutex> guard(torn_down_lock);
    if (!torn_down_blocks) torn_down_blocks = new std::unordered_map<NqOBJECT *, size_t>;
    if (torn_down_blocks->emplace(o, block_size(o)).second) torn_down_count++;
}

static void free_block(NqOBJECT *o, size_t size)
{
    // The object is freed the way it was allocated, whatever the caller passed.
    ObjectExtras e;
    if (find_extras(o, &e)) update_extras(o, ObjectExtras());
    mem_free(e, o, size);
}

static void free_object_memory(NqOBJECT *o)
{
    if (torn_down_count.load(std::memory_order_acquire) > 0) {
        std::unique_lock<std::mutex> guard(torn_down_lock);
        auto it = torn_down_blocks->find(o);
        if (it != torn_down_blocks->end()) {
            size_t size = it->second;
            torn_down_blocks->erase(it);
            torn_down_count--;
            guard.unlock();
            free_block(o, size);
            return;
        }
    }
    free_block(o, block_size(o));
}

// ---- holds ----
// Holds are references that answer for no owner: an object whose owner keeps it unreferenced
// (a count of 0) goes back to 0 when the last hold lets go, and one whose referencing owners
// all released it while it was held is deleted by the last hold, as their last release would
// have. Holds end in any order (a worker's hold may outlast the main thread's and the other way
// round), so which case applies is not read from the count a hold began at: each held object
// has a record of its holds, and a release by an owner that leaves only holds marks it orphaned.
namespace {
struct HoldRecord {
    NqULONG holds = 0;
    bool orphaned = false; // its owners released it during a hold
};
std::mutex holds_lock;
// A record whose holds ended stays (with no holds: as good as none) and serves the object's next
// hold, so that a hold costs no allocation; the idle ones are dropped when they outnumber the
// held ones by far.
std::unordered_map<NqOBJECT *, HoldRecord> *hold_records = nullptr;
std::atomic<int> held_count{0}; // objects with holds
constexpr size_t kIdleRecordsKept = 1024;

void drop_idle_records()
{
    if (hold_records->size() < kIdleRecordsKept + 4 * (size_t)held_count.load()) return;
    for (auto it = hold_records->begin(); it != hold_records->end();)
        it = it->second.holds ? std::next(it) : hold_records->erase(it);
}
} // namespace

int NqRootFreeTornDown(void)
{
    std::unordered_map<NqOBJECT *, size_t> left;
    {
        std::lock_guard<std::mutex> guard(torn_down_lock);
        if (torn_down_blocks) left.swap(*torn_down_blocks);
        delete torn_down_blocks;
        torn_down_blocks = nullptr;
        torn_down_count = 0;
    }
    for (auto &block : left) free_block(block.first, block.second);
    {
        std::lock_guard<std::mutex> guard(holds_lock); // holds never let go end with the objects
        delete hold_records;
        hold_records = nullptr;
        held_count = 0;
    }
    return (int)left.size();
}

// Drops one reference. The last one deletes a live object and frees a torn-down one.
static void *release_reference(NqOBJECT *o, void *p1, void *p2, void *p3)
{
    // Read before the release: once it is released, another holder may free the object.
    const bool was_gone = torn_down(o);
    NqULONG now;
    if (held_count.load(std::memory_order_acquire) > 0) {
        std::lock_guard<std::mutex> guard(holds_lock);
        now = __atomic_sub_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL);
        auto it = hold_records->find(o);
        if (it != hold_records->end() && (int32_t)now > 0 && now == it->second.holds && !was_gone)
            it->second.orphaned = true; // only holds are left: the last one deletes it
    } else
        now = __atomic_sub_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL);
    if ((int32_t)now > 0) return was_gone ? NULL : o;
    if (torn_down(o)) { // the last reference: nothing else reaches the object now
        free_object_memory(o);
        return NULL;
    }
    __atomic_store_n(&o->ref_count, 0, __ATOMIC_RELEASE); // a count below 0 was an unbalanced UNREF
    NqSendMsgA3(o, NqRM_DELETE, p1, p2, p3);
    return NULL;
}

void *NqObjectDeleteA3(void *obj, void *p1, void *p2, void *p3)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    if (torn_down(o)) return o->proc(o->nqclass, obj, NqRM_DELETE, p1, p2, p3); // reported there
    __atomic_add_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL);
    DeletionFrame frame{o, running_deletions};
    running_deletions = &frame;
    void *result = o->proc(o->nqclass, obj, NqRM_DELETE, p1, p2, p3);
    running_deletions = frame.outer;
    if (torn_down(o)) {
        if (__atomic_load_n(&o->ref_count, __ATOMIC_ACQUIRE) > 1) keep_torn_down(o);
        release_reference(o, NULL, NULL, NULL);
    } else
        __atomic_sub_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL); // a class kept the object
    return result;
}

NqULONG NqObjectHold(void *obj)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    std::lock_guard<std::mutex> guard(holds_lock);
    if (!hold_records) hold_records = new std::unordered_map<NqOBJECT *, HoldRecord>;
    HoldRecord &r = (*hold_records)[o];
    if (r.holds++ == 0) {
        r.orphaned = false; // a record left by an earlier object at this address
        held_count++;
    }
    return __atomic_fetch_add(&o->ref_count, 1, __ATOMIC_ACQ_REL);
}

int NqObjectLetGo(void *obj, NqULONG)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    const bool was_gone = torn_down(o); // before the release, as in release_reference
    bool orphaned = false;
    NqULONG now;
    {
        std::lock_guard<std::mutex> guard(holds_lock);
        now = __atomic_sub_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL);
        auto it = hold_records->find(o); // made by the hold
        if (it != hold_records->end() && it->second.holds > 0) {
            orphaned = it->second.orphaned;
            if (--it->second.holds == 0) {
                it->second.orphaned = false;
                held_count--;
                drop_idle_records();
            }
        }
    }
    if ((int32_t)now > 0) return was_gone ? 0 : 1;
    if (torn_down(o)) {
        free_object_memory(o);
        return 0;
    }
    if (!orphaned) return 1; // its owner keeps it unreferenced
    __atomic_store_n(&o->ref_count, 0, __ATOMIC_RELEASE);
    NqSendMsgA3(o, NqRM_DELETE, NULL, NULL, NULL); // its owners released it during the hold
    return 0;
}

void NqHoldDrop(NqKEPTHOLD *hold)
{
    void *obj = hold->obj;
    hold->obj = NULL;
    if (obj) NqObjectLetGo(obj, 0);
}

void NqHoldKeep(NqKEPTHOLD *hold, void *obj)
{
    if (obj && torn_down((NqOBJECT *)obj)) obj = NULL; // a deleted object is not kept
    if (obj == hold->obj) return;
    if (obj) NqObjectHold(obj); // before the old one goes: it may own obj
    NqHoldDrop(hold);
    hold->obj = obj;
}

void *NqHoldLive(NqKEPTHOLD *hold)
{
    if (hold->obj && torn_down((NqOBJECT *)hold->obj)) NqHoldDrop(hold);
    return hold->obj;
}

static void *torn_down_answer(NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool report)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    switch (method) {
    case NqRM_REF: __atomic_add_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL); return o;
    case NqRM_UNREF: release_reference(o, p1, p2, p3); return NULL;
    default: break;
    }
    if (report) {
        __atomic_store_n(&o->proc, (NqDISPATCHER)torn_down_quiet_dispatch, __ATOMIC_RELEASE);
        const char *clname = o->nqclass && o->nqclass->object.name ? o->nqclass->object.name : "?";
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("Message %d sent to a deleted object of class %s", method, clname);
    }
    return NULL;
}

static void *torn_down_dispatch(NqCLASS *, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return torn_down_answer(obj, method, p1, p2, p3, true);
}

static void *torn_down_quiet_dispatch(NqCLASS *, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return torn_down_answer(obj, method, p1, p2, p3, false);
}

// The root's part of a deletion: the subclasses have released their data.
static void *root_delete(NqOBJECT *o)
{
    NqAppIdleReceiverDeleted(o); // waiting idle requests are dropped and release the object
    NqCLASS *cl = NqClassFind(o->clid);
    if (!cl) cl = o->nqclass;
    ObjectExtras e;
    find_extras(o, &e);
    if (!e.has_mem) count_instances(cl, -1);
    if (o->name && !e.static_name) mem_free(e, o->name, strlen(o->name) + 1);
    o->name = NULL;
    if (e.static_name) {
        e.static_name = false;
        update_extras(o, e); // kept while memory parameters must free the block
    }
    if (!e.has_mem) live_erase(o, extras_slot(o)); // out of the set from its DELETE on
    __atomic_store_n(&o->proc, (NqDISPATCHER)torn_down_dispatch, __ATOMIC_RELEASE);
    // Reached without a deletion holding the object (a class finishing a deletion it put off):
    // freed now unless references remain.
    if (!deletion_holds(o)) {
        if (__atomic_load_n(&o->ref_count, __ATOMIC_ACQUIRE) == 0)
            free_object_memory(o);
        else
            keep_torn_down(o);
    }
    return (void *)1;
}

static void *root_copy(NqOBJECT *o, NqMEMPARAM *mem)
{
    NqCLASS *cl = NqClassFind(o->clid);
    if (!cl) cl = o->nqclass;
    ObjectExtras e;
    if (mem) {
        e.has_mem = true;
        e.mem = *mem;
    }
    NqOBJECT *c = (NqOBJECT *)mem_alloc(e, (size_t)cl->totalisize, NqMEMF_CLEAR);
    if (!c) return NULL;
    memcpy(c, o, (size_t)cl->totalisize);
    c->ref_count = 0;
    c->node.next = c->node.prev = NULL; // the copy is in no list
    c->name = NULL;
    update_extras(c, e);
    if (!mem && live_set_on.load(std::memory_order_relaxed)) live_insert(c, extras_slot(c));
    if (!mem) count_instances(cl, 1);
    if (o->name) store_name(c, o->name, false);
    return c;
}

// ---- attributes ----
// The root's instance data is the object's header: its rows are accessors over it.
static NqOBJECT *header(NqOBJ *obj) { return (NqOBJECT *)obj; }

template <typename T>
static void put(void *address, T value)
{
    if (address) *(T *)address = value;
}

static int name_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<char *>(v, header(obj)->name);
    return 1;
}
static int name_set(NqCLASS *, NqOBJ *obj, void *v)
{
    store_name(header(obj), *(const char **)v, false);
    return 1;
}
static int static_name_set(NqCLASS *, NqOBJ *obj, void *v)
{
    store_name(header(obj), *(const char **)v, true);
    return 1;
}
static int clid_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<NqINT>(v, (NqINT)header(obj)->clid);
    return 1;
}
static int nothing_kept(NqCLASS *, NqOBJ *, void *) { return 1; } // the system object a class may keep
static int next_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<NqOBJ *>(v, neighbour_next(header(obj)));
    return 1;
}
static int previous_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<NqOBJ *>(v, neighbour_prev(header(obj)));
    return 1;
}
static int list_set(NqCLASS *, NqOBJ *obj, void *v)
{
    if (*(NqLIST **)v) NqAddTail(*(NqLIST **)v, (NqNODE *)obj);
    return 1;
}
static int refcount_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<NqINT>(v, (NqINT)__atomic_load_n(&header(obj)->ref_count, __ATOMIC_ACQUIRE));
    return 1;
}
static int refcount_set(NqCLASS *, NqOBJ *, void *)
{
    NqError("Cannot set refcount");
    return 0;
}
static int dispatcher_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<void *>(v, (void *)header(obj)->proc);
    return 1;
}
static int dispatcher_set(NqCLASS *, NqOBJ *obj, void *v)
{
    header(obj)->proc = (NqDISPATCHER) * (void **)v;
    return 1;
}
static int error_get(NqCLASS *, NqOBJ *, void *v)
{
    put<NqINT>(v, 0);
    return 1;
}
static int class_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<void *>(v, (void *)NqClassFind(header(obj)->clid));
    return 1;
}
static int isize_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqCLASS *cl = NqClassFind(header(obj)->clid);
    put<NqINT>(v, cl ? cl->totalisize : 0);
    return 1;
}
static int self_get(NqCLASS *, NqOBJ *obj, void *v)
{
    put<NqOBJ *>(v, obj);
    return 1;
}
static int version_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqCLASS *cl = NqClassFind(header(obj)->clid);
    put<NqINT>(v, cl ? cl->version : 0);
    return 1;
}
static int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    put<void *>(v, NULL);
    return 1;
}

// A tag no class of the object keeps: reported as an undefined attribute and refused. The
// reference count is no value of the object (holders change it all the time): it has no row.
static int unhandled_tag(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why)
{
    if (is_control_entry(entry->ident)) return NqREST_SAME;
    if (entry->ident == NqRA_RefCount)
        return (why == NqACH_GET ? refcount_get : refcount_set)(cl, obj, entry->value) ? NqREST_TAKEN : NqREST_REFUSED;
    show_unhandled(header(obj), NqITS_ATTR, entry->ident, ROOTSTR_UNDEFINEDATTRIBUTE);
    return NqREST_REFUSED;
}

// Name, Next and Previous are public; the rest are the object's bookkeeping. The list links are
// the list's to change (a list is joined with List), the class id the class's (the counts of
// its instances and the dispatch go by it): a SET of them is refused.
static const NqTAGNAME root_attrs[] = {
    NqAccess("Name", NqRA_Name, NqTID_STRING, name_get, name_set),
    NqAccess("Next", NqRA_Next, NqTID_OBJECT, next_get, NULL),
    NqAccess("Previous", NqRA_Previous, NqTID_OBJECT, previous_get, NULL),
    NqAccess("StaticName", NqRA_StaticName, NqTID_STRING, name_get, static_name_set).hidden(),
    NqAccess("ClassID", NqRA_ClassID, NqTID_INTEGER, clid_get, NULL).hidden(),
    NqAccess("SysObject", NqRA_SysObject, NqTID_OBJECT, NULL, nothing_kept).hidden(),
    NqAccess("List", NqRA_List, NqTID_LIST, NULL, list_set).hidden(),
    NqAccess("Dispatcher", NqRA_Dispatcher, NqTID_OBJECT, dispatcher_get, dispatcher_set).hidden(),
    NqAccess("Error", NqRA_Error, NqTID_INTEGER, error_get, NULL).hidden(),
    NqAccess("ClassPtr", NqRA_ClassPtr, NqTID_OBJECT, class_get, NULL).hidden(),
    NqAccess("InstanceSize", NqRA_InstanceSize, NqTID_INTEGER, isize_get, NULL).hidden(),
    NqAccess("Self", NqRA_Self, NqTID_OBJECT, self_get, NULL).hidden(),
    NqAccess("Version", NqRA_Version, NqTID_INTEGER, version_get, NULL).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, NULL).hidden(),
    NqTableEnd().rest_to(unhandled_tag, unhandled_tag).answers_refused().chain_end().quiet(),
};
static const NqATTRCLASS root_class = {root_attrs, NULL, "Root", NULL, NULL, NULL};

static void *root_setclattr(NqCLASS *c, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqRCA_Dispatcher: {
            NqCLASS *reg = NqClassFind(c->object.clid);
            if (reg) reg->object.proc = (NqDISPATCHER)t->value;
            break;
        }
        case NqRCA_Name: c->object.name = (char *)t->value; break;
        case NqRCA_Data: c->data = t->value; break;
        case NqRCA_ISize: c->instancesize = (NqINT)(intptr_t)t->value; break;
        case NqRCA_ClassID: c->object.clid = (NqCLID)(uintptr_t)t->value; break;
        case NqRCA_LibBase: c->NqClassBase = t->value; break;
        case NqRCA_Version: c->version = (NqINT)(intptr_t)t->value; break;
        case NqRCA_Locale: c->locale = t->value; break;
        case NqRCA_ClassAttrs: c->publicattrs = t->value; break;
        case NqRCA_Description: c->description = (char *)t->value; break;
        case NqRCA_Organization: c->organization = (char *)t->value; break;
        case NqRCA_Library: c->libraryname = (char *)t->value; break;
        case NqRCA_Group: break;
        case NqRCA_IdToStringClid: its_clid = (NqINT)(intptr_t)t->value; break;
        case NqRCA_IdToStringMth: its_mth = (NqINT)(intptr_t)t->value; break;
        case NqRCA_ReportMissingClasses: report_missing_classes = (int)(intptr_t)t->value; break;
        default:
            if (!is_control_entry(t->ident)) result = unhandled_attr(&c->object, t);
        }
    }
    return result;
}

static void *root_getclattr(NqCLASS *c, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqRCA_Instances: put<int>(t->value, __atomic_load_n(&c->instances, __ATOMIC_RELAXED)); break;
        case NqRCA_Dispatcher: {
            NqCLASS *reg = NqClassFind(c->object.clid);
            put<NqDISPATCHER>(t->value, reg ? reg->object.proc : NULL);
            break;
        }
        case NqRCA_Name: put<char *>(t->value, c->object.name); break;
        case NqRCA_Data: put<void *>(t->value, c->data); break;
        case NqRCA_ISize: put<int>(t->value, c->totalisize); break;
        case NqRCA_ClassID: put<int>(t->value, (int)c->object.clid); break;
        case NqRCA_LibBase: put<void *>(t->value, c->NqClassBase); break;
        case NqRCA_Version: put<int>(t->value, c->version); break;
        case NqRCA_TotalInstances: put<int>(t->value, __atomic_load_n(&c->total_instances, __ATOMIC_RELAXED)); break;
        case NqRCA_ClassAttrs: put<void *>(t->value, c->publicattrs); break;
        case NqRCA_Description: put<char *>(t->value, c->description); break;
        case NqRCA_Organization: put<char *>(t->value, c->organization); break;
        case NqRCA_Library: put<char *>(t->value, c->libraryname); break;
        case NqRCA_SuperID: put<int>(t->value, c->super ? (int)c->super->object.clid : -1); break;
        case NqRCA_IdToStringClid: put<int>(t->value, its_clid); break;
        case NqRCA_IdToStringMth: put<int>(t->value, its_mth); break;
        default:
            if (!is_control_entry(t->ident)) result = unhandled_attr(&c->object, t);
        }
    }
    return result;
}

// ---- enumeration ----
static void *send_enum_message(NqOBJECT *o, NqTAG *tags)
{
    NqOBJ *target = (NqOBJ *)NqTagVal(tags, NqRA_TargetObject, NULL);
    int method = (int)(intptr_t)NqTagVal(tags, NqRA_TargetMethod, NULL);
    if (!target) return NqSendMsgA3(o, method, NULL, NULL, tags);
    NqTAG list[] = {{NqRA_SenderObject, o}, {NqTAG_MORE, tags}};
    return NqSendMsgA3(target, method, NULL, NULL, list);
}

static void *class_ooenum(NqTAG *tags)
{
    NqLIST *list = (NqLIST *)NqTagVal(tags, NqRA_List, NULL);
    if (!list) return (void *)0;
    for (NqNODE *n = list->head, *next; (next = n->next) != NULL; n = next) {
        if ((int)(intptr_t)send_enum_message((NqOBJECT *)n, tags) == 0) return (void *)0;
    }
    return (void *)1;
}

static void *class_enum(NqENUM *e)
{
    if (!e || !e->list) return (void *)0;
    for (NqNODE *n = e->list->head, *next; (next = n->next) != NULL; n = next)
        if (e->callback((NqOBJ *)n, e) == 0) return (void *)0;
    return (void *)1;
}

static void *enum_subclasses(NqCLASS *c, NqOBJ *target, int method, void *data)
{
    for (NqNODE *n = c->subclasses.head, *next; (next = n->next) != NULL; n = next) {
        void *answer = NqSendMsgA3(target, method, c, n, data);
        if ((int)(intptr_t)answer != 1) return answer;
    }
    return (void *)1;
}

// Entry `index` of the class's catalogue. Only the root's own table has a known length here;
// other classes answer GETSTR for their tables themselves or keep to their indices.
static void *get_string(NqCLASS *c, int index)
{
    bool past_root_table = c->object.clid == NqCLID_ROOT && index >= ROOTSTR_COUNT;
    if (!c->locale || index < 0 || past_root_table) NqFAIL(NULL, "String %d not found", index);
    return ((NqLOCALE *)c->locale)[index].value;
}

static const char *unregistered_class_name(NqCLID clid)
{
    if (its_clid == 0) return "?";
    return id_to_name((NqINT)clid, NqITS_CLID, (NqINT)clid);
}

static void *position_in_chain(NqOBJECT *o, NqCLID clid)
{
    intptr_t pos = 1;
    for (NqCLASS *c = o->nqclass; c; c = c->super, pos++)
        if (c->object.clid == clid) return (void *)pos;
    return (void *)0;
}

static void *is_your_tag(NqOBJECT *o, void *p3)
{
    uint64_t tag = (uint32_t)(uintptr_t)p3;
    uint64_t base = (uint64_t)o->clid * 1000;
    return (void *)(intptr_t)(tag > base && tag < base + 1000);
}

void *NqRootDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    void *result;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &root_class, &result)) return result;

    switch (method) {
    case NqRM_CREATE: return root_create((NqCLASS *)obj, (NqMEMPARAM *)p1, (NqTAG *)p3);
    case NqRM_DELETE: return root_delete(o);
    case NqRM_SETCLATTR: return root_setclattr((NqCLASS *)obj, (NqTAG *)p3);
    case NqRM_GETCLATTR: return root_getclattr((NqCLASS *)obj, (NqTAG *)p3);
    case NqRM_READ: return NqRootReadRecord(cl, obj, p1, (NqTAG *)p3);
    case NqRM_WRITE: return NqRootWriteRecord(cl, obj, (NqTAG *)p3);
    case NqRM_REF: __atomic_add_fetch(&o->ref_count, 1, __ATOMIC_ACQ_REL); return o;
    case NqRM_UNREF: return release_reference(o, p1, p2, p3);
    case NqRM_ADDHEAD: NqAddHead((NqLIST *)p3, (NqNODE *)o); return (void *)1;
    case NqRM_ADDTAIL: NqAddTail((NqLIST *)p3, (NqNODE *)o); return (void *)1;
    case NqRM_INSERT: NqInsert((NqLIST *)p3, (NqNODE *)o, (NqNODE *)p2); return (void *)1;
    case NqRM_REMOVE:
        if (o->node.next && o->node.prev) NqRemove((NqNODE *)o);
        o->node.next = o->node.prev = NULL; // no neighbours once out of the list
        return o;
    case NqRM_OOENUM: return send_enum_message(o, (NqTAG *)p3);
    case NqRM_TRANSFORM: return (void *)1;
    case NqRM_COPY: return root_copy(o, (NqMEMPARAM *)p1);
    case NqRM_ASSIGN: return (void *)1;
    case NqRCM_LOADOBJECT: return NqRootLoadObject(cl, (NqMEMPARAM *)p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_OOENUM: return class_ooenum((NqTAG *)p3);
    case NqRCM_ENUM: return class_enum((NqENUM *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&root_reg);
        return (void *)1;
    case NqRCM_GETSTR: return get_string((NqCLASS *)obj, (int)(intptr_t)p3);
    case NqRCM_ENUMSUBCLASSES: return enum_subclasses((NqCLASS *)obj, (NqOBJ *)p1, (int)(intptr_t)p2, p3);
    case NqRCM_FREECACHE: return (void *)1;
    case NqRM_SETINDEXED:
    case NqRM_GETINDEXED: show_unhandled(o, NqITS_ATTR, (NqINT)(intptr_t)p1, ROOTSTR_UNDEFINEDATTRIBUTE); return p1;
    case NqRM_ISOFKIND: return position_in_chain(o, (NqCLID)(uintptr_t)p3);
    case NqRM_ISYOURTAG: return is_your_tag(o, p3);
    case NqRM_FINDTAGDESCR:
        return (void *)(intptr_t)NqFindTagDescr(cl, o, (NqINT)(intptr_t)p1, (NqLIST *)p2, (NqTAGNAME *)p3);
    case NqRM_FINDINDEXEDTAGDESCR:
        return (void *)(intptr_t)NqFindIndexedTagDescr(cl, o, (NqINT)(intptr_t)p1, (NqINT)(intptr_t)p2,
                                                       (NqTAGNAME *)p3);
    case NqRM_GETPUBATTR: return NqGetPubAttr(cl, o, (char *)p1, (NqTAGNAME *)p2, p3);
    case NqRM_SETPUBATTR: return NqSetPubAttr(cl, o, (char *)p1, (NqTAGNAME *)p2, p3);
    case NqRM_NAMEFORINDEXEDTAG: return NULL;
    case NqRCM_GETUNREGISTEREDCLASSNAME: return (void *)unregistered_class_name((NqCLID)(uintptr_t)p3);
    default: show_unhandled(o, NqITS_MTH, method, ROOTSTR_UNDEFINEDMETHOD); return NULL;
    }
}

int NqRootReportsMissingClasses(void) { return report_missing_classes; }

const char *NqRootString(int index)
{
    if (index < 0 || index >= ROOTSTR_COUNT) return NULL;
    return root_text(index);
}

int NqRegisterRootClass(NqAPP *apphnd)
{
    static NqTAG tags[] = {{NqRCA_Version, (void *)1}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_GOD, NqCLID_ROOT, NqRootDispatch,       (int)sizeof(NqOBJECT),
                                   "nqroot",   "nqcommon",  root_strings_builtin, ROOTSTR_COUNT,
                                   tags,       NULL};
    if (!NqClassRegister(apphnd, &def, &root_reg)) return 0;
    // The description is a text of the catalogue, opened by the registration.
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_Description, root_text(ROOTSTR_CLASSDESCRIPTION), NqTAG_END);
    return 1;
}
