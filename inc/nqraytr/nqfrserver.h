/*
 * The host's frame server 760: a render server that renders one request of a render client
 * over a data link with a render engine of its own (the multi-threaded engine 111, which splits
 * the frame into boxes, or the ray engine 213); the render-server entry 1701 that names one
 * remote host in an engine's server list; and the renderer configuration.
 */
#ifndef NQ_NQRAYTR_NQFRSERVER_H
#define NQ_NQRAYTR_NQFRSERVER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRSERVER 760u
#define NqCLID_FRENGMULTITHREAD 111u
#define NqCLID_RSERVER 1701u

/* Frame server */
#define NqFRSM_RENDER 760000       /* p3 the daemon's port: renders one request over the link; nonzero on success */
#define NqFRSM_END 760007          /* ends the render on the server's side */
#define NqFRSA_Link 760500         /* NqOBJ *, set: the data link the server renders over */
#define NqFRSA_EngineId 760502     /* NqCLID, creation: the engine's class */
#define NqFRSA_Engine 760503       /* NqOBJ *, get: the engine */
#define NqFRSA_TextureProxy 760504 /* boolean, creation */
/* Statistics of the last render (get, unsigned 32-bit) */
#define NqFRSA_TotalTime 760506
#define NqFRSA_RenderTime 760507
#define NqFRSA_IdleTime 760508
#define NqFRSA_SceneTime 760509
#define NqFRSA_TextureTime 760510
#define NqFRSA_PostTime 760511
#define NqFRSA_CausticsTime 760512
#define NqFRSA_Served 760513
#define NqFRSA_Canceled 760514
#define NqFRSA_Failed 760515
#define NqFRM_ABORT 754001      /* aborts a running render: it ends with 0 */
#define NqFRM_NEWJOB 754026     /* prepares a server that served another job for a new job */
#define NqFRM_NEXTRENDER 754057 /* prepares a server for the next render of its job */

/* Multi-threaded engine 111 (a ray engine 213 that renders in boxes) */
#define NqFREMA_Threads 111500     /* int */
#define NqFREMA_Servers 111501     /* NqLIST *: render-server entries (copied as names) */
#define NqFREMA_BoxTemplate 111503 /* char *: file name of one box, "%d" for across and down */
#define NqFREMA_BoxesX 111504      /* int */
#define NqFREMA_BoxesY 111505      /* int */
#define NqFREMA_AutoBox 111517     /* boolean */

/* Render-server entry 1701 (name: root Name) */
#define NqRSM_IDENTIFIES 1701000 /* p3 char *: nonzero when it is the entry's name or alias */
#define NqRSA_Disabled 1701500   /* boolean */
#define NqRSA_Memory 1701501     /* int MB */
#define NqRSA_Status 1701502     /* int */
#define NqRSA_HostName 1701503   /* char * */
#define NqRSA_Port 1701504       /* int */
#define NqRSA_Alias 1701505      /* char * */

int NqRegisterFrameServerClass(NqAPP *app);
int NqRegisterFREngMultiThreadClass(NqAPP *app);
int NqRegisterRServerClass(NqAPP *app);
/* The host's renderer configuration: registers the render engines; 1 when they exist. */
int NqConfigRenderer(NqAPP *app);

NQ_EXTERN_C_END

#endif
