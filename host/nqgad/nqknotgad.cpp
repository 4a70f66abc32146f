// The host's knot gadget (116): knots on a ruler (NqKGM_SETKNOTS); dragging a knot reports an NqFLOATGVAL * with its value, NqKGM_ISACTIVE tells which.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_KNOTGADGET, VK_KNOTS, NqKGA_Knots};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterKnotGadgetClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqknotgad");
}
