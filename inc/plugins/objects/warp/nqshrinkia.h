/*
 * The shrink-wrap interactor (2860, "nqshrinkia", on the host's two-point interactor 124): the
 * user enters the start and the end of the shrink vector while a preview shrink object follows
 * the points in the interactive layer. Accept puts the preview (or, with no point entered, a
 * shrink object along the first axis of the first selected object's oriented box) into the level
 * holding the selection, binds every selected object but the last to it and makes the last a
 * hidden child of it, as one undo step; the status then says whether an object was made. Cancel,
 * suspend and deletion take the preview out of the interactive layer.
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQSHRINKIA_H
#define NQ_PLUGINS_OBJECTS_WARP_NQSHRINKIA_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IASHRINK 2860u

#define NqSHRINKIAA_Type 2860500   /* int: the projection of new shrink objects (0) */
#define NqSHRINKIAA_Weight 2860503 /* NqFLOAT *: their weight (1.0) */
#define NqSHRINKIAA_P0 2860504     /* NqVECTOR *: the first point entered */
#define NqSHRINKIAA_P1 2860505     /* NqVECTOR *: the pointer's last position */

int NqRegisterIaShrinkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
