/*
 * The host's NURBS mesh (128, "nqnurbsmesh", a primitive): a NURBS surface given by a grid of
 * CountU x CountV control points, an order and a knot vector in each direction and a closed
 * flag in each direction.
 *
 * Points are NqVECTOR4 {x, y, z, w}, U running fastest: point (u, v) is entry u + CountU * v.
 * SET copies what it is given: Points takes CountU x CountV entries (after the counts of the
 * same SET), Knots takes Count + Order values. A change of a count keeps the points that still
 * fit (new ones are (0, 0, 0, 1)); a change of a count or an order regenerates the knot vector
 * of that direction (uniform, clamped at both ends while the direction is open). An order
 * below 2 or above the count of its direction is refused. GET of Points or Knots gives the
 * mesh's own array, valid until the next change.
 *
 * Editing: NqPRIMM_SETEDIT (p3 nonzero: on) switches the edit mode NqPRIMM_EDITING answers.
 * Every change after creation is announced with NqMM_CHANGED; a change of an order, a closed
 * flag or the select resolution made inside an atomic-undo bracket of a layer is undone with
 * that bracket's step.
 */
#ifndef NQ_NQOBJ_NQNURBSMESH_H
#define NQ_NQOBJ_NQNURBSMESH_H

#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMESH 128u

/* attributes */
#define NqNUMA_CountU 128501
#define NqNUMA_CountV 128502
#define NqNUMA_OrderU 128503 /* degree + 1 */
#define NqNUMA_OrderV 128504
#define NqNUMA_KnotsU 128505 /* NqFLOAT *, CountU + OrderU values */
#define NqNUMA_KnotsV 128506 /* NqFLOAT *, CountV + OrderV values */
#define NqNUMA_Points 128507 /* NqVECTOR4 *, CountU x CountV entries */
#define NqNUMA_ClosedU 128512
#define NqNUMA_ClosedV 128513
#define NqNUMA_SelectResolution 128523 /* 0 point, 1 face, 2 curve, 3 object */

/* select resolutions */
#define NqNUMSR_POINT 0
#define NqNUMSR_FACE 1
#define NqNUMSR_CURVE 2
#define NqNUMSR_OBJECT 3

/* methods */
#define NqNUMM_CONCATENATE 128005
#define NqNUMM_SWAPDIRECTION 128012   /* as the layer performs it: p1 nonzero swaps U, p3 nonzero swaps V */
#define NqNUMM_DEFINETEXTUREUV 128017 /* p3 parametrization NqNUPC_ */
#define NqNUMM_SWAPUV 128025          /* exchanges the U and V directions */
#define NqNUMM_ELEVATEDEGREE 128026   /* p3 0 U, 1 V */

/* parametrizations */
#define NqNUPC_UNIFORM 0
#define NqNUPC_CHORDLENGTH 1
#define NqNUPC_CENTRIPETAL 2

/* primitive methods the mesh answers */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007 /* p3 nonzero: edit the points, 0: the object */
#endif
#ifndef NqPRIMM_INTERPOLATE
#define NqPRIMM_INTERPOLATE 140049
#endif
#ifndef NqPRIMM_GETTOABSSPACEMATRIX
#define NqPRIMM_GETTOABSSPACEMATRIX 140009 /* p3 NqMATRIX * to fill */
#endif

NQ_EXTERN_C_END

#endif
