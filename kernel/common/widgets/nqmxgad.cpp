// The kind shared by all mutually exclusive gadgets (395, "nqmxgad"): a gadget
// without dispatcher and data; its subclasses answer NqMXGA_Active.
#include "oops/nqmx.h"

#include "oops/nqoops.h"

#define NqCLASSNAME "nqmxgad"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqcommon"

static NqCLASS *mxgad_class = nullptr;

int NqRegisterMxGadgetClass(NqAPP *app)
{
    if (mxgad_class && NqClassFind(NqCLID_MXGAD) == mxgad_class) return 1;
    if (!NqRegisterGadgetClass(app)) return 0;
    mxgad_class = NqClassCreate(NqCLID_GADGET, NqCLID_MXGAD, NULL, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return mxgad_class != NULL;
}
