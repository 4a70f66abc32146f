// The host's geometry render channels: the distance channel (424, "nqzchannel") and the bumped
// normal channel (1514, "nqbumpednormalchannel"), ids and names that frames name their
// channels by.
#include "nqshade/nqmaterial.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG z_reg, normal_reg;

const NqTAGNAME channel_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS channel_class = {channel_attrs, nullptr, "GeometryChannel", nullptr, nullptr, nullptr};

template <NqCLASSREG *reg>
void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &channel_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterZChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ZCHANNEL, channel_dispatch<&z_reg>, 0, "nqzchannel", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &z_reg);
}

int NqRegisterBumpedNormalChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_BUMPEDNORMALCHANNEL,
                                   channel_dispatch<&normal_reg>,
                                   0,
                                   "nqbumpednormalchannel",
                                   "nqshade",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &normal_reg);
}
