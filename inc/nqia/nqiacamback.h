/*
 * The camera-backdrop interactor (684, "nqiacamback"): started on the current layer by the
 * camera tool bar's Backdrop button. One click places a camera backdrop (271) at the clicked
 * point in the interactor's target layer and accepts, as one undo step.
 */
#ifndef NQ_NQIA_NQIACAMBACK_H
#define NQ_NQIA_NQIACAMBACK_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_IACAMBACK
#define NqCLID_IACAMBACK 684u
#endif

/* Registers the interactor (and the two-point interactor below it); nonzero when it exists
   after the call. */
int NqRegisterIaCameraBackdropClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
