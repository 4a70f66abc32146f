/*
 * The X mutex and the threaded Xt main loop.
 *
 * X and Xt calls of a process are serialised by one recursive mutex, the X mutex. The Xt
 * main loop of ThreadXtAppMainLoop holds it except while it is idle, so any other thread
 * that makes X calls brackets them with XMutexLock and XMutexUnlock. The thumbnailer
 * exports these functions to the libraries loaded into its process.
 */
#ifndef NQ_XTTHR_XTTHR_H
#define NQ_XTTHR_XTTHR_H

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Creates the X mutex; when that fails "PANIC: ux_mutex_create() failed" goes to standard
   error, and XMutexLock and XMutexUnlock do nothing from then on. */
void XMutexInit(void);
void XMutexFree(void);
void XMutexLock(void);
void XMutexUnlock(void);

/* Runs XtAppMainLoop on the context with the X mutex held; an idle work procedure lets
   other threads in for 20 milliseconds whenever Xt has nothing else to do. */
void ThreadXtAppMainLoop(XtAppContext context);

#ifdef __cplusplus
}
#endif

#endif
