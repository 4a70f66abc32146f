/*
 * The host's cube 152 ("nqcube"): a parallelepiped with corner P0 and the three corners P1,
 * P2, P3 next to it, so that its edges are P1 - P0, P2 - P0 and P3 - P0 (a unit cube at the
 * origin by default). It renders as twelve triangles in absolute space, facing outwards when
 * the three edges form a right-handed frame, and measures its volume and area with the ray
 * engine (nqraytr/nqfrengine.h).
 *
 * Width, Height and Depth are the lengths of the edges P1 - P0, P2 - P0 and P3 - P0: a GET
 * measures the edge, a SET moves P1 (P2, P3) along its edge to the new length, keeping P0 (an
 * edge of no length grows along the x, y or z axis). Rounding and the switches Infinite,
 * Uncovered1 (no top cover) and Uncovered2 (no floor) are kept as given.
 *
 * The four corners are one array of the object: GET of NqPRIMA_Points answers its address
 * (NqPRIMA_PointCount 4), which stays the same for the object's life, so that a caller may keep
 * it and write the corners in place (then telling the object, as after any point edit); SET of
 * NqPRIMA_Points copies four corners in. NqPRIMM_BOUNDINGBOX and NqPRIMM_COMPUTEBOUNDINGBOX
 * answer the box of the eight corners in object space; a transformation of the whole geometry
 * (NqPRTRF_OBJECT) moves the corners. The record keeps the corners after the primitive's fields.
 */
#ifndef NQ_NQOBJ_NQCUBE_H
#define NQ_NQOBJ_NQCUBE_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_CUBE
#define NqCLID_CUBE 152u
#endif

#define NqCUBEA_P0 152501         /* NqVECTOR * */
#define NqCUBEA_P1 152502         /* NqVECTOR * */
#define NqCUBEA_P2 152503         /* NqVECTOR * */
#define NqCUBEA_P3 152504         /* NqVECTOR * */
#define NqCUBEA_Width 152505      /* NqFLOAT *: |P1 - P0| */
#define NqCUBEA_Height 152506     /* NqFLOAT *: |P2 - P0| */
#define NqCUBEA_Depth 152507      /* NqFLOAT *: |P3 - P0| */
#define NqCUBEA_Infinite 152508   /* boolean */
#define NqCUBEA_Uncovered1 152509 /* boolean */
#define NqCUBEA_Uncovered2 152510 /* boolean */
#define NqCUBEA_Rounding 152511   /* NqFLOAT * */

#ifndef NqPRIMA_Hollow
#define NqPRIMA_Hollow 141033 /* boolean: a cover is removed, the solid is open */
#endif

/* The primitive messages the cube answers besides rendering. */
#ifndef NqPRIMM_GETTOABSSPACEMATRIX
#define NqPRIMM_GETTOABSSPACEMATRIX 140009 /* p3 NqMATRIX * to fill */
#endif
#ifndef NqPRIMM_COMPUTEVOLUME
#define NqPRIMM_COMPUTEVOLUME 140254 /* p1 resolution, p3 NqFLOAT * volume out */
#endif
#ifndef NqPRIMM_COMPUTEAREA
#define NqPRIMM_COMPUTEAREA 140255 /* p1 resolution, p3 NqFLOAT * area out */
#endif
#ifndef NqPRIMA_RenderEngine
#define NqPRIMA_RenderEngine 140555 /* NqOBJ *: the engine a render message draws into */
#endif

/* Registers the cube class (and the primitive below it); nonzero when it exists after the call. */
int NqRegisterCubeClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
