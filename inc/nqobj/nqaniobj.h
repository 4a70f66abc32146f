/*
 * The host's animated object (142, "nqaniobj"), a level whose contents act over a span of
 * time, and the choreographer (12, "nqchoreographer"), an animated object that times others.
 * Their timing is kept in the primitive's attribute store: what is set reads back unchanged, a
 * value never set reads 0, and writes inside an open undo bracket of the layer are undone with
 * it. The time curve is an object the animated object is given; the curve gadget edits it in
 * place.
 */
#ifndef NQ_NQOBJ_NQANIOBJ_H
#define NQ_NQOBJ_NQANIOBJ_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANIOBJ 142u
#define NqCLID_CHOREOGRAPHER 12u

#define NqAOA_TimeBegin 142500         /* NqFLOAT *: start, relative to the parent's time line */
#define NqAOA_TimeEnd 142501           /* NqFLOAT *: end, relative */
#define NqAOA_Frequency 142502         /* NqFLOAT *: speed */
#define NqAOA_Phase 142503             /* NqFLOAT *: time difference */
#define NqAOA_TimeCurve 142510         /* NqOBJ *: the control curve, or NULL */
#define NqAOA_Weight 142511            /* NqFLOAT * */
#define NqAOA_TimeBeginAbsolute 142512 /* NqFLOAT *: start in seconds */
#define NqAOA_TimeEndAbsolute 142513   /* NqFLOAT *: end in seconds */
#define NqAOA_Periodic 142515          /* int: periodic time evaluation */
#define NqAOA_EnableCurve 142516       /* int: the control curve is used */

/* Nonzero when the class exists after the call (its superclasses are registered first). */
int NqRegisterAnimatedObjectClass(NqAPP *app);
int NqRegisterChoreographerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
