// The host's drag (nqobj/nqdrag.h): a constructor with a friction and a rebound.
#include "nqobj/nqdrag.h"

#include "nqobjprivate.h"
#include "nqobjstandin.h"

using namespace nqobj;

namespace {

const NqTAGNAME drag_attrs[] = {
    attr_descr("Friction", NqDRAGA_Friction, NqTID_FLOAT),
    attr_descr("Rebound", NqDRAGA_Rebound, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG drag_reg;

void *drag_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, drag_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&drag_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDragClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_DRAG, drag_dispatch, 0, "nqdrag", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &drag_reg);
}
