// Read-write locks of the layer: at most 12 holders, recursion of the writer, and the
// upgrade of the only reader to the writer.
//
// Every step runs under the lock's own mutex `m`; a thread that must wait sleeps on `c` and
// tests its condition again when woken. `r` counts read holders (each recorded in a slot of
// `readers`), `w` the write levels of `writer`. A read lock taken by the writer is one more
// write level. An unlock releases a write level while there is one, else a read lock; a
// thread's reader slot is cleared only when its read lock is released, so that a thread
// that read, upgraded and released its write levels can upgrade again.
#include <stdlib.h>
#include <string.h>

#include "uxthr.h"
#include "uxthrint.h"

namespace {

bool is_writer(const ux_rwlock_st *lock, pthread_t self) { return lock->w > 0 && pthread_equal(lock->writer, self); }

int reader_slot(const ux_rwlock_st *lock, pthread_t who)
{
    for (int i = 0; i < UX_RWLOCK_MAX_HOLDERS; ++i)
        if (lock->readers[i] != pthread_t() && pthread_equal(lock->readers[i], who)) return i;
    return -1;
}

bool can_read(const ux_rwlock_st *lock, pthread_t self)
{
    return lock->r + lock->w < UX_RWLOCK_MAX_HOLDERS && (lock->w == 0 || is_writer(lock, self));
}

bool can_write(const ux_rwlock_st *lock, pthread_t self)
{
    if (lock->r == 0 && lock->w == 0) return true;
    if (is_writer(lock, self)) return true;                              // recursion
    return lock->w == 0 && lock->r == 1 && reader_slot(lock, self) >= 0; // the only reader upgrades
}

void take_read(ux_rwlock_st *lock, pthread_t self)
{
    if (is_writer(lock, self)) {
        lock->w++;
        return;
    }
    for (int i = 0; i < UX_RWLOCK_MAX_HOLDERS; ++i)
        if (lock->readers[i] == pthread_t()) {
            lock->readers[i] = self;
            break;
        }
    lock->r++;
}

void take_write(ux_rwlock_st *lock, pthread_t self)
{
    lock->writer = self;
    lock->w++;
}

void wait_for_turn(ux_rwlock_st *lock, bool (*can)(const ux_rwlock_st *, pthread_t), pthread_t self)
{
    pthread_cleanup_push(uxthr::unlock_on_cancel, &lock->m);
    while (!can(lock, self)) pthread_cond_wait(&lock->c, &lock->m);
    pthread_cleanup_pop(0);
}

} // namespace

extern "C" {

ux_rwlock_t ux_rwlock_create(void)
{
    ux_rwlock_t lock = static_cast<ux_rwlock_t>(calloc(1, sizeof(ux_rwlock_st)));
    if (!lock) return nullptr;
    if (pthread_mutex_init(&lock->m, nullptr) != 0) {
        free(lock);
        return nullptr;
    }
    if (pthread_cond_init(&lock->c, nullptr) != 0) {
        pthread_mutex_destroy(&lock->m);
        free(lock);
        return nullptr;
    }
    return lock;
}

void ux_rw_rdlock(ux_rwlock_t lock)
{
    if (!lock) return;
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&lock->m);
    wait_for_turn(lock, can_read, self);
    take_read(lock, self);
    pthread_mutex_unlock(&lock->m);
}

void ux_rw_wrlock(ux_rwlock_t lock)
{
    if (!lock) return;
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&lock->m);
    wait_for_turn(lock, can_write, self);
    take_write(lock, self);
    pthread_mutex_unlock(&lock->m);
}

int ux_rw_tryrdlock(ux_rwlock_t lock)
{
    if (!lock) return 0;
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&lock->m);
    const bool taken = can_read(lock, self);
    if (taken) take_read(lock, self);
    pthread_mutex_unlock(&lock->m);
    return taken ? 1 : 0;
}

int ux_rw_trywrlock(ux_rwlock_t lock)
{
    if (!lock) return 0;
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&lock->m);
    const bool taken = can_write(lock, self);
    if (taken) take_write(lock, self);
    pthread_mutex_unlock(&lock->m);
    return taken ? 1 : 0;
}

void ux_rw_unlock(ux_rwlock_t lock)
{
    if (!lock) return;
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&lock->m);
    if (lock->w > 0) {
        if (--lock->w == 0) lock->writer = pthread_t();
    } else if (lock->r > 0) {
        lock->r--;
        int slot = reader_slot(lock, self);
        if (slot >= 0) lock->readers[slot] = pthread_t();
    }
    pthread_cond_broadcast(&lock->c);
    pthread_mutex_unlock(&lock->m);
}

void ux_rwlock_destroy(ux_rwlock_t lock)
{
    if (!lock) return;
    pthread_cond_destroy(&lock->c);
    pthread_mutex_destroy(&lock->m);
    free(lock);
}

} // extern "C"
