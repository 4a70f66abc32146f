/*
 * The warp attribute panel (2847, "nqwarpg", a gadget 21): the 2D, Periodic and Volume check boxes
 * and the Weight field of a warp deformer, reported through NqWGM_DOMAP (selgad/s3cgad.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPG_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPGADGET 2847u

#define NqWARPGM_WEIGHT 2847000
#define NqWARPGM_2D 2847001
#define NqWARPGM_PERIODIC 2847002
#define NqWARPGM_VOLUME 2847003

#define NqWARPGA_Weight 2847500        /* NqFLOAT * */
#define NqWARPGA_2D 2847501            /* int */
#define NqWARPGA_Periodic 2847502      /* int */
#define NqWARPGA_UnitConverter 2847503 /* SET: the weight field's unit converter */
#define NqWARPGA_Volume 2847504        /* int */

int NqRegisterWarpGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
