/*
 * What only the stand-in host has of its scene object library: the registrations the host
 * makes itself (the gadget library registers none of these) and helpers for tests.
 */
#ifndef NQ_HOST_NQOBJ_NQOBJSTANDIN_H
#define NQ_HOST_NQOBJ_NQOBJSTANDIN_H

#include "nqobj/nqextrude.h"
#include "nqobj/nqfiber.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqrotator.h"

NQ_EXTERN_C_BEGIN

/* Every scene object class of the library, each after its superclass (nqobjclasses.cpp);
   nonzero when they all exist. */
int NqRegisterObjClasses(NqAPP *app);

/* The single registrations: nonzero when the class exists after the call (its superclasses
   are registered first). */
int NqRegisterPrimitiveClass(NqAPP *app);
int NqRegisterLevelClass(NqAPP *app);
int NqRegisterConstructorClass(NqAPP *app);
int NqRegisterMoveConstructorClass(NqAPP *app);
int NqRegisterRotConstructorClass(NqAPP *app);
int NqRegisterBendConstructorClass(NqAPP *app);
int NqRegisterCoGroupClass(NqAPP *app);
int NqRegisterMorphingClass(NqAPP *app);
int NqRegisterLatticeClass(NqAPP *app);
int NqRegisterPathLevelClass(NqAPP *app);
int NqRegisterRotatorClass(NqAPP *app);
int NqRegisterOutlineClass(NqAPP *app);
int NqRegisterInstanceClass(NqAPP *app);
int NqRegisterInputPlaneClass(NqAPP *app);
int NqRegisterTubeClass(NqAPP *app);
int NqRegisterGroupClass(NqAPP *app);
int NqRegisterExtrudeClass(NqAPP *app);
int NqRegisterFiberClass(NqAPP *app);

/* The list's older name, for the tests that still call it. */
static inline int NqRegisterSceneObjectClasses(NqAPP *app) { return NqRegisterObjClasses(app); }

/* Children of a level (NULL-safe). */
int NqHostLevelChildCount(NqOBJ *level);

NQ_EXTERN_C_END

#endif
