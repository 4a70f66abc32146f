/*
 * The to-shape and from-shape interactors (two-point interactor subclasses). While one runs the
 * user selects objects; on accept, QRX3toshapeInt (2365) makes a shape object of every selected
 * object and QRX3fromshapeInt (2491) a triangle set of every selected shape object, all inserted
 * into the layer in one undo step, the sources left as they were. Objects that do not convert are
 * skipped; an empty selection shows the class's information text.
 *
 * Each keeps one double, its tolerance (1e-5 unless the creation tags give one), which the tool's
 * page shows and edits; the conversions do not read it.
 */
#ifndef QRX_3CONVERTINTS_H
#define QRX_3CONVERTINTS_H

#include "oops/nqoops.h"

#define QRX3CLID_TOSHAPEINT 2365u
#define QRX3CLID_FROMSHAPEINT 2491u

#define QRX3TOSHAPEIA_Tolerance 2365500   /* NqFLOAT * */
#define QRX3FROMSHAPEIA_Tolerance 2491500 /* NqFLOAT * */

NQ_EXTERN_C_BEGIN

/* Each class once (the two-point interactor first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxToshapeInteractorClass(NqAPP *app);
NQ_EXPORT int RegisterQrxFromshapeInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
