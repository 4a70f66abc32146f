/*
 * The host's 3D painter (229, "nq3dpaint"): what a view draws its scene with, and answers ray
 * hits against. It shows the objects of a primitive layer (Nq3DPAINTA_Layer) through a view
 * camera (Nq3DPAINTA_Camera), neither referenced, and owns a ray engine (213,
 * Nq3DPAINTA_RenderEngine, made with the painter when the class exists).
 *
 * Nq3DPAINTM_PREPAREHIT (p3 tags, Nq3DPAINTA_EvaluateMaterials ignored) renders the layer's
 * objects into the engine and prepares it for hit queries; 1, NULL without engine or layer.
 * Nq3DPAINTM_FINDHIT (p1 an NqVECTOR * point, p2 an NqVECTOR * written, p3 tags) casts the view
 * ray towards the point: from the eye of a perspective camera (NqVCA_Scale in front of the
 * origin along the normal), or for an orthographic one along the view direction (-normal) from
 * Nq3DPAINT_REACH in front of the point. Nonzero with the nearest hit in p2, NULL when the ray
 * meets nothing or nothing was prepared. Nq3DPAINTA_IgnoreLayerUpdates (an NqINT) is kept: while
 * it is set the painter does not rebuild on changes of the layer (this host rebuilds only at
 * PREPAREHIT).
 *
 *
 * Hits along any ray, against the geometry PREPAREHIT (or PREPAREHITNOWAIT, p1 1) prepared:
 * Nq3DPAINTM_GENERALHIT (p1 an NqVECTOR * direction, p2 an NqVECTOR * hit point written, p3 tags
 * with Nq3DPAINTA_RayOrigin, an NqVECTOR *) answers nonzero with the nearest hit ahead of the
 * origin, NULL on a miss, without an origin or before anything was prepared; afterwards
 * Nq3DPAINTA_HitId (GET) is the hit object's identifier, the low 32 bits of the handle of the
 * object of the layer that was hit (0 after a miss), and Nq3DPAINTM_EVALHITGEOMETRY (p3 an
 * NqVECTOR * written) gives the unit normal of the triangle the last hit met (1). FINDHIT
 * counts as a hit as well.
 *
 * Receivers: Nq3DPAINTM_ADDNOTIFICATION (p1 the receiver, p3 its method) registers a receiver
 * (once per receiver and method), REMOVENOTIFICATION (the same parameters) takes it off; 1.
 * Each preparation sends each receiver its method through the idle queue, p3 TRUE when the
 * geometry is ready and FALSE when it could not be made (no engine or layer); a receiver
 * deleted in the meantime gets nothing. This host prepares at once, whatever PREPAREHIT's
 * tag Nq3DPAINTA_Async (1: the caller does not wait) or the attribute of that name say.
 * Nq3DPAINTA_AutoUpdate (an NqINT) is kept: the painter is to rebuild its hit geometry when
 * the layer changes. Nq3DPAINTM_CAMERACHANGED tells the painter that the view's camera moved;
 * 1 (Nq3DPAINTA_CameraChanges counts them).
 *
 * The 2D polygon (717, "nqvol2dline"): NqV2LA_Points (NqVECTOR *, not copied: the caller keeps
 * the array while it asks), NqV2LA_Count and NqV2LA_Orientation (the plane: 1 x-y, 2 x-z,
 * 3 y-z). NqFROM_ISINSIDE (p3 an NqVECTOR *) answers nonzero when the point lies inside the
 * polygon in that plane (even-odd rule). It keeps nothing on the heap, so it may be made in a
 * memory pool (NqAltObjectCreate) and go with the pool.
 */
#ifndef NQ_NQRAYTR_NQ3DPAINT_H
#define NQ_NQRAYTR_NQ3DPAINT_H

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_3DPAINTING 229u

#define Nq3DPAINTM_FINDHIT 229012
#define Nq3DPAINTM_PREPAREHIT 229014
#define Nq3DPAINTM_GENERALHIT 229020
#define Nq3DPAINTM_EVALHITGEOMETRY 229021
#define Nq3DPAINTM_PREPAREHITNOWAIT 229022
#define Nq3DPAINTM_CAMERACHANGED 229023
#define Nq3DPAINTM_ADDNOTIFICATION 229024
#define Nq3DPAINTM_REMOVENOTIFICATION 229025

#define Nq3DPAINTA_Layer 229500        /* NqOBJ *: the primitive layer shown */
#define Nq3DPAINTA_Camera 229501       /* NqOBJ *: the view camera 71 */
#define Nq3DPAINTA_RenderEngine 229512 /* NqOBJ * (GET): the ray engine */
#define Nq3DPAINTA_IgnoreLayerUpdates 229513
#define Nq3DPAINTA_EvaluateMaterials 229515
#define Nq3DPAINTA_AutoUpdate 229520
#define Nq3DPAINTA_Async 229521
#define Nq3DPAINTA_RayOrigin 229522
#define Nq3DPAINTA_HitId 229523         /* NqINT (GET) */
#define Nq3DPAINTA_CameraChanges 229524 /* NqINT (GET) */
/* GET: how many PREPAREHIT the painter ran */
#define Nq3DPAINTA_Prepared 229590

#define Nq3DPAINT_REACH 1e6

#define NqCLID_VOL2DLINE 717u
#define NqV2LA_Points 717500
#define NqV2LA_Count 717501
#define NqV2LA_Orientation 717502
#define NqFROM_ISINSIDE 400000

int NqRegister3DPaintClass(NqAPP *app);
int NqRegisterVol2DLineClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
