// The host's slider (29): NqGSLA_Level between NqGSLA_Min and NqGSLA_Max; a drag reports press, levels and release.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct SliderData {
    // The shared value code casts the instance data straight to ValueData, so this member must
    // stay at offset zero.
    ValueData value; // the value widgets' own, first
    NqINT min;
    NqINT max;
};

const NqTAGNAME attrs[] = {
    NqField("Min", NqGSLA_Min, NqTID_INTEGER, NqIN(SliderData, min)),
    NqField("Max", NqGSLA_Max, NqTID_INTEGER, NqIN(SliderData, max)),
    value_row("Level", NqGSLA_Level, NqTID_INTEGER),
    NqTAGNAME{},
};
const SliderData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "Slider", value_init, value_changed, nullptr};
// VK_INT makes reports carry the plain level; with both bound tags zero, value_changed notes no
// bounds.
const ValueClass value_class = {NqCLID_SLIDER, VK_INT, NqGSLA_Level, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only the class object itself has obj equal to cl, so freeing a widget never drops the
    // registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterSliderClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_SLIDER, dispatch, (int)sizeof(SliderData), "nqslider", "nqgad", NULL, 0, NULL, NULL};
    // The lookup map keeps value_class's address, so it needs static lifetime; a failed
    // registration returns 0 before adding it.
    return register_value_class(app, &def, &value_reg, value_class);
}
