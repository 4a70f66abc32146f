/*
 * The distant-gravity gadget "p3dgrav" (class 1454), the specific gadget of the host's distant
 * gravity (1449): the strength of the pull (a float field, a drag is one undo step).
 */
#ifndef NQ_PRIMGAD_P3DGRAV_H
#define NQ_PRIMGAD_P3DGRAV_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DISTANTGRAVITYGADGET 1454u

#define NqDGRAVGADM_SETSTRENGTH 1454000

/* Nonzero when the class exists after the call; installs it for the distant gravity. */
int NqRegisterDistantGravityGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
