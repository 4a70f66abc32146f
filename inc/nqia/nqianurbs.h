/*
 * The host's NURBS curve interactors the curve tool bar starts on the current layer: add point
 * 1330, break 1331, sharpen 1332, set start 1680, parallel curve 2489 and round 2664. They have
 * no attribute of their own: every tag is the superclass's (the root's name ...).
 */
#ifndef NQ_NQIA_NQIANURBS_H
#define NQ_NQIA_NQIANURBS_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANURBSADDPOINT 1330u
#define NqCLID_IANURBSBREAK 1331u
#define NqCLID_IANURBSSHARP 1332u
#define NqCLID_IANURBSSETSTART 1680u
#define NqCLID_IAPARALLELCURVE 2489u
#define NqCLID_IANUROUND 2664u

/* Nonzero when the class exists after the call (at once when registered before). */
int NqRegisterIaNurbsAddPointClass(NqAPP *app);
int NqRegisterIaNurbsSetStartClass(NqAPP *app);
int NqRegisterIaNurbsBreakClass(NqAPP *app);
int NqRegisterIaParallelCurveClass(NqAPP *app);
int NqRegisterIaNurbsRoundClass(NqAPP *app);
int NqRegisterIaNurbsSharpClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
