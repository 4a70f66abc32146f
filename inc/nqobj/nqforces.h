/*
 * The host's force objects of the dynamics: the fan 1441 ("nqfan"), which blows a fluid flow
 * along its axis, and the distant gravity 1449 ("nqdistantgravity"), a uniform pull. Both are
 * primitives that keep their settings as plain attributes in the primitive's attribute store:
 * what is set reads back unchanged, an attribute never set reads 0, and every write inside an
 * open undo bracket of the layer is undone with it.
 *
 * The flow speed of a fan is the primitive's fluid velocity, a float tagged value ('F' in the
 * top byte of its tag), which other fluid-aware objects carry too.
 */
#ifndef NQ_NQOBJ_NQFORCES_H
#define NQ_NQOBJ_NQFORCES_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FAN 1441u
#define NqCLID_DISTANTGRAVITY 1449u

/* the primitive's fluid velocity: NqFLOAT *, a float tagged value over 140564 */
#ifndef NqPRIMA_FluidVelocity
#define NqPRIMA_FluidVelocity ((NqINT)(NqTT_FMASK | 140564))
#endif

/* fan 1441 */
#define NqFANA_Radius 1441500        /* NqFLOAT *: radius of the flow */
#define NqFANA_Turbulence 1441503    /* NqFLOAT *: 0.0 ... 1.0 */
#define NqFANA_RadiusFalloff 1441505 /* int: 0 constant, 1 linear, 2 quadric, by the distance from the axis */
#define NqFANA_AxisFalloff 1441506   /* int: 0 constant, 1 linear, along the axis */

/* distant gravity 1449 */
#define NqDGRAVA_Strength 1449502 /* NqFLOAT *: in Newtons */

/* Nonzero when the class exists after the call (the primitive is registered first). */
int NqRegisterFanClass(NqAPP *app);
int NqRegisterDistantGravityClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
