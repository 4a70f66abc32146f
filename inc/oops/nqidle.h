/*
 * The idle queue: work deferred to the main thread.
 *
 * Any thread may ask for a function to be called, or for a message to be sent
 * to an object, when the main thread is idle; the host's main loop drains the
 * queues with NqAppDoIdle between user-interface events. A request queued
 * while the queues are empty wakes the main loop (NqWakeUpGui), so the loop
 * calls NqAppDoIdle until it answers 0 before it waits again. Each pass delivers up
 * to 100 requests of the normal queue and fills up to 200 in all from the
 * low-priority queue. While idle processing is disabled, requests are held
 * and delivered in order when it is enabled again.
 *
 * The receiver of a queued message is referenced (NqRM_REF) when the message
 * is queued and released (NqRM_UNREF) after its delivery; an object deleted
 * while messages to it wait gets none of them. Delivered records are kept for
 * reuse, so a steady stream of requests allocates nothing.
 */
#ifndef NQ_OOPS_NQIDLE_H
#define NQ_OOPS_NQIDLE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Kinds of queued requests */
#define P3IMT_FUNC 0  /* func(data) */
#define P3IMT_FUNC2 1 /* func2(data, data2) */
#define P3IMT_MTH 2   /* obj.mth(NULL, NULL, data) */
#define P3IMT_MTH2 3  /* obj.mth(data, NULL, data2) */
#define P3IMT_MTH3 4  /* obj.mth(data, data2, data3) */

/* Messages of the normal queue delivered per pass, and requests per pass in all. */
#define NqIDLESATONCE 100
#define NqIDLEPERPASS 200

typedef void (*NqIDLEFUNC)(void *data);
typedef void (*NqIDLEFUNC2)(void *data, void *data2);

typedef struct idlemsg_st {
    NqNODE node;
    int type;
    union {
        NqIDLEFUNC func;
        NqIDLEFUNC2 func2;
        NqOBJ *obj;
    } m;
    void *data, *data2, *data3;
    int mth;
} NqIDLEMSG;

/* ---- queuing (any thread) ---- */
void NqAppDoWhenIdle(NqAPP *app, NqIDLEFUNC func, void *data);
void NqAppDoWhenIdle2(NqAPP *app, NqIDLEFUNC2 func, void *data, void *data2);
void NqAppDoWhenIdleLowPri(NqAPP *app, NqIDLEFUNC func, void *data);
void NqAppDoMsgAWhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data);
void NqAppDoMsgAWhenIdleAlways(NqAPP *app, NqOBJ *obj, int mth, void *data);
/* At the head of the normal queue. */
void NqAppDoMsgAWhenIdleHiPri(NqAPP *app, NqOBJ *obj, int mth, void *data);
void NqAppDoMsgAWhenIdleLowPri(NqAPP *app, NqOBJ *obj, int mth, void *data);
void NqAppDoMsgA2WhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data, void *data2);
void NqAppDoMsgA3WhenIdle(NqAPP *app, NqOBJ *obj, int mth, void *data, void *data2, void *data3);

/* ---- delivery (the main thread) ---- */
/* One pass; 1 when something was delivered, 0 when the queues were empty. */
int NqAppDoIdle(NqAPP *app);
int NqAppDoIdleUnlockFirst(NqAPP *app);
/* 1 when the normal, the held or the low-priority queue holds a request. */
int NqAppIdleMessagesPending(NqAPP *app);
/* Two passes; 1 when the normal or the low-priority queue still holds requests. */
int NqAppFlushIdle(NqAPP *app);
/* Disable calls nest; enabling first delivers the held requests in the calling thread. */
void NqAppDisableIdleProcessing(NqAPP *app);
void NqAppEnableIdleProcessing(NqAPP *app);
/* Delivers at once the messages waiting for `obj`; answers their number. */
int NqAppFlushIdlesToObj(NqAPP *app, NqOBJ *obj);
/* Drop, undelivered, the messages to `obj` / the requests func(data). The references taken
   for dropped messages are not released (an object strips its messages while it is being
   deleted). */
void NqAppStripIdleMsgs(NqAPP *app, NqOBJ *obj);
void NqAppStripIdle(NqAPP *app, NqIDLEFUNC func, void *data);
/* Delivers one request. */
void NqAppExecIdle(NqAPP *app, NqIDLEMSG *msg);
/* Drops, undelivered, every request waiting for `obj`, which is being deleted (the root's
   DELETE calls it): in the queues, the held requests and the passes now running. The
   references those requests took are not released. For an object that no request waits
   for it costs one look-up. */
void NqAppIdleReceiverDeleted(NqOBJ *obj);

/* ---- set-up and tear-down, steps of NqAppCreate and NqAppDelete ---- */
/* Makes the queues and their lock; 0 when memory is short. */
int NqAppInitIdle(NqAPP *app);
/* Delivers what is left, frees the records and the idle lock. */
void NqAppFreeIdle(NqAPP *app);

NQ_EXTERN_C_END

#endif
