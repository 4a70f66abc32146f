/*
 * The drag gadget "p3drag" (class 2346), the specific gadget of the host's drag (640): below
 * the constructor gadget's widgets, the surface friction and the rebound energy (float fields,
 * a drag is one undo step).
 */
#ifndef NQ_PRIMGAD_P3DRAG_H
#define NQ_PRIMGAD_P3DRAG_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DRAGPROPGADGET 2346u

#define NqDRAGPROPGADM_SETFRICTION 2346000
#define NqDRAGPROPGADM_SETREBOUND 2346001

/* Nonzero when the class exists after the call (the constructor gadget is registered first);
   installs it for the drag. */
int NqRegisterDragPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
