/*
 * What the host's particle systems (308 and its kinds) offer the particle constructors: the
 * class-wide table of named constructors, the per-particle arrays a constructor creates and
 * writes in place, the re-creation of particles, the point selection and deletion, and the
 * settings of emission.
 *
 * A particle constructor is a function (object, prev_time, new_time) answering 1 on success;
 * it is registered with NqPACM_REGISTERCONSTRUCTOR sent to class 308 with NqPACA_ConstrEvalHook
 * (the function) and NqPACA_ConstrIdStr (its name); a later registration of a name replaces the
 * earlier one. A system whose NqPAA_Constructor names a registered constructor is advanced by
 * it from one time to another.
 *
 * Per-particle arrays (NqPAM_MAKEPOINTWISE with p1 the tag and p3 1 creates one; GET answers
 * the array, NULL while it was not made; each follows NqPAA_Count, new elements 0):
 *   NqPAA_PointwiseLifeTime, NqPAA_PointwiseDeathAge, NqPAA_PointwiseSpeed and
 *   NqPA1DA_PointwiseSize one NqFLOAT per particle; NqPAA_PointwiseVelocity,
 *   NqPAA_PointwiseColor (r, g, b) and NqPRIMA_PointwiseUVCoords one NqVECTOR per particle.
 * The object-wise life time a newborn particle gets is the registered property NqPAA_LifeTime.
 */
#ifndef NQ_NQOBJ_NQPACONS_H
#define NQ_NQOBJ_NQPACONS_H

#include "core/nqcoordsys.h"
#include "nqobj/nqpaemit.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsurfeval.h"

NQ_EXTERN_C_BEGIN

typedef int (*NqPACONSTRUCTOR)(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time);

#define NqPACM_REGISTERCONSTRUCTOR 308005 /* class message, tags below: 1 registered, 0 refused */
#define NqPACA_ConstrEvalHook 308510      /* NqPACONSTRUCTOR */
#define NqPACA_ConstrIdStr 308512         /* char *: the name (copied) */

/* NqFLOAT * on SET, NqFLOAT * to fill on GET: the emission speed of the system. */
#define NqPAA_Speed 308502
/* NqFLOAT * on SET, NqFLOAT * to fill on GET: the time up to which particles were created. */
#define NqPAA_PrevCreateTime 308593
#define NqPAA_PointwiseSpeed 308594
#define NqPA1DA_PointwiseSize 309502

/* A batch of re-creations: BEGINRECREATE (nonzero when it may proceed), then RECREATE per
   particle (p1 its index, p2 NqVECTOR * its UVW coordinate, p3 NqCOORDSYS * whose origin is the
   new position in the system's object space; 0 for an index it does not have), ENDRECREATE
   (nonzero when a batch was open). */
#define NqPAM_BEGINRECREATE 308030
#define NqPAM_RECREATE 308021
#define NqPAM_ENDRECREATE 308031

/* p3 the new number of particles (0 .. the host's bound; a negative count is refused): the
   positions and every per-particle array follow it. */
#ifndef NqPRIMM_REPARAM
#define NqPRIMM_REPARAM 140034
#endif
/* Point selection of a system: p1 the index of a particle (SELECTHANDLE), every particle
   (UNSELECTALLHANDLES); DELSELECTEDPOINTS deletes the selected particles, the later ones
   moving down, and answers how many went. */
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_DELSELECTEDPOINTS
#define NqPRIMM_DELSELECTEDPOINTS 140066
#endif

/* NqFLOAT * on SET, NqFLOAT * to fill on GET: the size of a level (its boolean inside tests). */
#ifndef NqPRIMA_Size
#define NqPRIMA_Size 140544
#endif
/* NqFLOAT *: the rigidity of a primitive (simulation). */
#ifndef NqPRIMA_Rigidity
#define NqPRIMA_Rigidity ((NqTT_F << 24) | 140586)
#endif

NQ_EXTERN_C_END

#endif
