// The host's signal class (2): an event one thread raises and another waits
// for. A raise is kept until a wait takes it, so a raise made before the wait
// begins is not lost; one raise ends one wait.
#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtask.h"

#include <stdint.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

struct Event {
    std::mutex mutex;
    std::condition_variable raised_cv;
    bool raised = false;
};

struct SignalData {
    Event *event;
};

// A signal has no attributes of its own: its event is no value a user sets.
const NqTAGNAME signal_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS signal_class = {signal_attrs, nullptr, "Signal", nullptr, nullptr, nullptr};

} // namespace

static SignalData *signal_data(NqCLASS *cl, NqOBJ *obj) { return (SignalData *)NqCL_IADDR(cl, obj); }

static void *raise_signal(Event *e)
{
    {
        std::lock_guard<std::mutex> lock(e->mutex);
        e->raised = true;
    }
    e->raised_cv.notify_one();
    return (void *)1;
}

// Waits until raised (timeout_ms 0: without limit); 1 when raised, 0 after the time-out.
static void *wait_signal(Event *e, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(e->mutex);
    auto raised = [e] { return e->raised; };
    if (timeout_ms <= 0)
        e->raised_cv.wait(lock, raised);
    else if (!e->raised_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), raised))
        return NULL;
    e->raised = false;
    return (void *)1;
}

static NqCLASSREG signal_reg;

static void *signal_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        // A copy is a signal of its own: it shares no event with the original.
        NqOBJ *signal = method == NqRM_CREATE ? (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &signal_class)
                                              : (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &signal_class);
        if (signal) signal_data(cl, signal)->event = new Event;
        return signal;
    }
    case NqRM_DELETE:
        delete signal_data(cl, obj)->event;
        signal_data(cl, obj)->event = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqSIGM_SIGNAL: return raise_signal(signal_data(cl, obj)->event);
    case NqSIGM_WAIT: return wait_signal(signal_data(cl, obj)->event, (int)(intptr_t)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&signal_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &signal_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSignalClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_SIGNAL, signal_dispatch, (int)sizeof(SignalData), "nqsignal", "nqsystem", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &signal_reg);
}
