// The host's integer gadget (35): an int the user types (NqGIA_Number), within NqGIA_Min and
// NqGIA_Max where they are given.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct IntegerData {
    ValueData value; // the value widgets' own, first
    NqINT min;
    NqINT max;
};

const NqTAGNAME attrs[] = {
    value_row("Number", NqGIA_Number, NqTID_INTEGER),
    NqField("Min", NqGIA_Min, NqTID_INTEGER, NqIN(IntegerData, min)),
    NqField("Max", NqGIA_Max, NqTID_INTEGER, NqIN(IntegerData, max)),
    NqTAGNAME{},
};
const IntegerData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "Integer", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_INTEGER, VK_INT, NqGIA_Number, false, &attr_class, NqGIA_Min, NqGIA_Max};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterIntegerGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_INTEGER, dispatch, (int)sizeof(IntegerData), "nqinteger", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
