// The kind of mx gadget described by icons, labels and tool tips (828,
// "nqmxiltg"): no dispatcher and no data; its NqMXILTGA_ tags are the
// vocabulary of the easy group and the mx button.
#include "oops/nqmx.h"

#include "oops/nqoops.h"

// Without a dispatcher the class has no NqRCM_FREECLASS of its own: the record
// only remembers the class between registrations.
static NqCLASSREG mxiltg_reg;

int NqRegisterMxIltGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MXGAD, NqCLID_MXILTGAD, nullptr, 0,       "nqmxiltg",
                                   "nqcommon",   nullptr,         0,       nullptr, nullptr};
    return NqRegisterMxGadgetClass(app) && NqClassRegister(app, &def, &mxiltg_reg);
}
