/*
 * The shrink-wrap tool bar (2862, "nqshrinkcg", on the constructor tool bar 1918).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQSHRINKCG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQSHRINKCG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHRINKCONTROLGADGET 2862u
#define NqSHRINKCGM_SHRINK 2862000

int NqRegisterShrinkControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
