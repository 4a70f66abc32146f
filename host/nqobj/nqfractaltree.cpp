// The host's fractal tree (342): a primitive grown from its age, branch count and branch angle (NqFRATREA_).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Age and Time are separate floats under separate tags, so a SET of one doesn't change the other
// here. The branch count is an integer and the angle a float, with no unit stated in its row.
const NqTAGNAME tree_attrs[] = {
    number<NqFRATREA_Age>("Age"),
    number<NqFRATREA_Time>("Time"),
    integer<NqFRATREA_BranchCount>("BranchCount"),
    number<NqFRATREA_BranchAngle>("BranchAngle"),
    NqTAGNAME{},
};

const NqATTRCLASS tree_class = table_of(tree_attrs, "FractalTree");

NqCLASSREG tree_reg;

void *tree_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tree_class, &answer)) return answer;
    // The registration is released before the message goes on to the superclass, and only for this
    // class's own record.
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
