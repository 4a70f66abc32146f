/*
 * The construction tools of the deformers (selgad/s3ctool.h): warp (2375, "nqwarpt"), noise
 * (2852, "nqwnoiset") and shrink wrap (2864, "nqshrinkt"), each starting its interactor.
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPT_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPTOOL 2375u
#define NqCLID_WNOISETOOL 2852u
#define NqCLID_SHRINKTOOL 2864u

int NqRegisterWarpToolClass(NqAPP *app);
int NqRegisterWnoiseToolClass(NqAPP *app);
int NqRegisterShrinkToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
