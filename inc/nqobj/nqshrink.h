/*
 * The host's shrink-wrap object (641, "nqshrink"): a constructor (1810) that keeps its
 * projection (NqSHRINKA_Type: 0 parallel, 1 spherical, 2 cylinder), its weight and its shrink
 * vector from P0 to P1 (absolute coordinates), and binds its targets as every constructor does.
 * Its wireframe class is 2337 ("nqwishrink", a boolean wire 8).
 */
#ifndef NQ_NQOBJ_NQSHRINK_H
#define NQ_NQOBJ_NQSHRINK_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHRINK 641u
#define NqCLID_WISHRINK 2337u

#define NqSHRINKA_GeometryObject 641500
#define NqSHRINKA_Type 641501 /* int: the projection */
#define NqSHRINKA_PrevPoints 641502
#define NqSHRINKA_Weight 641503 /* NqFLOAT * */
#define NqSHRINKA_Inertia 641504
#define NqSHRINKA_Slide 641505
#define NqSHRINKA_P0 641506 /* NqVECTOR *: the start of the shrink vector */
#define NqSHRINKA_P1 641507 /* NqVECTOR *: its end */

/* Nonzero when the class exists after the call (the constructor class is registered first). */
int NqRegisterShrinkClass(NqAPP *app);
/* The shrink object's wireframe (after the boolean wire class); nonzero when it exists. */
int NqRegisterWiShrinkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
