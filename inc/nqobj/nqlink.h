/*
 * The host's link (1284, "nqlink", a primitive): an object that stands in the scene for
 * another one, its source (NqLINKA_SourceObj, referenced while it is the link's source).
 */
#ifndef NQ_NQOBJ_NQLINK_H
#define NQ_NQOBJ_NQLINK_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LINK 1284u
#define NqLINKA_SourceObj 1284501 /* NqOBJ *: the object the link stands for (NULL: none) */

int NqRegisterLinkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
