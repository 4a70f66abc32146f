// The host's string gadget (27): a line of text the user edits (NqGSA_String, copied); typing reports NqOGM_GADGETUP with the text.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_STRING, VK_STRING, NqGSA_String, false};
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
        NqCLID_OSGADGET, NqCLID_STRING, dispatch, (int)sizeof(ValueData), "nqstring", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
