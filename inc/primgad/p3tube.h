/*
 * The tube gadget "p3tube" (class 1700), the property gadget of tubes: their type and joint
 * type.
 */
#ifndef NQ_PRIMGAD_P3TUBE_H
#define NQ_PRIMGAD_P3TUBE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TUBEGADGET 1700u

/* Methods the cycles are mapped to: p3 the cycle position. */
#define NqTUBEGADM_SETJOINTTYPE 1700000
#define NqTUBEGADM_SETTYPE 1700001

/* Nonzero when the class exists after the call. */
int NqRegisterTubeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
