/*
 * The extrude interactor QRX3extrudeInt (2460, a selector interactor subclass, named "extrude").
 * A click on a shape object selects it; Accept extrudes the profile made of the selected curves,
 * edges, wires or planar faces along world Z into a new shape object, in one undo step: a closed
 * planar profile gives a solid, an open one a shell. The profile objects stay.
 *
 * The distance is in shape units (1 host unit = 1000); a negative one extrudes towards -Z, a
 * value that is not finite is refused.
 */
#ifndef QRX_3EXTRUDEINT_H
#define QRX_3EXTRUDEINT_H

#include "oops/nqoops.h"

#define QRX3CLID_EXTRUDEINT 2460u

#define QRX3EXTRUDEIA_Distance 2460500 /* NqFLOAT *: 100.0 by default */

NQ_EXTERN_C_BEGIN

/* The class once (the two-point and selector interactors first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxExtrudeInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
