/*
 * The render daemon (class 2785, "nqrendd") of libnqrendd: a network render server that answers
 * the numbered requests of render clients, one at a time, through the host's communication
 * daemon (class 2786, inc/nqfrio/nqcommd.h). Its records are in distr/nqrenddrec.h, its limits
 * in distr/nqrenddbounds.h.
 */
#ifndef NQ_DISTR_NQRENDD_H
#define NQ_DISTR_NQRENDD_H

#include "distr/nqrenddrec.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RENDDAEMON 2785u

/* Runs the request loop until a quit request; the reply code of the last cancel, cleanup or
   check request, 1 when there was none. */
#define NqRENDDM_RUN 2785000

#define NqRENDDA_AutoDetect 2785500   /* boolean: server autodetection */
#define NqRENDDA_HostName 2785501     /* char *: this machine's name */
#define NqRENDDA_Port 2785502         /* int: the port the daemon listens on (0: the system picks) */
#define NqRENDDA_Threads 2785503      /* int: local rendering threads; below 0 at creation: the processors */
#define NqRENDDA_MaxClients 2785504   /* int: render slots in use (1 .. NqRENDD_MAXSLOTS) */
#define NqRENDDA_BoxCountX 2785505    /* int: image boxes across */
#define NqRENDDA_BoxCountY 2785506    /* int: image boxes down */
#define NqRENDDA_TextureProxy 2785507 /* boolean */
#define NqRENDDA_ProxyCleanup 2785508 /* int seconds: age of proxy files removed (at least two days) */
#define NqRENDDA_TexturePaths 2785509 /* char *: ';'-separated */
#define NqRENDDA_AutoBox 2785510      /* boolean: automatic box detection */
#define NqRENDDA_AutoThread 2785511   /* boolean: automatic threading */
#define NqRENDDA_Renderer 2785512     /* char *: the program the play request runs */
#define NqRENDDA_Memory 2785514       /* int MB; below 0 at creation: the physical memory */
#define NqRENDDA_Debug 2785515        /* boolean */
#define NqRENDDA_Hosts 2785516        /* char **, set only: NULL-ended list of remote render hosts */

/* Requests */
#define NqRENDDREQ_CONNECT 0
#define NqRENDDREQ_RESUME 1
#define NqRENDDREQ_CANCEL 2
#define NqRENDDREQ_CLEANUP 3
#define NqRENDDREQ_VERSION 4
#define NqRENDDREQ_STATUS 5
#define NqRENDDREQ_QUIT 6
#define NqRENDDREQ_STATE 7
#define NqRENDDREQ_IDENT 8
#define NqRENDDREQ_SETTINGS 9
#define NqRENDDREQ_GETLOAD 10
#define NqRENDDREQ_SETLOAD 11
#define NqRENDDREQ_UPLOAD 12
#define NqRENDDREQ_DOWNLOAD 13
#define NqRENDDREQ_CHECK 14
#define NqRENDDREQ_PLAY 15

/* Reply codes */
#define NqRENDDRC_OK 0
#define NqRENDDRC_NOCLEANUP 5
#define NqRENDDRC_NOCANCEL 7
#define NqRENDDRC_NOSLOT 8
#define NqRENDDRC_NOTASK 10
#define NqRENDDRC_NOLINK 11
#define NqRENDDRC_REFUSED 12
#define NqRENDDRC_NOCHECK 15

/* The word request 4 answers after its reply code. */
#define NqRENDD_PROTOCOLVERSION 3

int NqRegisterRendDaemonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
