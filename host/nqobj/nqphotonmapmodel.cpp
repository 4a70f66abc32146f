// The host's photon map model (2930): the scene object that holds a photon map's settings.
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

NqCLASSREG photonmap_reg;

void *photonmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&photonmap_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPhotonMapModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_PHOTONMAPMODEL,
                                   photonmap_dispatch,
                                   0,
                                   "nqphotonmapmodel",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &photonmap_reg);
}
