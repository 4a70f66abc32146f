/*
 * The leaf 2539 ("nqleaf") of the plant generator: one kind of foliage, a plant level holding
 * placement parameters, a leaf type, a size, two colours and three curves over the relative age
 * of the branch point (growth probability; colour and size weights of three sub-curves each). In
 * copy mode its children are the templates copied for each grown leaf.
 *
 * Floats are given by the address of an NqFLOAT, vectors and colours by the address of the
 * record, integers and booleans by value, curves as the object. SET clamps into each range; a
 * value that is not finite is refused and the old one kept.
 *
 * Record (version 5), after the plant level's: Type (byte), Size, SizeRnd (vectors), Angle,
 * AngleRnd, PosRnd, HSpread, HSpreadByAge, Gravity (floats), the probability curve (a present
 * byte and the curve's record); from version 1 SeparateSizeRnd, from 2 OwnHierarchy (bytes),
 * from 3 Color1, Color2 (colours) and the colour curve, from 4 the size curve, from 5 Shift
 * (float). Read values are clamped as SET clamps them.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQLEAF_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQLEAF_H

#include "plugins/objects/plant/nqplant.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LEAF 2539u

#define NqLEAFM_GROW 2539000 /* a later part of the generator */
#define NqLEAFM_PREPAREPROBCURVECHANGES 2539001
#define NqLEAFM_PREPARECOLORCURVECHANGES 2539002
#define NqLEAFM_PREPARESIZECURVECHANGES 2539003
#define NqLEAFM_PROBCURVECHANGED 2539004
#define NqLEAFM_COLORCURVECHANGED 2539005
#define NqLEAFM_SIZECURVECHANGED 2539006

#define NqLEAFA_Type 2539500 /* NqLEAFTYPE_... */
#define NqLEAFA_Gravity 2539501
#define NqLEAFA_Size 2539502    /* NqVECTOR * */
#define NqLEAFA_SizeRnd 2539503 /* NqVECTOR * */
#define NqLEAFA_Angle 2539504   /* 0.01 .. pi */
#define NqLEAFA_AngleRnd 2539505
#define NqLEAFA_PosRnd 2539506
#define NqLEAFA_HSpread 2539507
#define NqLEAFA_HSpreadByAge 2539508
/* Parameters of NqLEAFM_GROW, no stored attributes. */
#define NqLEAFA_Age1 2539509
#define NqLEAFA_Age2 2539510
#define NqLEAFA_R1 2539511
#define NqLEAFA_R2 2539512
#define NqLEAFA_VerticalCoverage 2539513
#define NqLEAFA_VerticalParam 2539514
#define NqLEAFA_ProbCurve 2539515
#define NqLEAFA_ProbCurvePoints 2539516
#define NqLEAFA_ProbCurvePointCount 2539517
#define NqLEAFA_ProbCurvePointSize 2539518 /* get only: 8 */
#define NqLEAFA_SeparateSizeRnd 2539519
#define NqLEAFA_OwnHierarchy 2539520
#define NqLEAFA_Color1 2539521 /* NqFLOATCOLOR3 * */
#define NqLEAFA_Color2 2539522
#define NqLEAFA_ColorCurve 2539523
#define NqLEAFA_ColorCurvePoints 2539524
#define NqLEAFA_ColorCurvePointCount 2539525
#define NqLEAFA_ColorCurvePointSize 2539526 /* get only: 24 */
#define NqLEAFA_SizeCurve 2539527
#define NqLEAFA_SizeCurvePoints 2539528
#define NqLEAFA_SizeCurvePointCount 2539529
#define NqLEAFA_SizeCurvePointSize 2539530 /* get only: 24 */
#define NqLEAFA_SizeCurvePoints2 2539531
#define NqLEAFA_SizeCurvePointCount2 2539532
#define NqLEAFA_SizeCurvePoints3 2539533
#define NqLEAFA_SizeCurvePointCount3 2539534
#define NqLEAFA_ColorCurvePoints2 2539535
#define NqLEAFA_ColorCurvePointCount2 2539536
#define NqLEAFA_ColorCurvePoints3 2539537
#define NqLEAFA_ColorCurvePointCount3 2539538
#define NqLEAFA_Shift 2539539

#define NqLEAFTYPE_COPY 0
#define NqLEAFTYPE_PARTICLENEEDLE 1
#define NqLEAFTYPE_PARTICLELEAF 2
#define NqLEAFTYPE_PARTICLEQUAD 3
#define NqLEAFTYPE_NONE 4

int NqRegisterLeafClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
