// The MD3 plug-in's entry: the format is announced to the filer as a saver; the save requester
// gets its options model and gadget.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/md3/nqmd3exp.h"

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER) && !RegisterMD3Class(app)) return 0;
    if (NqClassFind(NqCLID_FILESAVE) && RegisterMD3ModelClass(app) && RegisterMD3GadgetClass(app))
        NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_MD3),
                         NqIntToWord(NqCLID_MD3MODEL), NqIntToWord(NqCLID_MD3GADGET));
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
