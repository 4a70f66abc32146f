// The host's animated object (nqobj/nqaniobj.h): a level with its timing attributes.
#include "nqobj/nqaniobj.h"

#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqobjstandin.h"

using namespace nqobj;

namespace {

const NqTAGNAME aniobj_attrs[] = {
    number<NqAOA_TimeBegin>("TimeBegin"),
    number<NqAOA_TimeEnd>("TimeEnd"),
    number<NqAOA_Frequency>("Frequency"),
    number<NqAOA_Phase>("Phase"),
    kept<NqAOA_TimeCurve, NqTID_OBJECT>("TimeCurve"),
    number<NqAOA_Weight>("Weight"),
    number<NqAOA_TimeBeginAbsolute>("TimeBeginAbsolute"),
    number<NqAOA_TimeEndAbsolute>("TimeEndAbsolute"),
    integer<NqAOA_Periodic>("Periodic"),
    integer<NqAOA_EnableCurve>("EnableCurve"),
    NqTAGNAME{},
};

const NqATTRCLASS aniobj_class = table_of(aniobj_attrs, "AnimatedObject");

// The class's registration record: filled when the class is registered and released again by the
// dispatcher.
NqCLASSREG aniobj_reg;

void *aniobj_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Attribute methods are answered from the table; answer is read only when the call reports
    // success.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &aniobj_class, &answer)) return answer;
    // Only when the class object itself is the receiver is the record released, and the method
    // still goes on to the superclass below.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&aniobj_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnimatedObjectClass(NqAPP *app)
{
    // The 0 after the dispatcher is the instance data size: the class adds none.
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_ANIOBJ, aniobj_dispatch, 0, "nqaniobj", "nqobj", NULL, 0,
                                   NULL,         NULL};
    // The level must be registered first, as the superclass. If that fails, this class is not
    // attempted and the result is 0.
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &aniobj_reg);
}
