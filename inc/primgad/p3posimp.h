/*
 * The post-image gadget "p3posimp" (class 1434), the property gadget of post images: the level
 * gadget bound to post images, with no widgets of its own. The creation tags reach the level
 * gadget unchanged, so NqLEVELPROPGA_HideBoolean and NqLEVELPROPGA_HideSimulation hide its
 * two widgets.
 */
#ifndef NQ_PRIMGAD_P3POSIMP_H
#define NQ_PRIMGAD_P3POSIMP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POSTIMAGEPRIMGADGET 1434u

/* Nonzero when the class exists after the call (the level gadget is registered first); it is
   installed as the page of the post image. */
int NqRegisterPostImagePrimGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
