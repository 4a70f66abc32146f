// The host's rotator object (313): a constructor whose repeat parameters live in the
// primitive's attribute store; its angles and translations are declared as float values.
#include "nqobj/nqrotator.h"

#include "nqobjprivate.h"

#define NqCLASSNAME "nqrotator"

namespace {
NqCLASS *the_class = nullptr;

constexpr NqINT FLOAT_ATTRIBUTES[] = {
    NqRTRA_AngleU,       NqRTRA_AngleV,       NqRTRA_TotalAngleU,       NqRTRA_TotalAngleV,
    NqRTRA_TranslationU, NqRTRA_TranslationV, NqRTRA_TotalTranslationU, NqRTRA_TotalTranslationV};
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterRotatorClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_ROTATOR) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterConstructorClass(app)) return 0;
    for (NqINT tag : FLOAT_ATTRIBUTES) NqHostDeclareAttrKind(tag, NqATTRKIND_FLOAT);
    the_class = NqClassCreate(NqCLID_CONSTRUCTOR, NqCLID_ROTATOR, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
