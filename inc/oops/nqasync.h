/*
 * The async executor (class 1909, "nqasync"): one worker thread and a queue of messages.
 *
 * Any thread hands an executor a message: a target object, a method and three parameters.
 * The worker sends the messages one after another, in queue order (newest first with
 * NqASYNCA_StackLike), optionally between the lock and release methods of a lock object, and
 * then tells a notification object the result:
 *
 *     notification: notifyobj <- notifymth (p1 = the context, p2 = NULL, p3 = the result)
 *
 * A message given a thread count runs in parts: once per part, each on a part executor of its
 * own so that the parts run in parallel, part i with the parameters p1[i], p2[i], p3[i] (each
 * non-NULL parameter is then an array of one value per part; NqASYNCCM_ALLOC makes such
 * arrays). Its result is 1 when every part answered non-NULL, else 0.
 *
 * With NqASYNCA_Synchronize the message runs at once in parts on part executors while the
 * calling thread waits for them all; the answer is the run's result, 1 or 0. Its parameters
 * are then always arrays: without a thread count the one part takes entry 0.
 *
 * NqASYNCM_DOMSGA3 keeps the target referenced from queueing until after the run. Deleting an
 * executor, or NqASYNCM_QUIT, stops the worker once every message queued before has run;
 * later messages are refused (0).
 */
#ifndef NQ_OOPS_NQEXECUTOR_H
#define NQ_OOPS_NQEXECUTOR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ASYNCEXECUTOR 1909u

/* Creation tags and attributes */
#define NqASYNCA_StackLike 1909500 /* boolean: the newest waiting message runs first */
#define NqASYNCA_Priority 1909501  /* int NqTPRI_*: the worker's priority (read at creation) */

/* Message tags (p3 of the DOMSGA3 methods), besides NqRA_P1, NqRA_P2, NqRA_P3 (534-536) */
#define NqASYNCA_NotifyObj 1909502     /* NqOBJ *: told of the result */
#define NqASYNCA_NotifyMth 1909503     /* int: the method it is sent */
#define NqASYNCA_NotifyContext 1909504 /* void *: its p1 */
#define NqASYNCA_ThreadCount 1909505   /* int: number of parts; nonzero makes a run in parts */
#define NqASYNCA_Synchronize 1909506   /* boolean: run now on the calling thread and wait */
#define NqASYNCA_LockObj 1909507       /* NqOBJ *: locked around the call */
#define NqASYNCA_LockMth 1909508       /* int: its lock method (-1: none) */
#define NqASYNCA_ReleaseMth 1909509    /* int: its release method (-1: none) */

/* Methods */
#define NqASYNCM_DOMSGA3                                                                                               \
    1909000                                /* p1 target, p2 method, p3 message tags: 1 queued, or
                                              the result when synchronised; 0 when refused. A
                                              method 0 is a stop request */
#define NqASYNCM_DOMSGA3NOREFCOUNT 1909001 /* the same without referencing the target */
#define NqASYNCM_QUIT 1909002              /* queues a stop request; 1, or 0 when refused */
#define NqASYNCM_SUBDONE 1909003           /* p1 part entry, p3 the part's result (internal) */
#define NqASYNCCM_ALLOC                                                                                                \
    1909004 /* class method: p1 count, p2 item size, p3 void **
                                              receiving a block of count * item size bytes;
                                              answers an array of count pointers, entry i at
                                              byte i * item size of the block */
#define NqASYNCCM_FREE                                                                                                 \
    1909005 /* class method: p1 count, p2 item size, p3 the array:
                                              frees the block and the array; NULL */

/* Registers the class (and the host's task and signal classes); 1 when it exists. */
int NqRegisterAsyncExecutorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
