// The explosion plug-in's entry: the host opens nqsimul from its plug-in directory and calls
// NqLibraryInit, which registers the explosion constructor and its interactor and binds them
// to the host, each block only when the host class it hooks into exists.
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/simul/nqexpl.h"
#include "selgad/s3cobind.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed
NqLOCALE plugin_defaults[1] = {{(char *)"Explode", (char *)"Explode", 0}};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree
const NqUINT update_events[] = {0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    bool expl = false;
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqsimul", "plugin", plugin_defaults, 1);
        const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
        expl = NqRegisterExplClass(app) != 0;
        NqTAG none[] = {{NqTAG_END, NULL}};
        if (expl)
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_EXPL),
                             (void *)texts[0].value, none);
    }
    (void)NqClassFind(NqCLID_WFENGINE);
    if (NqClassFind(NqCLID_INTACT)) NqRegisterExplIaClass(app);
    if (NqClassFind(NqCLID_IASELECTGADGET) && expl && NqRegisterCoBindToolGadgetClass(app))
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_EXPL),
                        NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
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
