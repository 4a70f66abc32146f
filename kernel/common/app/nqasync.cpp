// The async executor (1909, "nqasync"): a worker thread (a host task) that sends the messages
// other threads queue, one after another, and a way to run one message in parallel parts.
//
// Threads and wake-ups:
// - `lock` guards `queue`, `spare` and `signal`; it is never held while a message, a lock
//   method or a notification runs.
// - The worker sleeps on its own signal, which only queueing raises, always under `lock` and
//   only while `signal` is set. The worker clears `signal` under `lock` when it stops, with the
//   queue empty, before it deletes the signal: nothing can raise a deleted signal, and no
//   message is accepted that would never run.
// - A run in parts waits on a signal of its own that only its parts raise, so that it never
//   takes the worker's wake-ups, nor the worker its.
#include <stdint.h>
#include <string.h>

#include <atomic>
#include <new>

#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqasync.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr int kPollMs = 10;       // creation and deletion look at the worker this often
constexpr int kPartWaitMs = 1000; // a run in parts looks at its parts at least this often
constexpr int kFlagStackLike = 1;
constexpr int kNoMethod = -1;

NqCLASSREG async_reg;

struct AsyncPart;

// One message waiting, running or kept for reuse.
struct AsyncMsg {
    NqNODE node;
    NqOBJ *target;
    int method;
    int kind; // 1 run the message, 0 stop request
    int unref;
    int threaded;
    void *p1, *p2, *p3;
    NqOBJ *notifyobj;
    int notifymth;
    void *notifycontext;
    int threadcount;
    AsyncPart *threads;
    NqOBJ *lockobj;
    int lockmth;
    int releasemth;
};

// One part of a run in parts.
struct AsyncPart {
    NqOBJ *thread; // the part executor
    std::atomic<int> busy{0};
    std::atomic<int> failed{0};
    NqOBJ *waker{nullptr}; // the signal the run waits on
    void *lock{nullptr};   // the lock of the executor that runs the parts
};

struct AsyncData {
    NqOBJ *task;
    NqOBJ *signal;
    std::atomic<int> running;  // 1 from the worker's start until it stops
    std::atomic<int> finished; // 1 once the worker function has ended (or failed to start)
    int priority;
    void *lock;
    NqLIST queue;
    NqLIST spare;
    int flags;
};

AsyncData *async_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<AsyncData *>(NqCL_IADDR(cl, obj)); }
AsyncData *async_data(NqOBJ *obj) { return async_data(NqClassFind(NqCLID_ASYNCEXECUTOR), obj); }

void wake(NqOBJ *signal) { NqSendMsgA3(signal, NqSIGM_SIGNAL, nullptr, nullptr, nullptr); }
void wait_for(NqOBJ *signal, int timeout_ms)
{
    NqSendMsgA3(signal, NqSIGM_WAIT, nullptr, nullptr, NqIntToWord(timeout_ms));
}

// ---- running one message ----

// A message holds its notification and lock objects from queueing until it is done: one deleted
// meanwhile is taken apart but not freed under the worker, and is sent nothing.
void hold_links(const AsyncMsg &m)
{
    if (m.notifyobj) NqObjectHold(m.notifyobj);
    if (m.lockobj) NqObjectHold(m.lockobj);
}

void let_go_links(const AsyncMsg &m)
{
    if (m.notifyobj) NqObjectLetGo(m.notifyobj, 0);
    if (m.lockobj) NqObjectLetGo(m.lockobj, 0);
}

bool gone(NqOBJ *obj) { return obj && NqObjectIsDeleted(obj); }

void lock_target(const AsyncMsg &m)
{
    if (m.lockobj && m.lockmth != kNoMethod && !gone(m.lockobj))
        NqSendMsgA3(m.lockobj, m.lockmth, nullptr, nullptr, nullptr);
}

void release_target(const AsyncMsg &m)
{
    if (m.lockobj && m.releasemth != kNoMethod && !gone(m.lockobj))
        NqSendMsgA3(m.lockobj, m.releasemth, nullptr, nullptr, nullptr);
}

// A message whose target or lock object was deleted meanwhile (the scene it guards is gone)
// does not run: NULL.
void *send_locked(const AsyncMsg &m)
{
    if (gone(m.lockobj) || gone(m.target)) return nullptr;
    lock_target(m);
    void *result = NqSendMsgA3(m.target, m.method, m.p1, m.p2, m.p3);
    release_target(m);
    return result;
}

void notify(const AsyncMsg &m, void *result, bool withLock)
{
    if (!m.notifyobj || gone(m.notifyobj)) return; // nobody is left to be told
    if (withLock) lock_target(m);
    NqSendMsgA3(m.notifyobj, m.notifymth, m.notifycontext, nullptr, result);
    if (withLock) release_target(m);
}

void *part_param(void *array, int i) { return array ? static_cast<void **>(array)[i] : nullptr; }

void free_parts(AsyncPart *parts, int count, NqOBJ *waker)
{
    for (int i = 0; i < count; ++i)
        if (parts[i].thread) NqObjectDelete(parts[i].thread);
    delete[] parts;
    if (waker) NqObjectDelete(waker);
}

bool any_busy(AsyncPart *parts, int count, void *lock)
{
    NqLock(lock);
    bool busy = false;
    for (int i = 0; i < count && !busy; ++i) busy = parts[i].busy != 0;
    NqUnlock(lock);
    return busy;
}

// Runs the message once per part, each part on an executor of its own, and waits for all.
// True when every part answered non-NULL; false, without running anything, when the part
// executors cannot be had.
bool run_parts(NqOBJ *obj, AsyncData *d, const AsyncMsg &m)
{
    int count = m.threadcount > 0 ? m.threadcount : 1;
    AsyncPart *parts = new (std::nothrow) AsyncPart[count];
    if (!parts) return false;
    NqOBJ *waker = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_SIGNAL, NqTAG_END));
    bool made = waker != nullptr;
    for (int i = 0; i < count && made; ++i) {
        parts[i].thread = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END));
        made = parts[i].thread != nullptr;
    }
    if (!made) {
        free_parts(parts, count, waker);
        return false;
    }

    for (int i = 0; i < count; ++i) {
        AsyncPart &part = parts[i];
        part.waker = waker;
        part.lock = d->lock;
        part.busy = 1;
        NqTAG tags[] = {{NqRA_P1, part_param(m.p1, i)},
                        {NqRA_P2, part_param(m.p2, i)},
                        {NqRA_P3, part_param(m.p3, i)},
                        {NqASYNCA_NotifyObj, obj},
                        {NqASYNCA_NotifyMth, NqIntToWord(NqASYNCM_SUBDONE)},
                        {NqASYNCA_NotifyContext, &part},
                        {NqASYNCA_LockObj, m.lockobj},
                        {NqASYNCA_LockMth, NqIntToWord(m.lockmth)},
                        {NqASYNCA_ReleaseMth, NqIntToWord(m.releasemth)},
                        {NqTAG_END, nullptr}};
        if (!NqSendMsgA3(part.thread, NqASYNCM_DOMSGA3NOREFCOUNT, m.target, NqIntToWord(m.method), tags)) {
            part.failed = 1;
            part.busy = 0;
        }
    }
    while (any_busy(parts, count, d->lock)) wait_for(waker, kPartWaitMs);

    bool ok = true;
    for (int i = 0; i < count; ++i) ok = ok && parts[i].failed == 0;
    free_parts(parts, count, waker);
    return ok;
}

// A part executor reports its part done. The flags change and the waiter is woken under the
// lock that the waiter reads them under, so the waiter cannot see the part done and delete
// its signal before the wake-up has been given.
void *sub_done(NqOBJ *obj, AsyncPart *part, void *result)
{
    if (!part) return obj;
    NqLock(part->lock);
    if (!result) part->failed = 1;
    part->busy = 0;
    wake(part->waker);
    NqUnlock(part->lock);
    return obj;
}

// The worker's run of one record; true for a stop request.
bool run_record(NqOBJ *obj, AsyncData *d, const AsyncMsg &m)
{
    if (m.kind == 0) {
        // A stop request sent with a target still gives back the reference it took.
        if (m.unref && m.target) NqSendMsgA3(m.target, NqRM_UNREF, nullptr, nullptr, nullptr);
        let_go_links(m);
        return true;
    }
    if (!m.target) {
        let_go_links(m);
        return false;
    }
    void *result = m.threaded ? NqIntToWord(run_parts(obj, d, m) ? 1 : 0) : send_locked(m);
    if (m.unref) NqSendMsgA3(m.target, NqRM_UNREF, nullptr, nullptr, nullptr);
    notify(m, result, true);
    let_go_links(m);
    return false;
}

// ---- the worker ----

AsyncMsg *take_next(AsyncData *d)
{
    NqNODE *n = (d->flags & kFlagStackLike) ? NqRemTail(&d->queue) : NqRemHead(&d->queue);
    return reinterpret_cast<AsyncMsg *>(n);
}

// Runs every waiting record; answers whether one was a stop request. Returns with the lock
// held and the queue empty.
bool drain_queue(NqOBJ *obj, AsyncData *d)
{
    bool stop = false;
    NqLock(d->lock);
    while (AsyncMsg *rec = take_next(d)) {
        AsyncMsg copy = *rec;
        NqUnlock(d->lock);
        stop = run_record(obj, d, copy) || stop;
        NqLock(d->lock);
        if (rec->node.next != copy.node.next) NqError("FATAL: async corrupted");
        NqAddTail(&d->spare, &rec->node);
    }
    return stop;
}

void worker_main(void *param1, void *)
{
    NqOBJ *obj = static_cast<NqOBJ *>(param1);
    AsyncData *d = async_data(obj);
    NqOBJ *signal = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_SIGNAL, NqTAG_END));
    if (!signal) {
        d->finished = 1;
        return;
    }
    NqLock(d->lock);
    d->signal = signal;
    NqUnlock(d->lock);
    d->running = 1;

    for (;;) {
        wait_for(signal, 0);
        bool stop = drain_queue(obj, d);
        if (stop) d->signal = nullptr; // still under the lock, with the queue empty
        NqUnlock(d->lock);
        if (stop) break;
    }
    NqObjectDelete(signal);
    d->running = 0;
    d->finished = 1;
    NqTaskWaitTermination();
}

// ---- queueing ----

// A record from `spare`, or a new one; NULL when none can be had. Called under the lock.
AsyncMsg *take_record(AsyncData *d)
{
    AsyncMsg *rec = reinterpret_cast<AsyncMsg *>(NqRemHead(&d->spare));
    if (!rec) rec = static_cast<AsyncMsg *>(NqAllocMem(sizeof(AsyncMsg), NqMEMF_CLEAR));
    return rec;
}

void fill_record(AsyncMsg *rec, NqOBJ *target, int method, bool refcount, NqTAG *tags)
{
    NqNODE node = rec->node;
    memset(rec, 0, sizeof *rec);
    rec->node = node;
    rec->target = target;
    rec->method = method;
    rec->kind = method != 0 ? 1 : 0;
    rec->unref = refcount ? 1 : 0;
    rec->p1 = NqTagVal(tags, NqRA_P1, nullptr);
    rec->p2 = NqTagVal(tags, NqRA_P2, nullptr);
    rec->p3 = NqTagVal(tags, NqRA_P3, nullptr);
    rec->notifyobj = static_cast<NqOBJ *>(NqTagVal(tags, NqASYNCA_NotifyObj, nullptr));
    rec->notifymth = NqWordToInt(NqTagVal(tags, NqASYNCA_NotifyMth, nullptr));
    rec->notifycontext = NqTagVal(tags, NqASYNCA_NotifyContext, nullptr);
    rec->threadcount = NqWordToInt(NqTagVal(tags, NqASYNCA_ThreadCount, nullptr));
    rec->lockobj = static_cast<NqOBJ *>(NqTagVal(tags, NqASYNCA_LockObj, nullptr));
    rec->lockmth = NqWordToInt(NqTagVal(tags, NqASYNCA_LockMth, NqIntToWord(kNoMethod)));
    rec->releasemth = NqWordToInt(NqTagVal(tags, NqASYNCA_ReleaseMth, NqIntToWord(kNoMethod)));
    rec->threaded = rec->threadcount != 0 ? 1 : 0;
    if (rec->threadcount == 0) rec->threadcount = 1;
}

// Runs a message at once and waits for it: always in parts, so its parameters are arrays
// even without a thread count (the one part then takes entry 0), and the answer is 1 when
// every part answered non-NULL, else 0.
void *run_synchronized(NqOBJ *obj, AsyncData *d, AsyncMsg *rec)
{
    AsyncMsg m = *rec;
    void *result = nullptr;
    if (m.target && m.kind) result = NqIntToWord(run_parts(obj, d, m) ? 1 : 0);
    NqLock(d->lock);
    NqAddTail(&d->spare, &rec->node);
    NqUnlock(d->lock);
    if (m.unref && m.target) NqSendMsgA3(m.target, NqRM_UNREF, nullptr, nullptr, nullptr);
    notify(m, result, false);
    let_go_links(m);
    return result;
}

void *queue_message(NqOBJ *obj, AsyncData *d, NqOBJ *target, int method, bool refcount, NqTAG *tags)
{
    NqLock(d->lock);
    AsyncMsg *rec = d->signal ? take_record(d) : nullptr;
    if (!rec) {
        NqUnlock(d->lock);
        return NqIntToWord(0);
    }
    fill_record(rec, target, method, refcount, tags);
    if (refcount && target) NqSendMsgA3(target, NqRM_REF, nullptr, nullptr, nullptr);
    hold_links(*rec);
    if (!NqTagVal(tags, NqASYNCA_Synchronize, nullptr)) {
        NqAddTail(&d->queue, &rec->node);
        wake(d->signal);
        NqUnlock(d->lock);
        return NqIntToWord(1);
    }
    NqUnlock(d->lock);
    return run_synchronized(obj, d, rec);
}

// ---- class methods ----

void *alloc_arrays(void *p1, void *p2, void *p3)
{
    size_t count = reinterpret_cast<size_t>(p1), size = reinterpret_cast<size_t>(p2);
    void **out = static_cast<void **>(p3);
    if (out) *out = nullptr;
    if (count == 0 || (size && count > SIZE_MAX / size) || count > SIZE_MAX / sizeof(void *)) return nullptr;
    char *block = static_cast<char *>(NqAllocMem(count * size, NqMEMF_CLEAR));
    void **array = static_cast<void **>(NqAllocMem(count * sizeof(void *), NqMEMF_CLEAR));
    if (!block || !array) {
        if (block) NqFreeMem(block, count * size);
        if (array) NqFreeMem(array, count * sizeof(void *));
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) array[i] = block + i * size;
    if (out) *out = block;
    return array;
}

void *free_arrays(void *p1, void *p2, void *p3)
{
    size_t count = reinterpret_cast<size_t>(p1), size = reinterpret_cast<size_t>(p2);
    void **array = static_cast<void **>(p3);
    if (!array || count == 0) return nullptr;
    NqFreeMem(array[0], count * size);
    NqFreeMem(array, count * sizeof(void *));
    return nullptr;
}

// ---- creation, deletion and attributes ----

void *async_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, int creating)
{
    AsyncData *d = async_data(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        switch (t->ident) {
        case NqASYNCA_StackLike:
            d->flags = t->value ? (d->flags | kFlagStackLike) : (d->flags & ~kFlagStackLike);
            break;
        case NqASYNCA_Priority: d->priority = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *async_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    AsyncData *d = async_data(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        switch (t->ident) {
        case NqASYNCA_StackLike: *static_cast<int *>(t->value) = (d->flags & kFlagStackLike) ? 1 : 0; break;
        case NqASYNCA_Priority: *static_cast<int *>(t->value) = d->priority; break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

void free_records(NqLIST *list)
{
    while (NqNODE *n = NqRemHead(list)) NqFreeMem(n, sizeof(AsyncMsg));
}

// Stops the worker once the queue has run, then frees what the executor holds.
void *async_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    AsyncData *d = async_data(cl, obj);
    if (d->task) {
        if (!d->finished) queue_message(obj, d, nullptr, 0, true, nullptr);
        while (!d->finished) NqSleepMs(kPollMs);
        NqObjectDelete(d->task); // waits for the thread to end
        d->task = nullptr;
    }
    if (d->lock) NqLockFree(d->lock);
    d->lock = nullptr;
    free_records(&d->queue);
    free_records(&d->spare);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *async_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3));
    if (!o) return nullptr;
    AsyncData *d = async_data(cl, o);
    d->task = nullptr;
    d->signal = nullptr;
    d->running = 0;
    d->finished = 0;
    d->flags = 0;
    d->priority = NqTPRI_BELOWNORMAL;
    NqNewList(&d->queue);
    NqNewList(&d->spare);
    async_set(cl, o, static_cast<NqTAG *>(p3), 1);

    d->lock = NqLockAlloc();
    if (d->lock) {
        d->task =
            static_cast<NqOBJ *>(NqObjectCreate(NqCLID_TASK, NqTA_Code, reinterpret_cast<void *>(worker_main),
                                                NqTA_Priority, NqIntToWord(d->priority), NqTA_Param, o, NqTAG_END));
    }
    if (d->task) {
        while (!d->running && !d->finished) NqSleepMs(kPollMs);
    }
    if (!d->running) {
        // No lock, no thread, or the worker could not make its signal: no executor.
        NqError("Cannot start the worker of an async executor");
        NqObjectDelete(o);
        return nullptr;
    }
    return o;
}

void *async_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return async_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return async_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return async_set(cl, obj, static_cast<NqTAG *>(p3), 0);
    case NqRM_GET: return async_get(cl, obj, static_cast<NqTAG *>(p3));
    case NqRCM_FREECLASS:
        if (obj == cl) NqClassRegFree(&async_reg); // a later application registers the class afresh
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqASYNCM_DOMSGA3:
    case NqASYNCM_DOMSGA3NOREFCOUNT:
        return queue_message(obj, async_data(cl, obj), static_cast<NqOBJ *>(p1), NqWordToInt(p2),
                             method == NqASYNCM_DOMSGA3, static_cast<NqTAG *>(p3));
    case NqASYNCM_QUIT: return queue_message(obj, async_data(cl, obj), nullptr, 0, false, nullptr);
    case NqASYNCM_SUBDONE: return sub_done(obj, static_cast<AsyncPart *>(p1), p3);
    case NqASYNCCM_ALLOC: return alloc_arrays(p1, p2, p3);
    case NqASYNCCM_FREE: return free_arrays(p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAsyncExecutorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,    NqCLID_ASYNCEXECUTOR,
                                   async_dispatch, static_cast<int>(sizeof(AsyncData)),
                                   "nqasync",      "nqcommon",
                                   NULL,           0,
                                   NULL,           NULL};
    return NqRegisterRootClass(app) && NqRegisterTaskClass(app) && NqClassRegister(app, &def, &async_reg);
}
