/*
 * The photon-tracing interactor (2933, "nqiaphmap"): started on the current layer by the
 * photon-map tool bar's add step. NqIAPHMAPA_Add (SET, GET) non-zero: the photons traced go
 * into the selected photon map instead of a new one.
 */
#ifndef NQ_NQIA_NQIAPHMAP_H
#define NQ_NQIA_NQIAPHMAP_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_IAPHOTONMAP
#define NqCLID_IAPHOTONMAP 2933u
#endif

#define NqIAPHMAPA_Add 2933501

/* Registers the interactor (and the interactor base below it); nonzero when it exists after the
   call. */
int NqRegisterIaPhotonMapClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
