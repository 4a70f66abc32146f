/*
 * The host's NURBS curve (130, "nqnurbs", a primitive): a row of control points with weights,
 * an order (degree + 1), a knot row, a closed flag and a parametrisation code.
 *
 * Points are kept as records of four doubles (x, y, z, weight). SET copies NqNUA_Count of them
 * from NqNUA_Points, or from NqNUA_Points3 (3D vectors, weight 1); the count and order in the
 * same list are taken first, whatever their place. GET of NqNUA_Points answers the curve's own
 * array (valid until the next change), NqNUA_Points3 a copy of the points without weights (valid
 * until the next change or GET of it).
 * The knot row holds count + order values; it is made uniform (clamped at both ends for an open
 * curve) whenever the count or the order changes, unless NqNUA_Knots gives one in the same list.
 * The order is kept between 2 and the number of points (and at most NqNU_MAXORDER); a curve of
 * fewer than two points keeps order 2.
 *
 * GET also answers NqPRIMA_PointCount and NqPRIMA_CountU (the count), NqPRIMA_ClosedU (the
 * closed flag, which SET takes as NqNUA_Closed) and NqPRIMA_PointsSelection (one byte per point, nonzero = selected; valid until
 * the next change of the count; a new count selects no point).
 * NqPRIMM_SETPOINT (p1 index, p3 an absolute NqVECTOR *) moves one point there, keeping its
 * weight; 1, or 0 for an index the curve does not have.
 *
 * The rendering settings (Diameter1/2, Ends, ScanLineQuality, Min, Max, DiameterChannel, the
 * three Render flags, MaxDisplacement) are kept as given in the primitive's store; the curve's
 * shape does not depend on them.
 *
 * Handles are the control points, numbered from 0:
 *  - NqPRIMM_SELECTHANDLE (p1 the index) selects that point; an index outside the row changes
 *    nothing and answers NULL; NqPRIMM_UNSELECTALLHANDLES drops the selection of every point;
 *  - NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, p2 an NqVECTGVAL *) sets the selected
 *    points: bits 0, 1, 2 name x, y, z (higher bits none: a mask of 0 changes nothing, as the
 *    property gadget sends for a record naming no component); a component the record marks
 *    relative is moved by its value, any other set to it;
 *  - NqNUM_CHANGEWEIGHTS (p1 nonzero: absolute, p2 an NqFLOAT *) gives every selected point
 *    that weight, or (p1 0) adds it to each selected point's own weight;
 *  - NqPRIMM_REPARAM (p1 the new count, at least 2) resamples the curve: the new control points
 *    lie on the old curve at equal parameter steps (end points kept on an open curve), weight 1,
 *    none selected; the order is kept within its limits and the knots are made anew. NULL for a
 *    count below 2 or equal to the present one.
 * The point edits are kept for undo inside an atomic-undo bracket of the layer.
 *
 * Record (version 1): count, order, closed flag and parametrisation (4 bytes each), then the
 * points (x, y, z, weight as doubles) and the count + order knots. A record of version 0 has
 * none of these fields; a newer version is refused.
 *
 * Every change after creation is announced to dependents with NqMM_CHANGED, the changed tags in
 * the list. The methods below answer 1 when they changed the curve and NULL when there was
 * nothing to do; the layer hands them on from NqOLAYM_PERFORMONSELECTEDA2 (p1 = its p2,
 * p2 = p3 = its p3).
 */
#ifndef NQ_NQOBJ_NQNURBS_H
#define NQ_NQOBJ_NQNURBS_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_NURBS
#define NqCLID_NURBS 130u
#endif
#ifndef NqCLID_NUMESH
#define NqCLID_NUMESH 128u
#endif

#define NqNU_MAXORDER 10

/* attributes */
#define NqNUA_Count 130500           /* number of control points */
#define NqNUA_Order 130501           /* degree + 1 */
#define NqNUA_Knots 130502           /* NqFLOAT *: count + order knots */
#define NqNUA_Points 130503          /* NqFLOAT *: four doubles per point (x, y, z, weight) */
#define NqNUA_Points3 130505         /* NqVECTOR *: the points without weights */
#define NqNUA_Closed 130506          /* boolean */
#define NqNUA_Parametrization 130510 /* NqNUPC_* */
#define NqNUA_Diameter1 130511       /* NqFLOAT: radius at the head end when rendered */
#define NqNUA_Diameter2 130512       /* NqFLOAT: radius at the tail end when rendered */
#define NqNUA_Ends 130513            /* end condition of the knots: 0 phantom, 1 max multiplicity */
#define NqNUA_ScanLineQuality 130514 /* integer */
#define NqNUA_Min 130515             /* NqFLOAT: least evaluation parameter */
#define NqNUA_Max 130516             /* NqFLOAT: greatest evaluation parameter */
#define NqNUA_DiameterChannel 130517 /* string: channel giving the radius, NULL or "" for none */
#define NqNUA_RenderRaytrace 130518  /* boolean */
#define NqNUA_RenderScanline 130519  /* boolean */
#define NqNUA_MaxDisplacement 130520 /* NqFLOAT */
#define NqNUA_RenderPostProc 130521  /* boolean */

/* parametrisation codes */
#define NqNUPC_UNIFORM 0
#define NqNUPC_CHORDLENGTH 1
#define NqNUPC_CENTRIPETAL 2
#define NqNUPC_BEZIER 3
#define NqNUPC_USERDEFINED 4

/* methods */
#define NqNUM_TOBEZIER 130004         /* parametrisation becomes NqNUPC_BEZIER */
#define NqNUM_ELEVATEDEGREE 130005    /* order + 1 (within the limits) */
#define NqNUM_SWAPDIRECTION 130008    /* the points (and knots) in reverse order */
#define NqNUM_CHANGEWEIGHTS 130009    /* p1 nonzero: absolute, p2 NqFLOAT *: the selected points' weight */
#define NqNUM_CHANGEORDER 130010      /* p2: the step (+1 or -1), kept within the limits */
#define NqNUM_INTERPOLATE 130012      /* the control points become points the curve passes through */
#define NqNUM_OPEN 130014             /* p3 nonzero (exact): the first point is repeated at the end */
#define NqNUM_CONCATENATE 130015      /* p3 another curve: its points are appended, the other is kept */
#define NqNUM_DISTRIBUTEEVENLY 130031 /* the points spread at equal distances along their polygon */
#define NqNUM_MEASURELENGTH 130032    /* p3 NqFLOAT *: the length of the curve is added to it */
#define NqNUM_SIMPLIFY 130033         /* the inner point that changes the polygon least is removed */
/* p3 an NqFLOAT * u in (0, 1), the share of the curve's parameter range: CUTHEAD removes the part
   before u, CUTTAIL the part after it; the rest keeps its shape (the knot u is inserted up to the
   degree, the points beyond are dropped) and its knots run over the old range's part. NULL (the
   curve unchanged) for a closed curve, a curve without points or a u outside (0, 1). */
#define NqNUM_CUTHEAD 130040
#define NqNUM_CUTTAIL 130041

#ifndef NqPRIMM_REPARAM
#define NqPRIMM_REPARAM 140034 /* p1 the new number of points */
#endif
/* Derivatives of the curve (p1 the space, p2 the unit parameter (u, v, w), p3 the NqVECTOR *
   result, as for NqPRIMM_EVALUATE): DERIVE answers the tangent dP/du at u (u over the unit
   range), NORMAL the unit principal normal there (towards the centre of curvature), the zero
   vector where the curve is straight. 1, or NULL without points or arguments. */
#ifndef NqPRIMM_DERIVE
#define NqPRIMM_DERIVE 140017
#endif
#ifndef NqPRIMM_NORMAL
#define NqPRIMM_NORMAL 140018
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char *: one byte per point, nonzero = selected */
#endif

/* class methods */
#define NqNUCM_UNIFY 130100 /* p3 NULL-ended array of curves: they all get the largest order among them */

NQ_EXTERN_C_END

#endif
