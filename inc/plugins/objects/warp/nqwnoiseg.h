/*
 * The noise attribute panel (2853, "nqwnoiseg", a gadget 21): the Weight field and the 2D check
 * box of a noise deformer, reported through NqWGM_DOMAP (selgad/s3cgad.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWNOISEG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWNOISEG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WNOISEGADGET 2853u

#define NqWNOISEGM_WEIGHT 2853000
#define NqWNOISEGM_2D 2853001

#define NqWNOISEGA_Weight 2853500        /* NqFLOAT * */
#define NqWNOISEGA_2D 2853501            /* int */
#define NqWNOISEGA_UnitConverter 2853502 /* SET: the weight field's unit converter */

int NqRegisterWnoiseGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
