// The Placer object (2263, "CHRplacer", a level), which arranges its first two children: the
// first stands at the placer's distance along its X axis, turned by its angle about its Z
// direction; the second is stretched along X from the origin to the first. When an animation
// goes back in time the placer takes the matrix it had when the animation began. Its record
// carries the distance and the angle (in radians) as two doubles of the library's binary stream.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_PLACER 2263u
#define ChPLACERA_Dist 2263500  /* double *: "dist", the first child's distance along X */
#define ChPLACERA_Angle 2263501 /* double *: "angle" in degrees (kept in radians) */

extern "C" {
// Registers the class; nonzero when it is there.
NQ_EXPORT int ChrRegisterPlacerClass(NqAPP *app);
}
