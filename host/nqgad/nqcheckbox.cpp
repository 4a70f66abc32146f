// The host's checkbox (28): NqGCBA_Checked; a click reports NqOGM_GADGETUP with 0 or 1.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Describes a two-state widget to the shared value code and leaves the behaviour to it. The
// attribute row, the defaults and the class record name one tag, and the dispatcher hands each
// message to value_dispatch with that record.
struct CheckboxData {
    ValueData value; // the value widgets' own, first
};

const NqTAGNAME attrs[] = {
    value_row("Checked", NqGCBA_Checked, NqTID_BOOLEAN),
    NqTAGNAME{},
};
const CheckboxData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "Checkbox", value_init, value_changed, nullptr};
// The boolean is kept as an integer value, and the tag here has to be the one in the attribute
// row.
const ValueClass value_class = {NqCLID_CHECKBOX, VK_INT, NqGCBA_Checked, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The registration is released on the class's own message, not on an object's, and the message
    // still goes on to the shared code.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterCheckboxClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CHECKBOX,
                                   dispatch,
                                   (int)sizeof(CheckboxData),
                                   "nqcheckbox",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
