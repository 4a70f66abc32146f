/*
 * The warp deformer (2373, "nqwarp", on the deformer base): its first child, the control
 * object, is evaluated at each bound point's unit coordinates in the box (NqPRIMM_EVALUATEEXT,
 * or NqPRIMM_EVALUATE with Periodic), and the point moves towards it by the weight. 2D
 * evaluates at w = 0; Volume deforms only points inside the box. Points, 4D points (w kept),
 * axes and coordinate systems (their vectors through their tips) are deformed. Record (version
 * 2): the weight (float) and the flags (long).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARP_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARP_H

#include "plugins/objects/warp/nqwarpb.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARP 2373u

#define NqWARPA_Weight 2373500   /* NqFLOAT * */
#define NqWARPA_2D 2373501       /* boolean; GET answers 1 or 0 */
#define NqWARPA_Periodic 2373502 /* boolean; GET answers 2 or 0 */
#define NqWARPA_Volume 2373503   /* boolean; GET answers 4 or 0 */

#define NqWARPF_2D 1
#define NqWARPF_PERIODIC 2
#define NqWARPF_VOLUME 4

int NqRegisterWarpClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
