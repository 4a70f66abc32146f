/*
 * The host's curve gadgets: the curve editor (39) and the axis-gradient curve (1866, derived
 * from it). Each edits the curve object it is given as NqWGA_Model; the curve is not
 * referenced: whoever owns it gives the gadget another model (or NULL) before deleting it.
 * A user's edit reports NqOGM_GADGETUP.
 *
 * The user edits the curve in place (its points move in the curve object itself); the gadget
 * then reports the edit through its change mappings with the event code (p1) NqCURCH_MOVED, and
 * a click or a double click that moves nothing with NqCURCH_CLICKED or NqCURCH_DOUBLECLICKED.
 * A disabled gadget, or one without a curve, takes no edit.
 */
#ifndef NQ_NQGAD_NQCURVEGAD_H
#define NQ_NQGAD_NQCURVEGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CURVEGADGET 39u
#define NqCLID_AXISGRADIENTGADGET 1866u

#define NqCURA_DrawGrid 39500 /* nonzero: a grid behind the curve (default 1) */
#define NqCURA_MinWidth 39501 /* the smallest width in pixels (default 0) */

/* Event codes of the curve gadget's reports (p1 of a mapped method). */
#define NqCURCH_MOVED 0
#define NqCURCH_CLICKED 1
#define NqCURCH_DOUBLECLICKED 2

/* Nonzero when the class exists after the call. */
int NqRegisterCurveGadgetClass(NqAPP *app);
int NqRegisterAxisGradientGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
