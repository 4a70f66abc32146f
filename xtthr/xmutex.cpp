// The X mutex: one recursive mutex of the layer that serialises the X calls of a process.
#include <stdio.h>

#include "uxthr.h"
#include "xtthr.h"

namespace {

// NULL before XMutexInit, after XMutexFree and when XMutexInit failed: locking is then a
// no-op, so that a failed initialisation cannot crash the threads that lock later.
ux_mutex_t x_mutex = nullptr;

} // namespace

extern "C" {

void XMutexInit(void)
{
    if (x_mutex) return;
    x_mutex = ux_mutex_create();
    if (!x_mutex) {
        fprintf(stderr, "PANIC: ux_mutex_create() failed");
        fflush(stderr);
    }
}

void XMutexFree(void)
{
    ux_mutex_destroy(x_mutex);
    x_mutex = nullptr;
}

void XMutexLock(void) { ux_mutex_lock(x_mutex); }

void XMutexUnlock(void) { ux_mutex_unlock(x_mutex); }

} // extern "C"
