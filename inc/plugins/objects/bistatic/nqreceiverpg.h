/*
 * The receiver's property gadget 3010 ("nqreceiverpg", on the site page 3014): behind the site's Id
 * and Altitude, the render-bases check box of the selected receivers, recorded on "NqCurrentPrims" at
 * the release or the loss of focus.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECEIVERPROPGADGET 3010u

#define NqRECEIVERPGM_SHOWBASES 3010000

int NqRegisterReceiverPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
