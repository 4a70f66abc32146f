/*
 * The host's NURBS2 curve (694, "nqnurbs2", a NURBS curve 130): a curve with a radius per
 * control point and the diameter and quality of its photorealistic rendering.
 *
 * NqNURBS2A_Radius reads as the address of the radii, one NqFLOAT per point (valid until the next
 * change); SET copies NqNUA_Count of them. A point the curve gains gets radius 1; the radii of the
 * points it keeps stay. Diameter and ScanLineQuality are kept as given.
 *
 * NqNURBS2M_GETRADIUS (p3 the index) answers the address of that point's radius, NULL for an
 * index the curve does not have. NqNURBS2M_SETSELECTEDRADIUS (p1 an NqFLOATGVAL *, the float
 * field's value record, as a recorded float parameter arrives) gives every selected point that
 * radius or, with the record's relative flag, adds it to each point's own radius; NULL when no
 * point is selected or the value is no number. Inside an atomic-undo bracket of the layer the old radii are kept.
 */
#ifndef NQ_NQOBJ_NQNURBS2_H
#define NQ_NQOBJ_NQNURBS2_H

#include "nqobj/nqnurbs.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBS2 694u

#define NqNURBS2A_Radius 694500          /* NqFLOAT *: one radius per point */
#define NqNURBS2A_ScanLineQuality 694503 /* integer */
#define NqNURBS2A_Diameter 694504        /* NqFLOAT */

#define NqNURBS2M_SETSELECTEDRADIUS 694000 /* p1 NqFLOATGVAL *: the selected points' radius */
#define NqNURBS2M_GETRADIUS 694001         /* p3 the index: NqFLOAT * of its radius, or NULL */

int NqRegisterNurbs2Class(NqAPP *app);

NQ_EXTERN_C_END

#endif
