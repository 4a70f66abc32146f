/*
 * The host's pyramids, primitives (140) keeping the attributes below in the primitive's store:
 *  - pyramid 155 ("nqpyramid"): base corner P0, the base corners P1 and P2 next to it and the
 *    apex P3; width, height and depth; the switches NoFloor and Infinite;
 *  - cut pyramid 156 ("nqcutpyramid"): the points P0 to P5, the switches Uncovered1 and
 *    Uncovered2 and the sizes of its two faces and its depth.
 * Points are NqVECTOR *, sizes NqFLOAT *, switches booleans.
 */
#ifndef NQ_NQOBJ_NQPYRAMID_H
#define NQ_NQOBJ_NQPYRAMID_H

#include "nqobj/nqanalytic.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PYRAMID 155u
#define NqCLID_CUTPYRAMID 156u

/* pyramid 155 */
#define NqPYRAA_P0 155501
#define NqPYRAA_P1 155502
#define NqPYRAA_P2 155503
#define NqPYRAA_P3 155504
#define NqPYRAA_Width 155505
#define NqPYRAA_Height 155506
#define NqPYRAA_Depth 155507
#define NqPYRAA_NoFloor 155508
#define NqPYRAA_Infinite 155509

/* cut pyramid 156 */
#define NqCUTPA_P0 156501
#define NqCUTPA_P1 156502
#define NqCUTPA_P2 156503
#define NqCUTPA_P3 156504
#define NqCUTPA_P4 156505
#define NqCUTPA_P5 156506
#define NqCUTPA_Uncovered1 156507
#define NqCUTPA_Uncovered2 156508
#define NqCUTPA_Width1 156509
#define NqCUTPA_Height1 156510
#define NqCUTPA_Width2 156511
#define NqCUTPA_Height2 156512
#define NqCUTPA_Depth 156513

int NqRegisterPyramidClass(NqAPP *app);
int NqRegisterCutPyramidClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
