// The host's geometry render channels: the distance channel (424, "nqzchannel") and the bumped
// normal channel (1514, "nqbumpednormalchannel"), ids and names that frames name their
// channels by.
#include "nqshade/nqmaterial.h"
#include "nqshadetable.h"

namespace {

const NqTAGNAME channel_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS channel_class = {channel_attrs, nullptr, "GeometryChannel", nullptr, nullptr, nullptr};

NqShadeTableClass channels[] = {
    {NqCLID_ROOT, NqCLID_ZCHANNEL, "nqzchannel", &channel_class, 0, {}},
    {NqCLID_ROOT, NqCLID_BUMPEDNORMALCHANNEL, "nqbumpednormalchannel", &channel_class, 0, {}},
};

int register_channels(NqAPP *app) { return NQ_SHADE_REGISTER_TABLE_CLASSES(app, channels); }

} // namespace

int NqRegisterZChannelClass(NqAPP *app) { return register_channels(app); }

int NqRegisterBumpedNormalChannelClass(NqAPP *app) { return register_channels(app); }
