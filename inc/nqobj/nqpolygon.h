/*
 * The host's polygon (1648, "nqpolygon", a primitive): a closed row of NqPOLYGONA_Count points
 * with one selection byte per point. It is edited when its NqPRIMA_EditResolution is not object
 * mode (NqPRIMM_EDITING answers nonzero); then the primitive layer's conditional delete removes
 * its selected points, as long as three points remain.
 *
 * SET of NqPOLYGONA_Count resizes the row (new points at the origin, unselected); SET of
 * NqPOLYGONA_Points copies Count points, the Count of the same SET applied first.
 * NqPRIMA_PointsSelection reads as the address of the selection bytes and is copied on SET;
 * NqPRIMA_PointCount reads as Count.
 *
 * Handle selection (the handles are the points, numbered from 0):
 *  - NqPRIMM_SELECTHANDLE (p1 the index) selects that point; an index outside the row changes
 *    nothing and answers 0;
 *  - NqPRIMM_UNSELECTALLHANDLES drops the selection of every point;
 *  - NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, p2 an NqVECTGVAL *) sets the selected
 *    points from the record: bit 0, 1, 2 of the mask name the x, y, z component, a mask of 0
 *    names all three; each named component is set, or moved by the record's value where the
 *    record marks it relative. Bits above the three components are ignored (a mask of them
 *    alone changes nothing). Inside an atomic-undo bracket of the layer the old points are
 *    kept for undo.
 * Each announces its method id with NqMM_CHANGED (SETSELECTEDPOINTS also NqPOLYGONA_Points).
 *
 * The polyhedron (1654, "nqpolyhedron") and the polymid (1658, "nqpolymid") are polygons: the
 * polyhedron is the prism swept from the polygon until its first point reaches the point
 * Extrusion (every point moves by Extrusion - point 0), the polymid the pyramid over the polygon
 * with the apex Apex. Their attributes are kept as given.
 */
#ifndef NQ_NQOBJ_NQPOLYGON_H
#define NQ_NQOBJ_NQPOLYGON_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYGON 1648u
#define NqCLID_POLYHEDRON 1654u
#define NqCLID_POLYMID 1658u

#define NqPOLYGONA_Points 1648500 /* NqVECTOR array of Count points */
#define NqPOLYGONA_Count 1648501  /* int */

/* polyhedron 1654 */
#define NqPOLYHEDRONA_Extrusion 1654500      /* NqVECTOR *: where point 0 is swept to */
#define NqPOLYHEDRONA_ExtrusionDepth 1654501 /* NqFLOAT * */
#define NqPOLYHEDRONA_Infinite 1654502       /* boolean */
#define NqPOLYHEDRONA_Uncovered1 1654503     /* boolean: no cover */
#define NqPOLYHEDRONA_Uncovered2 1654504     /* boolean: no floor */

/* polymid 1658 */
#define NqPOLYMIDA_Apex 1658500     /* NqVECTOR * */
#define NqPOLYMIDA_Infinite 1658501 /* boolean */
#define NqPOLYMIDA_NoFloor 1658502  /* boolean */
#define NqPOLYMIDA_Depth 1658503    /* NqFLOAT * */

#ifndef NqPRIMA_Hollow
#define NqPRIMA_Hollow 141033 /* boolean: a cover is removed, the solid is open */
#endif

/* Handle selection (above). */
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_SETSELECTEDPOINTS
#define NqPRIMM_SETSELECTEDPOINTS 140146
#endif

/* Primitive methods and attributes of point editing. */
#ifndef NqPRIMM_INSERTPOINT
#define NqPRIMM_INSERTPOINT 140033
#endif
#ifndef NqPRIMM_DELSELECTEDPOINTS
#define NqPRIMM_DELSELECTEDPOINTS 140066
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char * : one byte per point, nonzero = selected */
#endif
#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798
#endif
#ifndef NqPRIMA_PointSelection
#define NqPRIMA_PointSelection 141005
#endif

/* nonzero when the class exists after the call (the polygon is registered first) */
int NqRegisterPolyhedronClass(NqAPP *app);
int NqRegisterPolymidClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
