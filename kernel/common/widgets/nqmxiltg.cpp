// The kind of mx gadget described by icons, labels and tool tips (828,
// "nqmxiltg"): no dispatcher and no data; its NqMXILTGA_ tags are the
// vocabulary of the easy group and the mx button.
#include "oops/nqmx.h"

#include "oops/nqoops.h"

#define NqCLASSNAME "nqmxiltg"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqcommon"

static NqCLASS *mxiltg_class = nullptr;

int NqRegisterMxIltGadgetClass(NqAPP *app)
{
    if (mxiltg_class && NqClassFind(NqCLID_MXILTGAD) == mxiltg_class) return 1;
    if (!NqRegisterMxGadgetClass(app)) return 0;
    mxiltg_class = NqClassCreate(NqCLID_MXGAD, NqCLID_MXILTGAD, NULL, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return mxiltg_class != NULL;
}
