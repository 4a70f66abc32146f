/*
 * The host classes the render daemon registers beside its own and keeps nothing in but what
 * the root class keeps (its name): the image-effect post-render class, the frame map-channel
 * class, the bitmap class and the render-server list. A render client names them; the
 * daemon only needs them to exist under their ids.
 */
#ifndef NQ_NQFRIO_NQRENDERSTORES_H
#define NQ_NQFRIO_NQRENDERSTORES_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POSTRENDEREFFECT 1707u /* "nqpostrender" */
#define NqCLID_FRAMEMAPCHANNEL 1708u  /* "nqframemapch" */
#define NqCLID_BITMAP 1709u           /* "nqbitmap" */
#define NqCLID_RSERVERLIST 1710u      /* "nqrserverlist" */

int NqRegisterPostRenderEffectClass(NqAPP *app);
int NqRegisterFrameMapChannelClass(NqAPP *app);
int NqRegisterBitmapClass(NqAPP *app);
int NqRegisterRServerListClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
