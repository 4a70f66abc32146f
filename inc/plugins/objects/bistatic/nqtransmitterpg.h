/*
 * The transmitter's property gadget 2999 ("nqtransmitterpg", on the site page 3014): behind the site's
 * Id and Altitude, the frequency (MHz) and power (W) of the selected transmitters and their render-
 * bases check box; each edit is recorded on "NqCurrentPrims" (lock, NqOLAYM_SETONSELECTEDA, release)
 * at the release or the loss of focus, a float typed FLOAT by address.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRANSMITTERPROPGADGET 2999u

#define NqTRANSMITTERPGM_SHOWBASES 2999000
#define NqTRANSMITTERPGM_FREQUENCY 2999001
#define NqTRANSMITTERPGM_POWER 2999002

int NqRegisterTransmitterPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
