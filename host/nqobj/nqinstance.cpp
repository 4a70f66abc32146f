// The host's instance (132): a primitive repeating a source object (NqINSTANCEA_).
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME instance_attrs[] = {
    attr_descr("NoTargetMatrix", NqINSTANCEA_NoTargetMatrix, NqTID_BOOLEAN),
    attr_descr("RenderInstance", NqINSTANCEA_RenderInstance, NqTID_BOOLEAN),
    NqTAGNAME{},
};

NqCLASSREG instance_reg;

void *instance_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, instance_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&instance_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterInstanceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_INSTANCE, instance_dispatch, 0, "nqinstance", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &instance_reg);
}
