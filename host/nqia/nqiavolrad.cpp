// The host's interactor nqia/nqiavolrad.h.
#include "nqia/nqiavolrad.h"

#include "nqia/nqia2p.h"
#include "nqiastandin.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG iavolrad_reg;

void *iavolrad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iavolrad_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaVolumeRadiusClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, NqCLID_IAVOLUMERADIUS, iavolrad_dispatch, 0, "nqiavolrad", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iavolrad_reg);
}
