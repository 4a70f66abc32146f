/*
 * The shrink-wrap page of the properties window (2863, "nqshrinkpg", on the constructor page 1781).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQSHRINKPG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQSHRINKPG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHRINKPROPGADGET 2863u
#define NqSHRINKPGM_SHRINK 2863000

int NqRegisterShrinkPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
