/*
 * The noise deformer (2849, "nqwnoise", on the deformer base): each bound point moves by a
 * fractal vector noise of its unit coordinates in the box (4 octaves, lacunarity 2, centred on
 * 0, up to half an edge along each edge), scaled by the weight; 2D leaves the third edge's
 * component out. Record (version 2): the weight (float) and the flags (long).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWNOISE_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWNOISE_H

#include "plugins/objects/warp/nqwarpb.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WNOISE 2849u

#define NqWNOISEA_Weight 2849500 /* NqFLOAT * */
#define NqWNOISEA_2D 2849501     /* boolean */

int NqRegisterWnoiseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
