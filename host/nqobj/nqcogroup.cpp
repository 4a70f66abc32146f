// The host's group constructor (1759): a constructor with a weight (NqCOGROUPA_Weight).
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME cogroup_attrs[] = {
    attr_descr("Weight", NqCOGROUPA_Weight, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG cogroup_reg;

void *cogroup_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, cogroup_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&cogroup_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCoGroupClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_COGROUP, cogroup_dispatch, 0, "nqcogroup", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &cogroup_reg);
}
