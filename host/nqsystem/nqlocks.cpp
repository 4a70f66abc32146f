// Locks: recursive mutexes that the holding thread may take again.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <pthread.h>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"

namespace {

// The holder is kept beside the mutex, so that another thread's unlock is refused before it
// reaches the mutex (which would not be a sound unlock to hand a thread checker either).
struct Lock {
    pthread_mutex_t mutex;
    std::atomic<pthread_t> owner{0};
    int depth = 0; // the holder's nested locks; written by the holder only
};

} // namespace

extern "C" {

void *NqLockAlloc(void)
{
    Lock *lock = new (std::nothrow) Lock;
    if (!lock) return nullptr;
    pthread_mutexattr_t attr;
    bool ok = pthread_mutexattr_init(&attr) == 0;
    ok = ok && pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0;
    ok = ok && pthread_mutex_init(&lock->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    if (!ok) {
        delete lock;
        return nullptr;
    }
    return lock;
}

void NqLock(void *lock)
{
    if (!lock) return;
    Lock *l = static_cast<Lock *>(lock);
    if (pthread_mutex_lock(&l->mutex) != 0) return;
    l->owner.store(pthread_self(), std::memory_order_relaxed);
    l->depth++;
}

void NqUnlock(void *lock)
{
    if (!lock) return;
    Lock *l = static_cast<Lock *>(lock);
    // Another thread's unlock is refused, not obeyed.
    if (!pthread_equal(l->owner.load(std::memory_order_relaxed), pthread_self())) { // only the holder sees itself
        NqError("Lock released by a thread that does not hold it: %s", strerror(EPERM));
        return;
    }
    if (--l->depth == 0) l->owner.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&l->mutex);
}

void NqLockFree(void *lock)
{
    if (!lock) return;
    Lock *l = static_cast<Lock *>(lock);
    int result = pthread_mutex_destroy(&l->mutex);
    if (result != 0) {
        // Freeing a held lock would leave its holder with a dangling handle: keep it.
        NqError("Lock freed while held: %s", strerror(result));
        return;
    }
    delete l;
}

} // extern "C"
