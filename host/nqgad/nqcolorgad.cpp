// The host's colour gadget (607): an NqFLOATCOLOR3 in NqCOLGADA_Color, with NqCOLGDA_AlphaEnabled
// and the unit converter NqCOLGDA_UnitConverter kept as given; a drag reports the new colour.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct ColorData {
    ValueData value; // the value widgets' own, first
    NqUBYTE alpha_enabled;
    NqOBJ *unit_converter; // not referenced
};

const NqTAGNAME attrs[] = {
    value_row("Color", NqCOLGADA_Color, NqTID_COLOR_RGB),
    NqField("AlphaEnabled", NqCOLGDA_AlphaEnabled, NqTID_BOOLEAN, NqIN(ColorData, alpha_enabled)),
    NqField("UnitConverter", NqCOLGDA_UnitConverter, NqTID_OBJECT, NqIN(ColorData, unit_converter)),
    NqTAGNAME{},
};
const ColorData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "ColorGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_COLORGADGET, VK_COLOR, NqCOLGADA_Color, true, &attr_class, 0, 0};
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
                                   (int)sizeof(ColorData),
                                   "nqcolorgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
