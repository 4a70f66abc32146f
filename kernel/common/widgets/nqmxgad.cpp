// The kind shared by all mutually exclusive gadgets (395, "nqmxgad"): a gadget
// without dispatcher and data; its subclasses answer NqMXGA_Active.
#include "oops/nqmx.h"

#include "oops/nqoops.h"

// Without a dispatcher the class has no NqRCM_FREECLASS of its own: the record
// only remembers the class between registrations.
static NqCLASSREG mxgad_reg;

int NqRegisterMxGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_GADGET, NqCLID_MXGAD, nullptr, 0,       "nqmxgad",
                                   "nqcommon",    nullptr,      0,       nullptr, nullptr};
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &mxgad_reg);
}
