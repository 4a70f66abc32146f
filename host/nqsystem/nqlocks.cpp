// Locks: recursive mutexes that the holding thread may take again.
#include <cerrno>
#include <cstring>
#include <new>
#include <pthread.h>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"

namespace {

struct Lock {
    pthread_mutex_t mutex;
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
    if (lock) pthread_mutex_lock(&static_cast<Lock *>(lock)->mutex);
}

void NqUnlock(void *lock)
{
    if (!lock) return;
    // A recursive mutex knows its owner: another thread's unlock is refused, not obeyed.
    int result = pthread_mutex_unlock(&static_cast<Lock *>(lock)->mutex);
    if (result != 0) NqError("Lock released by a thread that does not hold it: %s", strerror(result));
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
