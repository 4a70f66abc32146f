// The host's axis gadget (40): an axis ruler with its unit converter and animator.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Describes the axis gadget to the shared value-widget code, which does nearly all the work. The
// attribute table feeds attr_class, which feeds value_class, and the dispatcher passes that with
// every message to value_dispatch. Registration hands over the same value_class.
struct AxisData {
    ValueData value; // the value widgets' own, first
    NqINT max_change_tag;
    NqOBJ *unit_converter; // not referenced
    NqINT unit_type;
    NqOBJ *animator; // not referenced
};

const NqTAGNAME attrs[] = {
    NqField("MaxChangeTag", NqAXISA_MaxChangeTag, NqTID_TAG, NqIN(AxisData, max_change_tag)),
    NqField("UnitConverter", NqAXISA_UnitConverter, NqTID_OBJECT, NqIN(AxisData, unit_converter)),
    NqField("UnitType", NqAXISA_UnitType, NqTID_INTEGER, NqIN(AxisData, unit_type)),
    NqField("Animator", NqAXISA_Animator, NqTID_OBJECT, NqIN(AxisData, animator)),
    NqTAGNAME{},
};
// Every field starts as zero, so a new axis has no converter and no animator.
const AxisData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "Axis", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_AXIS, VK_INT, 0, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only the class's own message releases the registration, and it is then passed on like any
    // other.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterAxisGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_AXIS, dispatch, (int)sizeof(AxisData), "nqaxis", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
