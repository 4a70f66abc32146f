/*
 * The explosion constructor (class 2882, "nqexpl", a constructor 1810) and its interactor (2883,
 * "nqexplia"). The constructor takes over the scale and the explode switch of every object bound
 * to it; each evaluation of the switch runs a state machine kept in typed tags on the objects:
 * a marked object is broken into parts (cubes of a grid combined with an instance of the object
 * in Boolean levels, or cubes, spheres or meshes on patches of its surface), the parts get a
 * random velocity and spin and are handed to the host's simulation, they may explode again over
 * further generations and go when their life time ends; when time runs back before an
 * explosion, its parts go and the object comes back.
 * The interactor creates a constructor over the selection as soon as the application is idle
 * after its start, through the primitive layer's extension method "NqCreateExplode".
 */
#ifndef NQ_PLUGINS_OBJECTS_SIMUL_NQEXPL_H
#define NQ_PLUGINS_OBJECTS_SIMUL_NQEXPL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EXPL 2882u
#define NqCLID_EXPLIA 2883u
#define NqCLID_EXPLTOOL 2884u
#define NqCLID_EXPLCONTROLGADGET 2885u
#define NqCLID_EXPLPROPGADGET 2886u
#define NqCLID_EXPLGADGET 2887u
#define NqCLID_EXPLIAGADGET 2888u

/* Constructor attributes. Doubles go by address; the others in the value word. */
#define NqEXPLA_Mode 2882500            /* NqEXPLOM_: 0 .. 1 */
#define NqEXPLA_LifeTime 2882501        /* 0 .. 1000; 0: parts live until time runs back */
#define NqEXPLA_ExplodeTime 2882502     /* 0 .. 1000 */
#define NqEXPLA_ExplodeAtImpact 2882503 /* boolean */
#define NqEXPLA_Spin 2882504
#define NqEXPLA_Velocity 2882505
#define NqEXPLA_Volume 2882506         /* boolean, reads 4 when set */
#define NqEXPLA_PartCount 2882509      /* cells per axis, 0 .. 10000 */
#define NqEXPLA_MaxCount 2882510       /* 0 .. 1000000 */
#define NqEXPLA_PartType 2882511       /* NqEXPLT_: 0 .. 3 */
#define NqEXPLA_Duration 2882512       /* 0 .. 1000 */
#define NqEXPLA_MaxGenerations 2882513 /* 1 .. 1000000 */
#define NqEXPLA_Randomness 2882515     /* 0 .. 1 */

/* The per-object state, typed tags on bound objects and parts. */
#define NqEXPLA_ActualExplodeTag 2882507
#define NqEXPLA_CreationTag 2882508
#define NqEXPLA_GenerationTag 2882514
#define NqEXPLA_StatusTag 2882516
#define NqEXPLA_ParentTag 2882517
#define NqEXPLA_Status ((NqINT)(NqTT_IMASK | NqEXPLA_StatusTag))
#define NqEXPLA_Generation ((NqINT)(NqTT_IMASK | NqEXPLA_GenerationTag))
#define NqEXPLA_Creation ((NqINT)(NqTT_FMASK | NqEXPLA_CreationTag))
#define NqEXPLA_ActualExplodeTime ((NqINT)(NqTT_FMASK | NqEXPLA_ActualExplodeTag))
#define NqEXPLA_Parent ((NqINT)(NqTT_AMASK | NqEXPLA_ParentTag))

#define NqEXPLS_PART 1
#define NqEXPLS_ORIGINAL 2
#define NqEXPLS_BACKUP 4
#define NqEXPLS_EXPLODING 8

#define NqEXPLOM_SURFACE 0
#define NqEXPLOM_VOLUME 1

#define NqEXPLT_BOOLEAN 0
#define NqEXPLT_CUBE 1
#define NqEXPLT_SPHERE 2
#define NqEXPLT_NUMESH 3
#define NqEXPLT_LAST 4

/* The constructor's own steps, sent to itself (a subclass may replace them).
   CREATEPART (p1 the object, p2 the cells per axis, p3 NqVECTOR * the cell): a new part or NULL.
   STORE / RESTORE (p3 the object): 1 when it was stored / restored, 0 when it was so already.
   DISPOSE (p3 a part): 1. EXPLODE (p1 the object, p3 NqFLOAT * the time): 1. */
#define NqEXPLM_CREATEPART 2882000
#define NqEXPLM_STORE 2882001
#define NqEXPLM_RESTORE 2882002
#define NqEXPLM_DISPOSE 2882003
#define NqEXPLM_EXPLODE 2882004

/* Interactor attributes (doubles by address). */
#define NqEXPLIAA_Mode 2883500
#define NqEXPLIAA_LifeTime 2883501
#define NqEXPLIAA_ExplodeTime 2883502
#define NqEXPLIAA_Spin 2883503
#define NqEXPLIAA_Velocity 2883504
#define NqEXPLIAA_ExplodeAtImpact 2883505
#define NqEXPLIAA_PartCount 2883506
#define NqEXPLIAA_MaxCount 2883507
#define NqEXPLIAA_Type 2883508
#define NqEXPLIAA_Duration 2883509
#define NqEXPLIAA_MaxGenerations 2883510
#define NqEXPLIAA_Randomness 2883511

int NqRegisterExplClass(NqAPP *app);
int NqRegisterExplIaClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
