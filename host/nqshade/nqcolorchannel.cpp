// The host's colour channel (431, "nqcolorchannel"): the channel a material's colour properties
// are allocated on. Callers name it by its class name.
#include "nqdtype/nqchannel.h"
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqvaltype.h"

namespace {

NqCLASSREG channel_reg;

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

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &channel_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&channel_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterColorChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_COLORCHANNEL, channel_dispatch, 0, "nqcolorchannel", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &channel_reg);
}
