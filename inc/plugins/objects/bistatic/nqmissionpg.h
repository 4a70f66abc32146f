/*
 * The mission's property gadget 2996 ("nqmissionpg", on the site page 3014): behind the site's Id and
 * Altitude, the render-bases check box and the colorization cycle (None, Transmitter, Receiver,
 * Target: position n is NqMISSIONA_ColorBy n) of the selected missions; each edit is recorded on
 * "NqCurrentPrims" (lock, NqOLAYM_SETONSELECTEDA, release) at the release or the loss of focus.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MISSIONPROPGADGET 2996u

#define NqMISSIONPGM_SHOWBASES 2996000
#define NqMISSIONPGM_COLORBY 2996001

int NqRegisterMissionPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
