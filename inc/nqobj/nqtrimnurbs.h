/*
 * The host's trim curve (215, "nqtrimnurbs", a NURBS curve 130): a curve in the parameter space
 * of a NURBS mesh, its control points holding (u, v) in x and y, that cuts a hole into the mesh.
 * NqTMNUA_Cut says whether it cuts, NqTMNUA_Invert which side it cuts away (set: the inside),
 * NqTMNUA_WrapU and NqTMNUA_WrapV whether it wraps around the mesh's closed directions.
 *
 * NqTMNUM_CREATENURBSFROMTRIM answers a new NURBS curve (not inserted anywhere) with the trim
 * curve's count, order, knots, closed flag and its control points as they are: the curve in the
 * parameter plane (z = 0), or NULL when the trim curve has no points.
 */
#ifndef NQ_NQOBJ_NQTRIMNURBS_H
#define NQ_NQOBJ_NQTRIMNURBS_H

#include "nqobj/nqnurbs.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRIMNURBS 215u

#define NqTMNUM_CREATENURBSFROMTRIM 215000
/* The NURBS mesh the trim curve cuts (its parent when that is a mesh), or NULL. */
#define NqTMNUM_TRIMMEDPARENT 215001

#define NqTMNUA_Cut 215501    /* boolean */
#define NqTMNUA_Invert 215502 /* boolean */
#define NqTMNUA_WrapU 215503  /* boolean */
#define NqTMNUA_WrapV 215504  /* boolean */

NQ_EXTERN_C_END

#endif
