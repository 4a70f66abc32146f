/*
 * The skeleton-specific interactor (1602, "nqiaskeljoint"): started on the current layer by the
 * skeleton tool Add Joint. A click adds a joint at the clicked point to the first selected
 * skeleton, hanging from its selected joint (the last joint when none is selected), as one
 * undo step; the new joint becomes the selected one.
 */
#ifndef NQ_NQIA_NQIASKELJOINT_H
#define NQ_NQIA_NQIASKELJOINT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_IASKELSPEC
#define NqCLID_IASKELSPEC 1602u
#endif

/* Registers the interactor (and the two-point interactor below it); nonzero when it exists
   after the call. */
int NqRegisterIaSkeletonSpecificClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
