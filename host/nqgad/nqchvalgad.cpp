// The host's channel value gadget (633): the value of an animation channel.
#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "oops/nqtags.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_CHANNELVALUEGADGET, VK_FLOAT, NqCHVALGA_Value, true};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    if (method == NqCHVALGM_SETBYSELECTLIST) {
        // p1: the attribute of the selected objects to show; p3: the select list among the tags.
        NqOBJ *list = (NqOBJ *)NqTagVal((NqTAG *)p3, NqCHVALGA_SelectList, NULL);
        NqOWuSetChannelValueGad(list, obj, (NqINT)(intptr_t)p1);
        return NqIntToWord(1);
    }
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterChannelValueGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CHANNELVALUEGADGET,
                                   dispatch,
                                   (int)sizeof(ValueData),
                                   "nqchvalgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
