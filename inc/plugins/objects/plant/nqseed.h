/*
 * The seed 2540 ("Seed") of the plant generator: the object a user plants, a plant level whose
 * children are the plant's branch, tree-root and leaf definitions. It is drawn and edited as an
 * axis with two thickness handles: four control points (base, tip, two thickness handles).
 *
 * Every rebuild (NqTTM_EXECUTE) regrows the plant from the definitions, deterministically from
 * RndSeed, into the generated levels "plant" (with "branches" and "leaves") under the seed; the
 * generated levels are saved empty, the generated geometry is not saved.
 *
 * Record (version 1), after the plant level's: the four points (three floats each), MaxCount and
 * RndSeed (longs), InitUV, RenderComplexity and SetColor (bytes), and from version 1 NoiseSeed
 * (three floats).
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQSEED_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQSEED_H

#include "plugins/objects/plant/nqplant.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SEED 2540u

#define NqSEEDA_InitUV 2540500           /* boolean: generated surfaces get UV coordinates */
#define NqSEEDA_RndSeed 2540501          /* int: the random seed of the growth (a new seed: 0 .. 4095) */
#define NqSEEDA_MaxCount 2540502         /* int: complexity limit of one growth pass, 10 .. 5000000 */
#define NqSEEDA_RenderComplexity 2540504 /* int (byte): complexity added when the plant is rendered */
#define NqSEEDA_Thickness 2540505        /* NqFLOAT *: thickness in absolute space (not public) */
#define NqSEEDA_Height 2540506           /* NqFLOAT *: height in absolute space (not public) */
#define NqSEEDA_SetColor 2540507         /* boolean: generated leaves are coloured */
#define NqSEEDA_NoiseSeed 2540508        /* NqVECTOR *: offset of the deforming noise; animatable */

/* The start of a top-level definition: p1 the growth context, p2 the definition, p3 NqBRANCHA_UV
   (NqVECTOR *), NqPLANTA_Radius (NqFLOAT *: in the base radius, out the branch's),
   NqBRANCHA_PrevRadius (NqFLOAT *, negative until set) and NqBRANCHA_ErrorCode (NqINT *). The
   definition's new working record (nqbranch.h), or NULL when it does not grow (an error code of
   1 tells a failure). */
#define NqSEEDM_INIT 2540000

/* The NqPLANTA_TargetID of the levels a seed generates under itself. */
#define NqSEEDCOMP_PLANT 2540500
#define NqSEEDCOMP_BRANCHES 2540501
#define NqSEEDCOMP_LEAVES 2540502

/* Class attribute: the MaxCount of new and reset seeds (100000 at first; 10 .. 5000000). */
#define NqSEEDCA_MaxCount 2540509

/* The seed's state bits. */
#define NqF_UPDATING (1 << 0)    /* a growth pass is running */
#define NqF_RENDERSTATE (1 << 1) /* the seed is being copied for rendering */

int NqRegisterSeedClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
