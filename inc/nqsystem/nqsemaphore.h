/*
 * Host class of semaphores (class 3): a lock that one thread holds exclusively
 * or several hold shared. The holder of the exclusive lock may obtain it
 * again and may also obtain it shared; every obtain is matched by a release,
 * which gives back the kind obtained last by the calling thread.
 */
#ifndef NQ_NQSYSTEM_NQSEMAPHORE_H
#define NQ_NQSYSTEM_NQSEMAPHORE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SEMAPHORE 3u

#define NqSEMM_OBTAIN 3000  /* p3 NqSEM_EXCLUSIVE or NqSEM_SHARED: waits until obtained */
#define NqSEMM_RELEASE 3002 /* p3 0; NULL when the calling thread holds nothing */

#define NqSEM_SHARED 0
#define NqSEM_EXCLUSIVE 1

int NqRegisterSemaphoreClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
