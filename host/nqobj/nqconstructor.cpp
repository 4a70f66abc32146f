// The host's constructor (1810): a level that deforms, moves or animates its targets; its switches (NqCONSTRUCTORA_Enabled, Target, Animator) live in the primitive's attribute store.
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME constructor_attrs[] = {
    attr_descr("Enabled", NqCONSTRUCTORA_Enabled, NqTID_BOOLEAN),
    attr_descr("Target", NqCONSTRUCTORA_Target, NqTID_BOOLEAN),
    attr_descr("Animator", NqCONSTRUCTORA_Animator, NqTID_BOOLEAN),
    NqTAGNAME{},
};

NqCLASSREG constructor_reg;

void *constructor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, constructor_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&constructor_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_CONSTRUCTOR, constructor_dispatch, 0, "nqconstructor", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &constructor_reg);
}
