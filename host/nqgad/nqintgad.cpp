// The host's int value gadget (2704): an int with an optional slider; reports an NqINTGVAL *,
// its drags as changes.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_INTGADGET, VK_INTRECORD, NqINTGA_Int, true};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterIntValueGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_INTGADGET, dispatch, (int)sizeof(ValueData), "nqintgad", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
