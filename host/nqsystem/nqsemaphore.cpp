// The host's semaphore class (3): a lock held exclusively by one thread or
// shared by several. The exclusive holder may obtain it again, in either
// kind; a thread that holds it only shared may make it exclusive when no
// other thread shares it. Each release gives back what the calling thread
// obtained last.
#include "nqsystem/nqsemaphore.h"

#include <stdint.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"

namespace {

struct SharedLock {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned long owner = 0; // thread holding it exclusively, 0 for none
    int exclusive_depth = 0;
    int shared_total = 0;
    std::map<unsigned long, int> shared_by;              // shared holds per thread
    std::map<unsigned long, std::vector<bool>> obtained; // per thread, true = exclusive
};

struct SemaphoreData {
    SharedLock *lock;
};

// A semaphore has no attributes of its own: its lock is no value a user sets.
const NqTAGNAME semaphore_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS semaphore_class = {semaphore_attrs, nullptr, "Semaphore", nullptr, nullptr, nullptr};

} // namespace

static SemaphoreData *semaphore_data(NqCLASS *cl, NqOBJ *obj) { return (SemaphoreData *)NqCL_IADDR(cl, obj); }

static void obtain(SharedLock *s, bool exclusive)
{
    const unsigned long self = NqGetCurrentThreadId();
    std::unique_lock<std::mutex> lock(s->mutex);
    if (exclusive) {
        s->changed.wait(lock, [s, self] {
            auto mine = s->shared_by.find(self);
            int others = s->shared_total - (mine == s->shared_by.end() ? 0 : mine->second);
            return (s->owner == 0 || s->owner == self) && others == 0;
        });
        s->owner = self;
        s->exclusive_depth++;
    } else {
        s->changed.wait(lock, [s, self] { return s->owner == 0 || s->owner == self; });
        s->shared_total++;
        s->shared_by[self]++;
    }
    s->obtained[self].push_back(exclusive);
}

static bool release(SharedLock *s)
{
    const unsigned long self = NqGetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        auto held = s->obtained.find(self);
        if (held == s->obtained.end() || held->second.empty()) return false;
        const bool exclusive = held->second.back();
        held->second.pop_back();
        if (held->second.empty()) s->obtained.erase(held);
        if (exclusive) {
            if (--s->exclusive_depth == 0) s->owner = 0;
        } else {
            s->shared_total--;
            if (--s->shared_by[self] == 0) s->shared_by.erase(self);
        }
    }
    s->changed.notify_all();
    return true;
}

static NqCLASSREG semaphore_reg;

static void *semaphore_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        // A copy is a semaphore of its own, held by no one: it shares no lock with the original.
        NqOBJ *semaphore = method == NqRM_CREATE ? (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &semaphore_class)
                                                 : (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &semaphore_class);
        if (semaphore) semaphore_data(cl, semaphore)->lock = new SharedLock;
        return semaphore;
    }
    case NqRM_DELETE:
        delete semaphore_data(cl, obj)->lock;
        semaphore_data(cl, obj)->lock = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqSEMM_OBTAIN: obtain(semaphore_data(cl, obj)->lock, (intptr_t)p3 == NqSEM_EXCLUSIVE); return obj;
    case NqSEMM_RELEASE:
        if (release(semaphore_data(cl, obj)->lock)) return obj;
        NqFAIL(NULL, "Semaphore released by a thread that does not hold it");
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&semaphore_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &semaphore_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSemaphoreClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_SEMAPHORE,
                                   semaphore_dispatch,
                                   (int)sizeof(SemaphoreData),
                                   "nqsemaphore",
                                   "nqsystem",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &semaphore_reg);
}
