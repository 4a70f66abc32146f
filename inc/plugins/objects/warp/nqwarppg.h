/*
 * The warp page of the properties window (2848, "nqwarppg", on the constructor page 1781): the
 * warp panel, written into every selected warp as recorded actions (a drag is one undo step).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPPG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPPG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPPROPGADGET 2848u
#define NqWARPPGM_WARP 2848000

int NqRegisterWarpPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
