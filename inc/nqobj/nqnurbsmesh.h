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
 * Handles: NqPRIMA_PointsSelection reads as one byte per point (nonzero: selected) and
 * NqPRIMA_PointCount as CountU x CountV. NqPRIMM_SELECTHANDLE (p1 an index) selects a point,
 * NqPRIMM_UNSELECTALLHANDLES none; NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, 0: all three;
 * p2 an NqVECTGVAL *) sets or, component by component where the record says relative, moves
 * the selected points; NqNUMM_CHANGEWEIGHTS (p1 an NqFLOAT *) adds that difference to the
 * weight of each selected point (a weight stays above 0).
 *
 * NqNUMM_REPARAM (p1 the new U count, p2 the new V count, 0 keeping that direction; at least 2
 * each) resamples the surface: each new point lies at the same share of the old rows, so the
 * border rows stay where they were. A grid of more than NqNUM_MAXPOINTS points (REPARAM or
 * SET of the counts) is refused with a report.
 *
 * NqNUMM_ELEVATEDEGREE (p3 0: U, 1: V) raises that direction's order by one keeping the surface
 * (each line cut into Bezier pieces, each raised, joined again: more points, every inner knot of
 * the new degree's multiplicity); refused (reported) for a closed direction or one whose knots
 * are not clamped at both ends. NqPRIMM_INTERPOLATE moves the points of each open direction of
 * order 3 or more so that the surface passes through the old control points (at their Greville
 * parameters; border points stay); refused when no direction can move. NqNUMM_DEFINETEXTUREUV
 * (p3 NqNUPC_ uniform, chord length or centripetal) gives every point the point-wise attribute
 * NqPRIMA_PointwiseUVCoords, (u, v, 0) from 0 to 1 along each direction. NqNUMM_CONCATENATE (p3
 * another mesh of the same CountU, both open in V) appends its rows, placed where they lie in
 * space; the other mesh is kept. Each is undone with the bracket's step it was made in.
 *
 * Constructors: the class message NqNUMCM_ENUMCONSTRUCTORS (p1 a receiver, p3 a method id)
 * sends that method to the receiver once per registered constructor with p1 its name, p2 its
 * id string (both the class's) and p3 its interactive flag. NqNUMA_Constructor is a mesh's
 * constructor id string.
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
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMESH 128u

/* attributes */
#define NqNUMA_CountU 128501
#define NqNUMA_CountV 128502
#define NqNUMA_OrderU 128503 /* degree + 1 */
#define NqNUMA_OrderV 128504
#define NqNUMA_KnotsU 128505  /* NqFLOAT *, CountU + OrderU values */
#define NqNUMA_KnotsV 128506  /* NqFLOAT *, CountV + OrderV values */
#define NqNUMA_Points 128507  /* NqVECTOR4 *, CountU x CountV entries */
#define NqNUMA_Points3 128508 /* SET: NqVECTOR *, CountU x CountV points of weight 1 */
#define NqNUMA_ClosedU 128512
#define NqNUMA_ClosedV 128513
#define NqNUMA_SelectResolution 128523 /* 0 point, 1 face, 2 curve, 3 object */
#define NqNUMA_Constructor 128511      /* char *, the constructor's id string (copied) */
#define NqNUMA_TrimInvert 128517       /* boolean */
#define NqNUMA_RemapUV 128524          /* boolean */
#define NqNUMA_ParametrizationU 128526 /* NqNUPC_ */
#define NqNUMA_ParametrizationV 128527
#define NqNUMA_TrimBoolean 128528     /* 0 union, 1 intersection, 2 difference */
#define NqNUMA_Quality 128529         /* 1 to 4 */
#define NqNUMA_MaxDisplacement 128547 /* NqFLOAT * */
#define NqNUMA_PointwiseType 128542   /* the tags of an added point-wise attribute */
#define NqNUMA_PointwiseChannel 128543
#define NqNUMA_PointwiseID 128544
#define NqNUMA_PointwiseName 128545
/* Of an added point-wise attribute: its first values, as many doubles per point as it has
   components, point after point (the caller keeps the array). */
#define NqNUMA_PointwiseData 128546
/* double *: one fade value per point (SET copies; GET answers the mesh's own array, valid until
   the next change, or NULL without fade). Kept as a point-wise attribute of that tag, so it
   follows every change of the points, the record and undo. */
#define NqNUMA_PointwiseFade 128535
/* The float-typed primitive alpha tag under which an alpha channel is kept point-wise. */
#define NqPRIMA_Alpha ((NqINT)(NqTT_FMASK | 140597))

#ifndef NqPRIMA_UVDisplacementMin
#define NqPRIMA_UVDisplacementMin ((NqINT)(NqTT_FMASK | 140662))
#endif
#ifndef NqPRIMA_UVDisplacementMax
#define NqPRIMA_UVDisplacementMax ((NqINT)(NqTT_FMASK | 140663))
#endif

/* select resolutions */
#define NqNUMSR_POINT 0
#define NqNUMSR_FACE 1
#define NqNUMSR_CURVE 2
#define NqNUMSR_OBJECT 3

/* class messages */
#define NqNUMCM_ENUMCONSTRUCTORS 128004 /* p1 receiver, p3 method id */
/* p1 density u, p2 density v (each 1 to 1024), p3 a primitive that evaluates at surface
   parameters (NqPRIMM_EVALUATE; callers send it for a positive NqPRIMA_Dimensions): a new mesh (no reference) of (u + 1) x (v + 1) points
   of order 2 sampled over [0, 1] x [0, 1] (each segment a Bezier patch), carrying the
   primitive's absolute matrix; NULL for a primitive that does not evaluate. */
#define NqNUMCM_CREATEBEZIERMESH 128050

/* methods */
/* p3 an NqVECTOR *: a point of the mesh's object space in, the unit parameters (u, v, 0) of the
   surface point nearest to it out (each in [0, 1]); 1, or NULL for a mesh without points. */
#ifndef NqPRIMM_MAPTOPARAMSPACE
#define NqPRIMM_MAPTOPARAMSPACE 140320
#endif
#define NqNUMM_CONCATENATE 128005
/* p1 another mesh, p2 a double * tolerance, p3 a double * threshold: a new mesh (no reference)
   that is both joined along a border they share, point for point within the tolerance, when
   both are open with clamped knots, the same matrix and the same order across the border, and
   the cosine between their directions across it is at least the threshold; the joint keeps the
   surfaces exactly (its knot of multiplicity order - 1). NULL when they share no such border. */
#define NqNUMM_CONCATEXACT 128051
/* NqPRIMM_BOUNDINGBOX (p3 an NqBOUNDINGBOX) answers the box of the control points in the mesh's
   own space, which holds the surface. */
/* The most points (CountU x CountV) a NURBS mesh holds. */
#define NqNUM_MAXPOINTS (1 << 24)
#ifndef NqNUMM_REPARAM
#define NqNUMM_REPARAM 128007 /* p1 new U count, p2 new V count (0: kept) */
#endif
#define NqNUMM_CHANGEWEIGHTS 128014            /* p1 NqFLOAT *: difference added to the selected points' weights */
#define NqNUMM_SWAPDIRECTION 128012            /* as the layer performs it: p1 nonzero swaps U, p3 nonzero swaps V */
#define NqNUMM_DEFINETEXTUREUV 128017          /* p3 parametrization NqNUPC_ */
#define NqNUMM_SWAPUV 128025                   /* exchanges the U and V directions */
#define NqNUMM_ELEVATEDEGREE 128026            /* p3 0 U, 1 V */
#define NqNUMM_SETPOINTWISEVALUE 128030        /* p1 point index, p2 attribute tag, p3 address of the value */
#define NqNUMM_GETPOINTWISEVALUE 128031        /* p1 point index, p2 attribute tag, p3 double buffer; 0: none */
#define NqNUMM_ADDPOINTWISEATTRIBUTE 128032    /* p3 tags: PointwiseID, Channel, Type, Name */
#define NqNUMM_REMOVEPOINTWISEATTRIBUTE 128033 /* p1 attribute tag */
#define NqNUMM_GETWRAPU 128039                 /* p1 attribute tag, p3 int *: its wrap in U; 0 without the attribute */
#define NqNUMM_GETWRAPV 128040
#define NqNUMM_SETWRAPU 128041 /* p1 attribute tag, p2 the wrap state */
#define NqNUMM_SETWRAPV 128042

/* parametrizations */
#define NqNUPC_UNIFORM 0
#define NqNUPC_CHORDLENGTH 1
#define NqNUPC_CENTRIPETAL 2
#define NqNUPC_BEZIER 3 /* each direction one Bezier segment (count = order): clamped knots */

/* primitive methods the mesh answers */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007 /* p3 nonzero: edit the points, 0: the object */
#endif
#ifndef NqPRIMA_CountV
#define NqPRIMA_CountV 140521
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char *: one byte per point, nonzero = selected */
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037 /* p1 index */
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_SETSELECTEDPOINTS
#define NqPRIMM_SETSELECTEDPOINTS 140146 /* p1 component mask, p2 NqVECTGVAL * */
#endif
#ifndef NqPRIMM_DELSELECTEDPOINTS
#define NqPRIMM_DELSELECTEDPOINTS 140066
#endif
#ifndef NqPRIMM_INTERPOLATE
#define NqPRIMM_INTERPOLATE 140049
#endif
#ifndef NqPRIMM_GETTOABSSPACEMATRIX
#define NqPRIMM_GETTOABSSPACEMATRIX 140009 /* p3 NqMATRIX * to fill */
#endif

NQ_EXTERN_C_END

#endif
