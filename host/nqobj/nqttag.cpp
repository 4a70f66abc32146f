// The host's animated-tag base (70, "nqttag"): the class every primitive is of. The tagged
// values live in the primitive's attribute store, which answers their methods; this class
// passes every message on.
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqmodel.h"

namespace {

NqCLASSREG ttag_reg;

// The values every object may carry, kept by the primitive's store as these types say.
const NqTAGNAME ttag_attrs[] = {
    NqTagDescr("Enabled", NqTTA_Enabled, NqTID_BOOLEAN),
    NqTAGNAME{},
};

void *ttag_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, ttag_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&ttag_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTaggedValueClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MODEL, NqCLID_TTAG, ttag_dispatch, 0, "nqttag", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &ttag_reg);
}
