// The MD5 plug-in's entry: the format is announced to the filer as a saver and a loader; the
// save and load requesters get its options model and gadget.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/md5/nqmd5conv.h"

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER) && !RegisterNQMD5CONVClass(app)) return 0;
    if (NqClassFind(NqCLID_FILESAVE)) {
        if (!RegisterNQMD5CONVModelClass(app) || !RegisterNQMD5CONVGadgetClass(app)) return 1;
        NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_NQMD5CONV),
                         NqIntToWord(NqCLID_NQMD5CONVMODEL), NqIntToWord(NqCLID_NQMD5CONVGADGET));
    }
    if (NqClassFind(NqCLID_FILELOAD) && RegisterNQMD5CONVModelClass(app) && RegisterNQMD5CONVGadgetClass(app))
        NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_NQMD5CONV),
                         NqIntToWord(NqCLID_NQMD5CONVMODEL), NqIntToWord(NqCLID_NQMD5CONVGADGET));
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
