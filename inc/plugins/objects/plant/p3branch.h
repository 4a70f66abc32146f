/*
 * The branch property gadget 2543 ("p3branch", a level gadget 653) of the plant generator: the
 * page the properties window shows for selected branches (2538) and tree roots (2603). Every
 * growth parameter of the branch is a field (in two columns of the "Branch" frame), with the
 * tapering and the taper curve in "Branch Profile" and the leaf density and its curve in "Leaf
 * Density". Float fields write with a drag as one undo step, integers, the model choice and the
 * check boxes without a bracket; the curve editors edit the curves of the one selected branch
 * in place and every selected branch hears the change.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_P3BRANCH_H
#define NQ_PLUGINS_OBJECTS_PLANT_P3BRANCH_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BRANCHGADGET 2543u

/* Widget events: p1 the event, p3 the new value. */
#define NqBRANCHGM_Geometry 2543500
#define NqBRANCHGM_OwnHierarchy 2543501
#define NqBRANCHGM_ActiveFrom 2543502
#define NqBRANCHGM_ActiveTo 2543503
#define NqBRANCHGM_ActiveRnd 2543504
#define NqBRANCHGM_ActiveByCut 2543505
#define NqBRANCHGM_Density 2543506
#define NqBRANCHGM_Age 2543507
#define NqBRANCHGM_AgeRnd 2543508
#define NqBRANCHGM_Cut 2543509
#define NqBRANCHGM_CutRnd 2543510
#define NqBRANCHGM_Tapering 2543511
#define NqBRANCHGM_TaperingRnd 2543512
#define NqBRANCHGM_TaperCurve 2543513
#define NqBRANCHGM_Growth 2543514
#define NqBRANCHGM_GrowthRnd 2543515
#define NqBRANCHGM_GrowthByAge 2543516
#define NqBRANCHGM_Twist 2543517
#define NqBRANCHGM_TwistRnd 2543518
#define NqBRANCHGM_Gravity 2543519
#define NqBRANCHGM_GravityByAge 2543520
#define NqBRANCHGM_SideShift 2543521
#define NqBRANCHGM_NoiseScale 2543522
#define NqBRANCHGM_NoiseAmplitude 2543523
#define NqBRANCHGM_Branchless 2543524
#define NqBRANCHGM_HSpread 2543525
#define NqBRANCHGM_HSpreadByAge 2543526
#define NqBRANCHGM_SubCnt 2543527
#define NqBRANCHGM_SubCntRnd 2543528
#define NqBRANCHGM_Thickness 2543529
#define NqBRANCHGM_ThicknessRnd 2543530
#define NqBRANCHGM_ThicknessByAge 2543531
#define NqBRANCHGM_Angle 2543532
#define NqBRANCHGM_AngleRnd 2543533
#define NqBRANCHGM_AngleByAge 2543534
#define NqBRANCHGM_LeafDensityU 2543535
#define NqBRANCHGM_LeafDensityV 2543536
#define NqBRANCHGM_LeafCurve 2543537
#define NqBRANCHGM_Bumpiness 2543538

int NqRegisterBranchGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
