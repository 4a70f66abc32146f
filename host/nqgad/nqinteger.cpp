// The host's integer gadget (35): an int the user types (NqGIA_Number).
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_INTEGER, VK_INT, NqGIA_Number, false};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterIntegerGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_INTEGER, dispatch, (int)sizeof(ValueData), "nqinteger", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
