/*
 * The warp wireframe (2846, "nqwarpw", on the host's boolean wire 8): draws every box deformer
 * as stripes over its face P0-P1-P2, with densities 4 q and q + 1 from the deformer's wire
 * quality q. Class attributes "Color" (NqWIRECA_Color) and "DefineColor".
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPW_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPW_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPWIRE 2846u
#define NqWARPWM_WIREFOROBJECT 2846000 /* class message, p3 the deformer: a new wire */

int NqRegisterWarpWireClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
