/*
 * The solution control gadget 3008 ("nqsolutioncg", a level tool bar 1442): the render-bases check box
 * of the selected solutions, one recorded NqOLAYM_SETONSELECTEDA at its release.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTIONCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTIONCG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SOLUTIONCONTROLGADGET 3008u
#define NqSOLUTIONCGM_SHOWBASES 3008000

int NqRegisterSolutionControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
