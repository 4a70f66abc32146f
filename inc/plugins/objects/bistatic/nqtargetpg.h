/*
 * The target's property gadget 3001 ("nqtargetpg", on the site page 3014): behind the site's Id and
 * Altitude, the tracking check box of the selected targets, recorded on "NqCurrentPrims" at the
 * release or the loss of focus.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TARGETPROPGADGET 3001u

#define NqTARGETPGM_TRACKING 3001000

int NqRegisterTargetPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
