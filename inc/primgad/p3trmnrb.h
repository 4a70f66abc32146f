/*
 * The trim-curve gadget "p3trmnrb" (class 259, below the NURBS gadget 651), the property gadget
 * of trim curves (215, nqobj/nqtrimnurbs.h): the NURBS gadget's frames, then the Cut, Wrap U and
 * Wrap V check boxes of every selected trim curve.
 */
#ifndef NQ_PRIMGAD_P3TRMNRB_H
#define NQ_PRIMGAD_P3TRMNRB_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRIMCURVEPROPGADGET 259u

/* Methods the check boxes are mapped to: p3 the state (0/1). */
#define NqTROGM_CUT 259000
#define NqTROGM_INVERT 259001 /* not handled */
#define NqTROGM_WRAPU 259002
#define NqTROGM_WRAPV 259003

/* Nonzero when the class exists after the call. */
int NqRegisterTrimcurvepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
