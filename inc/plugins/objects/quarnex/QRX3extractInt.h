/*
 * The extract interactor QRX3extractInt (2368, a selector interactor subclass, named "extract").
 * Each click on an edge, a face or the shell around a face of a shape object copies it into a
 * new shape object placed where the source is, in one undo step; the source is not changed. A
 * click that hits nothing opens and closes an empty step.
 *
 * Mode 0 picks edges, 1 faces, 2 shells; other values are stored and leave the picking as it
 * was. The tolerance (shape units, 1 host unit = 1000; 1e-5 by default) is kept for the tool's
 * page; the extraction does not read it. A tolerance that is not finite is refused.
 */
#ifndef QRX_3EXTRACTINT_H
#define QRX_3EXTRACTINT_H

#include "oops/nqoops.h"

#define QRX3CLID_EXTRACTINT 2368u

#define QRX3EXTRACTIA_Tolerance 2368500 /* NqFLOAT * */
#define QRX3EXTRACTIA_Mode 2368501      /* NqINT: QRX3EXTRACT_EDGE (default), _FACE or _SHELL */

#define QRX3EXTRACT_EDGE 0
#define QRX3EXTRACT_FACE 1
#define QRX3EXTRACT_SHELL 2

NQ_EXTERN_C_BEGIN

/* The class once (the two-point and selector interactors first); 1 when it is registered. */
NQ_EXPORT int RegisterQrxExtractInteractorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
