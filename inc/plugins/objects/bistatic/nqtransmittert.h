/*
 * The transmitter tool (3046, "nqtransmittert"): the button of the radar tool group that starts the transmitter interactor; dragged out while one runs, the macro Transmitter_<type> that also sets its type.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERT_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTERT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRANSMITTERTOOL 3046u

int NqRegisterTransmitterToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
