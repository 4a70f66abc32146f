// The host's knot gadget (116): knots on a ruler (NqKGM_SETKNOTS). Dragging a knot reports
// NqKGM_SETKNOTS with the whole row of knots; the press and the release report an NqFLOATGVAL *
// with the dragged knot's value; NqKGM_ISACTIVE tells which knot is dragged.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_KNOTGADGET, VK_KNOTS, NqKGA_Knots, false};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterKnotGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_KNOTGADGET,
                                   dispatch,
                                   (int)sizeof(ValueData),
                                   "nqknotgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
