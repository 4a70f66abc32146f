// The host's fiber (682): curves grown from the surface of the selected objects (NqFIBERA_).
#include "nqobj/nqfiber.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// The displacement source is kept as plain values: integers for the class id and the channel, and
// a string for the channel's name. No row here ties the channel number to the name, so setting one
// leaves the other as it was.
const NqTAGNAME fiber_attrs[] = {
    on_off<NqFIBERA_OrientationU>("OrientationU"),
    on_off<NqFIBERA_OrientationV>("OrientationV"),
    integer<NqFIBERA_CurveCount>("CurveCount"),
    integer<NqFIBERA_PointCount>("PointCount"),
    number<NqFIBERA_Displacement>("Displacement"),
    integer<NqFIBERA_DisplacementClid>("DisplacementClid"),
    integer<NqFIBERA_DisplacementChannel>("DisplacementChannel"),
    text<NqFIBERA_DisplacementChannelName>("DisplacementChannelName"),
    NqTAGNAME{},
};

// table_of keeps the pointer to the rows without copying them, so fiber_attrs must live as long as
// this table.
const NqATTRCLASS fiber_class = table_of(fiber_attrs, "Fiber");

NqCLASSREG fiber_reg;

void *fiber_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Messages the table doesn't answer fall through to the superclass below.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &fiber_class, &answer)) return answer;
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
