// The explosion plug-in's entry: the host opens nqsimul from its plug-in directory and calls
// NqLibraryInit, which registers the explosion constructor, its interactor, tool and gadgets and
// binds them to the host, each group only when the host class it hooks into exists. A host
// without the selection class gets no constructor class, so scenes with explosions do not load
// there.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/objects/simul/nqexplgad.h"
#include "selgad/s3cobind.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed
NqLOCALE plugin_defaults[1] = {{(char *)"Explode", (char *)"Explode", 0}};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree
const NqUINT update_events[] = {0};

void register_prim_tool(NqCLID bar)
{
    NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_EXPL), NqIntToWord(bar),
                     NULL);
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqsimul", "plugin", plugin_defaults, 1);
        const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
        NqTAG none[] = {{NqTAG_END, NULL}};
        if (NqRegisterExplClass(app))
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_EXPL),
                             (void *)texts[0].value, none);
    }
    (void)NqClassFind(NqCLID_WFENGINE);
    if (NqClassFind(NqCLID_INTACT)) NqRegisterExplIaClass(app);
    if (NqClassFind(NqCLID_TOOLBAR) && NqRegisterExplToolClass(app))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_SIMULATIONGROUP), NULL,
                         NqIntToWord(NqCLID_EXPLTOOL));
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (NqRegisterExplControlGadgetClass(app)) register_prim_tool(NqCLID_EXPLCONTROLGADGET);
        if (NqRegisterCoBindToolGadgetClass(app)) register_prim_tool(NqCLID_COBINDTOOLGADGET);
    }
    if (NqClassFind(NqCLID_PROPERTIESWINDOW) && !NqRegisterExplPropGadgetClass(app)) return 0;
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterExplIaGadgetClass(app))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_EXPLIA), NULL,
                         NqIntToWord(NqCLID_EXPLIAGADGET));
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
