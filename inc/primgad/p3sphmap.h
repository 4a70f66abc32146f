/*
 * The sphere mapping gadget "p3sphmap" (class 807, a subclass of the mapping gadget 241), the
 * property gadget of sphere mappings (NqCLID_SPHEREMAPPING 530): below the mapping gadget's
 * widgets it shows the environment-map switch, a frame "Axes" with the centre and the axes A, B
 * and C, and a frame "Lengths" with the lengths along them, on every selected sphere mapping at
 * once. A drag of a vector or a length is one undo step; the switch writes without a bracket.
 */
#ifndef NQ_PRIMGAD_P3SPHMAP_H
#define NQ_PRIMGAD_P3SPHMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPHMAPPROPGADGET 807u

/* The methods its widgets are mapped to (p1 the event code, p3 the widget's value). */
#define NqPSPHMAPGM_SETENVIRONMENT 807000 /* int: the check state */
#define NqPSPHMAPGM_SETCENTER 807001      /* NqVECTGVAL * */
#define NqPSPHMAPGM_SETA 807002
#define NqPSPHMAPGM_SETB 807003
#define NqPSPHMAPGM_SETC 807004
#define NqPSPHMAPGM_LENGTHA 807005 /* NqFLOATGVAL * */
#define NqPSPHMAPGM_LENGTHB 807006
#define NqPSPHMAPGM_LENGTHC 807007

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterSphereMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
