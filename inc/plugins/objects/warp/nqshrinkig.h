/*
 * The shrink-wrap interactor's control-bar gadget (2865, "nqshrinkig", on the host's interactor
 * control gadget 1342): the shrink panel without Start and End; it shows the running
 * interactor's settings and sets its projection and weight as recorded NqRM_SET events on
 * "NqCurrentInteractor" (the weight typed FLOAT).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQSHRINKIG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQSHRINKIG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHRINKTOOLGADGET 2865u
#define NqSHRINKTGM_SETSHRINK 2865000

int NqRegisterShrinkToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
