// The host's axis gadget (40): an axis ruler with its unit converter and animator.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
// The axis shows the range of its unit converter; it keeps no value of its own, and its
// NqAXISA_MaxChangeTag is the tag (an int) whose changes move it.
const ValueClass value_class = {NqCLID_AXIS, VK_INT, 0, false};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterAxisGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_AXIS, dispatch, (int)sizeof(ValueData), "nqaxis", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
