// The host's channels of RGB values a material's properties are allocated on: colour (431,
// "nqcolorchannel"), illumination (427, "nqilmchannel") and fade (744, "nqfadechannel"). Callers
// name a channel by its class name.
#include "nqdtype/nqchannel.h"
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqvaltype.h"

namespace {

// The channel's values are RGB colours: a class attribute fixed by the class, not kept in the
// registry.
NqINT color_type = NqTID_COLOR_RGB;
const char *sub_names[] = {"Red", "Green", "Blue", nullptr};
const int sub_ids[] = {0, 1, 2};
const NqTAGNAME channel_attrs[] = {NqTAGNAME{}};

int sub_names_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const char *const **)v = sub_names;
    return 1;
}
int sub_ids_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const int **)v = sub_ids;
    return 1;
}

const NqTAGNAME channel_class_attrs[] = {
    NqClassVar("Type", NqCHCA_Type, NqTID_INTEGER, &color_type).readonly().hidden(),
    NqAccess("SubNames", NqCHCA_SubNames, NqTID_LIST, sub_names_get, nullptr).flagged(NqTNF_CLASSATTR).hidden(),
    NqAccess("SubIds", NqCHCA_SubIds, NqTID_LIST, sub_ids_get, nullptr).flagged(NqTNF_CLASSATTR).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS channel_class = {channel_attrs, nullptr, "ColorChannel", nullptr, nullptr, channel_class_attrs};

struct Channel {
    NqCLID clid;
    const char *name;
    NqCLASSREG reg;
};
Channel channels[] = {
    {NqCLID_COLORCHANNEL, "nqcolorchannel", {}},
    {NqCLID_ILMCHANNEL, "nqilmchannel", {}},
    {NqCLID_FADECHANNEL, "nqfadechannel", {}},
};

template <size_t I>
void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &channel_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&channels[I].reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}
const NqDISPATCHER dispatchers[] = {channel_dispatch<0>, channel_dispatch<1>, channel_dispatch<2>};
static_assert(sizeof dispatchers / sizeof dispatchers[0] == sizeof channels / sizeof channels[0],
              "one dispatcher per channel");

} // namespace

int NqRegisterColorChannelClass(NqAPP *app)
{
    if (!NqRegisterRootClass(app)) return 0;
    for (size_t i = 0; i < sizeof channels / sizeof channels[0]; i++) {
        const NqCLASSDEF def = {
            NqCLID_ROOT, channels[i].clid, dispatchers[i], 0, channels[i].name, "nqshade", NULL, 0, NULL, NULL};
        if (!NqClassRegister(app, &def, &channels[i].reg)) return 0;
    }
    return 1;
}
