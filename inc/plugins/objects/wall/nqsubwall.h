/*
 * The sub-wall 2655 ("Wall") of the building plug-in: a level inside a building's "wall
 * definitions" level whose NURBS children are the drawn centre lines of walls, with the
 * parameters of the walls built along them.
 *
 * Record (version 1), after the level's: Thickness, RoofPenetration, FitDensity (8-byte
 * doubles), Side, ExpandUp, SnapStart, SnapEnd, Virtual (bytes): 29 bytes. A version-0 record
 * has no Virtual byte (28 bytes); a newer version is refused.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQSUBWALL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQSUBWALL_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SUBWALL 2655u

#define NqSUWA_Thickness 2655500       /* NqFLOAT *: wall thickness; below 0 stored as 0; animatable */
#define NqSUWA_SnapStart 2655501       /* bool: the start of an open centre line snaps to a wall */
#define NqSUWA_SnapEnd 2655502         /* bool: the same for the end */
#define NqSUWA_Side 2655503            /* int: NqWALLSIDE_... */
#define NqSUWA_ExpandUp 2655504        /* bool: the wall grows up to the roof */
#define NqSUWA_FitDensity 2655505      /* NqFLOAT *: fit interval of an expanded top; below 0 stored as 0 */
#define NqSUWA_RoofPenetration 2655506 /* NqFLOAT *: how far an expanded wall reaches into the roof */
#define NqSUWA_Virtual 2655510         /* bool: shapes floors and rooms but gets no body */

/* Class attributes: the values new sub-walls get. */
#define NqSUWCA_DefaultFitDensity 2655507      /* NqFLOAT *, 2.0 */
#define NqSUWCA_DefaultRoofPenetration 2655508 /* NqFLOAT *, 0.01 */
#define NqSUWCA_DefaultSide 2655509            /* int, 0 */

/* On which side of the drawn line the wall body lies. */
#define NqWALLSIDE_RIGHT 0
#define NqWALLSIDE_LEFT 1
#define NqWALLSIDE_MIDDLE 2

int NqRegisterSubWallClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
