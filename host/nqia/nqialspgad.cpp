// The host's point-light interactor gadget (1378, "nqialspgad"): a control gadget that shows
// nothing of its own, the base of the point-light interactors' control-bar gadgets.
#include "nqia/nqiagad.h"
#include "nqia/nqialsp.h"
#include "nqiastandin.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG lspgad_reg;

void *lspgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &NqHostNoAttrClass);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&lspgad_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaPointLightGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IACONTROLGADGET, NqCLID_IALSPGADGET, lspgad_dispatch, 0, "nqialspgad", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIaControlGadgetClass(app) && NqClassRegister(app, &def, &lspgad_reg);
}
