/*
 * The Boolean interactor QRX3boolInt (2358, a two-point interactor subclass, named "boolean").
 * The user selects two shape objects; Accept puts Cut (the first minus the second), Fuse, Common
 * or Section of the first two selected shape objects into a new shape object, all in one undo
 * step: the result is inserted and, unless the operands are left, both operands are removed, so
 * that one Undo takes the result out and brings both operands back. The operations work in
 * absolute space; the operands' shapes keep the identity location afterwards. The result's edge
 * and face deflections are the larger of the operands'.
 *
 * Mode values outside 0 to 3 are stored; an Accept with one reports "Boolean operation
 * unsuccesful, error 100". A failed operation reports error 1.
 */
#ifndef QRX_3BOOLINT_H
#define QRX_3BOOLINT_H

#include "oops/nqoops.h"

#define QRX3CLID_BOOLINT 2358u

#define QRX3BOOLIA_Mode 2358501          /* NqINT: 0 Cut, 1 Fuse (default), 2 Common, 3 Section */
#define QRX3BOOLIA_LeaveOperands 2358502 /* NqINT: nonzero keeps the operands (default 0) */

#define QRX3BOOL_CUT 0
#define QRX3BOOL_FUSE 1
#define QRX3BOOL_COMMON 2
#define QRX3BOOL_SECTION 3

NQ_EXTERN_C_BEGIN

/* The class once (the two-point interactor first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxBoolInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
