/*
 * The input plane gadget "p3iplane" (class 1721), the property gadget of input planes: the
 * origin, the three angles and whether the plane is the current one.
 */
#ifndef NQ_PRIMGAD_P3IPLANE_H
#define NQ_PRIMGAD_P3IPLANE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IPLANEPROPGADGET 1721u

/* Methods the widgets are mapped to: p3 NqVECTGVAL * (origin), NqFLOATGVAL * (angles), int (current). */
#define NqIPLANEGM_ORIGIN 1721000
#define NqIPLANEGM_HEADING 1721001
#define NqIPLANEGM_PITCHING 1721002
#define NqIPLANEGM_BANKING 1721003
#define NqIPLANEGM_CURRENT 1721004

/* Nonzero when the class exists after the call. */
int NqRegisterInputPlanePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
