/*
 * The warp tool bar (2476, "nqwarpcg", on the constructor tool bar 1918): the warp panel laid out
 * horizontally, written into every selected warp as the page does.
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPCG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPCG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPCONTROLGADGET 2476u
#define NqWARPCGM_WARP 2476000

int NqRegisterWarpControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
