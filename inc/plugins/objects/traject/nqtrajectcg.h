/*
 * The trackers' tool bar (2892, "nqtrajectcg", on the constructor tool bar 1918).
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTCG_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTCG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTCONTROLGADGET 2892u
#define NqTRAJECTCGM_TRAJECT 2892000

int NqRegisterTrajectControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
