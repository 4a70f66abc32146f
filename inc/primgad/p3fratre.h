/*
 * The fractal tree gadget "p3fratre" (class 341), derived from the level gadget (653): age,
 * branch count and branch angle of fractal trees.
 */
#ifndef NQ_PRIMGAD_P3FRATRE_H
#define NQ_PRIMGAD_P3FRATRE_H

#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRACTALTREEGADGET 341u

/* Methods the widgets are mapped to: p1 event or changed tag, p2 widget, p3 value. */
#define NqFRATREGM_SETAGE 341000
#define NqFRATREGM_SETAGERND 341001
#define NqFRATREGM_SETBRANCHCOUNT 341002
#define NqFRATREGM_SETBRANCHANGLE 341003

/* Nonzero when the class exists after the call. */
int NqRegisterFractalTreeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
