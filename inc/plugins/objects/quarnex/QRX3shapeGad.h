/*
 * QRX3shapeGad (class 2298, a page below the level page): the properties of a shape object,
 * the level page's without the boolean and simulation settings, with a picture that marks the
 * object as a solid ("ico-shape.bmp" in the configuration folder "quarnex/icons"). Its class
 * method 2298001 makes the wire of a shape object (p3 the object).
 */
#ifndef QRX_3SHAPEGAD_H
#define QRX_3SHAPEGAD_H

#include "oops/nqoops.h"

#define QRX3CLID_SHAPEGAD 2298u
#define QRX3SHAPEGADM_WIREFOROBJECT 2298001

NQ_EXTERN_C_BEGIN

/* The page, once, bound to the shape class; 1 when it is registered. */
NQ_EXPORT int QrxRegisterShapeGadClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
