/*
 * The seed property gadget 2544 ("p3seed", a level gadget 653) of the plant generator: the page
 * the properties window shows for selected seeds (2540), with the plant-wide settings in the
 * frame "Plant". Height and thickness (floats) and the deformation seed (a vector) write with a
 * drag as one undo step; the integers and check boxes write without a bracket.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_P3SEED_H
#define NQ_PLUGINS_OBJECTS_PLANT_P3SEED_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SEEDGADGET 2544u

/* Widget events: p1 the event, p3 the new value. */
#define NqSEEDGM_RndSeed 2544000
#define NqSEEDGM_InitUV 2544001
#define NqSEEDGM_MaxCount 2544002
#define NqSEEDGM_RenderComplexity 2544003
#define NqSEEDGM_Thickness 2544004
#define NqSEEDGM_Height 2544005
#define NqSEEDGM_SetColor 2544006
#define NqSEEDGM_NoiseSeed 2544007

int NqRegisterSeedGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
