// The host's outline text object (592): a primitive spelling NqOUTLA_Text.
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME outline_attrs[] = {
    attr_descr("Text", NqOUTLA_Text, NqTID_STRING),
    attr_descr("Render", NqOUTLA_Render, NqTID_BOOLEAN),
    attr_descr("Thickness", NqOUTLA_Thickness, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG outline_reg;

void *outline_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, outline_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&outline_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterOutlineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_OUTLINE, outline_dispatch, 0, "nqoutline", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &outline_reg);
}
