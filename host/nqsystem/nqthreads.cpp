// Threads: the main-thread test, waking the main loop, sleeping and ending a thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "nqsystem/nqsystemstandin.h"
#include "nqsysprivate.h"
#include "oops/nqerror.h"

namespace {

// The calling thread's id, asked of the system once per thread (the test runs on every
// change announcement); a forked child asks again.
thread_local long cached_tid = 0;

void forget_tid_in_child() { cached_tid = 0; }

long current_tid()
{
    if (!cached_tid) {
        static std::once_flag fork_hook;
        std::call_once(fork_hook, [] { pthread_atfork(nullptr, nullptr, forget_tid_in_child); });
        cached_tid = static_cast<long>(syscall(SYS_gettid));
    }
    return cached_tid;
}

std::atomic<long> g_main_thread{0};

// Before any application exists, the thread that loads the library is the main thread.
__attribute__((constructor)) void RecordLoadingThread() { g_main_thread = current_tid(); }

// The wake-up of the main loop: a flag under a mutex, so a wake made before the main loop
// waits is not lost.
struct WakeState {
    std::mutex mutex;
    std::condition_variable changed;
    bool pending = false;
};

WakeState &wake_state()
{
    static WakeState state;
    return state;
}

} // namespace

namespace nqsys {

void set_main_thread() { g_main_thread = current_tid(); }

} // namespace nqsys

extern "C" {

int NqIsMainThread(void) { return current_tid() == g_main_thread.load() ? 1 : 0; }

void NqWakeUpGui(NqAPP *)
{
    WakeState &wake = wake_state();
    {
        std::lock_guard<std::mutex> guard(wake.mutex);
        wake.pending = true;
    }
    wake.changed.notify_all();
}

int NqHostWaitForWake(NqAPP *, int timeout_ms)
{
    WakeState &wake = wake_state();
    std::unique_lock<std::mutex> guard(wake.mutex);
    auto woken = [&wake] { return wake.pending; };
    if (timeout_ms < 0)
        wake.changed.wait(guard, woken);
    else if (!wake.changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), woken))
        return 0;
    wake.pending = false;
    return 1;
}

void NqSleep(int seconds)
{
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void NqSleepMs(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

unsigned long NqGetCurrentThreadId(void) { return static_cast<unsigned long>(current_tid()); }

void NqTaskWaitTermination(void)
{
    if (NqIsMainThread()) {
        NqError("The main thread cannot be ended as a task");
        return;
    }
    pthread_exit(nullptr);
}

} // extern "C"
