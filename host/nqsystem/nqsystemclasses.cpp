// The classes of the host's system library, registered in dependency order.
#include "nqsystem/nqcursor.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqmpool.h"
#include "nqsystem/nqmsgport.h"
#include "nqsystem/nqremember.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtask.h"
#include "nqsystem/nqtimer.h"

// Chains the registrations with &&, so the first failure answers 0 and skips the rest; nothing
// here undoes the classes already registered. Signals come first, as the task and message port
// classes need them.
int NqRegisterSystemClasses(NqAPP *app)
{
    return NqRegisterSignalClass(app) && NqRegisterTaskClass(app) && NqRegisterSemaphoreClass(app) &&
           NqRegisterMsgPortClass(app) && NqRegisterIconClass(app) && NqRegisterCursorClass(app) &&
           NqRegisterTimerClass(app) && NqRegisterRememberClass(app) && NqRegisterMemPoolClass(app);
}
