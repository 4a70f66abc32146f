/*
 * The host's drag (640, "nqdrag"): a constructor that slows what moves through or along it,
 * with a surface friction and a rebound energy. Both are floats kept in the primitive's
 * attribute store (a value never set reads 0); writes inside an open undo bracket of the
 * layer are undone with it.
 */
#ifndef NQ_NQOBJ_NQDRAG_H
#define NQ_NQOBJ_NQDRAG_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DRAG 640u

#define NqDRAGA_Friction 640503 /* NqFLOAT *: surface friction */
#define NqDRAGA_Rebound 640504  /* NqFLOAT *: rebound energy */

/* Nonzero when the class exists after the call (the constructor is registered first). */
int NqRegisterDragClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
