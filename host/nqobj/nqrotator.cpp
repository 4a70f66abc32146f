// The host's rotator object (313): a constructor whose repeat parameters live in the
// primitive's attribute store; its table says which are float values.
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME rotator_attrs[] = {
    attr_descr("AngleU", NqRTRA_AngleU, NqTID_FLOAT),
    attr_descr("AngleV", NqRTRA_AngleV, NqTID_FLOAT),
    attr_descr("CountU", NqRTRA_CountU, NqTID_INTEGER),
    attr_descr("CountV", NqRTRA_CountV, NqTID_INTEGER),
    attr_descr("TotalAngleU", NqRTRA_TotalAngleU, NqTID_FLOAT),
    attr_descr("TotalAngleV", NqRTRA_TotalAngleV, NqTID_FLOAT),
    attr_descr("CopyMethod", NqRTRA_CopyMethod, NqTID_INTEGER),
    attr_descr("TranslationU", NqRTRA_TranslationU, NqTID_FLOAT),
    attr_descr("TranslationV", NqRTRA_TranslationV, NqTID_FLOAT),
    attr_descr("TotalTranslationU", NqRTRA_TotalTranslationU, NqTID_FLOAT),
    attr_descr("TotalTranslationV", NqRTRA_TotalTranslationV, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG rotator_reg;

void *rotator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, rotator_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&rotator_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRotatorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_ROTATOR, rotator_dispatch, 0, "nqrotator", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &rotator_reg);
}
