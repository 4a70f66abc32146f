/*
 * The radar receiver 3012 ("nqreceiver", a radar base 3013): the listening site of a radar
 * pair. It keeps ShowBases, its type (0 unknown, 1 fixed, 2 mobile) and its noise factor
 * (within 0 .. 1), and gives itself antennas: small spheres named "antenna" among its children.
 *
 * Record (version 1, after the radar base's): ShowBases, type (longs), noise (float).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVER_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVER_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECEIVER 3012u

#define NqRECEIVERA_ShowBases 3012500 /* boolean, animatable */
#define NqRECEIVERA_Type 3012501      /* NqRECEIVERTYPE_* */
#define NqRECEIVERA_Noise 3012502     /* NqFLOAT *: 0 .. 1, animatable */

#define NqRECEIVERTYPE_UNKNOWN 0
#define NqRECEIVERTYPE_FIXED 1
#define NqRECEIVERTYPE_MOBILE 2

/* p3 NqVECTOR * centre (scene units): a sphere "antenna" of radius 0.01 (10 km) appended as the
   last child; the sphere, or NULL when it could not be made. */
#define NqRECEIVERM_NEWANTENNA 3012000

int NqRegisterReceiverClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
