/*
 * The branch 2538 ("Branch") of the plant generator: one generation of a plant's woody structure
 * (trunk, limb or twig), a plant level holding growth parameters and two curves, the taper curve
 * (radius along the branch) and the leaf curve (leaf distribution).
 *
 * Float attributes are given by the address of an NqFLOAT, integers and booleans by value, curves
 * as the object; GET writes into the address given (an NqINT for integers and booleans). SET
 * clamps into each attribute's range; a value that is not finite is refused and the old one kept.
 *
 * Record (version 2), after the plant level's: Age, Angle (floats), SubCnt, ActiveFrom, ActiveTo
 * (words), Geometry (byte), Branchless, AgeRnd (floats), Cut (word), CutRnd, SubCntRnd, Thickness,
 * ThicknessRnd, ThicknessByAge, Density, SideShift, Tapering, TaperingRnd, Growth, GrowthRnd,
 * AngleRnd, AngleByAge, Twist, TwistRnd, Gravity, GravityByAge, NoiseScale, NoiseAmplitude,
 * HSpread, HSpreadByAge (floats), LeafDensityU, LeafDensityV (bytes), the leaf and the taper
 * curve (each a present byte and the curve's record); from version 1 ActiveRnd (float),
 * ActiveByCut, OwnHierarchy (bytes), Bumpiness (float); from version 2 GrowthByAge (float).
 * Read values are clamped as SET clamps them.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQBRANCH_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQBRANCH_H

#include "plugins/objects/plant/nqplant.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BRANCH 2538u

/* Growth and geometry (p1 the growth context, p2 the working record, p3 the parameter tags) and
   the curves' edit reports. A GROW grows the whole branch with its sub-branches and leaves and
   finishes it; it takes the working record, which is freed when the branch ends, when growing
   fails and when the GROW is refused. The steps run one after the other on the heap, so a long
   branch does not deepen the call stack. */
#define NqBRANCHM_GROW 2538000
#define NqBRANCHM_INIT 2538001
#define NqBRANCHM_TERMINATE 2538002
#define NqBRANCHM_BEGINSUBBRANCHING 2538003
#define NqBRANCHM_ENDSUBBRANCHING 2538004
#define NqBRANCHM_SPHERE 2538005
#define NqBRANCHM_BEGINNURBSCURVE 2538006
#define NqBRANCHM_NEWSDSSECTION 2538007
#define NqBRANCHM_PREPARELEAFCURVECHANGES 2538008
#define NqBRANCHM_CAPSDSSECTION 2538009
#define NqBRANCHM_PREPARETAPERCURVECHANGES 2538010
#define NqBRANCHM_LEAFCURVECHANGED 2538011
#define NqBRANCHM_TAPERCURVECHANGED 2538012

#define NqBRANCHA_Geometry 2538500 /* BRANCH_...; not animatable */
#define NqBRANCHA_OwnHierarchy 2538501
#define NqBRANCHA_ActiveFrom 2538502 /* at least 0 */
#define NqBRANCHA_ActiveTo 2538503   /* at least 0 */
#define NqBRANCHA_ActiveByCut 2538504
#define NqBRANCHA_ActiveRnd 2538505 /* 0 .. 1 */
#define NqBRANCHA_Density 2538506   /* 0.01 .. 10 */
#define NqBRANCHA_Age 2538507       /* -1 .. 1000 */
#define NqBRANCHA_AgeRnd 2538508    /* 0 .. 1 */
#define NqBRANCHA_Cut 2538509
#define NqBRANCHA_CutRnd 2538510      /* 0 .. 1 */
#define NqBRANCHA_Growth 2538511      /* 0.01 .. 100 */
#define NqBRANCHA_GrowthRnd 2538512   /* 0 .. 1 */
#define NqBRANCHA_GrowthByAge 2538513 /* 0.01 .. 100 */
#define NqBRANCHA_Twist 2538514
#define NqBRANCHA_TwistRnd 2538515       /* 0 .. 1 */
#define NqBRANCHA_Gravity 2538516        /* -100 .. 100 */
#define NqBRANCHA_GravityByAge 2538517   /* -100 .. 100 */
#define NqBRANCHA_NoiseScale 2538518     /* 0.01 .. 100 */
#define NqBRANCHA_NoiseAmplitude 2538519 /* 0 .. 100 */
#define NqBRANCHA_Branchless 2538520     /* at least 0 */
#define NqBRANCHA_HSpread 2538521        /* -1 .. 1 */
#define NqBRANCHA_HSpreadByAge 2538522   /* -1 .. 1 */
#define NqBRANCHA_SubCnt 2538523         /* 0 .. 1000 */
#define NqBRANCHA_SubCntRnd 2538524      /* 0 .. 1 */
#define NqBRANCHA_Thickness 2538525      /* 0.01 .. 1 */
#define NqBRANCHA_ThicknessRnd 2538526   /* 0 .. 1 */
#define NqBRANCHA_ThicknessByAge 2538527 /* 0 .. 0.99 */
#define NqBRANCHA_Angle 2538528          /* 0.01 .. pi */
#define NqBRANCHA_AngleRnd 2538529       /* 0 .. 1 */
#define NqBRANCHA_AngleByAge 2538530
#define NqBRANCHA_SideShift 2538531
#define NqBRANCHA_Bumpiness 2538532   /* 0 .. 2 */
#define NqBRANCHA_Tapering 2538533    /* 0 .. 0.99 */
#define NqBRANCHA_TaperingRnd 2538534 /* 0 .. 1 */
#define NqBRANCHA_TaperCurve 2538535  /* the curve object */
#define NqBRANCHA_TaperCurvePoints 2538536
#define NqBRANCHA_TaperCurvePointCount 2538537 /* get only */
#define NqBRANCHA_TaperCurvePointSize 2538538  /* get only: 8 */
#define NqBRANCHA_LeafDensityU 2538539         /* 1 .. 100 */
#define NqBRANCHA_LeafDensityV 2538540         /* 1 .. 100 */
#define NqBRANCHA_LeafCurve 2538541
#define NqBRANCHA_LeafCurvePoints 2538542
#define NqBRANCHA_LeafCurvePointCount 2538543 /* get only */
#define NqBRANCHA_LeafCurvePointSize 2538544  /* get only: 8 */
/* Parameters of the growth and geometry methods, no stored attributes. */
#define NqBRANCHA_UV 2538545
#define NqBRANCHA_Length 2538546
#define NqBRANCHA_Step 2538547
#define NqBRANCHA_MaxChildAge 2538548
#define NqBRANCHA_BranchImmediately 2538549
#define NqBRANCHA_ErrorCode 2538550
#define NqBRANCHA_PrevRadius 2538551
#define NqBRANCHA_ParentCut 2538552
#define NqBRANCHA_RoundCap 2538553
#define NqBRANCHA_InvertedCap 2538554
#define NqBRANCHA_InitStep 2538555
#define NqBRANCHA_RelativeAge 2538556

/* Geometry kinds. */
#define BRANCH_ANALYTICS 0
#define BRANCH_PARTICLE 1
#define BRANCH_NURBS 2
#define BRANCH_SDS 3

/* A point of a branch drawn as a curve. */
typedef struct nqbranchpoint {
    NqNODE n;
    NqVECTOR p;
    NqFLOAT r;
    NqVECTOR uv;
} NqBRANCHPOINT;

/* The working record of one growing branch, from its start (the branch's INIT, or the seed's
   start of a top-level branch) to its TERMINATE. The keys are used as unsigned 32-bit numbers. */
typedef struct nqbranchdata {
    NqLIST bpoints;
    NqINT rndkey;
    NqINT leafrndkey;
    NqINT baseind[4];
    NqINT prevind[4];
    NqINT branchfilled[4];
    NqFLOAT age;
    NqFLOAT leafparam;
    NqFLOAT density;
    NqUBYTE Geometry;
    NqBRANCHLEVEL *bl;
    NqINT sectioncounter;
    NqINT bumpkey;
} NqBRANCHDATA;

/* A cleared working record with an empty point list (NULL when memory runs out), and its end:
   the record and its points freed, no geometry made. NULL is ignored. */
NqBRANCHDATA *NqNewBranchData(void);
void NqFreeBranchData(NqBRANCHDATA *bd);

int NqRegisterBranchClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
