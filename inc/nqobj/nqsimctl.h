/*
 * The host's simulation controller (class 2332): the controller of the choreographies that move
 * objects by their own motion. An object whose NqPRIMA_MatrixTranslate and NqPRIMA_MatrixRotate
 * are managed (NqTTM_MANAGETAG) with NqTTA_AniClid NqCLID_ACSIMULATION and no input of their
 * own is driven by the application's one controller: at each evaluation at a time t the
 * translation becomes its rest value plus NqPRIMA_Velocity times (t - start) and the rotation its
 * rest value plus NqPRIMA_Spin times (t - start), where start is the first time the object was
 * evaluated under the controller (kept on the object as NqACSIMA_Start); before start the rest
 * values stand. After moving an object the controller compares its box in absolute space with
 * the boxes of its siblings that stand still (neither constructors nor objects the controller
 * moves, such as the other parts of an explosion): when they meet, both get NqPRIMA_Impact 1.
 */
#ifndef NQ_NQOBJ_NQSIMCTL_H
#define NQ_NQOBJ_NQSIMCTL_H

#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ACSIMULATION 2332u

/* The controller's choreography method (p1 the object, p2 the NqACPOINTCONTEXT, p3 the values). */
#define NqACSIMM_INTEGRATE 2332000
/* Typed tag on a driven object: the time its motion starts from (NqFLOAT *). */
#define NqACSIMA_Start ((NqINT)(NqTT_FMASK | 2332500))

/* The application's simulation controller, made on the first call (NULL without the class). */
NqOBJ *NqSimulationController(void);

/* Nonzero when the class exists after the call. */
int NqRegisterSimulationControllerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
