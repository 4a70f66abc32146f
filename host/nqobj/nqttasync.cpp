// The asynchronous calls of the animated-tag base: NqTTM_DOASYNC and NqTTM_DOASYNCEXCLUSIVE
// hand a call to the application's one executor (made on first use). The caller's notification
// goes through a relay record, so that the host knows how many calls are still out: each call
// counts from queueing until its notification was delivered.
#include <atomic>
#include <mutex>
#include <vector>

#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqasync.h"
#include "oops/nqtags.h"

namespace {

// The relay's method, sent to the calling object by the executor: p1 the relay, p3 the result.
constexpr int kRelayDone = 70990;

std::mutex executor_lock;
NqOBJ *executor = nullptr;
std::atomic<int> outstanding{0};

struct Relay {
    NqOBJ *notify;
    int method;
    void *context;
};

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
    if (threads > 0) list.push_back({NqASYNCA_ThreadCount, NqIntToWord(threads)});
    if (layer) {
        list.push_back({NqASYNCA_LockObj, layer});
        list.push_back({NqASYNCA_LockMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE)});
        list.push_back({NqASYNCA_ReleaseMth, NqIntToWord(NqOLAYM_RELEASE)});
    }
    const bool sync = NqTagVal(tags, NqASYNCA_Synchronize, NULL) != NULL;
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

void ttag_async_end()
{
    NqOBJ *ex;
    {
        std::lock_guard<std::mutex> hold(executor_lock);
        ex = executor;
        executor = nullptr;
    }
    if (ex) NqObjectDelete(ex); // after the calls queued before
}

} // namespace nqobj

int NqHostAsyncOutstanding(void) { return outstanding.load(); }
