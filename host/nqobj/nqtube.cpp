// The host's tube (647): a level whose children (spheres, in path order) are its joints, with its
// type and joint type (NqTUBEA_); it answers NqRM_UPDATE (1).
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqobjstandin.h"

using namespace nqobj;

namespace {

const NqTAGNAME tube_attrs[] = {
    integer<NqTUBEA_Type>("Type"),
    integer<NqTUBEA_JointType>("JointType"),
    NqTAGNAME{},
};

const NqATTRCLASS tube_class = table_of(tube_attrs, "Tube");

NqCLASSREG tube_reg;

void *tube_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tube_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&tube_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Its joints are its children: an update has nothing to rebuild.
    if (method == NqRM_UPDATE) return (void *)1;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTubeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_TUBE, tube_dispatch, 0, "nqtube", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &tube_reg);
}
