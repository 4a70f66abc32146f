/*
 * Host classes that plug-ins register their handles with:
 *  - the intensity interactor 1447: NqIAINTENCM_REGISTERHANDLECLASS (class message, p1 object
 *    class, p2 the tag of the handle's centre, p3 the tag of its radius): objects of that class
 *    have a radius the interactor may drag around the centre;
 *  - the intensity selection helper 1453: NqSHINTENCM_REGISTERHANDLECLASS (p1 object class, p2
 *    the method its wire answers the radius hit test with);
 *  - the selected-edge helper 550: NqSHSECM_REGISTERHANDLE (p1 object class, p2 the handle
 *    type, p3 tags: NqIASEA_Interactor the interactor class that edits it);
 *  - the move interactor 122 (nqiatransform.h) is the interactor such handles are edited with.
 * A class registered again replaces its earlier entry.
 */
#ifndef NQ_NQIA_NQIAREGISTRY_H
#define NQ_NQIA_NQIAREGISTRY_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAMOVE 122u
#define NqCLID_SELHELPSELECTEDGE 550u
#define NqCLID_IAINTENSITY 1447u
#define NqCLID_SELHELPINTENSITY 1453u

#define NqIAINTENCM_REGISTERHANDLECLASS 1447000
#define NqSHINTENCM_REGISTERHANDLECLASS 1453000
#define NqSHSECM_REGISTERHANDLE 550000
#define NqIASEA_Interactor 99501

/* The three registries. Nonzero when they exist after the call. */
int NqRegisterHandleRegistryClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
