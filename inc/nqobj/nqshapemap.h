/*
 * The host's shaped texture mappings, each a mapping (514, nqobj/nqmapping.h):
 *  - the pyramid mapping 1557 ("nqpyrmapping") and the cube mapping 808 ("nqcubmapping"): boxes
 *    given, as the parallel mapping's, by the corner P0 and the three corners P1, P2, P3 next to
 *    it; Width, Height and Depth are |P1 - P0|, |P2 - P0| and |P3 - P0| (a SET moves that corner
 *    along its edge, keeping P0). The cube mapping names one material per face and a projection;
 *  - the sphere mapping 530 ("nqsphmapping"): a centre, the axes A, B, C and a length along each;
 *  - the cylinder mapping 520 ("nqcylmapping") and the disk mapping 524 ("nqdskmapping"): a
 *    centre and axes, the vectors P1, N1, M1, P2, N2, M2, a sector of start and end angle (with
 *    their 3D vectors), two radii and a depth; the disk numbers M1/N1 and M2/N2 the other way;
 *  - the mesh mapping 276 ("nqmesmapping"): a grid of CountU x CountV points (NqVECTOR4, U
 *    running fastest) with an order and a knot vector in each direction, as the NURBS mesh
 *    (nqobj/nqnurbsmesh.h) keeps them, under the same tags and meanings.
 * Attributes that are not derived are kept as given; texts are copied. All of them are saved
 * with the mapping.
 *
 * The mesh mapping's methods:
 *  - NqNUMM_REPARAM (p1 the new U count, p2 the new V count; 0 keeps that direction):
 *    resamples the grid evenly along each changed direction (the first and last row stay) and
 *    makes a new uniform, clamped knot vector there; an order above the new count drops to it.
 *    A count below 2 is refused (nothing changes, the answer is NULL).
 *  - NqPRIMM_SELECTHANDLE (p1 the index of a point) selects that point (an index outside the
 *    grid changes nothing and answers NULL); NqPRIMM_UNSELECTALLHANDLES drops every selection;
 *    NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, p2 an NqVECTGVAL *) sets the selected
 *    points as the polygon does (nqobj/nqpolygon.h): bit 0, 1, 2 name x, y, z, a mask of 0
 *    names all three, a component marked relative is moved by the record's value.
 *  NqPRIMA_PointsSelection reads as the address of one byte per point (nonzero: selected) and
 *  is copied on SET; NqPRIMA_PointCount reads as CountU x CountV.
 * A change of a count is announced with NqNUMA_CountU / NqNUMA_CountV and with NqPRIMA_CountU /
 * NqPRIMA_CountV; a change of points with NqNUMA_Points; each method also with its own id.
 */
#ifndef NQ_NQOBJ_NQSHAPEMAP_H
#define NQ_NQOBJ_NQSHAPEMAP_H

#include "nqobj/nqmapping.h"
#include "nqobj/nqnurbsmesh.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PYRAMIDMAPPING 1557u
#define NqCLID_CUBEMAPPING 808u
#define NqCLID_SPHEREMAPPING 530u
#define NqCLID_CYLINDERMAPPING 520u
#define NqCLID_DISKMAPPING 524u
#define NqCLID_MESHMAPPING 276u

/* pyramid mapping 1557 */
#define NqPYRMAPA_P0 1557501     /* NqVECTOR * */
#define NqPYRMAPA_P1 1557502     /* NqVECTOR * */
#define NqPYRMAPA_P2 1557503     /* NqVECTOR * */
#define NqPYRMAPA_P3 1557504     /* NqVECTOR * */
#define NqPYRMAPA_Width 1557505  /* NqFLOAT *: |P1 - P0| */
#define NqPYRMAPA_Height 1557506 /* NqFLOAT *: |P2 - P0| */
#define NqPYRMAPA_Depth 1557507  /* NqFLOAT *: |P3 - P0| */

/* cube mapping 808 */
#define NqCUBMAPA_P0 808500             /* NqVECTOR * */
#define NqCUBMAPA_P1 808501             /* NqVECTOR * */
#define NqCUBMAPA_P2 808502             /* NqVECTOR * */
#define NqCUBMAPA_P3 808503             /* NqVECTOR * */
#define NqCUBMAPA_MatFront 808504       /* char *: the name of the face's material */
#define NqCUBMAPA_MatBack 808505        /* char * */
#define NqCUBMAPA_MatTop 808506         /* char * */
#define NqCUBMAPA_MatBottom 808507      /* char * */
#define NqCUBMAPA_MatLeft 808508        /* char * */
#define NqCUBMAPA_MatRight 808509       /* char * */
#define NqCUBMAPA_EnvironmentMap 808510 /* boolean */
#define NqCUBMAPA_Width 808511          /* NqFLOAT *: |P1 - P0| */
#define NqCUBMAPA_Height 808512         /* NqFLOAT *: |P2 - P0| */
#define NqCUBMAPA_Depth 808513          /* NqFLOAT *: |P3 - P0| */
#define NqCUBMAPA_Projection 808514     /* NqCUBMAPPROJ_... */

#define NqCUBMAPPROJ_VOLUMETRIC 0
#define NqCUBMAPPROJ_ENVIRONMENT 1
#define NqCUBMAPPROJ_NORMAL 2

/* sphere mapping 530 */
#define NqSPHMAPA_Center 530500         /* NqVECTOR * */
#define NqSPHMAPA_A 530501              /* NqVECTOR * */
#define NqSPHMAPA_B 530502              /* NqVECTOR * */
#define NqSPHMAPA_C 530503              /* NqVECTOR * */
#define NqSPHMAPA_EnvironmentMap 530504 /* boolean */
#define NqSPHMAPA_LengthA 530505        /* NqFLOAT * */
#define NqSPHMAPA_LengthB 530506        /* NqFLOAT * */
#define NqSPHMAPA_LengthC 530507        /* NqFLOAT * */

/* cylinder mapping 520 */
#define NqCYLMAPA_Center 520500     /* NqVECTOR * */
#define NqCYLMAPA_A 520501          /* NqVECTOR * */
#define NqCYLMAPA_B 520502          /* NqVECTOR * */
#define NqCYLMAPA_C 520503          /* NqVECTOR * */
#define NqCYLMAPA_P1 520504         /* NqVECTOR * */
#define NqCYLMAPA_N1 520505         /* NqVECTOR * */
#define NqCYLMAPA_M1 520506         /* NqVECTOR * */
#define NqCYLMAPA_P2 520507         /* NqVECTOR * */
#define NqCYLMAPA_N2 520508         /* NqVECTOR * */
#define NqCYLMAPA_M2 520509         /* NqVECTOR * */
#define NqCYLMAPA_AS 520510         /* NqFLOAT *: start angle of the sector */
#define NqCYLMAPA_AE 520511         /* NqFLOAT *: end angle of the sector */
#define NqCYLMAPA_AS3D 520512       /* NqVECTOR * */
#define NqCYLMAPA_AE3D 520513       /* NqVECTOR * */
#define NqCYLMAPA_Infinite 520514   /* boolean */
#define NqCYLMAPA_Uncovered1 520515 /* boolean */
#define NqCYLMAPA_Uncovered2 520516 /* boolean */
#define NqCYLMAPA_Sector 520517     /* boolean */
#define NqCYLMAPA_Len 520518        /* NqFLOAT *: depth */
#define NqCYLMAPA_ALen 520519       /* NqFLOAT *: first radius */
#define NqCYLMAPA_BLen 520520       /* NqFLOAT *: second radius */
#define NqCYLMAPA_Angle 520521      /* NqFLOAT * */

/* disk mapping 524: the cylinder's attributes, M1/N1 and M2/N2 numbered the other way */
#define NqDSKMAPA_Center 524500     /* NqVECTOR * */
#define NqDSKMAPA_A 524501          /* NqVECTOR * */
#define NqDSKMAPA_B 524502          /* NqVECTOR * */
#define NqDSKMAPA_C 524503          /* NqVECTOR * */
#define NqDSKMAPA_P1 524504         /* NqVECTOR * */
#define NqDSKMAPA_M1 524505         /* NqVECTOR * */
#define NqDSKMAPA_N1 524506         /* NqVECTOR * */
#define NqDSKMAPA_P2 524507         /* NqVECTOR * */
#define NqDSKMAPA_M2 524508         /* NqVECTOR * */
#define NqDSKMAPA_N2 524509         /* NqVECTOR * */
#define NqDSKMAPA_AS 524510         /* NqFLOAT * */
#define NqDSKMAPA_AE 524511         /* NqFLOAT * */
#define NqDSKMAPA_AS3D 524512       /* NqVECTOR * */
#define NqDSKMAPA_AE3D 524513       /* NqVECTOR * */
#define NqDSKMAPA_Infinite 524514   /* boolean */
#define NqDSKMAPA_Uncovered1 524515 /* boolean */
#define NqDSKMAPA_Uncovered2 524516 /* boolean */
#define NqDSKMAPA_Sector 524517     /* boolean */
#define NqDSKMAPA_Len 524518        /* NqFLOAT * */
#define NqDSKMAPA_ALen 524519       /* NqFLOAT * */
#define NqDSKMAPA_BLen 524520       /* NqFLOAT * */
#define NqDSKMAPA_Angle 524521      /* NqFLOAT * */

/* mesh mapping 276: NqNUMA_CountU/V, OrderU/V, KnotsU/V and Points (nqobj/nqnurbsmesh.h) */
#ifndef NqNUMM_REPARAM
#define NqNUMM_REPARAM 128007 /* p1 new U count, p2 new V count (0: kept) */
#endif
#ifndef NqPRIMA_CountV
#define NqPRIMA_CountV 140521
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514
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

/* nonzero when the class exists after the call (its superclasses are registered first) */
int NqRegisterPyramidMappingClass(NqAPP *app);
int NqRegisterCubeMappingClass(NqAPP *app);
int NqRegisterSphereMappingClass(NqAPP *app);
int NqRegisterCylinderMappingClass(NqAPP *app);
int NqRegisterDiskMappingClass(NqAPP *app);
int NqRegisterMeshMappingClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
