// The host's extrusion (326): a primitive sweeping its child curves, with bevelled edges (NqEXTRA_).
#include "nqobj/nqextrude.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME extrude_attrs[] = {
    attr_descr("BevelType", NqEXTRA_BevelType, NqTID_INTEGER),
    attr_descr("BevelRadius", NqEXTRA_BevelRadius, NqTID_FLOAT),
    attr_descr("BevelDepth", NqEXTRA_BevelDepth, NqTID_FLOAT),
    attr_descr("BevelDir", NqEXTRA_BevelDir, NqTID_BOOLEAN),
    attr_descr("Independent", NqEXTRA_Independent, NqTID_BOOLEAN),
    attr_descr("BevelBacklidOut", NqEXTRA_BevelBacklidOut, NqTID_BOOLEAN),
    attr_descr("Construct", NqEXTRA_Construct, NqTID_BOOLEAN),
    NqTAGNAME{},
};

NqCLASSREG extrude_reg;

void *extrude_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, extrude_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&extrude_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterExtrudeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_EXTRUDE, extrude_dispatch, 0, "nqextrude", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &extrude_reg);
}
