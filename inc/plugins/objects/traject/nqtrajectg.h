/*
 * The trajectory settings panel (2893, "nqtrajectg", a gadget 21): the mode and line-type cycles,
 * the line-width and minimum-interval fields and the maximum point count, reported through
 * NqWGM_DOMAP (selgad/s3cgad.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTG_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTGADGET 2893u

#define NqTRAJECTGM_MODE 2893000
#define NqTRAJECTGM_TYPE 2893001
#define NqTRAJECTGM_WIDTH 2893002
#define NqTRAJECTGM_TOLERANCE 2893003
#define NqTRAJECTGM_STEP 2893004
#define NqTRAJECTGM_MAXCOUNT 2893005

#define NqTRAJECTGA_Mode 2893500
#define NqTRAJECTGA_Animator 2893501
#define NqTRAJECTGA_UnitConverter 2893502
#define NqTRAJECTGA_LineType 2893503
#define NqTRAJECTGA_LineWidth 2893504 /* NqFLOAT * */
#define NqTRAJECTGA_Tolerance 2893505
#define NqTRAJECTGA_Step 2893506 /* NqFLOAT * */
#define NqTRAJECTGA_MaxCount 2893507

int NqRegisterTrajectGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
