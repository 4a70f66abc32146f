// The host's choreographer (nqobj/nqaniobj.h): an animated object that times others; it keeps
// nothing beyond the animated object's timing.
#include "nqobj/nqaniobj.h"

#include "nqderived.h"
#include "nqobjprivate.h"

namespace {

NqCLASSREG choreographer_reg;

const NqATTRCLASS choreographer_class = nqobj::table_of(nqobj::no_attrs, "Choreographer");

void *choreographer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &choreographer_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&choreographer_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterChoreographerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ANIOBJ, NqCLID_CHOREOGRAPHER, choreographer_dispatch, 0, "nqchoreographer", "nqobj", NULL, 0, NULL,
        NULL};
    return NqRegisterAnimatedObjectClass(app) && NqClassRegister(app, &def, &choreographer_reg);
}
