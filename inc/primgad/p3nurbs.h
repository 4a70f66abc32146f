/*
 * The NURBS gadget "p3nurbs" (class 651, below the property-gadget root 167), the property
 * gadget of NURBS curves (130): the point count, the selected control point with its position
 * and weight, the parametrisation, end condition, evaluation range and order, and the rendering
 * settings of every selected curve. A new point count is recorded on the selection (lock,
 * NqOLAYM_PERFORMONSELECTED NqPRIMM_REPARAM with the count, release) so that a macro replays it.
 */
#ifndef NQ_PRIMGAD_P3NURBS_H
#define NQ_PRIMGAD_P3NURBS_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSPROPGADGET 651u

/* Methods the widgets are mapped to: p1 the event code, p3 the integer, the cycle position, the
   slider level, the check box state, the float or vector value record, or (NqNUGDM_CHANNEL) a
   tag entry whose value is the channel name. */
#define NqNUGDM_KNOTS 651000 /* not handled */
#define NqNUGDM_REPARAM 651001
#define NqNUGDM_SELECTPOINT 651002
#define NqNUGDM_SETPOINT 651003
#define NqNUGDM_TYPE 651004 /* not handled */
#define NqNUGDM_PARAM 651005
#define NqNUGDM_SETDIAMETER1 651006
#define NqNUGDM_SETDIAMETER2 651007
#define NqNUGDM_SETENDCONDITION 651008
#define NqNUGDM_SETWEIGHT 651009
#define NqNUGDM_SETQUALITY 651010
#define NqNUGDM_SETMIN 651011
#define NqNUGDM_SETMAX 651012
#define NqNUGDM_CHANNEL 651013
#define NqNUGDM_SETSCANLINE 651014
#define NqNUGDM_SETRAYTRACE 651015
#define NqNUGDM_SETPOSTPR 651016
#define NqNUGDM_DISPLACEMENT 651017

/* Nonzero when the class exists after the call. */
int NqRegisterNurbsPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
