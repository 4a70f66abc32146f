/*
 * The host's axis-curve gadget (47, "nqAxiscurve"): a curve editor (39, nqgad/nqcurvegad.h)
 * over an axis, for curves whose x runs along a time or parameter axis. It edits the curve
 * object (49) of its NqWGA_Model in place, not referenced (NULL detaches it), and reports each
 * edit through its change mappings as the curve editor does (NqCURCH_MOVED ...). A curve of
 * three sub-curves (a colour's red, green and blue) is edited as one: each sub-curve's points
 * move in the one curve object, one report per edit.
 */
#ifndef NQ_NQGAD_NQAXISCURVE_H
#define NQ_NQGAD_NQAXISCURVE_H

#include "nqgad/nqcurvegad.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_AXISCURVEGADGET 47u

/* Given at creation and kept for the owner (default 1): whether the sub-curves of the curve are
   shown linked; the stand-in draws nothing, so it changes no edit. */
#define NqAXCURA_Linked 47505

/* Nonzero when the class exists after the call (with the curve editor it builds on). */
int NqRegisterAxisCurveGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
