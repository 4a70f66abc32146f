// The asynchronous calls of the animated-tag base: NqTTM_DOASYNC and NqTTM_DOASYNCEXCLUSIVE
// hand a call to the application's one executor (made on first use). The caller's notification
// goes through a relay record, so that the host knows how many calls are still out: each call
// counts from queueing until its notification was delivered. A call in parts (a thread
// count) runs its parts on executors kept for it, one each, not made and ended per call;
// the caller is told once, when the last part is done.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqasync.h"
#include "oops/nqidle.h"
#include "oops/nqtags.h"

namespace {

// The relay's method, sent to the calling object by the executor: p1 the relay, p3 the result.
constexpr int kRelayDone = 70990;
// A part's, sent by the executor that ran it: p1 its call's parts, p3 the part's result.
constexpr int kPartDone = 70989;
constexpr int kMostParts = 64;

std::mutex executor_lock;
NqOBJ *executor = nullptr;
std::vector<NqOBJ *> part_executors;
std::atomic<int> outstanding{0};

struct Relay {
    NqOBJ *notify;
    int method;
    void *context;
};

struct Parts {
    Relay relay;
    std::atomic<int> left;
    std::atomic<int> failed{0};
};

// The first `count` part executors, made as they are first needed; false when one cannot be had.
bool part_executors_of(NqAPP *app, int count, std::vector<NqOBJ *> *out)
{
    std::lock_guard<std::mutex> hold(executor_lock);
    if (!app || !NqRegisterAsyncExecutorClass(app)) return false;
    while ((int)part_executors.size() < count) {
        NqOBJ *ex = (NqOBJ *)NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END);
        if (!ex) return false;
        part_executors.push_back(ex);
    }
    out->assign(part_executors.begin(), part_executors.begin() + count);
    return true;
}

void *part_of(void *array, int i) { return array ? ((void **)array)[i] : nullptr; }

// One part done: the last tells the caller, with a result when every part gave one.
void part_done(Parts *parts, void *result)
{
    if (!result) parts->failed++;
    if (--parts->left > 0) return;
    const Relay r = parts->relay;
    const bool ok = parts->failed.load() == 0;
    delete parts;
    if (r.notify && r.method) NqSendMsgA3(r.notify, r.method, r.context, NULL, NqIntToWord(ok ? 1 : 0));
    outstanding--;
}

// A call in parts: part i of each parameter array to executor i.
void *queue_parts(NqAPP *app, NqOBJ *obj, NqOBJ *target, void *p2, NqTAG *tags, int count)
{
    std::vector<NqOBJ *> exs;
    if (!part_executors_of(app, count, &exs)) return nullptr;
    void *p1s = (void *)NqTagVal(tags, NqRA_P1, NULL), *p2s = (void *)NqTagVal(tags, NqRA_P2, NULL),
         *p3s = (void *)NqTagVal(tags, NqRA_P3, NULL);
    Parts *parts = new Parts{{(NqOBJ *)NqTagVal(tags, NqASYNCA_NotifyObj, NULL),
                              (int)(intptr_t)NqTagVal(tags, NqASYNCA_NotifyMth, NULL),
                              (void *)NqTagVal(tags, NqASYNCA_NotifyContext, NULL)},
                             {count + 1}};
    outstanding++;
    for (int i = 0; i < count; i++) {
        NqTAG list[] = {{NqRA_P1, part_of(p1s, i)},
                        {NqRA_P2, part_of(p2s, i)},
                        {NqRA_P3, part_of(p3s, i)},
                        {NqASYNCA_NotifyObj, obj},
                        {NqASYNCA_NotifyMth, NqIntToWord(kPartDone)},
                        {NqASYNCA_NotifyContext, parts},
                        {NqTAG_END, NULL}};
        if (!NqSendMsgA3(exs[(size_t)i], NqASYNCM_DOMSGA3, target, p2, list)) part_done(parts, nullptr);
    }
    part_done(parts, (void *)1); // the queueing's own count, so that the caller is told after it
    return obj;
}

NqOBJ *the_executor(NqAPP *app)
{
    std::lock_guard<std::mutex> hold(executor_lock);
    if (!executor && app && NqRegisterAsyncExecutorClass(app))
        executor = (NqOBJ *)NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END);
    return executor;
}

NqOBJ *prim_layer(NqAPP *app)
{
    NqOBJ *root = app ? (NqOBJ *)NqAppGetRoot(app) : nullptr, *list = nullptr, *layer = nullptr, *prims = nullptr;
    if (root) NqGetAttrs(root, NqNORDA_LayerList, &list, NqTAG_END);
    if (list) NqGetAttrs(list, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    return prims;
}

void *queue_call(NqAPP *app, NqOBJ *obj, bool exclusive, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *target = (NqOBJ *)p1, *ex = the_executor(app);
    if (!target || !ex) return nullptr;
    NqOBJ *layer = exclusive ? prim_layer(app) : nullptr;
    std::vector<NqTAG> list;
    list.push_back({NqRA_P1, (void *)NqTagVal(tags, NqRA_P1, NULL)});
    list.push_back({NqRA_P2, (void *)NqTagVal(tags, NqRA_P2, NULL)});
    list.push_back({NqRA_P3, (void *)NqTagVal(tags, NqRA_P3, NULL)});
    const intptr_t threads = exclusive ? 0 : (intptr_t)NqTagVal(tags, NqASYNCA_ThreadCount, NULL);
    const bool sync = NqTagVal(tags, NqASYNCA_Synchronize, NULL) != NULL;
    if (threads > 0 && threads <= kMostParts && !sync) return queue_parts(app, obj, target, p2, tags, (int)threads);
    if (threads > 0) list.push_back({NqASYNCA_ThreadCount, NqIntToWord(threads)});
    if (layer) {
        list.push_back({NqASYNCA_LockObj, layer});
        list.push_back({NqASYNCA_LockMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE)});
        list.push_back({NqASYNCA_ReleaseMth, NqIntToWord(NqOLAYM_RELEASE)});
    }
    Relay *relay = nullptr;
    if (sync) {
        list.push_back({NqASYNCA_Synchronize, NqIntToWord(1)});
        for (NqINT t : {NqASYNCA_NotifyObj, NqASYNCA_NotifyMth, NqASYNCA_NotifyContext})
            list.push_back({t, (void *)NqTagVal(tags, t, NULL)});
    } else {
        relay = new Relay{(NqOBJ *)NqTagVal(tags, NqASYNCA_NotifyObj, NULL),
                          (int)(intptr_t)NqTagVal(tags, NqASYNCA_NotifyMth, NULL),
                          (void *)NqTagVal(tags, NqASYNCA_NotifyContext, NULL)};
        list.push_back({NqASYNCA_NotifyObj, obj});
        list.push_back({NqASYNCA_NotifyMth, NqIntToWord(kRelayDone)});
        list.push_back({NqASYNCA_NotifyContext, relay});
        outstanding++;
    }
    list.push_back({NqTAG_END, NULL});
    void *answer = NqSendMsgA3(ex, NqASYNCM_DOMSGA3, target, p2, list.data());
    if (!answer && relay) {
        delete relay;
        outstanding--;
    }
    return answer;
}

} // namespace

namespace nqobj {

void *ttag_async(NqAPP *app, NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool *handled)
{
    *handled = true;
    switch (method) {
    case NqTTM_DOASYNC: return queue_call(app, obj, false, p1, p2, (NqTAG *)p3);
    case NqTTM_DOASYNCEXCLUSIVE: return queue_call(app, obj, true, p1, p2, (NqTAG *)p3);
    case NqTTM_EXCLUSIVELAYER: return prim_layer(app);
    case kPartDone:
        if (p1) part_done((Parts *)p1, p3);
        return nullptr;
    case kRelayDone: {
        Relay *relay = (Relay *)p1;
        if (!relay) return nullptr;
        if (relay->notify && relay->method) NqSendMsgA3(relay->notify, relay->method, relay->context, NULL, p3);
        delete relay;
        outstanding--;
        return nullptr;
    }
    default: *handled = false; return nullptr;
    }
}

// The part executors go first: a part still running when they are deleted is waited for, and its
// caller's notification may queue a call on the executor (or make one anew). Whatever the calls
// run while they are deleted may ask for executors again, so the end goes on until none is left.
void ttag_async_end()
{
    for (;;) {
        std::vector<NqOBJ *> parts;
        {
            std::lock_guard<std::mutex> hold(executor_lock);
            parts.swap(part_executors);
        }
        for (NqOBJ *p : parts) NqObjectDelete(p); // after the calls queued before
        NqOBJ *ex;
        {
            std::lock_guard<std::mutex> hold(executor_lock);
            ex = executor;
            executor = nullptr;
        }
        if (ex) NqObjectDelete(ex);
        std::lock_guard<std::mutex> hold(executor_lock);
        if (!executor && part_executors.empty()) return;
    }
}

} // namespace nqobj

int NqHostAsyncOutstanding(void) { return outstanding.load(); }

int NqHostAsyncDrain(NqAPP *app, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int quiet = 0;
    while (std::chrono::steady_clock::now() < end) {
        const bool delivered = app && NqAppDoIdle(app) != 0;
        if (!delivered && outstanding.load() == 0 && !(app && NqAppIdleMessagesPending(app))) {
            if (++quiet >= 3) return 1;
        } else {
            quiet = 0;
        }
        if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
