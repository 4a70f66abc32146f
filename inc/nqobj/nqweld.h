/*
 * The host's weld (692, "nqweld"): a NURBS mesh (nqobj/nqnurbsmesh.h) that joins two surfaces,
 * with two weld sizes, one towards each surface. Everything else it has is the mesh's.
 */
#ifndef NQ_NQOBJ_NQWELD_H
#define NQ_NQOBJ_NQWELD_H

#include "nqobj/nqnurbsmesh.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WELD 692u

/* attributes */
#define NqWELDA_Size0 692507 /* NqFLOAT *, the size towards the first surface */
#define NqWELDA_Size1 692508 /* NqFLOAT *, the size towards the second surface */

/* Nonzero when the class exists after the call (the mesh class is registered first). */
int NqRegisterWeldClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
