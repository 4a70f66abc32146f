/*
 * The volume-radius interactor (1624, "nqiavolrad"): started on the current layer by the
 * skeleton tool Adj.Rad. Two points give the radius of the mapping volume (their distance),
 * which accepting sets on every selected skeleton as one undo step.
 */
#ifndef NQ_NQIA_NQIAVOLRAD_H
#define NQ_NQIA_NQIAVOLRAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_IAVOLUMERADIUS
#define NqCLID_IAVOLUMERADIUS 1624u
#endif

/* Registers the interactor (and the two-point interactor below it); nonzero when it exists
   after the call. */
int NqRegisterIaVolumeRadiusClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
