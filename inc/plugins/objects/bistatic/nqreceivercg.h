/*
 * The receiver control gadget 3011 ("nqreceivercg", a level tool bar 1442): the noise factor of the
 * selected receivers, committed at the release or the loss of focus as one recorded
 * NqOLAYM_SETONSELECTEDA, and the Receiver and Transmitter buttons that start the site interactors on
 * the current layer.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERCG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECEIVERCONTROLGADGET 3011u
#define NqRECEIVERCGM_NEWTRANSMITTER 3011000
#define NqRECEIVERCGM_NEWRECEIVER 3011001
#define NqRECEIVERCGM_NOISE 3011002

int NqRegisterReceiverControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
