/*
 * The special light gadget "p3lse" (class 796), the property gadget of special lights: after
 * the light-source gadget's frames, one slider for the quality of smooth shadows. A subclass of
 * the light-source gadget.
 */
#ifndef NQ_PRIMGAD_P3LSE_H
#define NQ_PRIMGAD_P3LSE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPECIALLIGHTSOURCEGADGET 796u

/* The method the slider is mapped to: p1 the event code, p3 the level. */
#define NqLSEGM_SETQUALITY 796000 /* int: NqLSSPEA_Quality, one undo step per drag */

/* Nonzero when the class exists after the call (the light-source gadget is registered first);
   it is installed as the page of the special light. */
int NqRegisterSpecialLightSourceGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
