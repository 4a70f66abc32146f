/*
 * The host's camera backdrop 271 ("nqcambackdrop"): a primitive behind the camera at a distance
 * (NqCBACKDROPA_Distance), lit by its illumination colour (NqPRIMA_Illumination, an
 * NqFLOATCOLOR3 record copied both ways). Both are kept as they are set.
 */
#ifndef NQ_NQOBJ_NQBACKDROP_H
#define NQ_NQOBJ_NQBACKDROP_H

#include "nqobj/nqlevel.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_CAMERABACKDROP
#define NqCLID_CAMERABACKDROP 271u
#endif

#define NqCBACKDROPA_Distance 271500 /* NqFLOAT * */

#ifndef NqPRIMA_Illumination
#define NqPRIMA_Illumination (NqTT_CMASK | 140597) /* NqFLOATCOLOR3 * */
#endif

/* Registers the backdrop class (and the primitive below it); nonzero when it exists after the call. */
int NqRegisterCameraBackdropClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
