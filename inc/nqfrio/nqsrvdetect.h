/*
 * The host's server detector (class 2778): finds render servers and merges them into a daemon
 * model's server list. It never broadcasts: it knows the servers registered with it (the
 * stand-in's registry, host/nqfrio/nqsrvdetectstandin.h) and probes each on 127.0.0.1. A name
 * is taken only when it is a plain host name (letters, digits, '.', '-', '_', at most 255
 * characters); what a server answers is never run or opened.
 *
 * Also the render-server manager (class 1705): an attribute store for the defaults of the
 * render-server entries a model makes.
 */
#ifndef NQ_NQFRIO_NQSRVDETECT_H
#define NQ_NQFRIO_NQSRVDETECT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SRVDETECT 2778u
#define NqCLID_RSERVERMANAGER 1705u

#define NqSDM_SCAN 2778000     /* probes the known servers; tells the watchers when the found ones changed */
#define NqSDM_NOTIFY 2778007   /* p1 object, p3 method: sent to the object when the servers change */
#define NqSDM_UNNOTIFY 2778008 /* p1 object, p3 method */
#define NqSDM_MERGE 2778019    /* p1 memory limit MB, p3 NqLIST *: found servers added; nonzero on a change */

#define NqSDA_Interval 2778500 /* int seconds, creation: kept */
#define NqSDA_Scans 2778501    /* int, read only: scans made */
#define NqSDA_Found 2778502    /* int, read only: servers found by the last scan */
#define NqSDA_Local 2778503    /* boolean, creation: kept */

#define NqRSMANA_Port 1705500   /* int: the port of a new entry */
#define NqRSMANA_Memory 1705501 /* int MB: the memory of a new entry (0: unknown) */

int NqRegisterServerDetectorClass(NqAPP *app);
int NqRegisterRServerManagerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
