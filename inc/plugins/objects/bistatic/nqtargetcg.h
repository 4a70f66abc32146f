/*
 * The target control gadget 3002 ("nqtargetcg", a level tool bar 1442): Reset (the selected targets
 * start their tracks anew), the tracking check box and the radar cross section of the selected
 * targets, each edit one recorded action on "NqCurrentPrims"; the bar refreshes after every change.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETCG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TARGETCONTROLGADGET 3002u
#define NqTARGETCGM_TRACKING 3002000
#define NqTARGETCGM_RCS 3002001
#define NqTARGETCGM_RESET 3002002

int NqRegisterTargetControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
