// The host's rotator object (313): a constructor whose repeat parameters live in the
// primitive's attribute store; its table says which are float values.
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Registers the rotator class and answers its messages: the attribute table is tried first, and
// what it does not handle goes on to the superclass.
const NqTAGNAME rotator_attrs[] = {
    number<NqRTRA_AngleU>("AngleU"),
    number<NqRTRA_AngleV>("AngleV"),
    integer<NqRTRA_CountU>("CountU"),
    integer<NqRTRA_CountV>("CountV"),
    number<NqRTRA_TotalAngleU>("TotalAngleU"),
    number<NqRTRA_TotalAngleV>("TotalAngleV"),
    integer<NqRTRA_CopyMethod>("CopyMethod"),
    number<NqRTRA_TranslationU>("TranslationU"),
    number<NqRTRA_TranslationV>("TranslationV"),
    number<NqRTRA_TotalTranslationU>("TotalTranslationU"),
    number<NqRTRA_TotalTranslationV>("TotalTranslationV"),
    NqTAGNAME{},
};

const NqATTRCLASS rotator_class = table_of(rotator_attrs, "Rotator");

NqCLASSREG rotator_reg;

void *rotator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The answer holds a result only when NqAttrHandle returns nonzero, so it is not read
    // otherwise.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rotator_class, &answer)) return answer;
    // Here cl equals obj only when the message is for the class itself; the test keeps an instance
    // from releasing the registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&rotator_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRotatorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_ROTATOR, rotator_dispatch, 0, "nqrotator", "nqobj", NULL, 0, NULL, NULL};
    // The superclass must exist first; if registering it fails, && skips this class and the result
    // is 0.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &rotator_reg);
}
