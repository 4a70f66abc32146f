// The host's colour gadget (607): an NqFLOATCOLOR3 in NqCOLGADA_Color, with NqCOLGDA_AlphaEnabled
// and the unit converter NqCOLGDA_UnitConverter kept as given; a drag reports the new colour.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_COLORGADGET, VK_COLOR, NqCOLGADA_Color, true};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterColorGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_COLORGADGET,
                                   dispatch,
                                   (int)sizeof(ValueData),
                                   "nqcolorgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
