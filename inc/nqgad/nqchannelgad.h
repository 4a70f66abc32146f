/*
 * The host's channel gadget (631, "nqchannelgad", a list-layer cycle): offers the channels of
 * its model, the channel list a properties window hands its gadgets (NqPRPGADA_Channels): an
 * object layer whose objects are the channels, each offered under its name (NqRA_Name), in the
 * layer's order; objects without a name are not offered. With NqCHANGA_NoneEnabled an entry
 * "None" comes first: no channel.
 *
 * NqCHANGA_ChannelName is the name shown: SET chooses the channel of that name (the list is read
 * again then) and keeps the name even when the list has no such channel; GET answers it ("" for
 * no channel). A pick is reported to the mappings as the other value widgets report theirs
 * (p1 the event code), with p3 an NqTAG * whose ident is NqCHANGA_ChannelName and whose value is
 * the chosen channel's name ("" for None), valid until the next pick.
 */
#ifndef NQ_NQGAD_NQCHANNELGAD_H
#define NQ_NQGAD_NQCHANNELGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CHANNELGADGET 631u

#define NqCHANGA_NoneEnabled 631502 /* boolean: an entry for no channel is offered first */
#define NqCHANGA_ChannelName 631503 /* const char *: the name shown (copied) */
/* const NqCLID *: the 0-ended list of the phases whose channels are offered (kept, not copied) */
#define NqCHANGA_Phases 631504

/* nonzero when the class exists after the call (the list-layer cycle is registered first) */
int NqRegisterChannelGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
