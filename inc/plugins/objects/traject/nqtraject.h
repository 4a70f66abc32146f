/*
 * The trajectory tracker (2891, "nqtraject", a constructor): records the paths of its targets
 * while the animation runs. For each target it keeps a level (named after the target, paired
 * by NqTRAJECTA_TargetId) with one curve per tracked point: the target's origin (mode 0) or
 * each of its points (mode 1). A curve is a NURBS curve (line type 0), 1D particles (1, dots)
 * or 2D particles (2, dashes from each recorded point halfway to the next).
 *
 * Recording rules: a sample is taken at each evaluation of a bound target, unless the time ran
 * back (the tracker then records nothing, and the next samples after that time append); a
 * point closer than Step to the curve's last one is skipped; a curve holds at most MaxCount
 * points (0: no limit), the oldest giving way. Curves are cleared when the mode or the line
 * type is set, and when a pass evaluates time 0 after samples of later times were recorded
 * (a rewind): a pass at time 0 records like any other.
 *
 * Record (version 2): mode, line type, maxcount, flags (longs), width, step (floats).
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECT_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECT 2891u

#define NqTRAJECTM_NEWCURVE 2891000  /* p3 absolute NqVECTOR *: a new curve of the line type, not inserted */
#define NqTRAJECTM_ADDPOINT 2891001  /* p1 curve, p2 force, p3 absolute NqVECTOR *: 1 added, 0 skipped */
#define NqTRAJECTM_DELCURVES 2891002 /* every child goes; 0 */

#define NqTRAJECTA_Mode 2891500      /* 0..1 */
#define NqTRAJECTA_MaxCount 2891501  /* 0..1000000000, 0 no limit */
#define NqTRAJECTA_LineType 2891502  /* 0..2 */
#define NqTRAJECTA_LineWidth 2891503 /* NqFLOAT *, 0..10 */
#define NqTRAJECTA_Step 2891504      /* NqFLOAT *, 0..100 */
/* On targets and the tracker's levels: the number that pairs them ('I' 2891600). */
#define NqTRAJECTA_TargetId 0x492C1F50

#define NqTRAJECTOM_OBJECT 0
#define NqTRAJECTOM_POINT 1
#define NqTRAJECTTYPE_CONTINUOUS 0
#define NqTRAJECTTYPE_POINT 1
#define NqTRAJECTTYPE_DASH 2

#define NqTRAJECT_MAXCOUNT 1000000000

int NqRegisterTrajectClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
