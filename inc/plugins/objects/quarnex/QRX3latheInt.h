/*
 * The lathe interactor QRX3latheInt (2463, a selector interactor subclass, named "lathe"). A
 * click on a shape object selects it; Accept turns the profile made of the selected curves,
 * edges, wires or planar faces about the world Y axis through the origin into a new shape
 * object, in one undo step: a closed planar profile gives a solid, an open one a shell. The
 * profile objects stay.
 *
 * The angle is in degrees; a value that is not finite is refused.
 */
#ifndef QRX_3LATHEINT_H
#define QRX_3LATHEINT_H

#include "oops/nqoops.h"

#define QRX3CLID_LATHEINT 2463u

#define QRX3LATHEIA_Angle 2463500 /* NqFLOAT *: 360.0 by default */

NQ_EXTERN_C_BEGIN

/* The class once (the two-point and selector interactors first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxLatheInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
