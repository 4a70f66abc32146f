/*
 * The choreography gadget "p3choreo" (class 1489, below the animated-object gadget 379), the
 * specific gadget of the host's choreographer (12): it shows exactly the animated-object
 * gadget's timing widgets and writes the same attributes.
 */
#ifndef NQ_PRIMGAD_P3CHOREO_H
#define NQ_PRIMGAD_P3CHOREO_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CHOREOGADGET 1489u

/* Nonzero when the class exists after the call (the choreographer and the animated-object
   gadget are registered first); installs it for the choreographer. */
int NqRegisterChoreographyGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
