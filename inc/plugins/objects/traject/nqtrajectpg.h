/*
 * The tracker's page of the properties window (2896, "nqtrajectpg", on the constructor page 1781).
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTPG_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTPG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTPROPGADGET 2896u
#define NqTRAJECTPGM_TRAJECT 2896000

int NqRegisterTrajectPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
