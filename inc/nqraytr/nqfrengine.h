/*
 * The host's ray engine 213 ("nqfrengine"): a render engine (754) that keeps the triangles
 * rendered into it and answers ray queries against them.
 *
 * A world is built between NqFRM_BEGINWORLD and NqFRM_ENDWORLD: every triangle surface (class
 * NqCLID_STRIANGLE) that arrives in between is kept, in absolute space, each surface one body.
 * NqFRM_OPTIMIZEHIT (or the first query) builds the bounding-volume hierarchy. Triangles are
 * two-sided: a ray hits a triangle from either side.
 */
#ifndef NQ_NQRAYTR_NQFRENGINE_H
#define NQ_NQRAYTR_NQFRENGINE_H

#include "nqraytr/nqrender.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRENGINE 213u
#define NqCLID_RAYTRACER 147u

/* Creation tags of the engine's configuration; this host has one ray tracer and keeps them
   as given. */
#define NqFREA_SubConfiguration 213500 /* NqINT *: renderer class ids */
#define NqFREA_SubConfCount 213501     /* int */
#define NqFREA_LibConfiguration 213502 /* NqINT * */
#define NqFREA_LibConfCount 213503     /* int */
/* GET (int): the surfaces the world holds, numbered from 0 in the order they arrived, and
   the number of the one the last hit met (-1 after a miss or before any query). A caller that
   notes the count before each object renders knows which object a hit met. */
#define NqFRA_SurfaceCount 213504
#define NqFRA_HitSurface 213505
#define NqFRA_CurrentCameraDefined 754528
#define NqFRA_RenderMode 754566
#define NqRENDER_GEOMETRYTESTS 3

#define NqFRM_BEGINWORLD 754004      /* empties the world; 1 */
#define NqFRM_ENDWORLD 754005        /* 1 */
#define NqFRM_FINDINSIDE 754027      /* p3 NqVECTOR *: nonzero when the point lies inside a closed body */
#define NqFRM_FINDHIT 754028         /* p1 NqVECTOR * origin, p2 NqVECTOR * direction, p3 NqVECTOR * hit point out */
#define NqFRM_OPTIMIZEHIT 754030     /* prepares the world for hit queries; 1 */
#define NqFRM_EVALHITGEOMETRY 754053 /* p3 NqVECTOR *: the unit normal of the triangle the last hit met */
/* p3 a tag list of channels, each value where its answer goes: NqFRCH_MATERIALSPACE an
   NqVECTOR * receiving the surface parameters (u, v, 0) of the last hit, interpolated between
   the parameters of its triangle's corners (NqSTRIA_UVs; a sphere gives its own (u, v), as
   NqPRIMM_EVALUATE takes them). 1, or 0 after a miss or when the surface hit has none. */
#define NqFRM_EVALHIT 754033
#define NqFRCH_MATERIALSPACE 429

/* Triangle surface 719: Count triangles, three corners each (so 3 x Count points), in the
   order a, b, c; the normal is (b - a) x (c - a). */
#define NqCLID_STRIANGLE 719u
#define NqSTRIA_Points 719500 /* NqVECTOR * */
#define NqSTRIA_Count 719501  /* int: number of triangles */
#define NqSTRIA_UVs 719502    /* NqVECTOR *: surface parameters of the corners, as Points; optional */

int NqRegisterFREngineClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
