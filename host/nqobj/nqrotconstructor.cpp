// The host's rotate constructor (1797): a constructor with an angle (NqROTCONSTRUCTORA_Angle).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Registers a constructor class whose table adds one numeric attribute and leaves messages the
// table does not handle to the superclass.
const NqTAGNAME rot_attrs[] = {
    number<NqROTCONSTRUCTORA_Angle>("Angle"),
    NqTAGNAME{},
};

const NqATTRCLASS rot_class = table_of(rot_attrs, "RotConstructor");

NqCLASSREG rot_reg;

void *rot_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rot_class, &answer)) return answer;
    // Only the class object itself, where cl and obj coincide, may give up the registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&rot_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRotConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_ROTCONSTRUCTOR, rot_dispatch, 0, "nqrotconstructor", "nqobj", NULL, 0, NULL, NULL};
    // The order matters: a failed superclass registration stops here with 0.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &rot_reg);
}
