/*
 * The host's macro-monitor plug-in "nqmacmon" (class 2474, "nqmacmon"): shows recorded actions
 * as lines of script in a text shell. Script languages register one writer each; a monitor calls
 * every writer, in registration order, with its shell and the recorded event.
 */
#ifndef NQ_NQCODE_NQMACMON_H
#define NQ_NQCODE_NQMACMON_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MACROMONITOR 2474u

/* A writer: appends the script text of one event to the shell (NqSHELLM_WRITE). */
typedef void (*NqMACEVENTHANDLER)(NqOBJ *shell, void *event);

/* Class method: p1 the writer, p2 its language's class id, p3 the language name (not copied).
   A language registered again gets the new writer. 1, 0 when the table is full. */
#define NqCMMM_REGISTERHANDLER 2474005
/* p3 one recorded event: every writer is called with the monitor's shell and the event; 1. */
#define NqMMM_EVENT 2474000

#define NqMMA_Shell 2474500 /* NqOBJ * (GET): the monitor's shell, made with the monitor */

#define NqMACMON_MAXHANDLERS 19

NQ_EXTERN_C_END

#endif
