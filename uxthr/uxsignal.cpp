// Signals of the layer: event flags that a thread waits on, several at once.
//
// Each thread has 64 signal bits; a signal takes the lowest free bit of the thread that
// creates it, so the bits a wait answers tell the waiter which of its signals were set.
// All signals share one mutex and one condition: setting a signal wakes every waiter, and
// each waiter tests its own signals again.
#include <stdlib.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

#include "uxthr.h"
#include "uxthrint.h"

namespace {

constexpr long kNanosPerSecond = 1000000000L;

// The OR of the bits of the given signals that are set.
uint64_t SetBits(int num, ux_signal_t *signals)
{
    uint64_t result = 0;
    for (int i = 0; i < num; ++i)
        if (signals[i] && signals[i]->set) result |= signals[i]->bit;
    return result;
}

void ClearFlags(int num, ux_signal_t *signals)
{
    for (int i = 0; i < num; ++i)
        if (signals[i]) signals[i]->set = 0;
}

// Without signals there is nothing to wait for but the time (or an operating-system signal
// that interrupts the sleep).
uint64_t SleepWithoutSignals(const struct timeval *timeout)
{
    struct timeval left;
    struct timeval *limit = nullptr;
    if (timeout) {
        left = *timeout;
        limit = &left;
    }
    select(0, nullptr, nullptr, nullptr, limit);
    return 0;
}

// The deadline msec milliseconds from now on the clock of the condition (time of day).
struct timespec DeadlineAfter(int msec)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct timespec deadline;
    deadline.tv_sec = now.tv_sec + msec / 1000;
    deadline.tv_nsec = (now.tv_usec + (msec % 1000) * 1000L) * 1000L;
    if (deadline.tv_nsec >= kNanosPerSecond) {
        deadline.tv_nsec -= kNanosPerSecond;
        deadline.tv_sec += 1;
    }
    return deadline;
}

// The wait of both variants under the signal mutex; `deadline` NULL waits without limit.
uint64_t WaitForSignals(int num, ux_signal_t *signals, const struct timespec *deadline)
{
    pthread_mutex_t *mutex = uxthr::SignalMutex();
    pthread_cond_t *condition = uxthr::SignalCondition();
    uint64_t result = 0;
    pthread_mutex_lock(mutex);
    pthread_cleanup_push(uxthr::UnlockOnCancel, mutex);
    while ((result = SetBits(num, signals)) == 0) {
        if (!deadline) {
            pthread_cond_wait(condition, mutex);
        } else if (pthread_cond_timedwait(condition, mutex, deadline) != 0) {
            result = SetBits(num, signals); // the deadline passed (or the wait failed)
            break;
        }
    }
    ClearFlags(num, signals);
    pthread_cleanup_pop(1);
    return result;
}

} // namespace

extern "C" {

ux_signal_t ux_signal_create(void)
{
    uint64_t *mask = uxthr::FreeSignalMask();
    if (!mask) return nullptr;
    ux_signal_t signal = static_cast<ux_signal_t>(malloc(sizeof(ux_signal_st)));
    if (!signal) return nullptr;
    pthread_mutex_lock(uxthr::SignalMutex());
    const uint64_t free_bits = *mask;
    const uint64_t bit = free_bits & (~free_bits + 1); // the lowest set bit
    *mask &= ~bit;
    pthread_mutex_unlock(uxthr::SignalMutex());
    if (bit == 0) {
        free(signal);
        return nullptr;
    }
    signal->set = 0;
    signal->bit = bit;
    return signal;
}

void ux_signal_set(ux_signal_t signal)
{
    if (!signal) return;
    pthread_mutex_lock(uxthr::SignalMutex());
    signal->set = 1;
    pthread_mutex_unlock(uxthr::SignalMutex());
    pthread_cond_broadcast(uxthr::SignalCondition());
}

int ux_signal_is_set(ux_signal_t signal) { return signal ? signal->set : 0; }

uint64_t ux_signal_bit(ux_signal_t signal) { return signal ? signal->bit : 0; }

uint64_t ux_wait_signals(int num, ux_signal_t *signals)
{
    if (num <= 0 || !signals) return SleepWithoutSignals(nullptr);
    return WaitForSignals(num, signals, nullptr);
}

uint64_t ux_wait_timed_signals(int num, ux_signal_t *signals, int msec)
{
    if (msec < 0) msec = 0;
    if (num <= 0 || !signals) {
        struct timeval timeout = {msec / 1000, (msec % 1000) * 1000L};
        return SleepWithoutSignals(&timeout);
    }
    const struct timespec deadline = DeadlineAfter(msec);
    return WaitForSignals(num, signals, &deadline);
}

void ux_signal_destroy(ux_signal_t signal)
{
    if (!signal) return;
    uint64_t *mask = uxthr::FreeSignalMask();
    pthread_mutex_lock(uxthr::SignalMutex());
    if (mask) *mask |= signal->bit;
    pthread_mutex_unlock(uxthr::SignalMutex());
    free(signal);
}

} // extern "C"
