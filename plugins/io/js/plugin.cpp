// The script import/export plug-in's entry: with the filer, the format is announced to it; in a
// host without one, the load requester gets the format's options model and gadget.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/js/nqjsio.h"

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER)) return NqRegisterJavaScriptIoClass(app);
    if (NqClassFind(NqCLID_FILELOAD) && NqRegisterJSIoModelClass(app) && NqRegisterJSIoGadgetClass(app))
        NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_JSIO),
                         NqIntToWord(NqCLID_JSIOMODEL), NqIntToWord(NqCLID_JSIOGADGET));
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
