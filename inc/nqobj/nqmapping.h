/*
 * The host's texture mappings: the mapping base 514 ("nqmapping", a primitive) with what every
 * mapping has (the material or effect it maps, its transform, scope and fading, finite axes and
 * priority), the parallel mapping 515 ("nqparmapping") and the default mapping 815
 * ("nqdefmapping").
 *
 * A parallel mapping is the box with corner P0 and the three corners P1, P2, P3 next to it; its
 * Width, Height and Depth are the lengths |P1 - P0|, |P2 - P0| and |P3 - P0| (a SET moves that
 * corner along its edge, keeping P0). A default mapping takes its coordinates from a property of
 * the surface chosen by Type (Channel names the channel of the custom type). Every other
 * attribute is kept as given; texts are copied.
 */
#ifndef NQ_NQOBJ_NQMAPPING_H
#define NQ_NQOBJ_NQMAPPING_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MAPPING 514u
#define NqCLID_PARALLELMAPPING 515u
#define NqCLID_DEFAULTMAPPING 815u

/* mapping 514 */
#define NqMAPA_Name 514500           /* char *: the name of the material or effect it maps */
#define NqMAPA_GeometryObject 514501 /* NqOBJ *: kept as given */
#define NqMAPA_SourceBaseClid 514502 /* NqCLID: the base class of what it maps (a material, an effect) */
#define NqMAPA_Translate 514503      /* NqVECTOR * */
#define NqMAPA_Scale 514504          /* NqVECTOR * */
#define NqMAPA_Skew 514505           /* NqVECTOR * */
#define NqMAPA_Rotate 514506         /* NqVECTOR * */
#define NqMAPA_FiniteX 514507        /* boolean */
#define NqMAPA_FiniteY 514508        /* boolean */
#define NqMAPA_FiniteZ 514509        /* boolean */
#define NqMAPA_Scope 514510          /* NqFLOAT *: how strongly the mapped material acts, 0 to 1 */
#define NqMAPA_FadeX 514511          /* NqFLOAT *: width of the scope's fading at the X edge */
#define NqMAPA_FadeY 514512          /* NqFLOAT * */
#define NqMAPA_FadeZ 514513          /* NqFLOAT * */
#define NqMAPA_Priority 514514       /* NqINT: a higher value is evaluated earlier */
#define NqMAPA_MaterialName 514515   /* char *: the material it maps */
#define NqMAPA_EffectName 514516     /* char *: the effect it maps */

/* parallel mapping 515 */
#define NqPARMAPA_P0 515500     /* NqVECTOR * */
#define NqPARMAPA_P1 515501     /* NqVECTOR * */
#define NqPARMAPA_P2 515502     /* NqVECTOR * */
#define NqPARMAPA_P3 515503     /* NqVECTOR * */
#define NqPARMAPA_Width 515504  /* NqFLOAT *: |P1 - P0| */
#define NqPARMAPA_Height 515505 /* NqFLOAT *: |P2 - P0| */
#define NqPARMAPA_Depth 515506  /* NqFLOAT *: |P3 - P0| */
#define NqPARMAPA_Roll 515507   /* boolean */

/* default mapping 815 */
#define NqDEFMAPA_Type 815500    /* NqDEFMAPTYPE_... */
#define NqDEFMAPA_Channel 815501 /* char *: the channel of NqDEFMAPTYPE_CUSTOM */

#define NqDEFMAPTYPE_SURFACE 0
#define NqDEFMAPTYPE_IDENTITY 1
#define NqDEFMAPTYPE_NULL 2
#define NqDEFMAPTYPE_CAMERA 3
#define NqDEFMAPTYPE_CUSTOM 4

/* nonzero when the class exists after the call (its superclasses are registered first) */
int NqRegisterMappingClass(NqAPP *app);
int NqRegisterParallelMappingClass(NqAPP *app);
int NqRegisterDefaultMappingClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
