/*
 * The thread, lock and signal layer over POSIX threads.
 *
 * Threads, recursive mutexes, counting semaphores, read-write locks with upgrade, signals
 * (event flags a thread waits on, several at once, with or without a time limit) and one
 * process-wide critical section. The thumbnailer program carries the layer and exports
 * these functions to the libraries loaded into its process, which find them by name.
 *
 * Handles are pointers to records owned by the layer; callers only pass them back.
 * ux_thread_init must be called once, before any other function of the layer.
 */
#ifndef NQ_UXTHR_UXTHR_H
#define NQ_UXTHR_UXTHR_H

#include <pthread.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Number of pointer arguments a thread function takes. */
#define UX_THREAD_ARGS 20
/* Smallest stack size a thread record keeps. */
#define UX_THREAD_MIN_STACK 8192
/* Most holders (readers plus write levels) of one read-write lock. */
#define UX_RWLOCK_MAX_HOLDERS 12
/* Signal bits of one thread. */
#define UX_SIGNAL_BITS 64

typedef void (*ux_thread_func_t)(void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                                 void *, void *, void *, void *, void *, void *, void *, void *, void *);

/* ---- records ---- */
typedef struct ux_thread_st {
    ux_thread_func_t start_func; /* NULL: the record adopts the thread that runs it */
    int stack_size;              /* recorded, not applied */
    int prio;                    /* recorded, not applied */
    void *args[UX_THREAD_ARGS];  /* unset ones are NULL */
    pthread_t os_thread;
} * ux_thread_t;

typedef struct ux_mutex_st {
    pthread_mutex_t m; /* recursive */
} * ux_mutex_t;

typedef struct ux_sema_st {
    int s; /* count */
    pthread_mutex_t m;
    pthread_cond_t c;
} * ux_sema_t;

typedef struct ux_rwlock_st {
    int r; /* read holders */
    int w; /* write depth */
    pthread_mutex_t m;
    pthread_cond_t c;
    pthread_t readers[UX_RWLOCK_MAX_HOLDERS]; /* an empty slot is 0 */
    pthread_t writer;                         /* 0: none */
} * ux_rwlock_t;

typedef struct ux_signal_st {
    int set;      /* the flag */
    uint64_t bit; /* the signal's bit in the thread that created it */
} * ux_signal_t;

/* ---- threads ---- */
void ux_thread_init(void);
ux_thread_t ux_thread_alloc(void);
/* Frees the record; a started thread that was not joined runs on, detached. */
void ux_thread_free(ux_thread_t thread);
void ux_thread_start_func(ux_thread_t thread, ux_thread_func_t func);
/* 0 <= num < 20; otherwise a message on standard error and nothing changes. */
void ux_thread_arg(ux_thread_t thread, int num, void *arg);
void ux_thread_stack_size(ux_thread_t thread, int size);
void ux_thread_prio(ux_thread_t thread, int prio);
/* With a function: starts a thread that calls it with the 20 arguments; without one: the
   record adopts the calling thread. 0 on success; -1 when the thread could not be started
   (reported on standard error). */
int ux_thread_run(ux_thread_t thread);
int ux_thread_is_self(ux_thread_t thread);
/* Waits for the thread to end; the record then holds no thread. */
void ux_thread_join(ux_thread_t thread);
/* Frees the record and ends the thread: the calling thread itself (an adopted one just
   returns), or another one, which is cancelled and waited for. */
void ux_thread_kill(ux_thread_t thread);
void ux_context_switch(void);
void ux_enter_critcal_section(void);
void ux_exit_critcal_section(void);

/* ---- mutexes (recursive) ---- */
ux_mutex_t ux_mutex_create(void);
void ux_mutex_lock(ux_mutex_t mutex);
void ux_mutex_unlock(ux_mutex_t mutex);
/* 0 when another thread holds it, else 1 and it is held. */
int ux_mutex_trylock(ux_mutex_t mutex);
void ux_mutex_destroy(ux_mutex_t mutex);
void ux_dont_dispatch_on_select_when_this_is_locked(ux_mutex_t mutex);

/* ---- semaphores ---- */
/* NULL for a negative count (reported on standard error). */
ux_sema_t ux_sema_create(int value);
void ux_sema_wait(ux_sema_t sema);
int ux_sema_trywait(ux_sema_t sema);
void ux_sema_post(ux_sema_t sema);
void ux_sema_destroy(ux_sema_t sema);

/* ---- read-write locks ----
 * At most 12 holders. The writer may read-lock and write-lock again; the only reader may
 * take the write lock without giving up its read lock (upgrade). Every lock is released by
 * its own unlock; while a thread holds write levels, an unlock releases one of them. */
ux_rwlock_t ux_rwlock_create(void);
void ux_rw_rdlock(ux_rwlock_t lock);
void ux_rw_wrlock(ux_rwlock_t lock);
void ux_rw_unlock(ux_rwlock_t lock);
int ux_rw_tryrdlock(ux_rwlock_t lock);
int ux_rw_trywrlock(ux_rwlock_t lock);
void ux_rwlock_destroy(ux_rwlock_t lock);

/* ---- signals ----
 * A signal takes one of its creating thread's 64 bits. Waiting answers the OR of the bits of
 * the given signals that were set and clears the flags of all given signals.
 * ux_signal_create answers NULL when the calling thread has no free bit (64 live signals,
 * or a thread the layer neither initialised nor started). */
ux_signal_t ux_signal_create(void);
void ux_signal_set(ux_signal_t signal);
int ux_signal_is_set(ux_signal_t signal);
uint64_t ux_signal_bit(ux_signal_t signal);
/* With num 0 the untimed wait sleeps until an operating-system signal interrupts it, the
   timed wait until its time limit, and both answer 0. */
uint64_t ux_wait_signals(int num, ux_signal_t *signals);
uint64_t ux_wait_timed_signals(int num, ux_signal_t *signals, int msec);
/* Gives the bit back to the calling thread, which must be the one that created it. */
void ux_signal_destroy(ux_signal_t signal);

#ifdef __cplusplus
}
#endif

#endif
