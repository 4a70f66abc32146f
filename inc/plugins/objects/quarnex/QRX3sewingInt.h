/*
 * The sewing interactor QRX3sewingInt (2362, a selector interactor subclass, named "sewing").
 * A click on a shape object selects it; Accept sews the selected shape objects, in absolute
 * space, into one new shape object whose coincident edges are joined: a closed shell becomes a
 * solid, an open one stays a shell (its free edges reported). The sources stay in the scene with
 * their shapes at the identity location. The new object's display takes the deflections of the
 * last selected shape. One Accept is one undo step; a failure of the modelling library is
 * reported as information, makes nothing and leaves the layer unlocked and the step closed.
 *
 * The tolerance is in shape units (1 host unit = 1000); a value that is not finite is refused.
 */
#ifndef QRX_3SEWINGINT_H
#define QRX_3SEWINGINT_H

#include "oops/nqoops.h"

#define QRX3CLID_SEWINGINT 2362u

#define QRX3SEWINGIA_Tolerance 2362500 /* NqFLOAT *: 0.05 by default */

NQ_EXTERN_C_BEGIN

/* The class once (the two-point and selector interactors first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxSewingInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

/* Run inside the guarded part of every sewing, after the shapes were added (NULL: nothing). A
   test raises a modelling failure there. */
void QrxSetSewingHook(void (*hook)());

#endif
