// The idle queue: requests of any thread, delivered later on the main thread.
//
// Four lists of the application record hold the requests: the normal queue
// (`idleport`), the low-priority queue (`idleport_lowpri`), the requests held
// while idle processing is disabled (`idlemain`) and the delivered records kept
// for reuse (`idlereply`). All four are changed only with the idle lock held,
// and the lock is never held while a dispatcher or a request runs: a request
// may queue further requests, and releasing the last reference of a receiver
// deletes it, which may reach the idle queue again.
//
// The idle lock is the idle state's own mutex rather than the host's lock in
// the application record: nothing outside this file takes that one, and the
// host's recursive lock, reached through a call into the host library, cost
// a third of the time of queuing a request. As the mutex does not nest, a
// message's receiver is referenced before the lock is taken.
//
// The normal queue's header is the first member of the application's idle
// state (IdleQueues), which also counts the records of both queues, so that a
// pass takes a whole queue in one step and knows at once whether the queues
// are empty. Records are allocated in blocks and reused, so that a steady
// stream of requests allocates nothing.
//
// A pass takes its records out of the queues into a batch and delivers them
// outside the lock. An object deleted meanwhile, or while its messages wait in
// a queue, must not be reached by them: the root's DELETE calls
// NqAppIdleReceiverDeleted, which unlinks the object's waiting messages and
// takes the receiver out of those in running batches. To keep that cheap for the many
// objects that never had a request, the records waiting for each receiver are
// counted in a table of counters indexed by a hash of the receiver's address:
// a counter of 0 means that no request waits for any object of that hash, and
// only otherwise are the lists searched.
#include "oops/nqidle.h"

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <new>
#include <type_traits>

#include "nqsystem/nqsystem.h"
#include "oops/nqhold.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

// Nonzero while idle processing is disabled; disable calls nest.
static std::atomic<int> idle_disabled{0};

// Requests delivered at once (queues not set up) that queue further requests
// are delivered recursively; this bounds the nesting so that a request that
// queues itself cannot exhaust the stack.
static thread_local int immediate_depth = 0;
static const int MAX_IMMEDIATE_DEPTH = 64;

// Rounds of delivery at tear-down before what is still queued is dropped.
static const int MAX_TEARDOWN_ROUNDS = 16;

namespace {

enum class Where { NormalTail, NormalHead, LowPriTail };

// Records taken out of the queues and being delivered outside the lock.
struct Batch {
    NqNODE node; // in IdleQueues::running
    NqLIST records;
};

// A request as the queues keep it: the fields of NqIDLEMSG in 56 bytes instead
// of 80, since callers never see the queued records. A thousand requests in
// flight then stay closer to the size of the first-level cache, where queuing
// mostly waited on the stores into the records. The link is a minimal node:
// the lists of records use only its two links (see link_of).
struct Record {
    NqMINNODE node;
    int type;
    int mth;
    union {
        NqIDLEFUNC func;
        NqIDLEFUNC2 func2;
        NqOBJ *obj;
    } m;
    void *data, *data2, *data3;
};
static_assert(sizeof(Record) == 56, "a queued request takes 56 bytes");

// Records are allocated in blocks, so that records that follow each other in
// a queue mostly lie next to each other in memory. They are freed with the
// queues.
const int RECORDS_PER_BLOCK = 64;

struct RecordBlock {
    RecordBlock *next;
    Record records[RECORDS_PER_BLOCK];
};

// The idle state of one application. `normal` is the header that the
// application record knows as `idleport`.
struct IdleQueues {
    NqLIST normal;
    std::mutex lock; // the idle lock
    int normal_count;
    int lowpri_count;
    NqLIST running; // of Batch
    RecordBlock *blocks;
    NqAPP *app;
    IdleQueues *next; // in the list of every application's idle state
};

static_assert(std::is_standard_layout<IdleQueues>::value && offsetof(IdleQueues, normal) == 0,
              "idleport points to the start of the idle state");

using IdleLock = std::lock_guard<std::mutex>;

// Every application's idle state, for NqAppIdleReceiverDeleted. Taken before
// an idle lock, never while one is held.
std::mutex every_state_lock;
IdleQueues *every_state = nullptr;

// Records waiting for a receiver, by a hash of its address (see the top).
const size_t RECEIVER_BUCKETS = 4096;
std::atomic<unsigned> waiting_for_bucket[RECEIVER_BUCKETS];

std::atomic<unsigned> &waiting_for(const NqOBJ *obj)
{
    const uintptr_t address = (uintptr_t)obj;
    return waiting_for_bucket[((address >> 4) ^ (address >> 16)) % RECEIVER_BUCKETS];
}

} // namespace

// A record in the kernel's lists, which only follow and set the links of its
// nodes: a minimal node starts as a full one does.
static NqNODE *link_of(Record *msg) { return reinterpret_cast<NqNODE *>(&msg->node); }

static NqAPP *resolve_app(NqAPP *app) { return app ? app : NqApplicationContext; }

// The queues exist from NqAppInitIdle to NqAppFreeIdle.
static bool queues_set_up(NqAPP *app) { return app && app->idleport != NULL; }

static IdleQueues *state_of(NqAPP *app) { return reinterpret_cast<IdleQueues *>(app->idleport); }

template <typename Request>
static bool is_message(const Request *msg)
{
    return msg->type >= P3IMT_MTH && msg->type <= P3IMT_MTH3;
}

static void send_ref(NqOBJ *obj)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    __atomic_load_n(&o->proc, __ATOMIC_RELAXED)(o->nqclass, obj, NqRM_REF, NULL, NULL, NULL);
}

static void send_unref(NqOBJ *obj)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    __atomic_load_n(&o->proc, __ATOMIC_RELAXED)(o->nqclass, obj, NqRM_UNREF, NULL, NULL, NULL);
}

// A record leaves the lists without being delivered: its receiver no longer
// counts it, and the record no longer names it.
static void forget_receiver(Record *msg)
{
    if (!is_message(msg) || !msg->m.obj) return;
    waiting_for(msg->m.obj).fetch_sub(1, std::memory_order_acq_rel);
    msg->m.obj = NULL;
}

// ---------------------------------------------------------------------------
// Lists of records
//
// The list operations of the kernel, written out for the records so that the
// hot paths run without calls; see nqlists.cpp for the sentinels.

static NqNODE *head_sentinel(NqLIST *list) { return reinterpret_cast<NqNODE *>(list); }

static NqNODE *tail_sentinel(NqLIST *list) { return reinterpret_cast<NqNODE *>(&list->tail); }

static bool is_empty(const NqLIST *list) { return list->head->next == NULL; }

static void link_after(NqNODE *pred, NqNODE *node)
{
    node->next = pred->next;
    node->prev = pred;
    pred->next->prev = node;
    pred->next = node;
}

static void unlink(NqNODE *node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

static NqNODE *take_head(NqLIST *list)
{
    if (is_empty(list)) return NULL;
    NqNODE *node = list->head;
    unlink(node);
    return node;
}

// Moves the first `count` nodes of `from` (at least one, at most all;
// `all` says that they are all) to the tail of `to`, keeping their order.
static void move_front_to_tail(NqLIST *to, NqLIST *from, int count, bool all)
{
    NqNODE *first = from->head, *last = from->pred;
    if (!all) {
        last = first;
        for (int i = 1; i < count; i++) last = last->next;
    }
    NqNODE *rest = last->next; // the next node or the tail sentinel
    from->head = rest;
    rest->prev = head_sentinel(from);

    NqNODE *before = to->pred;
    before->next = first;
    first->prev = before;
    last->next = tail_sentinel(to);
    to->pred = last;
}

// Moves every node of `from` to the head of `to`, keeping their order.
static void move_all_to_head(NqLIST *to, NqLIST *from)
{
    if (is_empty(from)) return;
    NqNODE *first = from->head, *last = from->pred, *after = to->head;
    first->prev = head_sentinel(to);
    to->head = first;
    last->next = after;
    after->prev = last;
    NqNewList(from);
}

// Appends the records of `list` to those kept for reuse. They are reused
// oldest first: a record the delivering thread has just read is then not at
// once written again by a thread that queues, which would pass its cache line
// back and forth between them. Lock held.
static void keep_for_reuse_locked(NqAPP *app, NqLIST *list)
{
    if (!is_empty(list)) move_front_to_tail(app->idlereply, list, 0, true);
}

// Takes up to `limit` records from the head of a queue whose length is
// `*count` into `to`; answers how many. Lock held.
static int take_locked(NqLIST *to, NqLIST *queue, int *count, int limit)
{
    const int taken = *count < limit ? *count : limit;
    if (taken <= 0) return 0;
    move_front_to_tail(to, queue, taken, taken == *count);
    *count -= taken;
    return taken;
}

// ---------------------------------------------------------------------------
// Delivery

// Calls the function or sends the message of one request.
template <typename Request>
static void run_request(const Request *msg, NqOBJ *receiver)
{
    switch (msg->type) {
    case P3IMT_FUNC: msg->m.func(msg->data); return;
    case P3IMT_FUNC2: msg->m.func2(msg->data, msg->data2); return;
    case P3IMT_MTH:
    case P3IMT_MTH2:
    case P3IMT_MTH3: break;
    default: NqError("Panic, unknown idle message type"); abort();
    }
    NqOBJ *obj = receiver;
    assert(obj != NULL && "idle message without receiver");
    if (!obj) abort();
    NqOBJECT *o = (NqOBJECT *)obj;
    // Read as the root writes it when the receiver is deleted on another thread meanwhile.
    NqDISPATCHER proc = __atomic_load_n(&o->proc, __ATOMIC_RELAXED);
    switch (msg->type) {
    case P3IMT_MTH: proc(o->nqclass, obj, msg->mth, NULL, NULL, msg->data); break;
    case P3IMT_MTH2: proc(o->nqclass, obj, msg->mth, msg->data, NULL, msg->data2); break;
    default: proc(o->nqclass, obj, msg->mth, msg->data, msg->data2, msg->data3); break;
    }
}

void NqAppExecIdle(NqAPP *app, NqIDLEMSG *msg)
{
    (void)app;
    if (!msg) {
        NqError("Panic, idle msg is NULL");
        abort();
    }
    NqOBJ *obj = is_message(msg) ? msg->m.obj : NULL;
    run_request(msg, obj);
    if (!obj) return;
    msg->m.obj = NULL;
    // Released outside the idle lock: the last reference deletes the receiver.
    send_unref(obj);
}

// Delivers one record of a running batch, unless its receiver was deleted
// before it ran. The record's receiver is taken with one atomic exchange,
// which the deletion of the receiver also uses to drop the record: whichever
// takes it releases the record's reference. The delivery holds that reference
// while it runs, so a receiver deleted meanwhile (by its own message, or on
// another thread) stays in memory, taken apart, until it is released here.
static void deliver_record(Record *msg)
{
    if (!is_message(msg)) {
        run_request(msg, NULL);
        return;
    }
    NqOBJ *obj = __atomic_exchange_n(&msg->m.obj, (NqOBJ *)NULL, __ATOMIC_ACQ_REL);
    if (!obj) return; // dropped: its receiver was deleted
    waiting_for(obj).fetch_sub(1, std::memory_order_acq_rel);
    if (!NqObjectIsDeleted(obj)) run_request(msg, obj);
    send_unref(obj);
}

// A batch is listed in the idle state while it runs, so that the deletion of a
// receiver reaches the records it holds. Lock held.
static void start_batch_locked(IdleQueues *q, Batch *batch) { NqAddTail(&q->running, &batch->node); }

static void deliver_batch(Batch *batch)
{
    for (NqNODE *n = batch->records.head; n->next; n = n->next) deliver_record((Record *)n);
}

// Ends a delivered batch and keeps its records for reuse. Lock held.
static void end_batch_locked(NqAPP *app, Batch *batch)
{
    NqRemove(&batch->node);
    keep_for_reuse_locked(app, &batch->records);
}

// ---------------------------------------------------------------------------
// Queuing

// Runs a request in the calling thread because there is no queue to put it in. The receiver
// is held, not referenced, while it runs: the request never left its caller, so a receiver its
// owner keeps unreferenced (an object being read) stays with the owner instead of being deleted
// as a queued request's last release deletes a receiver nobody else holds.
static void deliver_at_once(const Record &request)
{
    if (immediate_depth >= MAX_IMMEDIATE_DEPTH)
        NqFAIL(, "Idle request dropped: requests delivered at once nest deeper than %d", MAX_IMMEDIATE_DEPTH);
    const bool message = is_message(&request);
    NqHeld held(message ? request.m.obj : NULL);
    immediate_depth++;
    run_request(&request, message ? request.m.obj : NULL);
    immediate_depth--;
}

static void link_locked(NqAPP *app, IdleQueues *q, Record *msg, Where where)
{
    if (idle_disabled.load() != 0) {
        if (where == Where::NormalHead)
            link_after(head_sentinel(&app->idlemain), link_of(msg));
        else
            link_after(app->idlemain.pred, link_of(msg));
        return;
    }
    switch (where) {
    case Where::NormalTail: link_after(q->normal.pred, link_of(msg)); break;
    case Where::NormalHead: link_after(head_sentinel(&q->normal), link_of(msg)); break;
    case Where::LowPriTail: link_after(app->idleport_lowpri.pred, link_of(msg)); break;
    }
    if (where == Where::LowPriTail)
        q->lowpri_count++;
    else
        q->normal_count++;
}

// Allocates a block of records, takes its first one and keeps the others for
// reuse, in the order they lie in memory. Called and returns with the lock
// held, which it releases while allocating; NULL when memory is short.
static Record *new_record_locked(NqAPP *app, IdleQueues *q, std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    RecordBlock *block = (RecordBlock *)NqAllocMem(sizeof(RecordBlock), NqMEMF_CLEAR);
    lock.lock();
    if (!block) return NULL; // reported by the memory layer
    block->next = q->blocks;
    q->blocks = block;
    NqNODE *pred = head_sentinel(app->idlereply);
    for (int i = 1; i < RECORDS_PER_BLOCK; i++) {
        link_after(pred, link_of(&block->records[i]));
        pred = link_of(&block->records[i]);
    }
    return &block->records[0];
}

// References a message's receiver, then takes a record (a reused one, or a
// new one when none is left), fills it and links it, in one hold of the idle
// lock. The main loop is woken when the queues were empty: it
// delivers until they are empty again before it waits, so a request added to
// a queue that still holds requests is delivered without a wake of its own.
static void queue_request(NqAPP *app, const Record &request, Where where)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) {
        deliver_at_once(request);
        return;
    }
    IdleQueues *q = state_of(app);
    const bool message = is_message(&request);
    if (message) send_ref(request.m.obj);
    std::unique_lock<std::mutex> lock(q->lock);
    Record *msg = (Record *)take_head(app->idlereply);
    if (!msg) msg = new_record_locked(app, q, lock);
    if (!msg) {
        lock.unlock();
        if (message) send_unref(request.m.obj); // nothing is queued, so no reference is kept
        return;
    }
    *msg = request; // every field; the links are set by linking
    if (message) waiting_for(msg->m.obj).fetch_add(1, std::memory_order_acq_rel);
    const bool wake = idle_disabled.load() == 0 && q->normal_count == 0 && q->lowpri_count == 0;
    link_locked(app, q, msg, where);
    lock.unlock();
    if (wake) NqWakeUpGui(app);
}

static Record func_request(NqIDLEFUNC func, void *data)
{
    Record r = Record();
    r.type = P3IMT_FUNC;
    r.m.func = func;
    r.data = data;
    return r;
}

static Record msg_request(int type, NqOBJ *obj, int mth, void *data, void *data2, void *data3)
{
    Record r = Record();
    r.type = type;
    r.m.obj = obj;
    r.mth = mth;
    r.data = data;
    r.data2 = data2;
    r.data3 = data3;
    return r;
}

void NqAppDoWhenIdle(NqAPP *app, NqIDLEFUNC func, void *data)
{
    if (!func) return;
    queue_request(app, func_request(func, data), Where::NormalTail);
}

void NqAppDoWhenIdle2(NqAPP *app, NqIDLEFUNC2 func, void *data, void *data2)
{
    if (!func) return;
    Record r = Record();
    r.type = P3IMT_FUNC2;
    r.m.func2 = func;
    r.data = data;
    r.data2 = data2;
    queue_request(app, r, Where::NormalTail);
}

void NqAppDoWhenIdleLowPri(NqAPP *app, NqIDLEFUNC func, void *data)
{
    if (!func) return;
    queue_request(app, func_request(func, data), Where::LowPriTail);
}

void NqAppDoMsgAWhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data)
{
    if (!obj) return;
    queue_request(app, msg_request(P3IMT_MTH, obj, mth, data, NULL, NULL), Where::NormalTail);
}

void NqAppDoMsgAWhenIdleAlways(NqAPP *app, NqOBJ *obj, int mth, void *data)
{
    NqAppDoMsgAWhenIdle(app, obj, mth, data);
}

void NqAppDoMsgAWhenIdleHiPri(NqAPP *app, NqOBJ *obj, int mth, void *data)
{
    if (!obj) return;
    queue_request(app, msg_request(P3IMT_MTH, obj, mth, data, NULL, NULL), Where::NormalHead);
}

void NqAppDoMsgAWhenIdleLowPri(NqAPP *app, NqOBJ *obj, int mth, void *data)
{
    if (!obj) return;
    queue_request(app, msg_request(P3IMT_MTH, obj, mth, data, NULL, NULL), Where::LowPriTail);
}

void NqAppDoMsgA2WhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data, void *data2)
{
    if (!obj) return;
    queue_request(app, msg_request(P3IMT_MTH2, obj, mth, data, data2, NULL), Where::NormalTail);
}

void NqAppDoMsgA3WhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data, void *data2, void *data3)
{
    if (!obj) return;
    queue_request(app, msg_request(P3IMT_MTH3, obj, mth, data, data2, data3), Where::NormalTail);
}

// ---------------------------------------------------------------------------
// Passes

int NqAppDoIdle(NqAPP *app)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return 0;
    IdleQueues *q = state_of(app);

    Batch batch;
    NqNewList(&batch.records);
    {
        IdleLock lock(q->lock);
        int taken = take_locked(&batch.records, &q->normal, &q->normal_count, NqIDLESATONCE);
        taken += take_locked(&batch.records, &app->idleport_lowpri, &q->lowpri_count, NqIDLEPERPASS - taken);
        if (taken == 0) return 0;
        start_batch_locked(q, &batch);
    }
    deliver_batch(&batch);
    IdleLock lock(q->lock);
    end_batch_locked(app, &batch);
    return 1;
}

int NqAppDoIdleUnlockFirst(NqAPP *app) { return NqAppDoIdle(app); }

int NqAppIdleMessagesPending(NqAPP *app)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return 0;
    IdleQueues *q = state_of(app);
    IdleLock lock(q->lock);
    return q->normal_count > 0 || q->lowpri_count > 0 || !is_empty(&app->idlemain);
}

int NqAppFlushIdle(NqAPP *app)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return 0;
    NqAppDoIdle(app);
    NqAppDoIdle(app);
    IdleQueues *q = state_of(app);
    IdleLock lock(q->lock);
    return q->normal_count > 0 || q->lowpri_count > 0;
}

void NqAppDisableIdleProcessing(NqAPP *app)
{
    (void)app;
    idle_disabled.fetch_add(1);
}

// Lowers the disable counter, never below 0: an unbalanced enable would
// otherwise leave the counter negative, which counts as disabled.
static bool decrement_disabled()
{
    int value = idle_disabled.load();
    while (value > 0)
        if (idle_disabled.compare_exchange_weak(value, value - 1)) return true;
    return false;
}

void NqAppEnableIdleProcessing(NqAPP *app)
{
    app = resolve_app(app);
    if (queues_set_up(app)) {
        IdleQueues *q = state_of(app);
        for (;;) {
            Batch batch;
            NqNewList(&batch.records);
            {
                IdleLock lock(q->lock);
                NqNODE *held = take_head(&app->idlemain);
                if (!held) break;
                link_after(head_sentinel(&batch.records), held);
                start_batch_locked(q, &batch);
            }
            deliver_batch(&batch);
            IdleLock lock(q->lock);
            end_batch_locked(app, &batch);
        }
    }
    if (!decrement_disabled()) NqError("Idle processing enabled more often than disabled");
}

// Unlinks the records of `queue` that `match` accepts into `out` (at its
// tail, in order); answers their number. Lock held.
template <typename Match>
static int unlink_matching_locked(NqLIST *queue, NqLIST *out, Match match)
{
    int found = 0;
    NqNODE *n = queue->head;
    while (n->next) {
        NqNODE *next = n->next;
        if (match((Record *)n)) {
            unlink(n);
            link_after(out->pred, n);
            found++;
        }
        n = next;
    }
    return found;
}

// Unlinks the records that `match` accepts from both queues into `out`;
// answers their number. Lock held.
template <typename Match>
static int unlink_from_queues_locked(NqAPP *app, IdleQueues *q, NqLIST *out, Match match)
{
    const int normal = unlink_matching_locked(&q->normal, out, match);
    const int lowpri = unlink_matching_locked(&app->idleport_lowpri, out, match);
    q->normal_count -= normal;
    q->lowpri_count -= lowpri;
    return normal + lowpri;
}

static auto messages_to(NqOBJ *obj)
{
    return [obj](const Record *msg) { return is_message(msg) && msg->m.obj == obj; };
}

int NqAppFlushIdlesToObj(NqAPP *app, NqOBJ *obj)
{
    app = resolve_app(app);
    if (!queues_set_up(app) || !obj) return 0;
    IdleQueues *q = state_of(app);

    // The messages are taken out all at once, so that nothing delivered can
    // change the queues under a search that goes on after it.
    Batch batch;
    NqNewList(&batch.records);
    int count;
    {
        IdleLock lock(q->lock);
        count = unlink_from_queues_locked(app, q, &batch.records, messages_to(obj));
        if (count == 0) return 0;
        start_batch_locked(q, &batch);
    }
    deliver_batch(&batch);
    IdleLock lock(q->lock);
    end_batch_locked(app, &batch);
    return count;
}

// Unlinks the records that `match` accepts from both queues and keeps them
// for reuse, undelivered; their receivers keep the references they took.
template <typename Match>
static void strip(NqAPP *app, Match match)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return;
    IdleQueues *q = state_of(app);
    NqLIST stripped;
    NqNewList(&stripped);
    IdleLock lock(q->lock);
    unlink_from_queues_locked(app, q, &stripped, match);
    for (NqNODE *n = stripped.head; n->next; n = n->next) forget_receiver((Record *)n);
    keep_for_reuse_locked(app, &stripped);
}

void NqAppStripIdleMsgs(NqAPP *app, NqOBJ *obj) { strip(app, messages_to(obj)); }

void NqAppStripIdle(NqAPP *app, NqIDLEFUNC func, void *data)
{
    strip(app, [func, data](const Record *msg) {
        return msg->type == P3IMT_FUNC && msg->m.func == func && msg->data == data;
    });
}

// The requests waiting for `obj` in one application: unlinked from the queues
// and the held list, and dropped in the running batches. Lock held.
// Unlinks the records waiting for `obj` and takes the receiver of those in
// running batches that are not delivered yet; answers how many references
// the records held, which the caller releases outside the lock.
static int drop_messages_to_locked(NqAPP *app, IdleQueues *q, NqOBJ *obj)
{
    NqLIST dropped;
    NqNewList(&dropped);
    int held = unlink_from_queues_locked(app, q, &dropped, messages_to(obj));
    held += unlink_matching_locked(&app->idlemain, &dropped, messages_to(obj));
    for (NqNODE *n = dropped.head; n->next; n = n->next) forget_receiver((Record *)n);
    keep_for_reuse_locked(app, &dropped);

    for (NqNODE *b = q->running.head; b->next; b = b->next) {
        NqLIST *records = &((Batch *)b)->records;
        for (NqNODE *n = records->head; n->next; n = n->next) {
            Record *msg = (Record *)n;
            if (!is_message(msg) || __atomic_load_n(&msg->m.obj, __ATOMIC_ACQUIRE) != obj) continue;
            // Delivered or being delivered already when the delivery took it first.
            if (__atomic_exchange_n(&msg->m.obj, (NqOBJ *)NULL, __ATOMIC_ACQ_REL) != obj) continue;
            waiting_for(obj).fetch_sub(1, std::memory_order_acq_rel);
            held++;
        }
    }
    return held;
}

void NqAppIdleReceiverDeleted(NqOBJ *obj)
{
    if (!obj || waiting_for(obj).load(std::memory_order_acquire) == 0) return;
    int held = 0;
    {
        std::lock_guard<std::mutex> every(every_state_lock);
        for (IdleQueues *q = every_state; q; q = q->next) {
            IdleLock lock(q->lock);
            held += drop_messages_to_locked(q->app, q, obj);
        }
    }
    // The deletion that called this holds the object, so these do not free it here.
    while (held-- > 0) send_unref(obj);
}

// ---------------------------------------------------------------------------
// Set-up and tear-down

int NqAppInitIdle(NqAPP *app)
{
    void *state_memory = NqAllocMem(sizeof(IdleQueues), NqMEMF_CLEAR);
    NqLIST *reply = (NqLIST *)NqAllocMem(sizeof(NqLIST), NqMEMF_CLEAR);
    if (!state_memory || !reply) {
        if (state_memory) NqFreeMem(state_memory, sizeof(IdleQueues));
        if (reply) NqFreeMem(reply, sizeof(NqLIST));
        return 0;
    }
    IdleQueues *q = new (state_memory) IdleQueues();
    NqNewList(&q->normal);
    NqNewList(&q->running);
    q->app = app;
    NqNewList(reply);
    NqNewList(&app->idlemain);
    NqNewList(&app->idleport_lowpri);
    app->idlereply = reply;
    app->idleport = &q->normal; // creation runs before any other use of the queues
    std::lock_guard<std::mutex> every(every_state_lock);
    q->next = every_state;
    every_state = q;
    return 1;
}

// Drops records without delivering them (their memory goes with the blocks);
// message receivers keep the reference their request took unless `release`
// is set.
static void drop_records(NqLIST *list, bool release)
{
    NqNODE *n;
    while ((n = take_head(list)) != NULL) {
        Record *msg = (Record *)n;
        NqOBJ *receiver = is_message(msg) ? msg->m.obj : NULL;
        forget_receiver(msg);
        if (release && receiver) send_unref(receiver);
    }
}

// Delivers what is queued, normal requests before low-priority ones. Requests
// queued by those deliveries are delivered in further rounds, a bounded number
// of them, so that a request that queues itself cannot keep the exit waiting.
static void deliver_remaining(NqAPP *app)
{
    IdleQueues *q = state_of(app);
    for (int round = 0;; round++) {
        Batch batch;
        NqNewList(&batch.records);
        {
            IdleLock lock(q->lock);
            take_locked(&batch.records, &q->normal, &q->normal_count, q->normal_count);
            take_locked(&batch.records, &app->idleport_lowpri, &q->lowpri_count, q->lowpri_count);
            if (is_empty(&batch.records)) return;
            if (round < MAX_TEARDOWN_ROUNDS) start_batch_locked(q, &batch);
        }
        if (round == MAX_TEARDOWN_ROUNDS) {
            NqError("Idle queue: %d requests still queued at exit were dropped", NqNodeCount(&batch.records));
            drop_records(&batch.records, true);
            return;
        }
        deliver_batch(&batch);
        IdleLock lock(q->lock);
        end_batch_locked(app, &batch);
    }
}

void NqAppFreeIdle(NqAPP *app)
{
    if (queues_set_up(app)) {
        deliver_remaining(app);
        IdleQueues *q = state_of(app);
        {
            std::lock_guard<std::mutex> every(every_state_lock);
            IdleQueues **link = &every_state;
            while (*link != q) link = &(*link)->next;
            *link = q->next;
        }
        NqLIST held;
        NqNewList(&held);
        NqLIST *reply;
        {
            IdleLock lock(q->lock);
            move_all_to_head(&held, &app->idlemain);
            reply = app->idlereply;
            app->idleport = NULL;
            app->idlereply = NULL;
        }
        drop_records(&held, false);
        // The records kept for reuse were delivered or dropped already.
        while (RecordBlock *block = q->blocks) {
            q->blocks = block->next;
            NqFreeMem(block, sizeof(RecordBlock));
        }
        q->~IdleQueues();
        NqFreeMem(q, sizeof(IdleQueues));
        NqFreeMem(reply, sizeof(NqLIST));
    }
    if (app->idlesignal) {
        NqOBJ *signal = app->idlesignal;
        app->idlesignal = NULL;
        NqObjectDelete(signal);
    }
    if (app->idle_lock) {
        void *lock = app->idle_lock;
        app->idle_lock = NULL;
        NqLockFree(lock);
    }
}
