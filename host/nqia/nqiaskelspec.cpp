// The host's interactor nqia/nqiaskelspec.h.
#include "nqia/nqiaskelspec.h"

#include "nqia/nqia2p.h"
#include "nqiastandin.h"
#include "oops/nqoops.h"

namespace {

// Registers the interactor class NqCLID_IASKELSPEC on top of the two-point interactor with no
// instance data and no behaviour of its own: the dispatcher hands every message to the superclass,
// and on the class's own NqRCM_FREECLASS first frees the registration record.
NqCLASSREG iaskelspec_reg;

void *iaskelspec_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iaskelspec_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaSkeletonSpecificClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, NqCLID_IASKELSPEC, iaskelspec_dispatch, 0, "nqiaskelspec", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iaskelspec_reg);
}
