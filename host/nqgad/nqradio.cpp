// The host's radio buttons (33): one of the NqMXILTGA_Labels, the chosen position in
// NqMXGA_Active; a pick reports NqOGM_GADGETUP with the position.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Its rows are the cycle's (choice_attrs).
const ChoiceData defaults = {};
const NqATTRCLASS attr_class = {choice_attrs, &defaults, "RadioButtons", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_RADIO, VK_INT, NqMXGA_Active, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterRadioButtonClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_RADIO, dispatch, (int)sizeof(ChoiceData), "nqradio", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
