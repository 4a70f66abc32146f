// The host's channels of RGB values a material's properties are allocated on: colour (431,
// "nqcolorchannel"), illumination (427, "nqilmchannel") and fade (744, "nqfadechannel"). Callers
// name a channel by its class name.
#include "nqdtype/nqchannel.h"
#include "nqshadestandin.h"
#include "nqshadetable.h"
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
const NqATTRCLASS color_class = {channel_attrs, nullptr, "ColorChannel", nullptr, nullptr, channel_class_attrs};
const NqATTRCLASS illumination_class = {channel_attrs, nullptr, "IlluminationChannel",
                                        nullptr,       nullptr, channel_class_attrs};
const NqATTRCLASS fade_class = {channel_attrs, nullptr, "FadeChannel", nullptr, nullptr, channel_class_attrs};

NqShadeTableClass channels[] = {
    {NqCLID_ROOT, NqCLID_COLORCHANNEL, "nqcolorchannel", &color_class, 0, {}},
    {NqCLID_ROOT, NqCLID_ILMCHANNEL, "nqilmchannel", &illumination_class, 0, {}},
    {NqCLID_ROOT, NqCLID_FADECHANNEL, "nqfadechannel", &fade_class, 0, {}},
};

} // namespace

int NqRegisterColorChannelClass(NqAPP *app) { return NQ_SHADE_REGISTER_TABLE_CLASSES(app, channels); }
