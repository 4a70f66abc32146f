// The host's input plane object (1717): a primitive with an origin and three angles (NqIPLANEA_),
// shown as a rectangle of three corners (NqRECTA_P0, P1, P2).
#include "nqobj/nqgeoprims.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME plane_attrs[] = {
    // The plane's angles, in radians.
    number<NqIPLANEA_Heading>("Heading").unit("rad"),
    number<NqIPLANEA_Pitching>("Pitching").unit("rad"),
    number<NqIPLANEA_Banking>("Banking").unit("rad"),
    on_off<NqIPLANEA_Current>("Current"),
    // The corners it is shown with, as a rectangle's (absolute space).
    point<NqRECTA_P0>("P0"),
    point<NqRECTA_P1>("P1"),
    point<NqRECTA_P2>("P2"),
    NqTAGNAME{},
};

const NqATTRCLASS plane_class = table_of(plane_attrs, "InputPlane");

NqCLASSREG plane_reg;

void *plane_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &plane_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&plane_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterInputPlaneClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_INPUTPLANEOBJECT, plane_dispatch, 0, "nqinputplane", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &plane_reg);
}
