// The host's creator object (1347, "nqCreator"): the level a creator plug-in builds its objects
// under; it keeps nothing of its own.
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqATTRCLASS creator_class = table_of(no_attrs, "Creator");

NqCLASSREG creator_reg;

void *creator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &creator_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&creator_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCreatorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_CREATOR, creator_dispatch, 0, "nqCreator", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &creator_reg);
}
