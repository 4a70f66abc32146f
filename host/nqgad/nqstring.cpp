// The host's string gadget (27): a line of text the user edits (NqGSA_String, copied); typing reports NqOGM_GADGETUP with the text.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct StringData {
    ValueData value; // the value widgets' own, first
    NqINT columns;
    NqUBYTE read_only;
};

const NqTAGNAME attrs[] = {
    value_row("String", NqGSA_String, NqTID_STRING),
    NqField("Columns", NqGSA_Columns, NqTID_INTEGER, NqIN(StringData, columns)),
    NqField("ReadOnly", NqGSA_ReadOnly, NqTID_BOOLEAN, NqIN(StringData, read_only)),
    NqTAGNAME{},
};
const StringData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "String", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_STRING, VK_STRING, NqGSA_String, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterStringGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_STRING, dispatch, (int)sizeof(StringData), "nqstring", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
