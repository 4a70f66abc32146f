// Recursive mutexes and counting semaphores of the layer.
#include <stdio.h>
#include <stdlib.h>

#include "uxthr.h"
#include "uxthrint.h"

extern "C" {

// ---- mutexes: a NULL handle (a mutex that could not be made) is ignored ----

ux_mutex_t ux_mutex_create(void)
{
    ux_mutex_t mutex = static_cast<ux_mutex_t>(malloc(sizeof(ux_mutex_st)));
    if (mutex && !uxthr::init_recursive_mutex(&mutex->m)) {
        free(mutex);
        return nullptr;
    }
    return mutex;
}

void ux_mutex_lock(ux_mutex_t mutex)
{
    if (mutex) pthread_mutex_lock(&mutex->m);
}

void ux_mutex_unlock(ux_mutex_t mutex)
{
    if (mutex) pthread_mutex_unlock(&mutex->m);
}

// A NULL handle answers 0, like a mutex held elsewhere. The owner gets 1 again, and each success
// needs its own unlock.
int ux_mutex_trylock(ux_mutex_t mutex) { return mutex && pthread_mutex_trylock(&mutex->m) == 0 ? 1 : 0; }

void ux_mutex_destroy(ux_mutex_t mutex)
{
    if (!mutex) return;
    pthread_mutex_destroy(&mutex->m);
    free(mutex);
}

void ux_dont_dispatch_on_select_when_this_is_locked(ux_mutex_t) {}

// ---- semaphores ----

// A count below 0 would make every wait block for good: refused.
ux_sema_t ux_sema_create(int value)
{
    if (value < 0) {
        fprintf(stderr, "ux_sema_create: negative count %d\n", value);
        return nullptr;
    }
    ux_sema_t sema = static_cast<ux_sema_t>(malloc(sizeof(ux_sema_st)));
    if (!sema) return nullptr;
    sema->s = value;
    if (pthread_mutex_init(&sema->m, nullptr) != 0) {
        free(sema);
        return nullptr;
    }
    if (pthread_cond_init(&sema->c, nullptr) != 0) {
        // The mutex already exists here, so it is destroyed before its memory is freed.
        pthread_mutex_destroy(&sema->m);
        free(sema);
        return nullptr;
    }
    return sema;
}

void ux_sema_wait(ux_sema_t sema)
{
    if (!sema) return;
    pthread_mutex_lock(&sema->m);
    // pthread_cond_wait is a cancellation point and retakes the mutex before cleanup handlers run;
    // without this handler a cancelled waiter would leave it locked.
    pthread_cleanup_push(uxthr::unlock_on_cancel, &sema->m);
    while (sema->s == 0) pthread_cond_wait(&sema->c, &sema->m);
    sema->s--;
    // The argument 1 runs the handler, which makes it the unlock of the normal path too.
    pthread_cleanup_pop(1);
}

int ux_sema_trywait(ux_sema_t sema)
{
    if (!sema) return 0;
    pthread_mutex_lock(&sema->m);
    // With s at 1 this answers 1 and leaves 0; the next call answers 0.
    int taken = sema->s != 0;
    if (taken) sema->s--;
    pthread_mutex_unlock(&sema->m);
    return taken;
}

void ux_sema_post(ux_sema_t sema)
{
    if (!sema) return;
    pthread_mutex_lock(&sema->m);
    sema->s++;
    // One post adds one count, so waking one waiter is enough. If another thread takes the count
    // first, the woken one sees 0 and sleeps again.
    pthread_cond_signal(&sema->c);
    pthread_mutex_unlock(&sema->m);
}

void ux_sema_destroy(ux_sema_t sema)
{
    if (!sema) return;
    pthread_cond_destroy(&sema->c);
    pthread_mutex_destroy(&sema->m);
    free(sema);
}

} // extern "C"
