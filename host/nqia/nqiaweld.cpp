// The host's weld interactor (690, "nqiaweld"), which the trim-curve and mesh tool bars start on
// the current layer. Headless, it is started and deleted by its layer and takes no input of its
// own.
#include "nqiastandin.h"
#include "nqia/nqiaweld.h"
#include "oops/nqoops.h"

namespace {
NqCLASSREG iaweld_reg;
} // namespace

static void *iaweld_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iaweld_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterIaWeldClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_IAWELD, iaweld_dispatch, 0, "nqiaweld", "nqia", NULL, 0,
                                   NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &iaweld_reg);
}
