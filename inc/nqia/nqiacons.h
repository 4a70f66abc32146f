/*
 * The host's constructor interactor base (665, "nqiaconstructor", on the rectangle interactor
 * 145): the base of the interactors that make constructor objects. It adds nothing of its own
 * to the rectangle interactor; its subclasses answer NqIARM_CREATECUBE with their object.
 */
#ifndef NQ_NQIA_NQIACONS_H
#define NQ_NQIA_NQIACONS_H

#include "nqia/nqiarect.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IACONSTRUCTOR 665u

/* Nonzero when the class exists after the call (the rectangle interactor is registered first). */
int NqRegisterIaConstructorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
