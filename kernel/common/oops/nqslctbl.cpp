// The selectable class (74, "nqslctbl"): abstract, without data or dispatcher
// of its own; every message goes to the root. Subclasses handle
// NqSLCTBLM_SELECT and NqSLCTBLM_ISSELECTED.
#include "oops/nqslctbl.h"

#include "oops/nqoops.h"

#define NqCLASSNAME "nqslctbl"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqcommon"

int NqRegisterSlctblClass(NqAPP *app)
{
    if (NqClassFind(NqCLID_SLCTBL)) return 1;
    if (!NqRegisterRootClass(app)) return 0;
    return NqClassCreate(NqCLID_ROOT, NqCLID_SLCTBL, NULL, 0, NqDEFAULTCLASSTAGS, NqTAG_END) != NULL;
}
