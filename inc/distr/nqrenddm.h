/*
 * The daemon model (class 2791, "nqrenddm") of libnqrendd: the settings and statistics of one
 * render daemon. It starts the daemon (class 2785) on a task of its own and talks to it as a
 * client through the communication daemon (class 2786) over the same protocol remote clients
 * use: settings written to the model are pushed with the settings request, statistics are
 * pulled with the load request. As a model it announces every changed attribute.
 *
 * The communication client and the daemon share one secret: a NqCOMMDA_Secret creation tag, else
 * the user folder's "rendd.secret".
 */
#ifndef NQ_DISTR_NQRENDDM_H
#define NQ_DISTR_NQRENDDM_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RENDDMODEL 2791u

/* Methods */
#define NqRENDDMODM_SETSERVERATTR 2791000  /* p1 server name or alias, p2 tag, p3 value: 1 when matched */
#define NqRENDDMODM_ADDSERVER 2791001      /* p1 quiet, p2 disabled, p3 name: the entry */
#define NqRENDDMODM_REMOVESERVER 2791002   /* p3 name */
#define NqRENDDMODM_CLEARSERVERS 2791003   /* p3 quiet */
#define NqRENDDMODM_FETCHSERVERS 2791004   /* (the superclass's) */
#define NqRENDDMODM_STOP 2791005           /* the daemon refuses render work */
#define NqRENDDMODM_START 2791006          /* starts the daemon or puts it back on-line: 1 on success */
#define NqRENDDMODM_READSRVATTRS 2791007   /* a liveness check: 1 when the daemon answered */
#define NqRENDDMODM_WRITESRVATTRS 2791008  /* pushes the settings: 0 without a daemon */
#define NqRENDDMODM_ISRUNNING 2791009      /* 1 when host:port takes a connection */
#define NqRENDDMODM_READSRVLOAD 2791010    /* pulls the statistics */
#define NqRENDDMODM_WRITESRVLOAD 2791011   /* pushes the ten counters */
#define NqRENDDMODM_SERVERSCHANGED 2791012 /* sent by the server detector */
#define NqRENDDMODM_UPDATESERVERS 2791013  /* the detector scans, at most once per 3 s: 1 when it did */
#define NqRENDDMODM_SHUTDOWN 2791014       /* ends the daemon's task: 1 when the daemon agreed */

/* Attributes */
#define NqRENDDMODA_AutoDetectServers 2791500
#define NqRENDDMODA_Load 2791501
#define NqRENDDMODA_Threads 2791502       /* below 0: the processor count */
#define NqRENDDMODA_RenderServers 2791503 /* NqLIST * of render-server entries: set copies them, get is the model's */
#define NqRENDDMODA_BoxCountX 2791504     /* 0 or less: the processor count */
#define NqRENDDMODA_BoxCountY 2791505     /* below 1: the processor count */
#define NqRENDDMODA_OverrideThreadCount 2791507
#define NqRENDDMODA_Debug 2791508
#define NqRENDDMODA_BatchRen 2791509
#define NqRENDDMODA_Host 2791511
#define NqRENDDMODA_Port 2791512    /* 0 at creation: the daemon's system-picked port, read back */
#define NqRENDDMODA_Clients 2791513 /* below 0: twice the processor count; kept within 1 .. 32 */
#define NqRENDDMODA_ProxyDisabled 2791514
#define NqRENDDMODA_ProxyCleanup 2791515 /* days; below 0: 30 */
#define NqRENDDMODA_Paths 2791516
#define NqRENDDMODA_Status 2791518
#define NqRENDDMODA_SelectedServer 2791519
#define NqRENDDMODA_AutoBox 2791520
#define NqRENDDMODA_AutoThread 2791521
#define NqRENDDMODA_TotalMemory 2791522 /* MB; below 0: the physical memory */
#define NqRENDDMODA_UpSecs 2791523
#define NqRENDDMODA_RenderSecs 2791524
#define NqRENDDMODA_TotalSecs 2791525
#define NqRENDDMODA_IdleSecs 2791526
#define NqRENDDMODA_SceneSecs 2791527
#define NqRENDDMODA_CausticsSecs 2791528
#define NqRENDDMODA_PostprocSecs 2791529
#define NqRENDDMODA_TextureSecs 2791530
#define NqRENDDMODA_RenderReqs 2791531
#define NqRENDDMODA_FailReqs 2791532
#define NqRENDDMODA_CancelReqs 2791533
#define NqRENDDMODA_TotalReqs 2791534 /* read only */

/* Seconds a deletion waits for a running daemon task to end after the shutdown request. */
#define NqRENDDM_DELETEWAIT 10

int NqRegisterRendDModelClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
