// The host's cycle (32): one of the NqMXILTGA_Labels, its position in NqMXGA_Active; a pick reports NqOGM_GADGETUP with the position.
#include "nqgadprivate.h"

using namespace nqgad;

// Binds a choice among labels to the shared value code: the table maps the position, labels and
// tooltips to ChoiceData, and the class record makes the position the value. The table has a name
// outside this file, while the records below are local.
const NqTAGNAME nqgad::choice_attrs[] = {
    value_row("Active", NqMXGA_Active, NqTID_INTEGER),
    NqField("Labels", NqMXILTGA_Labels, NqTID_STRING, NqIN(ChoiceData, labels)).flagged(NqTNF_ARRAY),
    NqField("ToolTips", NqMXILTGA_ToolTips, NqTID_STRING, NqIN(ChoiceData, tooltips)).flagged(NqTNF_ARRAY),
    NqTAGNAME{},
};

namespace {

const ChoiceData defaults = {};
const NqATTRCLASS attr_class = {choice_attrs, &defaults, "Cycle", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_CYCLE, VK_INT, NqMXGA_Active, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

// The enumeration cycle calls this before it registers its own class on top of this one, so a 0
// from here stops that registration too.
int NqRegisterCycleClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_CYCLE, dispatch, (int)sizeof(ChoiceData), "nqcycle", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
