// The host's animated object (nqobj/nqaniobj.h): a level with its timing attributes.
#include "nqobj/nqaniobj.h"

#include "nqobjprivate.h"
#include "nqobjstandin.h"

using namespace nqobj;

namespace {

const NqTAGNAME aniobj_attrs[] = {
    attr_descr("TimeBegin", NqAOA_TimeBegin, NqTID_FLOAT),
    attr_descr("TimeEnd", NqAOA_TimeEnd, NqTID_FLOAT),
    attr_descr("Frequency", NqAOA_Frequency, NqTID_FLOAT),
    attr_descr("Phase", NqAOA_Phase, NqTID_FLOAT),
    attr_descr("TimeCurve", NqAOA_TimeCurve, NqTID_OBJECT),
    attr_descr("Weight", NqAOA_Weight, NqTID_FLOAT),
    attr_descr("TimeBeginAbsolute", NqAOA_TimeBeginAbsolute, NqTID_FLOAT),
    attr_descr("TimeEndAbsolute", NqAOA_TimeEndAbsolute, NqTID_FLOAT),
    attr_descr("Periodic", NqAOA_Periodic, NqTID_INTEGER),
    attr_descr("EnableCurve", NqAOA_EnableCurve, NqTID_INTEGER),
    NqTAGNAME{},
};

NqCLASSREG aniobj_reg;

void *aniobj_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, aniobj_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&aniobj_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnimatedObjectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_ANIOBJ, aniobj_dispatch, 0, "nqaniobj", "nqobj", NULL, 0,
                                   NULL,         NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &aniobj_reg);
}
