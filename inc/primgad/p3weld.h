/*
 * The weld property gadget "p3weld" (class 693, a subclass of the mesh property gadget 398), the
 * property gadget of welds (NqCLID_WELD 692). Below the whole mesh gadget it shows the two weld
 * sizes, "Size 1" and "Size 2"; a drag of either writes every selected weld and is one undo step.
 */
#ifndef NQ_PRIMGAD_P3WELD_H
#define NQ_PRIMGAD_P3WELD_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WELDGADGET 693u

#define NqWELDGM_SETSIZE0 693000  /* "Size 1": p1 the event, p3 NqFLOATGVAL * */
#define NqWELDGM_SETSIZE1 693001  /* "Size 2": p1 the event, p3 NqFLOATGVAL * */
#define NqWELDGM_SETANGLE0 693002 /* not handled */
#define NqWELDGM_SETANGLE1 693003 /* not handled */

/* Nonzero when the class exists after the call (the host's weld class and the mesh gadget are
   registered first). */
int NqRegisterWeldGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
