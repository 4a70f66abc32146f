// The object utility tools' entry: the host opens nqprimplus2 from its plug-in directory and
// calls NqLibraryInit. Where the host shows tool bars, the file-instance plug-in is loaded first
// (the tools convert to and replace file instances; without it the plug-in does not load) and
// the nine tools are registered; where it has the control bar, the conversion's gadget is shown
// while its interactor runs.
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/primplus2/nqprimplus2.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_TOOLBAR)) {
        if (!NqLoadPluginLibrary(app, (char *)"nqfileinst")) return 0;
        int (*const tools[])(NqAPP *) = {
            NqRegisterWFInvisibleToolClass,     NqRegisterRTInvisibleToolClass,    NqRegisterNSpaceToolClass,
            NqRegisterRSpaceToolClass,          NqRegisterPivotToCOGToolClass,     NqRegisterInstanceToolClass,
            NqRegisterInstanceReplaceToolClass, NqRegisterToFileInstanceToolClass, NqRegisterBooleanInvertToolClass};
        for (auto reg : tools) reg(app); // a tool that cannot be registered leaves the others
    }
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterIaToFileInstanceGadgetClass(app))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IATOFILEINSTANCE), NULL,
                         NqIntToWord(NqCLID_IATOFILEINSTANCEGADGET));
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
