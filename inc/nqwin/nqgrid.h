/*
 * The host's grid (44, "nqgrid"), the snapping grid of a view: square cells of NqGRIDA_NormalSpacing
 * units in a plane. NqGRIDM_SNAPPOINT (p1 the plane, an NqCOORDSYS *; p2 the view camera, may be
 * NULL; p3 an NqVECTOR *) moves the point, in place, to the nearest grid node of the plane's hor
 * and vert axes through its origin; its part along the plane's normal stays. Answers nonzero.
 */
#ifndef NQ_NQWIN_NQGRID_H
#define NQ_NQWIN_NQGRID_H

#include "core/nqcoordsys.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GRID 44u

#define NqGRIDM_SNAPPOINT 44000
#define NqGRIDA_NormalSpacing 44502 /* NqFLOAT *: the cell size, 1 by default; a size <= 0 is refused */

int NqRegisterGridClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
