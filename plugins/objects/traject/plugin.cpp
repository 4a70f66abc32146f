// The trajectory plug-in's entry: the host opens nqtraject from its plug-in directory and calls
// NqLibraryInit, which registers the tracker where the host has its new-object list and binds
// it to the host's tool bars, each block only when the host class it hooks into exists.
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "plugins/objects/traject/nqtraject.h"
#include "selgad/s3cobind.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

NqLOCALE plugin_defaults[1] = {{(char *)"Traject", (char *)"Traject", 0}};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree

const NqUINT no_events[] = {0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    bool traject = false;
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqtraject", "plugin", plugin_defaults, 1);
        traject = NqRegisterTrajectClass(app) != 0;
        if (traject) {
            NqTAG none[] = {{NqTAG_END, NULL}};
            const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_TRAJECT),
                             (void *)texts[0].value, none);
        }
    }
    if (traject && NqClassFind(NqCLID_IASELECTGADGET) && NqRegisterCoBindToolGadgetClass(app))
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_TRAJECT),
                        NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)no_events);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 0;
}

} // extern "C"
