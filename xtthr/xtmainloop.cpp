// The Xt main loop that lets other threads make X calls while it is idle.
#include <sys/select.h>

#include "xtthr.h"

namespace {

constexpr long kIdleSleepMicros = 20000;

// Called by Xt whenever it has nothing else to do: gives the X mutex to the other threads
// for 20 milliseconds. Answers False, so that Xt keeps it for the next idle moment.
Boolean let_other_threads_in(XtPointer)
{
    XMutexUnlock();
    struct timeval timeout = {0, kIdleSleepMicros};
    select(0, nullptr, nullptr, nullptr, &timeout);
    XMutexLock();
    return False;
}

} // namespace

extern "C" void ThreadXtAppMainLoop(XtAppContext context)
{
    XtWorkProcId idle = XtAppAddWorkProc(context, let_other_threads_in, nullptr);
    XMutexLock();
    XtAppMainLoop(context);
    // The context may be run again; the procedure must not release a mutex it does not hold.
    XtRemoveWorkProc(idle);
    XMutexUnlock();
}
