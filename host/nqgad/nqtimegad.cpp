// The host's time gadget (1355): a time in seconds shown in the animator's units. Like the
// float field it reports its drags as changes, so that each selected object keeps its own time
// unless the user moved it.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct TimeData {
    ValueData value;       // the value widgets' own, first
    NqOBJ *unit_converter; // not referenced
    NqOBJ *animator;       // not referenced
};

const NqTAGNAME attrs[] = {
    value_row("Seconds", NqTIMEGA_Seconds, NqTID_FLOAT).unit("s"),
    NqField("UnitConverter", NqTIMEGA_UnitConverter, NqTID_OBJECT, NqIN(TimeData, unit_converter)),
    NqField("Animator", NqTIMEGA_Animator, NqTID_OBJECT, NqIN(TimeData, animator)),
    NqTAGNAME{},
};
const TimeData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "TimeGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_TIMEGADGET, VK_FLOAT, NqTIMEGA_Seconds, true, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterTimeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_TIMEGADGET, dispatch, (int)sizeof(TimeData), "nqtimegad", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
