/*
 * The noise page of the properties window (2854, "nqwnoisepg", on the constructor page 1781).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWNOISEPG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWNOISEPG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WNOISEPROPGADGET 2854u
#define NqWNOISEPGM_WNOISE 2854000

int NqRegisterWnoisePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
