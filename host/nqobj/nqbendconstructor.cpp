// The host's bend constructor (1782): a constructor with its axis, arc and angle (NqCOBENDA_).
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME bend_attrs[] = {
    attr_descr("AxisOrigin", NqCOBENDA_AxisOrigin, NqTID_VECTOR),
    attr_descr("AxisEnd", NqCOBENDA_AxisEnd, NqTID_VECTOR),
    attr_descr("ArcOrigin", NqCOBENDA_ArcOrigin, NqTID_VECTOR),
    attr_descr("ArcEnd", NqCOBENDA_ArcEnd, NqTID_VECTOR),
    attr_descr("Angle", NqCOBENDA_Angle, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG bend_reg;

void *bend_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, bend_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&bend_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBendConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_BENDCONSTRUCTOR,
                                   bend_dispatch,
                                   0,
                                   "nqbendconstructor",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &bend_reg);
}
