/*
 * The host's plane cell functions, as the particle conversions call them: the Voronoi cell of a
 * centre among its neighbours in a plane, and the convex outline of points in the XY plane.
 */
#ifndef NQ_NQOBJ_NQVORONOI_H
#define NQ_NQOBJ_NQVORONOI_H

#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

/* The Voronoi cell of the origin among the n points (relative to the cell's centre, already in
   the plane of the unit `normal`): its corners, relative to the centre and in order around the
   normal, into `result` (room for n), and the corner count as the answer. `reserved` must be
   NULL. *pd (when not NULL) receives the largest distance of a corner from the centre, *ed the
   smallest distance of a cell edge from the centre (half the distance to the nearest point).
   A cell the points do not close, or one with more than n corners, answers 0 with *pd set to
   HUGE_VAL; fewer than 3 points (or a zero normal) answer 0 with both distances 0. */
int NqVoronoiPolygon(int n, const NqVECTOR *points, const NqVECTOR *normal, NqVECTOR *result, void *reserved,
                     NqFLOAT *pd, NqFLOAT *ed);

/* Reorders the n points in place so that the first m of them are the corners of their convex
   outline in the XY plane (z is ignored), counter-clockwise from the corner of least x (then
   least y), and answers m. Points on an edge of the outline are not corners. All points equal:
   1; all points on one line: 2 (its two ends); n <= 0 or no points: 0. */
int NqConvexSpan(NqVECTOR *points, int n);

NQ_EXTERN_C_END

#endif
