/*
 * The solution's property gadget 3007 ("nqsolutionpg", on the site page 3014): behind the site's Id
 * and Altitude, the render-bases check box of the selected solutions, recorded on "NqCurrentPrims" at
 * the release or the loss of focus.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTIONPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQSOLUTIONPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SOLUTIONPROPGADGET 3007u

#define NqSOLUTIONPGM_SHOWBASES 3007000

int NqRegisterSolutionPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
