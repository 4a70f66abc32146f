/*
 * The tube interactor 2823 ("nqiatube", an n-point interactor 121): the user draws a tube in a
 * view, a path of points whose joints each have their own radius.
 *
 * The preview lives in the interactive layer: a level holding the level "tube" (the result),
 * which holds the tube object 647 with one sphere 131 per joint in path order, plus a radius
 * disc (an ellipse 159) and a text label. The sphere of the joint still being placed (the
 * pending one) follows the pointer. The first click sets the start; unless the radius was given
 * (NqIATUBEA_Radius, the wheel, a gadget) before it, the second click only sets the radius;
 * every later click fixes a joint. A click on the spot of the last joint (or, for the radius,
 * of the start) is taken back: it makes no radius or segment of no length. UNDO takes the last
 * joint back. On accept, with more than two spheres made, the "tube" level moves into the
 * target layer as one undo step, its object space at the first point; the pending sphere is
 * not part of it. After the accept (or a cancel) the interactor takes no input until
 * NqIAM_REINIT starts it again with no points.
 *
 * NqIAM_WHEEL (p3 the notches) changes the radius by the grid spacing (NqIAM_GETGRIDSPACING's
 * third component) a notch, 0.01 without a grid. The radius is never below 0.001, however it is
 * given (the pointer, the wheel, a gadget, a macro). Every change of Angle, Mode or Radius after
 * creation is announced with NqMM_CHANGED; each click with NqMM_CHANGED {NqIAM_ENTER: 0}.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQIATUBE_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQIATUBE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATUBE 2823u

#define NqIATUBEA_Angle 2823500  /* NqFLOAT *: the bending angle, stored and reported only */
#define NqIATUBEA_Mode 2823501   /* NqINT: NqIATUBEMODE_ */
#define NqIATUBEA_Radius 2823502 /* NqFLOAT *: the current radius (0.01 at first, at least 0.001) */

#define NqIATUBEMODE_SHARP 0
#define NqIATUBEMODE_ROUNDED 1

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterIaTubeClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
