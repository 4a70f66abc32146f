// The DEM plug-in's entry: the format is announced to the filer; the load requester gets the
// options model and the import gadget.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/dem/nqdemfmt.h"

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER) && !RegisterNqdemfmtClass(app)) return 0;
    if (NqClassFind(NqCLID_FILELOAD)) {
        if (!RegisterNqdemfmtModelClass(app) || !RegisterNqdemfmtGadgetClass(app)) return 0;
        NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_NQDEMFMT),
                         NqIntToWord(NqCLID_NQDEMFMT_MODEL), NqIntToWord(NqCLID_NQDEMFMT_GADGET));
    }
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
