// The host's extrusion (326): a primitive sweeping its child curves, with bevelled edges (NqEXTRA_).
#include "nqobj/nqextrude.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// BevelType is an integer choice, while the direction and the other switches are booleans. A SET
// only puts the value in the primitive's store through kept_set; no row computes geometry or adds
// a range of its own.
const NqTAGNAME extrude_attrs[] = {
    integer<NqEXTRA_BevelType>("BevelType"),    number<NqEXTRA_BevelRadius>("BevelRadius"),
    number<NqEXTRA_BevelDepth>("BevelDepth"),   on_off<NqEXTRA_BevelDir>("BevelDir"),
    on_off<NqEXTRA_Independent>("Independent"), on_off<NqEXTRA_BevelBacklidOut>("BevelBacklidOut"),
    on_off<NqEXTRA_Construct>("Construct"),     NqTAGNAME{},
};

const NqATTRCLASS extrude_class = table_of(extrude_attrs, "Extrude");

// Filled by NqClassRegister and released by the dispatcher when the class itself is freed.
NqCLASSREG extrude_reg;

void *extrude_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &extrude_class, &answer)) return answer;
    // cl equals obj only when the message is for this class's own record, not for a subclass's on
    // its way up.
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
