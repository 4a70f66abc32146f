// The trajectory plug-in's entry: the host opens nqtraject from its plug-in directory and calls
// NqLibraryInit, which registers the tracker, its interactor, gadgets and tool, each block only
// when the host class it hooks into exists, and installs them in the host's new-object list,
// tool palette, selection tool bar, properties window and control bar. Only a page that cannot
// be registered fails the load. (A host without the selection class registers no tracker, and
// cannot load scenes holding trackers.)
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/traject/nqtrajectcg.h"
#include "plugins/objects/traject/nqtrajectia.h"
#include "plugins/objects/traject/nqtrajectig.h"
#include "plugins/objects/traject/nqtrajectpg.h"
#include "plugins/objects/traject/nqtrajectt.h"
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
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqtraject", "plugin", plugin_defaults, 1);
        if (NqRegisterTrajectClass(app)) {
            NqTAG none[] = {{NqTAG_END, NULL}};
            const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_TRAJECT),
                             (void *)texts[0].value, none);
        }
    }
    if (NqClassFind(NqCLID_INTACT)) NqRegisterTrajectIaClass(app);
    if (NqClassFind(NqCLID_TOOLBAR) && NqRegisterTrajectToolClass(app))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CONSTRUCTIONGROUP), NULL,
                         NqIntToWord(NqCLID_TRAJECTTOOL));
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (NqRegisterTrajectControlGadgetClass(app))
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_TRAJECT),
                            NqIntToWord(NqCLID_TRAJECTCONTROLGADGET), NqTAG_END);
        if (NqRegisterCoBindToolGadgetClass(app))
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_TRAJECT),
                            NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
    }
    if (NqClassFind(NqCLID_PROPERTIESWINDOW) && !NqRegisterTrajectPropGadgetClass(app)) return 0;
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterTrajectIaClass(app) && NqRegisterTrajectIaGadgetClass(app))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_TRAJECTIA), NULL,
                         NqIntToWord(NqCLID_TRAJECTIAGADGET));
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
