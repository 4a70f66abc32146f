/*
 * Inner interfaces of the thread layer, shared by its sources only.
 */
#ifndef NQ_UXTHR_UXTHRINT_H
#define NQ_UXTHR_UXTHRINT_H

#include <pthread.h>
#include <stdint.h>

namespace uxthr {

/* The process-wide state: made once, by ux_thread_init or by whichever function needs it
   first, so that a missing ux_thread_init cannot leave a lock uninitialised. */
void ensure_process_state();

/* The signal mutex and condition shared by all signals. */
pthread_mutex_t *process_signal_mutex();
pthread_cond_t *process_signal_condition();

/* The calling thread's mask of free signal bits; NULL for a thread that has none (one the
   layer neither initialised nor started). */
uint64_t *free_signal_mask();
/* Gives the calling thread all 64 signal bits; false when memory is short. */
bool give_all_signal_bits();

/* A recursive POSIX mutex; false when it cannot be made. */
bool init_recursive_mutex(pthread_mutex_t *mutex);

/* Cancellation clean-up of the waits: unlocks the mutex a cancelled wait re-acquired. */
void unlock_on_cancel(void *mutex);

} // namespace uxthr

#endif
