// The host's fractal tree (342): a primitive grown from its age, branch count and branch angle (NqFRATREA_).
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME tree_attrs[] = {
    attr_descr("Age", NqFRATREA_Age, NqTID_FLOAT),
    attr_descr("Time", NqFRATREA_Time, NqTID_FLOAT),
    attr_descr("BranchCount", NqFRATREA_BranchCount, NqTID_INTEGER),
    attr_descr("BranchAngle", NqFRATREA_BranchAngle, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG tree_reg;

void *tree_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, tree_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&tree_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFractalTreeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_FRACTALTREE, tree_dispatch, 0, "nqfractaltree", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &tree_reg);
}
