/*
 * Host class of timers (class 82). A timer made with a hook (NqRA_Hook) and
 * its data (NqRA_HookData) is armed with NqTIMERM_TRIGGER: once the given
 * number of milliseconds has passed, the hook is called once with its data,
 * on the main thread through the idle queue. Triggering an armed timer starts
 * the time again; cancelling or deleting it means the hook is not called.
 */
#ifndef NQ_NQSYSTEM_NQTIMER_H
#define NQ_NQSYSTEM_NQTIMER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TIMER 82u

typedef void (*NqTIMERHOOK)(void *data);

#define NqTIMERM_TRIGGER 82000 /* p3 delay in milliseconds; 1 */
#define NqTIMERM_CANCEL 82001  /* 1 */

int NqRegisterTimerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
