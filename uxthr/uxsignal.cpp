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
uint64_t set_bits(int num, ux_signal_t *signals)
{
    uint64_t result = 0;
    for (int i = 0; i < num; ++i)
        if (signals[i] && signals[i]->set) result |= signals[i]->bit;
    return result;
}

void clear_flags(int num, ux_signal_t *signals)
{
    for (int i = 0; i < num; ++i)
        if (signals[i]) signals[i]->set = 0;
}

// Without signals there is nothing to wait for but the time (or an operating-system signal
// that interrupts the sleep).
uint64_t sleep_without_signals(const struct timeval *timeout)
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
struct timespec deadline_after(int msec)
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
uint64_t wait_for_signals(int num, ux_signal_t *signals, const struct timespec *deadline)
{
    pthread_mutex_t *mutex = uxthr::process_signal_mutex();
    pthread_cond_t *condition = uxthr::process_signal_condition();
    uint64_t result = 0;
    pthread_mutex_lock(mutex);
    pthread_cleanup_push(uxthr::unlock_on_cancel, mutex);
    while ((result = set_bits(num, signals)) == 0) {
        if (!deadline) {
            pthread_cond_wait(condition, mutex);
        } else if (pthread_cond_timedwait(condition, mutex, deadline) != 0) {
            result = set_bits(num, signals); // the deadline passed (or the wait failed)
            break;
        }
    }
    clear_flags(num, signals);
    pthread_cleanup_pop(1);
    return result;
}

} // namespace

extern "C" {

ux_signal_t ux_signal_create(void)
{
    uint64_t *mask = uxthr::free_signal_mask();
    if (!mask) return nullptr;
    ux_signal_t signal = static_cast<ux_signal_t>(malloc(sizeof(ux_signal_st)));
    if (!signal) return nullptr;
    pthread_mutex_lock(uxthr::process_signal_mutex());
    const uint64_t free_bits = *mask;
    const uint64_t bit = free_bits & (~free_bits + 1); // the lowest set bit
    *mask &= ~bit;
    pthread_mutex_unlock(uxthr::process_signal_mutex());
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
    pthread_mutex_lock(uxthr::process_signal_mutex());
    signal->set = 1;
    pthread_mutex_unlock(uxthr::process_signal_mutex());
    pthread_cond_broadcast(uxthr::process_signal_condition());
}

int ux_signal_is_set(ux_signal_t signal) { return signal ? signal->set : 0; }

uint64_t ux_signal_bit(ux_signal_t signal) { return signal ? signal->bit : 0; }

uint64_t ux_wait_signals(int num, ux_signal_t *signals)
{
    if (num <= 0 || !signals) return sleep_without_signals(nullptr);
    return wait_for_signals(num, signals, nullptr);
}

uint64_t ux_wait_timed_signals(int num, ux_signal_t *signals, int msec)
{
    if (msec < 0) msec = 0;
    if (num <= 0 || !signals) {
        struct timeval timeout = {msec / 1000, (msec % 1000) * 1000L};
        return sleep_without_signals(&timeout);
    }
    const struct timespec deadline = deadline_after(msec);
    return wait_for_signals(num, signals, &deadline);
}

void ux_signal_destroy(ux_signal_t signal)
{
    if (!signal) return;
    uint64_t *mask = uxthr::free_signal_mask();
    pthread_mutex_lock(uxthr::process_signal_mutex());
    if (mask) *mask |= signal->bit;
    pthread_mutex_unlock(uxthr::process_signal_mutex());
    free(signal);
}

} // extern "C"
