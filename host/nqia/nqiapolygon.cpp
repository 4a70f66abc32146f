// The host's polygon point interactor (1641, "nqiapolygonspec"), which the polygon tool bar
// starts on the current layer, and the registration of the host's polygon classes. Headless,
// the interactor is started and deleted by its layer and takes no input of its own.
#include "nqia/nqiapolygon.h"

#include "nqiastandin.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqoops.h"

namespace {
NqCLASSREG iapolygon_reg;
} // namespace

static void *iapolygon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iapolygon_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterIaPolygonSpecClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IAPOLYGONSPEC, iapolygon_dispatch, 0, "nqiapolygonspec", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &iapolygon_reg);
}

int NqRegisterPolygonClass(NqAPP *app)
{
    return NqRegisterPolygonObjectClass(app) && NqRegisterIaPolygonSpecClass(app);
}
