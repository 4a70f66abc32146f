/*
 * The transmitter control gadget 3000 ("nqtransmittercg", on the site control gadget 3055): behind the
 * altitude, the frequency (MHz) and power fields of the selected transmitters, committed at the
 * release or the loss of focus as one recorded NqOLAYM_SETONSELECTEDA each, and the Receiver and
 * Transmitter buttons that start the site interactors on the current layer.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERCG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRANSMITTERCONTROLGADGET 3000u
#define NqTRANSMITTERCGM_NEWTRANSMITTER 3000000
#define NqTRANSMITTERCGM_NEWRECEIVER 3000001
#define NqTRANSMITTERCGM_FREQUENCY 3000002
#define NqTRANSMITTERCGM_POWER 3000003

int NqRegisterTransmitterControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
