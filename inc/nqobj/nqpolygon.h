/*
 * The host's polygon (1648, "nqpolygon", a primitive): a closed row of NqPOLYGONA_Count points
 * with one selection byte per point. It is edited when its NqPRIMA_EditResolution is not object
 * mode (NqPRIMM_EDITING answers nonzero); then the primitive layer's conditional delete removes
 * its selected points, as long as three points remain.
 *
 * SET of NqPOLYGONA_Count resizes the row (new points at the origin, unselected); SET of
 * NqPOLYGONA_Points copies Count points, the Count of the same SET applied first.
 * NqPRIMA_PointsSelection reads as the address of the selection bytes and is copied on SET.
 */
#ifndef NQ_NQOBJ_NQPOLYGON_H
#define NQ_NQOBJ_NQPOLYGON_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYGON 1648u

#define NqPOLYGONA_Points 1648500 /* NqVECTOR array of Count points */
#define NqPOLYGONA_Count 1648501  /* int */

/* Primitive methods and attributes of point editing. */
#ifndef NqPRIMM_INSERTPOINT
#define NqPRIMM_INSERTPOINT 140033
#endif
#ifndef NqPRIMM_DELSELECTEDPOINTS
#define NqPRIMM_DELSELECTEDPOINTS 140066
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char * : one byte per point, nonzero = selected */
#endif
#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798
#endif
#ifndef NqPRIMA_PointSelection
#define NqPRIMA_PointSelection 141005
#endif

NQ_EXTERN_C_END

#endif
