/*
 * The noise interactor (2851, "nqwnoiseia", on the deformers' interactor base 2850): as the warp
 * interactor, but accept binds every selected object to the new noise deformer (none becomes a
 * control object). One undo step.
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWNOISEIA_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWNOISEIA_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAWNOISE 2851u

int NqRegisterIaWnoiseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
