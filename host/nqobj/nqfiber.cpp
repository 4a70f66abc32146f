// The host's fiber (682): curves grown from the surface of the selected objects (NqFIBERA_).
#include "nqobj/nqfiber.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME fiber_attrs[] = {
    attr_descr("OrientationU", NqFIBERA_OrientationU, NqTID_BOOLEAN),
    attr_descr("OrientationV", NqFIBERA_OrientationV, NqTID_BOOLEAN),
    attr_descr("CurveCount", NqFIBERA_CurveCount, NqTID_INTEGER),
    attr_descr("PointCount", NqFIBERA_PointCount, NqTID_INTEGER),
    attr_descr("Displacement", NqFIBERA_Displacement, NqTID_FLOAT),
    attr_descr("DisplacementClid", NqFIBERA_DisplacementClid, NqTID_INTEGER),
    attr_descr("DisplacementChannel", NqFIBERA_DisplacementChannel, NqTID_INTEGER),
    attr_descr("DisplacementChannelName", NqFIBERA_DisplacementChannelName, NqTID_STRING),
    NqTAGNAME{},
};

NqCLASSREG fiber_reg;

void *fiber_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, fiber_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&fiber_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFiberClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_FIBER, fiber_dispatch, 0, "nqfiber", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &fiber_reg);
}
