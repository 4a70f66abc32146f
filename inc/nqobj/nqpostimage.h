/*
 * The host's post image 343 ("nqpostimage"): a level whose children make an image laid over the
 * rendered picture. It keeps the level's attributes and has none of its own.
 */
#ifndef NQ_NQOBJ_NQPOSTIMAGE_H
#define NQ_NQOBJ_NQPOSTIMAGE_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_POSTIMAGEPRIM
#define NqCLID_POSTIMAGEPRIM 343u
#endif

/* Registers the post-image class (and the level below it); nonzero when it exists after the call. */
int NqRegisterPostImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
