/*
 * The host's list layer (76, "nqlistlayer", an object layer 75): a plain list of objects such as
 * the scene's user channels, locked like any object layer (NqOLAYM_LOCKSHARED / RELEASE).
 * NqLLAYM_OOENUM sends NqRA_TargetMethod to NqRA_TargetObject once per object of the list, in
 * its order, with p3 a tag list whose NqRA_SenderObject is that object; answers the count.
 */
#ifndef NQ_NQLAYER_NQLISTLAYER_H
#define NQ_NQLAYER_NQLISTLAYER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LISTLAYER 76u

#define NqLLAYM_OOENUM 76000 /* p3 tags NqRA_TargetObject, NqRA_TargetMethod */

/* Nonzero when the class exists after the call (the object layer is registered first). */
int NqRegisterListLayerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
