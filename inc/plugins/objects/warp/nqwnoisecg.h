/*
 * The noise tool bar (2855, "nqwnoisecg", on the constructor tool bar 1918).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWNOISECG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWNOISECG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WNOISECONTROLGADGET 2855u
#define NqWNOISECGM_WNOISE 2855000

int NqRegisterWnoiseControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
