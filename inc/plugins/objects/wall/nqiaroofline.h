/*
 * The roof-line interactor 2600 ("s3iaroofline", an n-point interactor) of the building
 * plug-in: the user clicks a polyline into the selected roof. The points lie in the roof's
 * plane through its height point, perpendicular to its axis (without a roof selected: the
 * view's construction plane through the first click). Accepting puts an order-2 NURBS curve
 * "roofline" into the roof's roof-lines level (target id NqRTC_ROOFLINES, a level "rooflines"
 * made when the roof has none) as one undo step; the roof rebuilds its faces along it.
 *
 * While the user draws, the interactive layer shows the polyline through the clicked points and
 * the cursor, and a position mark at the cursor labelled with its offsets from the last point
 * along the plane's axes. The class has no attributes of its own.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQIAROOFLINE_H
#define NQ_PLUGINS_OBJECTS_WALL_NQIAROOFLINE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAROOFLINE 2600u

/* Registers the n-point interactor and the roof class first; 1 when the class is there. */
int NqRegisterIaRoofLineClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
