// The host's channel value gadget (633): the value of an animation channel.
#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "oops/nqtags.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_CHANNELVALUEGADGET, VK_FLOAT, NqCHVALGA_Value};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    if (method == NqCHVALGM_SETBYSELECTLIST) {
        // p1: the attribute of the selected objects to show; p3: the select list among the tags.
        NqOBJ *list = (NqOBJ *)NqTagVal((NqTAG *)p3, NqCHVALGA_SelectList, NULL);
        NqOWuSetChannelValueGad(list, obj, (NqINT)(intptr_t)p1);
        return (void *)1;
    }
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterChannelValueGadgetClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqchvalgad");
}
