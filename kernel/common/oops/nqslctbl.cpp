// The selectable class (74, "nqslctbl"): abstract, without data or dispatcher
// of its own; every message goes to the root. Subclasses handle
// NqSLCTBLM_SELECT and NqSLCTBLM_ISSELECTED.
#include "oops/nqslctbl.h"

#include "oops/nqoops.h"

// Without a dispatcher the class has no NqRCM_FREECLASS of its own: the record
// only remembers the class between registrations.
static NqCLASSREG slctbl_reg;

int NqRegisterSlctblClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_SLCTBL, NULL, 0, "nqslctbl", "nqcommon", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &slctbl_reg);
}
