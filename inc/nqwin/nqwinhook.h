/*
 * What a window's hook (NqRA_Hook, nqwin/nqwindow.h) may ask of its window during the call.
 */
#ifndef NQ_NQWIN_NQWINHOOK_H
#define NQ_NQWIN_NQWINHOOK_H

#include "nqwin/nqwindow.h"

NQ_EXTERN_C_BEGIN

/* Bits of the mouse part's qualifier (NqWINDOWEVENT): the modifier keys and the mouse buttons
   held. */
#define NqWAMD_LSHIFT (1 << 0)
#define NqWAMD_RSHIFT (1 << 1)
#define NqWAMD_CONTROL (1 << 3)
#define NqWAMD_LALT (1 << 4)
#define NqWAMD_MMB (1 << 12)
#define NqWAMD_RMB (1 << 13)
#define NqWAMD_LMB (1 << 14)
/* Either Shift key. */
#define NqWAMD_SHIFT (NqWAMD_LSHIFT | NqWAMD_RSHIFT)

/* GET, NqWINDOWEVENT *: the event record of the hook call the asking thread runs for this
   window; NULL for an event without a record, or outside such a call. */
#define NqWA_HookEvent 20556
/* The same record without a GET (a hook called for every mouse move asks it each time). */
const NqWINDOWEVENT *NqWindowHookEvent(NqOBJ *window);

NQ_EXTERN_C_END

#endif
