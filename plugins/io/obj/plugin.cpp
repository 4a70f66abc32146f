// The OBJ plug-in's entry: the format is announced to the filer; the save and load requesters
// get its options model and gadgets.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/obj/nqobjfmt.h"

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER) && !RegisterNqobjfmtClass(app)) return 0;
    if (NqClassFind(NqCLID_FILESAVE)) {
        if (!RegisterObjImpExpModelClass(app) || !RegisterObjExportGadgetClass(app)) return 1;
        NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_NQOBJFMT),
                         NqIntToWord(NqCLID_OBJIMPEXP_MODEL), NqIntToWord(NqCLID_OBJEXPORT_GADGET));
    }
    if (NqClassFind(NqCLID_FILELOAD)) {
        if (!RegisterObjImpExpModelClass(app) || !RegisterObjImportGadgetClass(app)) return 1;
        NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_NQOBJFMT),
                         NqIntToWord(NqCLID_OBJIMPEXP_MODEL), NqIntToWord(NqCLID_OBJIMPORT_GADGET));
    }
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
