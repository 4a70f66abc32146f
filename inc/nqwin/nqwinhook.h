/*
 * What a window's hook (NqRA_Hook, nqwin/nqwindow.h) may ask of its window during the call.
 */
#ifndef NQ_NQWIN_NQWINHOOK_H
#define NQ_NQWIN_NQWINHOOK_H

#include "nqwin/nqwindow.h"

NQ_EXTERN_C_BEGIN

/* GET, NqWINDOWEVENT *: the event record of the hook call the asking thread runs for this
   window; NULL for an event without a record, or outside such a call. */
#define NqWA_HookEvent 20556

NQ_EXTERN_C_END

#endif
