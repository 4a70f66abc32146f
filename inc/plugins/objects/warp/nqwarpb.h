/*
 * The deformer base (2845, "nqwarpb") of the box deformers of libnqwarp: a constructor that
 * owns a box, a host cube whose corners P0-P3 span the deformer's unit space (a point at unit
 * coordinates (u, v, w) lies at P0 + u (P1 - P0) + v (P2 - P0) + w (P3 - P0)). Geometric
 * questions go to the box; the box is saved with the deformer (version 3).
 *
 * GETTR (p3 an NqMATRIX) gives the matrix from absolute space into the unit space (the corners
 * go to (0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)); 0 without box or corners, and 0 for a box
 * with an edge shorter than NqWARPBASE_MINEDGE (no unit space: deformers leave points alone).
 * GETBBSIZE and SETBBSIZE measure and scale the box's bounding box (extents of at least
 * NqWARPBASE_MINEDGE: a flat box is scaled as one of that extent). GETCSSIZE and SETCSSIZE read
 * and set the edge lengths (at least NqWARPBASE_MINEDGE; an edge of no length stays).
 *
 * The interactor base (2850, "nqwarpbia", on the host's rectangle interactor) lets the user
 * drag out a deformer's box or fits it to the first selected object.
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPB_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPB_H

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WARPBASE 2845u
#define NqCLID_IAWARPBASE 2850u

#define NqWARPBASE_MINEDGE 1e-10

#define NqWARPBASEM_GETCLIENTCS 2845000 /* p3 NqCOORDSYS * out, object space */
#define NqWARPBASEM_SETCLIENTCS 2845001 /* p3 NqCOORDSYS * in */
#define NqWARPBASEM_GETBBSIZE 2845002   /* p3 NqVECTOR * out */
#define NqWARPBASEM_SETBBSIZE 2845003   /* p3 NqVECTOR * in */
#define NqWARPBASEM_SETCSSIZE 2845004   /* p3 NqVECTOR * in */
#define NqWARPBASEM_GETCSSIZE 2845005   /* p3 NqVECTOR * out */
#define NqWARPBASEM_SETSLAVEATTRS 2845006
#define NqWARPBASEM_GETTR 2845007 /* p3 NqMATRIX out: absolute to unit space */

#define NqWARPBASEA_Width 2845500    /* NqFLOAT * */
#define NqWARPBASEA_Height 2845501   /* NqFLOAT * */
#define NqWARPBASEA_Depth 2845502    /* NqFLOAT * */
#define NqWARPBASEA_X 2845503        /* NqFLOAT * */
#define NqWARPBASEA_Y 2845504        /* NqFLOAT * */
#define NqWARPBASEA_Z 2845505        /* NqFLOAT * */
#define NqWARPBASEA_P0 2845506       /* NqVECTOR * */
#define NqWARPBASEA_P1 2845507       /* NqVECTOR * */
#define NqWARPBASEA_P2 2845508       /* NqVECTOR * */
#define NqWARPBASEA_P3 2845509       /* NqVECTOR * */
#define NqWARPBASEA_Geometry 2845510 /* GET: the box (not referenced for the caller) */

/* Nonzero when the class exists after the call. */
int NqRegisterWarpBaseClass(NqAPP *app);
int NqRegisterIaWarpBaseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
