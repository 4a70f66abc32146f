// The host's drag (nqobj/nqdrag.h): a constructor with a friction and a rebound.
#include "nqobj/nqdrag.h"

#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqobjstandin.h"

using namespace nqobj;

namespace {

// Both rows go through kept_get and kept_set to the primitive's store as floats, so the class
// needs no instance data. The empty row ends the table.
const NqTAGNAME drag_attrs[] = {
    number<NqDRAGA_Friction>("Friction"),
    number<NqDRAGA_Rebound>("Rebound"),
    NqTAGNAME{},
};

const NqATTRCLASS drag_class = table_of(drag_attrs, "Drag");

NqCLASSREG drag_reg;

void *drag_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &drag_class, &answer)) return answer;
    // A subclass's free message passes here too, with obj the subclass's record; only this class's
    // own record releases drag_reg.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&drag_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDragClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_DRAG, drag_dispatch, 0, "nqdrag", "nqobj", NULL, 0, NULL, NULL};
    // If the superclass fails to register, && stops before this class does.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &drag_reg);
}
