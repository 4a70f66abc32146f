/*
 * The interactors that change a shape object in place (selector interactor subclasses):
 *   QRX3filletInt  (2451, "fillet")  rounds the picked edges with a constant radius;
 *   QRX3chamferInt (2454, "chamfer") bevels the picked edges with equal distances;
 *   QRX3thickenInt (2457, "thicken") makes a thick shell of the solid, the picked faces open.
 * First the target is chosen (the first selected shape object, or a click on one), which
 * carries the class's target mark (1) while it is worked on; then clicks pick and unpick its
 * edges or faces; Accept replaces the target's B-rep in one undo step (one Undo brings the old
 * B-rep, its settings and its display back). The object stays the same object: name, place in
 * the scene and matrix are kept. The value is in shape units; a value that is not finite is
 * refused. A failure of the modelling library is reported and leaves the shape as it was.
 */
#ifndef QRX_3MODIFYINTS_H
#define QRX_3MODIFYINTS_H

#include "oops/nqoops.h"

#define QRX3CLID_FILLETINT 2451u
#define QRX3CLID_CHAMFERINT 2454u
#define QRX3CLID_THICKENINT 2457u

#define QRX3FILLETIA_Radius 2451500 /* NqFLOAT *: 3 by default */
#define QRX3FILLETIA_Mode 2451501   /* NqINT: stored only */
#define QRX3CHAMFERIA_Size 2454500  /* NqFLOAT * */
#define QRX3CHAMFERIA_Mode 2454501
#define QRX3THICKENIA_Offset 2457500 /* NqFLOAT *: positive outward, negative inward */
#define QRX3THICKENIA_Mode 2457501

/* Integer attributes of the shape object ('I' in the top byte): 1 on the target. */
#define QRX3FILLETIA_TargetMark 0x492568F4
#define QRX3CHAMFERIA_TargetMark 0x492574AC
#define QRX3THICKENIA_TargetMark 0x49258064

NQ_EXTERN_C_BEGIN

/* Each class once (the two-point and selector interactors first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxFilletInteractorClass(NqAPP *app);
NQ_EXPORT int RegisterQrxChamferInteractorClass(NqAPP *app);
NQ_EXPORT int RegisterQrxThickenInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
