/*
 * The host's channel gadget (631, "nqchannelgad", an OS gadget): it chooses a channel by name
 * from the channel list it is given as NqWGA_Model.
 *
 * NqCHANGA_ChannelName is the name shown (copied; NULL for no channel, which the gadget offers
 * when NqCHANGA_NoneEnabled is TRUE). When the user chooses a channel the gadget keeps its name
 * and reports NqOGM_GADGETUP through its mappings with p3 an NqTAG whose ident is
 * NqCHANGA_ChannelName and whose value is the name (valid until the next choice or SET).
 */
#ifndef NQ_NQGAD_NQCHANNELGAD_H
#define NQ_NQGAD_NQCHANNELGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CHANNELGADGET 631u

#define NqCHANGA_NoneEnabled 631502 /* boolean: no channel may be chosen */
#define NqCHANGA_ChannelName 631503 /* char *: the name shown, copied */

/* Nonzero when the class exists after the call (the OS gadget base is registered first). */
int NqRegisterChannelGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
