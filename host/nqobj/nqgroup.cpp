// The host's group (1403): a level whose points are counted in NqPRIMA_PointCount.
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME group_attrs[] = {
    attr_descr("PointCount", NqGROUPA_PointCount, NqTID_INTEGER),
    NqTAGNAME{},
};

NqCLASSREG group_reg;

void *group_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, group_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&group_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterGroupClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_GROUP, group_dispatch, 0, "nqgroup", "nqobj", NULL, 0,
                                   NULL,         NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &group_reg);
}
