/*
 * The host's selection class (19, "nqselect"): the object types the user can select by type.
 * NqSELCM_REGISTERNEWOBJTYPE (class message; p1 the object class id, p2 its type name, copied)
 * adds a type, or renames one registered before; answers 1, 0 for class id 0 or no name.
 */
#ifndef NQ_NQIA_NQSELECT_H
#define NQ_NQIA_NQSELECT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SELECT 19u

#define NqSELCM_REGISTERNEWOBJTYPE 19023

int NqRegisterSelectClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
