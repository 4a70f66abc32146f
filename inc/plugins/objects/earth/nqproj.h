/*
 * The projection stub 3056 (a root class without name): an object with one parameter whose
 * projection and its inverse leave positions as they are. Nothing registers it but a caller of
 * NqRegisterProjClass.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQPROJ_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQPROJ_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PROJ 3056u

#define NqPROJA_Parameter 3056500 /* NqINT: 35 after creation */

#define NqPROJM_PROJECT 3056000   /* p1 NqVECTOR * in, p3 out: p3, a copy */
#define NqPROJM_UNPROJECT 3056001 /* as NqPROJM_PROJECT */

/* 1 when the class was created (again: every call creates it), else 0. */
NQ_EXPORT int NqRegisterProjClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
