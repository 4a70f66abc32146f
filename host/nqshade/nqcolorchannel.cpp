// The host's colour channel (431, "nqcolorchannel"): the channel a material's colour properties
// are allocated on. Callers name it by its class name.
#include "nqshadestandin.h"

namespace {

NqCLASSREG channel_reg;

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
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
