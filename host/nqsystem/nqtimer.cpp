// The host's timer class (82): one shot of a hook after a delay.
//
// A triggered timer waits on a thread of its own; when the time has passed it
// queues a function on the idle queue, so that the hook runs on the main
// thread. Every trigger gets a process-wide unique number, and the queued
// function carries the timer and that number: a shot whose timer was
// triggered again, cancelled or deleted in the meantime finds its number gone
// and calls nothing. (The queued request holds no reference to the timer,
// which its owner deletes directly.)
//
// Tests may switch to a virtual clock (NqHostVirtualClock): a trigger then
// notes its due time on that clock, and NqHostClockAdvance moves the clock
// on, calling the hooks of the shots that fall due in the order of their due
// times (and of their triggers) on the calling thread. A hook that triggers
// again is due from the time its shot fell due.
#include "nqsystem/nqtimer.h"
#include "nqsystem/nqsystemstandin.h"

#include <stdint.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "oops/nqattrtable.h"
#include "oops/nqidle.h"

// The root's hook attributes, which the timer is created with.
static const NqINT HOOK_TAG = 511;     // NqRA_Hook
static const NqINT HOOKDATA_TAG = 523; // NqRA_HookData

namespace {

// The waiting thread of an armed timer.
struct Waiter {
    std::mutex mutex;
    std::condition_variable cancelled_cv;
    bool cancelled = false;
    std::thread thread;
};

struct TimerData {
    void *hook;
    void *hookdata;
    Waiter *waiter;
};

// The hook and its data: words kept as they are.
const NqTAGNAME timer_attrs[] = {
    NqField("Hook", HOOK_TAG, NqTID_WORD, NqIN(TimerData, hook)),
    NqField("HookData", HOOKDATA_TAG, NqTID_WORD, NqIN(TimerData, hookdata)),
    NqTAGNAME{},
};
const NqATTRCLASS timer_class = {timer_attrs, nullptr, "Timer", nullptr, nullptr, nullptr};

// The armed trigger of each live timer (0: not armed).
std::mutex armed_lock;
std::map<NqOBJ *, uintptr_t> armed;
uintptr_t last_trigger = 0;

// The virtual clock: on or off, its time, and the due time of each armed trigger.
bool virtual_on = false;
long long virtual_now = 0;
std::map<uintptr_t, long long> virtual_due;

} // namespace

static NqCLASSREG timer_reg;

static TimerData *timer_data(NqCLASS *cl, NqOBJ *obj) { return (TimerData *)NqCL_IADDR(cl, obj); }

static void stop_waiter(TimerData *t)
{
    Waiter *w = t->waiter;
    if (!w) return;
    t->waiter = NULL;
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->cancelled = true;
    }
    w->cancelled_cv.notify_all();
    if (w->thread.joinable()) w->thread.join();
    delete w;
}

static void set_armed(NqOBJ *timer, uintptr_t number)
{
    std::lock_guard<std::mutex> lock(armed_lock);
    armed[timer] = number;
}

// Runs on the main thread when the time of trigger `number` has passed.
static void deliver_shot(void *timer, void *number)
{
    {
        std::lock_guard<std::mutex> lock(armed_lock);
        auto it = armed.find((NqOBJ *)timer);
        if (it == armed.end() || it->second != (uintptr_t)number) return;
        it->second = 0;
    }
    TimerData *t = timer_data(timer_reg.cl, (NqOBJ *)timer);
    if (t->hook) ((NqTIMERHOOK)t->hook)(t->hookdata);
}

static void *trigger(NqOBJ *obj, TimerData *t, int delay_ms)
{
    stop_waiter(t);
    uintptr_t number;
    {
        std::lock_guard<std::mutex> lock(armed_lock);
        number = ++last_trigger;
        armed[obj] = number;
        if (virtual_on) {
            virtual_due[number] = virtual_now + (delay_ms > 0 ? delay_ms : 0);
            return NqIntToWord(1);
        }
    }
    Waiter *w = new Waiter;
    t->waiter = w;
    w->thread = std::thread([w, obj, number, delay_ms] {
        std::unique_lock<std::mutex> lock(w->mutex);
        bool stop = w->cancelled_cv.wait_for(lock, std::chrono::milliseconds(delay_ms > 0 ? delay_ms : 0),
                                             [w] { return w->cancelled; });
        lock.unlock();
        if (!stop) NqAppDoWhenIdle2(NqApplicationContext, deliver_shot, obj, (void *)number);
    });
    return NqIntToWord(1);
}

static void *timer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        // A copy has the original's hook and is not armed.
        NqOBJ *timer = method == NqRM_CREATE ? (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &timer_class)
                                             : (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &timer_class);
        if (!timer) return NULL;
        timer_data(cl, timer)->waiter = NULL;
        set_armed(timer, 0);
        return timer;
    }
    case NqRM_DELETE: {
        stop_waiter(timer_data(cl, obj));
        std::lock_guard<std::mutex> lock(armed_lock);
        armed.erase(obj);
    }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTIMERM_TRIGGER: return trigger(obj, timer_data(cl, obj), NqWordToInt(p3));
    case NqTIMERM_CANCEL:
        stop_waiter(timer_data(cl, obj));
        set_armed(obj, 0);
        return NqIntToWord(1);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&timer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &timer_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void NqHostVirtualClock(int on)
{
    std::lock_guard<std::mutex> lock(armed_lock);
    virtual_on = on != 0;
    virtual_now = 0;
    virtual_due.clear();
}

long long NqHostClockNow(void)
{
    std::lock_guard<std::mutex> lock(armed_lock);
    return virtual_now;
}

// The armed timer of trigger `number`, or NULL when it was triggered again, cancelled or deleted.
static NqOBJ *armed_timer(uintptr_t number)
{
    for (auto &entry : armed)
        if (entry.second == number) return entry.first;
    return NULL;
}

void NqHostClockAdvance(int ms)
{
    long long until;
    {
        std::lock_guard<std::mutex> lock(armed_lock);
        if (!virtual_on || ms < 0) return;
        until = virtual_now + ms;
    }
    for (;;) {
        NqOBJ *timer = NULL;
        uintptr_t number = 0;
        {
            std::lock_guard<std::mutex> lock(armed_lock);
            // The earliest shot due by `until` whose trigger still stands; ties in trigger order.
            auto next = virtual_due.end();
            for (auto it = virtual_due.begin(); it != virtual_due.end();) {
                if (!armed_timer(it->first)) {
                    it = virtual_due.erase(it);
                    continue;
                }
                if (it->second <= until && (next == virtual_due.end() || it->second < next->second)) next = it;
                ++it;
            }
            if (next == virtual_due.end()) {
                virtual_now = until;
                return;
            }
            number = next->first;
            timer = armed_timer(number);
            virtual_now = next->second;
            virtual_due.erase(next);
        }
        deliver_shot(timer, (void *)number);
    }
}

int NqRegisterTimerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_TIMER, timer_dispatch, (int)sizeof(TimerData), "nqtimer", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &timer_reg);
}
