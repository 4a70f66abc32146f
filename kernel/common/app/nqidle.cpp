// The idle queue: requests of any thread, delivered later on the main thread.
//
// Four lists of the application record hold the requests: the normal queue
// (`idleport`), the low-priority queue (`idleport_lowpri`), the requests held
// while idle processing is disabled (`idlemain`) and the delivered records kept
// for reuse (`idlereply`). All four are changed only with the idle lock held,
// and the lock is never held while a request runs or while a receiver is
// released: a request may queue further requests, and releasing the last
// reference of a receiver deletes it, which may reach the idle queue again.
#include "oops/nqidle.h"

#include <assert.h>
#include <stdlib.h>

#include <atomic>

#include "nqsystem/nqsystem.h"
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

// Holds the application's idle lock for one scope.
class IdleLock {
  public:
    explicit IdleLock(NqAPP *app) : lock_(app->idle_lock) { NqLock(lock_); }
    ~IdleLock() { NqUnlock(lock_); }
    IdleLock(const IdleLock &) = delete;
    IdleLock &operator=(const IdleLock &) = delete;

  private:
    void *lock_;
};

} // namespace

static NqAPP *resolve_app(NqAPP *app) { return app ? app : NqApplicationContext; }

// The queues exist from NqAppInitIdle to NqAppFreeIdle.
static bool queues_set_up(NqAPP *app) { return app && app->idleport != NULL; }

static bool is_message(const NqIDLEMSG *msg) { return msg->type >= P3IMT_MTH && msg->type <= P3IMT_MTH3; }

static void send_ref(NqOBJ *obj)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    o->proc(o->nqclass, obj, NqRM_REF, NULL, NULL, NULL);
}

static void send_unref(NqOBJ *obj)
{
    NqOBJECT *o = (NqOBJECT *)obj;
    o->proc(o->nqclass, obj, NqRM_UNREF, NULL, NULL, NULL);
}

// Moves every node of `from` to the tail of `to`, keeping their order.
static void move_all(NqLIST *to, NqLIST *from)
{
    NqNODE *n;
    while ((n = NqRemHead(from)) != NULL) NqAddTail(to, n);
}

// ---------------------------------------------------------------------------
// Delivery

void NqAppExecIdle(NqAPP *app, NqIDLEMSG *msg)
{
    (void)app;
    if (!msg) {
        NqError("Panic, idle msg is NULL");
        abort();
    }
    switch (msg->type) {
    case P3IMT_FUNC: msg->m.func(msg->data); return;
    case P3IMT_FUNC2: msg->m.func2(msg->data, msg->data2); return;
    case P3IMT_MTH:
    case P3IMT_MTH2:
    case P3IMT_MTH3: break;
    default: NqError("Panic, unknown idle message type"); abort();
    }

    NqOBJ *obj = msg->m.obj;
    assert(obj != NULL && "idle message without receiver");
    if (!obj) abort();
    NqOBJECT *o = (NqOBJECT *)obj;
    switch (msg->type) {
    case P3IMT_MTH: o->proc(o->nqclass, obj, msg->mth, NULL, NULL, msg->data); break;
    case P3IMT_MTH2: o->proc(o->nqclass, obj, msg->mth, msg->data, NULL, msg->data2); break;
    default: o->proc(o->nqclass, obj, msg->mth, msg->data, msg->data2, msg->data3); break;
    }
    msg->m.obj = NULL;
    // Released outside the idle lock: the last reference deletes the receiver.
    send_unref(obj);
}

// Delivers the nodes of a local list in order and frees their records.
static void deliver_and_free(NqAPP *app, NqLIST *list)
{
    NqNODE *n;
    while ((n = NqRemHead(list)) != NULL) {
        NqAppExecIdle(app, (NqIDLEMSG *)n);
        NqFreeMem(n, sizeof(NqIDLEMSG));
    }
}

// ---------------------------------------------------------------------------
// Queuing

// Runs a request in the calling thread because there is no queue to put it in.
static void deliver_at_once(NqAPP *app, const NqIDLEMSG &request)
{
    if (immediate_depth >= MAX_IMMEDIATE_DEPTH)
        NqFAIL(, "Idle request dropped: requests delivered at once nest deeper than %d", MAX_IMMEDIATE_DEPTH);
    NqIDLEMSG msg = request;
    if (is_message(&msg)) send_ref(msg.m.obj);
    immediate_depth++;
    NqAppExecIdle(app, &msg);
    immediate_depth--;
}

static bool queues_empty_locked(NqAPP *app)
{
    return NqListIsEmpty(app->idleport) && NqListIsEmpty(&app->idleport_lowpri);
}

static void link_locked(NqAPP *app, NqIDLEMSG *msg, Where where)
{
    if (idle_disabled.load() != 0) {
        if (where == Where::NormalHead)
            NqAddHead(&app->idlemain, &msg->node);
        else
            NqAddTail(&app->idlemain, &msg->node);
        return;
    }
    switch (where) {
    case Where::NormalTail: NqAddTail(app->idleport, &msg->node); break;
    case Where::NormalHead: NqAddHead(app->idleport, &msg->node); break;
    case Where::LowPriTail: NqAddTail(&app->idleport_lowpri, &msg->node); break;
    }
}

// Takes a record (a reused one, or a new one when none is left), fills it,
// references a message's receiver and links the record, all in one hold of
// the idle lock. The main loop is woken when the queues were empty: it
// delivers until they are empty again before it waits, so a request added to
// a queue that still holds requests is delivered without a wake of its own.
static void queue_request(NqAPP *app, const NqIDLEMSG &request, Where where)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) {
        deliver_at_once(app, request);
        return;
    }
    void *lock = app->idle_lock;
    NqLock(lock);
    NqIDLEMSG *msg = (NqIDLEMSG *)NqRemHead(app->idlereply);
    if (!msg) {
        NqUnlock(lock);
        msg = (NqIDLEMSG *)NqAllocMem(sizeof(NqIDLEMSG), NqMEMF_CLEAR);
        if (!msg) return; // reported by the memory layer; nothing is referenced then
        NqLock(lock);
    }
    *msg = request; // every field; the links are set by linking
    if (is_message(msg)) send_ref(msg->m.obj);
    const bool wake = idle_disabled.load() == 0 && queues_empty_locked(app);
    link_locked(app, msg, where);
    NqUnlock(lock);
    if (wake) NqWakeUpGui(app);
}

static NqIDLEMSG func_request(NqIDLEFUNC func, void *data)
{
    NqIDLEMSG r = NqIDLEMSG();
    r.type = P3IMT_FUNC;
    r.m.func = func;
    r.data = data;
    return r;
}

static NqIDLEMSG msg_request(int type, NqOBJ *obj, int mth, void *data, void *data2, void *data3)
{
    NqIDLEMSG r = NqIDLEMSG();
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
    NqIDLEMSG r = NqIDLEMSG();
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

    NqIDLEMSG *batch[NqIDLEPERPASS];
    int count = 0;
    {
        IdleLock lock(app);
        NqNODE *n;
        while (count < NqIDLESATONCE && (n = NqRemHead(app->idleport)) != NULL) batch[count++] = (NqIDLEMSG *)n;
        while (count < NqIDLEPERPASS && (n = NqRemHead(&app->idleport_lowpri)) != NULL) batch[count++] = (NqIDLEMSG *)n;
    }
    if (count == 0) return 0;

    for (int i = 0; i < count; i++) NqAppExecIdle(app, batch[i]);

    IdleLock lock(app);
    for (int i = 0; i < count; i++) NqAddTail(app->idlereply, &batch[i]->node);
    return 1;
}

int NqAppDoIdleUnlockFirst(NqAPP *app) { return NqAppDoIdle(app); }

int NqAppIdleMessagesPending(NqAPP *app)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return 0;
    IdleLock lock(app);
    return !NqListIsEmpty(app->idleport) || !NqListIsEmpty(&app->idlemain) || !NqListIsEmpty(&app->idleport_lowpri);
}

int NqAppFlushIdle(NqAPP *app)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return 0;
    NqAppDoIdle(app);
    NqAppDoIdle(app);
    IdleLock lock(app);
    return !NqListIsEmpty(app->idleport) || !NqListIsEmpty(&app->idleport_lowpri);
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
        for (;;) {
            NqIDLEMSG *msg;
            {
                IdleLock lock(app);
                msg = (NqIDLEMSG *)NqRemHead(&app->idlemain);
            }
            if (!msg) break;
            NqAppExecIdle(app, msg);
            IdleLock lock(app);
            NqAddTail(app->idlereply, &msg->node);
        }
    }
    if (!decrement_disabled()) NqError("Idle processing enabled more often than disabled");
}

// Unlinks the message forms addressed to `obj` from `queue` into `out`.
static int unlink_messages_to(NqLIST *queue, NqOBJ *obj, NqLIST *out)
{
    int found = 0;
    NqNODE *n = queue->head;
    while (n->next) {
        NqNODE *next = n->next;
        NqIDLEMSG *msg = (NqIDLEMSG *)n;
        if (is_message(msg) && msg->m.obj == obj) {
            NqRemove(n);
            NqAddTail(out, n);
            found++;
        }
        n = next;
    }
    return found;
}

int NqAppFlushIdlesToObj(NqAPP *app, NqOBJ *obj)
{
    app = resolve_app(app);
    if (!queues_set_up(app) || !obj) return 0;

    // The messages are taken out all at once, so that nothing delivered can
    // change the queues under a search that goes on after it.
    NqLIST found;
    NqNewList(&found);
    int count;
    {
        IdleLock lock(app);
        count = unlink_messages_to(app->idleport, obj, &found);
        count += unlink_messages_to(&app->idleport_lowpri, obj, &found);
    }
    if (count == 0) return 0;

    for (NqNODE *n = found.head; n->next; n = n->next) NqAppExecIdle(app, (NqIDLEMSG *)n);

    IdleLock lock(app);
    move_all(app->idlereply, &found);
    return count;
}

// Unlinks and frees the records of `queue` that `match` accepts.
template <typename Match>
static void strip_queue(NqLIST *queue, Match match)
{
    NqNODE *n = queue->head;
    while (n->next) {
        NqNODE *next = n->next;
        if (match((NqIDLEMSG *)n)) {
            NqRemove(n);
            NqFreeMem(n, sizeof(NqIDLEMSG));
        }
        n = next;
    }
}

void NqAppStripIdleMsgs(NqAPP *app, NqOBJ *obj)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return;
    auto match = [obj](NqIDLEMSG *msg) { return is_message(msg) && msg->m.obj == obj; };
    IdleLock lock(app);
    strip_queue(app->idleport, match);
    strip_queue(&app->idleport_lowpri, match);
}

void NqAppStripIdle(NqAPP *app, NqIDLEFUNC func, void *data)
{
    app = resolve_app(app);
    if (!queues_set_up(app)) return;
    auto match = [func, data](NqIDLEMSG *msg) {
        return msg->type == P3IMT_FUNC && msg->m.func == func && msg->data == data;
    };
    IdleLock lock(app);
    strip_queue(app->idleport, match);
    strip_queue(&app->idleport_lowpri, match);
}

// ---------------------------------------------------------------------------
// Set-up and tear-down

int NqAppInitIdle(NqAPP *app)
{
    NqLIST *port = (NqLIST *)NqAllocMem(sizeof(NqLIST), NqMEMF_CLEAR);
    NqLIST *reply = (NqLIST *)NqAllocMem(sizeof(NqLIST), NqMEMF_CLEAR);
    if (!port || !reply) {
        if (port) NqFreeMem(port, sizeof(NqLIST));
        if (reply) NqFreeMem(reply, sizeof(NqLIST));
        return 0;
    }
    NqNewList(port);
    NqNewList(reply);
    NqNewList(&app->idlemain);
    NqNewList(&app->idleport_lowpri);
    IdleLock lock(app);
    app->idlereply = reply;
    app->idleport = port;
    return 1;
}

// Frees records without delivering them; message receivers keep the reference
// their request took unless `release` is set.
static void free_records(NqLIST *list, bool release)
{
    NqNODE *n;
    while ((n = NqRemHead(list)) != NULL) {
        NqIDLEMSG *msg = (NqIDLEMSG *)n;
        if (release && is_message(msg) && msg->m.obj) send_unref(msg->m.obj);
        NqFreeMem(msg, sizeof(NqIDLEMSG));
    }
}

// Delivers what is queued, normal requests before low-priority ones. Requests
// queued by those deliveries are delivered in further rounds, a bounded number
// of them, so that a request that queues itself cannot keep the exit waiting.
static void deliver_remaining(NqAPP *app)
{
    NqLIST pending;
    NqNewList(&pending);
    for (int round = 0;; round++) {
        {
            IdleLock lock(app);
            move_all(&pending, app->idleport);
            move_all(&pending, &app->idleport_lowpri);
        }
        if (NqListIsEmpty(&pending)) return;
        if (round == MAX_TEARDOWN_ROUNDS) break;
        deliver_and_free(app, &pending);
    }
    int dropped = NqNodeCount(&pending);
    NqError("Idle queue: %d requests still queued at exit were dropped", dropped);
    free_records(&pending, true);
}

void NqAppFreeIdle(NqAPP *app)
{
    if (queues_set_up(app)) {
        deliver_remaining(app);
        NqLIST held, reply;
        NqNewList(&held);
        NqNewList(&reply);
        NqLIST *port, *replyhdr;
        {
            IdleLock lock(app);
            move_all(&held, &app->idlemain);
            move_all(&reply, app->idlereply);
            port = app->idleport;
            replyhdr = app->idlereply;
            app->idleport = NULL;
            app->idlereply = NULL;
        }
        free_records(&held, false);
        free_records(&reply, false);
        NqFreeMem(port, sizeof(NqLIST));
        NqFreeMem(replyhdr, sizeof(NqLIST));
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
