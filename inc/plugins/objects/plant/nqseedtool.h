/*
 * Seeing and planting seeds: the axis wire 2545 ("nqwiaxis", a boolean wire) through which
 * wireframe views draw a seed, the seed interactor 2546 ("nqiaseed", a two-point interactor)
 * that takes the base and the tip of a new plant and plants a seed with a default trunk as one
 * undo step, and the seed tool 2547 ("nqseedtool") of the creation tools, whose button starts
 * that interactor on the current layer through the macro recorder.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQSEEDTOOL_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQSEEDTOOL_H

#include "plugins/objects/plant/nqseed.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIAXIS 2545u
#define NqCLID_IASEED 2546u
#define NqCLID_SEEDTOOL 2547u

/* Class message: p3 the seed: a new wire of the class drawing it. */
#define NqWIAXISM_WIREFOROBJECT 2545000

int NqRegisterWiAxisClass(NqAPP *app);
int NqRegisterIaSeedClass(NqAPP *app);
int NqRegisterSeedToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
