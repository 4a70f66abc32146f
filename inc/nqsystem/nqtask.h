/*
 * Host classes of threads: tasks (class 1) and signals (class 2).
 *
 * A task object created with NqTA_Code runs that function on a thread of its
 * own, called with the first and second NqTA_Param value. A task object
 * created without NqTA_Code stands for the thread that created it (the
 * application's main-thread task is one). Deleting a task object waits for
 * its thread to end; a thread that deletes its own task object leaves it
 * running on its own. NqFindTask(name) finds a task by its name (NqRA_Name),
 * NqFindTask(NULL) the task of the calling thread.
 *
 * A signal is an event that one thread raises and another waits for: a raise
 * lets one wait return (also a wait that begins after the raise).
 */
#ifndef NQ_NQSYSTEM_NQTASK_H
#define NQ_NQSYSTEM_NQTASK_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TASK 1u
#define NqCLID_SIGNAL 2u

/* The function a task runs. */
typedef void (*NqTASKCODE)(void *param1, void *param2);

/* Task creation tags and attributes */
#define NqTA_Code 1501  /* NqTASKCODE: run on a new thread */
#define NqTA_Param 1504 /* void *: given once or twice, the function's first and second parameter */
#define NqTA_Priority                                                                                                  \
    1505                  /* int: NqTPRI_IDLE ... NqTPRI_HIGHEST (kept, the host does not change
                              thread priorities) */
#define NqTA_Signal 1506  /* NqOBJ *: the signal NqTM_WAIT waits for */
#define NqTA_TimeOut 1507 /* int: milliseconds NqTM_WAIT waits at most (0 or none given: no limit) */

/* Priorities */
#define NqTPRI_IDLE 0
#define NqTPRI_LOWEST 1
#define NqTPRI_BELOWNORMAL 2
#define NqTPRI_NORMAL 3
#define NqTPRI_ABOVENORMAL 4
#define NqTPRI_HIGHEST 5

/* Task methods */
#define NqTM_WAIT                                                                                                      \
    1000 /* p3 tags with NqTA_Signal (and NqTA_TimeOut): waits until it is raised; 1, 0 after the time-out */
#define NqTCM_FIND_TASK 1001 /* class method, p3 name or NULL: the task object, or NULL */
#define NqTM_LASTINTERRUPT                                                                                             \
    1004 /* the number of the last system signal that interrupted the
                                   task's thread (0: none) */

/* Signal methods */
#define NqSIGM_SIGNAL 2000 /* raises the signal; 1 */
#define NqSIGM_WAIT                                                                                                    \
    2001 /* p3 time-out in milliseconds (0: none); 1 when raised, 0 after the
                              time-out */

/* Registers the class; nonzero when it exists. */
int NqRegisterTaskClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
