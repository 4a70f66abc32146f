// The host's int value gadget (2704): an int with an optional slider; reports an NqINTGVAL *.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_INTGADGET, VK_INTRECORD, NqINTGA_Int};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterIntValueGadgetClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqintgad");
}
