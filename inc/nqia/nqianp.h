/*
 * The host's n-point interactor (121, "nqianp", an interactor 126). Each click (NqIAM_ENTER, p3
 * the point) enters one more point; the input ends when the host (or the subclass) sends
 * NqIAM_ACCEPT. The points array holds the entered points followed by the current point,
 * which each move (p3 the point) sets: entry NqIANPA_PointCount is the point under the
 * pointer. A press (NqIAM_DOWN) enters a point as a click does, and the release (NqIAM_UP) after a
 * drag enters the point it is released at; a release where the press was enters nothing.
 * NqIAM_UNDO takes the last point back; NqIAM_REINIT starts again.
 */
#ifndef NQ_NQIA_NQIANP_H
#define NQ_NQIA_NQIANP_H

#include "nqia/nqintact.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANP 121u

#define NqIANPA_Points 121501     /* NqVECTOR * (GET): PointCount + 1 points, valid until the next click */
#define NqIANPA_PointCount 121502 /* NqINT (GET): the points entered */
#define NqIANPA_NoDraw 121504     /* NqINT: the interactor draws no lines of its own */
#define NqIANPA_AutoClose 121509  /* NqINT: the points make a closed outline */
/* NqCOORDSYS * (GET): the space a new object is placed in without points, the interactor's
   construction plane (NqIAA_CoordSys): origin, horizontal and vertical axes, normal. */
#define NqIAA_DefaultCoordSys 126588

int NqRegisterIaNpClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
