/*
 * The host's splitter (284, "nqsplitter", a widget): the bar between two
 * panes of a placer that the user drags. A drag with the left mouse button
 * (NqWM_LMBDOWN, NqWM_MOUSEMOVE ..., NqWM_LMBUP, mouse events in window
 * coordinates) adds each move's distance to NqSPLTA_Delta and reports it
 * (NqWGM_DOMAP with code NqSPLTA_Delta); a splitter that is taller than wide
 * moves sideways, any other up and down. Setting NqSPLTA_Delta
 * programmatically (the placer hands back what it did not apply) reports
 * nothing.
 */
#ifndef NQ_NQWIN_NQSPLITTER_H
#define NQ_NQWIN_NQSPLITTER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPLITTER 284u

#define NqSPLTA_Delta 284501 /* int: pixels dragged and not yet applied */

NQ_EXTERN_C_END

#endif
