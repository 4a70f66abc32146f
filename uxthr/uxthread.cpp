// Threads of the layer: records, start, join and kill, the process-wide state (signal mutex
// and condition, the critical section, the per-thread masks of free signal bits).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "uxthr.h"
#include "uxthrint.h"

namespace {

pthread_once_t state_once = PTHREAD_ONCE_INIT;
pthread_mutex_t signal_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t signal_condition = PTHREAD_COND_INITIALIZER;
pthread_mutex_t critical_section;
bool critical_section_ready = false;
pthread_key_t signal_mask_key;

void free_mask(void *mask) { free(mask); }

void make_process_state()
{
    critical_section_ready = uxthr::init_recursive_mutex(&critical_section);
    if (!critical_section_ready) fprintf(stderr, "ux_thread_init: cannot make the critical-section lock\n");
    if (pthread_key_create(&signal_mask_key, free_mask) != 0)
        fprintf(stderr, "ux_thread_init: cannot make the signal-mask key\n");
}

// What a started thread needs, handed over on its own so that the thread never reads its
// record, which ux_thread_kill may free at any time.
struct StartBlock {
    ux_thread_func_t func;
    void *args[UX_THREAD_ARGS];
};

void *run_thread(void *data)
{
    StartBlock block = *static_cast<StartBlock *>(data);
    free(data);
    uxthr::give_all_signal_bits();
    void **a = block.args;
    block.func(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15],
               a[16], a[17], a[18], a[19]);
    return nullptr;
}

// A record that has not run yet has no thread.
bool runs_os_thread(ux_thread_t thread) { return thread->os_thread != pthread_t(); }

} // namespace

namespace uxthr {

void ensure_process_state() { pthread_once(&state_once, make_process_state); }

pthread_mutex_t *process_signal_mutex() { return &signal_mutex; }
pthread_cond_t *process_signal_condition() { return &signal_condition; }

uint64_t *free_signal_mask()
{
    ensure_process_state();
    return static_cast<uint64_t *>(pthread_getspecific(signal_mask_key));
}

bool give_all_signal_bits()
{
    ensure_process_state();
    uint64_t *mask = static_cast<uint64_t *>(pthread_getspecific(signal_mask_key));
    if (!mask) {
        mask = static_cast<uint64_t *>(malloc(sizeof *mask));
        if (!mask || pthread_setspecific(signal_mask_key, mask) != 0) {
            free(mask);
            return false;
        }
    }
    pthread_mutex_lock(&signal_mutex);
    *mask = ~uint64_t(0);
    pthread_mutex_unlock(&signal_mutex);
    return true;
}

bool init_recursive_mutex(pthread_mutex_t *mutex)
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 && pthread_mutex_init(mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

void unlock_on_cancel(void *mutex) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(mutex)); }

} // namespace uxthr

extern "C" {

void ux_thread_init(void)
{
    uxthr::ensure_process_state();
    if (!uxthr::give_all_signal_bits()) fprintf(stderr, "ux_thread_init: no memory for the signal bits\n");
}

ux_thread_t ux_thread_alloc(void) { return static_cast<ux_thread_t>(calloc(1, sizeof(ux_thread_st))); }

// A started thread that nobody joined is detached, so that the system releases it when it
// ends; the record is the only handle a join could have used.
void ux_thread_free(ux_thread_t thread)
{
    if (!thread) return;
    if (thread->start_func && runs_os_thread(thread)) pthread_detach(thread->os_thread);
    free(thread);
}

void ux_thread_start_func(ux_thread_t thread, ux_thread_func_t func)
{
    if (thread) thread->start_func = func;
}

void ux_thread_arg(ux_thread_t thread, int num, void *arg)
{
    if (num < 0 || num >= UX_THREAD_ARGS) {
        fprintf(stderr, "ux_thread_arg: argument out of range %d\n", num);
        return;
    }
    if (thread) thread->args[num] = arg;
}

void ux_thread_stack_size(ux_thread_t thread, int size)
{
    if (thread) thread->stack_size = size > UX_THREAD_MIN_STACK ? size : UX_THREAD_MIN_STACK;
}

void ux_thread_prio(ux_thread_t thread, int prio)
{
    if (thread) thread->prio = prio;
}

int ux_thread_run(ux_thread_t thread)
{
    if (!thread) return -1;
    if (!thread->start_func) {
        thread->os_thread = pthread_self();
        return 0;
    }
    // A record holds one thread: starting another would lose the first, which could then
    // never be joined or released.
    if (runs_os_thread(thread)) {
        fprintf(stderr, "ux_thread_run: the thread of this record was started and not joined\n");
        return -1;
    }
    StartBlock *block = static_cast<StartBlock *>(malloc(sizeof(StartBlock)));
    if (!block) {
        fprintf(stderr, "ux_thread_run: no memory to start a thread\n");
        return -1;
    }
    block->func = thread->start_func;
    memcpy(block->args, thread->args, sizeof block->args);
    int error = pthread_create(&thread->os_thread, nullptr, run_thread, block);
    if (error != 0) {
        free(block);
        thread->os_thread = pthread_t();
        fprintf(stderr, "ux_thread_run: cannot start a thread: %s\n", strerror(error));
        return -1;
    }
    return 0;
}

int ux_thread_is_self(ux_thread_t thread)
{
    return thread && runs_os_thread(thread) && pthread_equal(thread->os_thread, pthread_self());
}

// A joined thread is gone: the record forgets it, so that freeing the record later does not
// detach a thread id the system may have given to another thread.
void ux_thread_join(ux_thread_t thread)
{
    if (!thread || !runs_os_thread(thread) || pthread_equal(thread->os_thread, pthread_self())) return;
    if (pthread_join(thread->os_thread, nullptr) == 0) thread->os_thread = pthread_t();
}

void ux_thread_kill(ux_thread_t thread)
{
    if (!thread) return;
    // What is needed after the record is gone is taken out of it first.
    const bool adopted = thread->start_func == nullptr;
    const bool has_thread = runs_os_thread(thread);
    const pthread_t os_thread = thread->os_thread;
    free(thread);
    if (!has_thread) return;
    if (pthread_equal(os_thread, pthread_self())) {
        if (adopted) return;
        pthread_detach(os_thread);
        pthread_exit(nullptr);
    }
    if (pthread_cancel(os_thread) == 0) pthread_join(os_thread, nullptr);
}

void ux_context_switch(void) {}

void ux_enter_critcal_section(void)
{
    uxthr::ensure_process_state();
    if (critical_section_ready) pthread_mutex_lock(&critical_section);
}

void ux_exit_critcal_section(void)
{
    uxthr::ensure_process_state();
    if (critical_section_ready) pthread_mutex_unlock(&critical_section);
}

} // extern "C"
