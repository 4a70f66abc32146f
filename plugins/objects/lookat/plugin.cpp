// The look-at plug-in's entry: the host opens nqlookat from its plug-in directory and calls
// NqLibraryInit, which registers the look-at and its page, tool (with the interactor) and wire
// and binds them to the host, each step only when the host class it hooks into exists; a
// failed step leaves the others.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "selgad/s3cobind.h"
#include "selgad/s3constructor.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

NqLOCALE plugin_defaults[1] = {{(char *)"LookAt", (char *)"Look At", 0}};
NqLOCALE *plugin_texts = NULL; // open from NqLibraryInit until NqLibraryFree

// The attribute changes of look-ats that make the views redraw.
const NqUINT update_events[] = {NqLOOKATA_Position, NqLOOKATA_Direction, NqLOOKATA_Pitching, NqLOOKATA_Banking, 0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_PRIMLAYER)) NqRegisterLookAtClass(app);
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) NqRegisterLookAtGadgetClass(app);
    if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqlookat", "plugin", plugin_defaults, 1);
    if (NqClassFind(NqCLID_TOOLBAR)) NqRegisterLookAtToolClass(app);
    if (NqClassFind(NqCLID_WFENGINE)) NqRegisterWiLookAtClass(app);
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    // The look-at interactor's control bar is the host's generic interactor gadget.
    if (NqClassFind(NqCLID_IACONTROLGADGET) && NqClassFind(NqCLID_CONTROLBAR))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IALOOKAT), NULL,
                         NqIntToWord(NqCLID_IACONTROLGADGET));
    // The selection tool bars of a look-at: the bind bar and the constructor bar.
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (NqRegisterCoBindToolGadgetClass(app))
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_LOOKAT),
                            NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_LOOKAT),
                        NqIntToWord(NqCLID_CONSTRUCTORTOOLGADGET), NqTAG_END);
    }
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 1;
}

} // extern "C"
