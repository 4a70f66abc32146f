/*
 * The instance gadget "p3instnc" (class 1596), the property gadget of instances: their two
 * instancing switches.
 */
#ifndef NQ_PRIMGAD_P3INSTNC_H
#define NQ_PRIMGAD_P3INSTNC_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INSTANCEPROPGADGET 1596u

/* Methods the checkboxes are mapped to: p3 int. */
#define NqINSTANCEGM_NOMATRIX 1596000
#define NqINSTANCEGM_RENDERTIME 1596001

/* Nonzero when the class exists after the call. */
int NqRegisterInstancePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
