/*
 * The host's effect 387 ("nqeffect"): a primitive that names the post effect it stands for
 * (NqEFA_EffectName, a string copied on SET).
 */
#ifndef NQ_NQOBJ_NQEFFECT_H
#define NQ_NQOBJ_NQEFFECT_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_EFFECT
#define NqCLID_EFFECT 387u
#endif

#define NqEFA_EffectName 387500 /* char *: the name of the post effect, copied */

/* Registers the effect class (and the primitive below it); nonzero when it exists after the call. */
int NqRegisterEffectClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
