/*
 * The host's curve 49 ("nqcurve"): up to three sub-curves y(x) over one x and y range, each a
 * row of points joined by straight pieces. Objects that shape something by a curve (the plant
 * generator's taper, leaf and colour curves) keep one and read values from it; the curve gadget
 * edits it.
 *
 * Points are NqVECTORs (r = x, s = y, t unused), kept in rising x. A new curve has NumPoints
 * points per sub-curve spread evenly from (MinX, MinY) to (MaxX, MaxY). Below the first point
 * and above the last a sub-curve keeps the end value.
 *
 * Edits report themselves to the bound object: before a change the curve sends it
 * PrepareChangesMth with p3 the change list (a tag list naming the point arrays that change,
 * NqCURVA_Points, Points1 and Points2), after the change it sends AlsoChangesObj the method
 * AlsoChangesMth with the same list; then the curve's dependents get NqMM_CHANGED. A copy is
 * bound to nothing.
 *
 * Record (version 0): the sub-curve count (byte), MinX, MaxX, MinY, MaxY (floats), then per
 * sub-curve the point count (long, 0 for a cleared sub-curve) and each point's x and y (floats).
 * The Type is kept by the object for its owner, not in the record.
 */
#ifndef NQ_NQOBJ_NQCURVE_H
#define NQ_NQOBJ_NQCURVE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CURVE 49u

/* Values at x: p3 the address of the value, replaced in place. F: one double through sub-curve
   p1 (0 when p1 is outside the sub-curves); V: each component of an NqVECTOR through the
   sub-curve of its index; C: red, green and blue of an NqFLOATCOLOR3 likewise. A curve with
   fewer sub-curves maps the further components through its last one. Answer 1. */
#define NqCURVM_TRANSFORM_F 49001
#define NqCURVM_TRANSFORM_V 49002
#define NqCURVM_TRANSFORM_C 49003
/* Selection: p1 the sub-curve, p3 the point index (outside: nothing); UNSELECTALL: every point. */
#define NqCURVM_SELECTBYINDEX 49039
#define NqCURVM_UNSELECTALL 49022
/* p3 the address of one double per sub-curve: the selected points of each sub-curve take its
   value as y (clamped into MinY .. MaxY). 1, or 0 for a NULL p3. */
#define NqCURVM_SETSELECTEDY 49033
/* Adds points, each clamped into the ranges at its place in x (a point already at that x takes
   the new y). p1 the value type: NqTID_FLOAT (NqCURVE_ADDSORTED, 2): p2 the address of x, p3 the
   address of y, one point into sub-curve 0; NqTID_VECTOR (10): p2 and p3 NqVECTORs of abscissas
   and values, component k a point into sub-curve k for each sub-curve the curve has, all in one
   edit. Other types: NULL. 1, or NULL (nothing added) for a value that is no number or a full
   sub-curve. */
#define NqCURVM_ADDPOINT 49008
#define NqCURVE_ADDSORTED 2
/* Every sub-curve loses all its points, as one edit (a cleared sub-curve has the value 0
   everywhere until points are added). 1. */
#define NqCURVM_DELETEALLPOINTS 49041

/* Point arrays (NqVECTOR *) of sub-curves 0, 1, 2. GET writes the address of the kept array
   (valid until the next edit); SET takes PointCount<n> points (the count given in the same list,
   else the current one), sorted by x and clamped into the ranges. */
#define NqCURVA_Points 49500
#define NqCURVA_Points1 49501
#define NqCURVA_Points2 49502
#define NqCURVA_NCurves 49504     /* int 1 .. 3; at creation only */
#define NqCURVA_NumPoints 49505   /* int 2 .. NqCURVE_MAXPOINTS: points of a new curve; at creation only */
#define NqCURVA_MaxX 49506        /* NqFLOAT *; at creation only (default 1) */
#define NqCURVA_MinX 49507        /* NqFLOAT * (default 0) */
#define NqCURVA_MaxY 49508        /* NqFLOAT * (default 1) */
#define NqCURVA_MinY 49509        /* NqFLOAT * (default 0) */
#define NqCURVA_PointCount0 49511 /* int: points of sub-curve 0 */
#define NqCURVA_PointCount1 49512
#define NqCURVA_PointCount2 49513
#define NqCURVA_AlsoChangesObj 49516    /* object told after each edit, or NULL */
#define NqCURVA_AlsoChangesMth 49517    /* its method */
#define NqCURVA_PrepareChangesMth 49520 /* method sent to AlsoChangesObj before each edit (0: none) */
/* int: the kind of curve its owner keeps it as (kept, not interpreted nor saved here; default 0) */
#define NqCURVA_Type 49522

#define NqCURVE_MAXCURVES 3
#define NqCURVE_MAXPOINTS 4096

int NqRegisterCurveClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
