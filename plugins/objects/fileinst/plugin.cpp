// The file-instance plug-in's entry: the host opens libnqfileinst from its plug-in directory
// and calls NqLibraryInit, which registers each of the plug-in's classes where the host class it
// needs or serves exists, binds them to the host's registries and offers the file instance in
// the creation menu. Only a selection tool bar that cannot be registered fails the load; any
// other class that cannot be registered stays away while the plug-in stays loaded.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqview.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "plugins/objects/fileinst/p3fileinst.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

// The plug-in's catalogue: the creation menu's label of the file instance.
NqLOCALE plugin_texts[] = {{(char *)"FileInstance", (char *)"File Instance", 0}};
NqLOCALE *plugin_locale = NULL; // opened by the initialisation, closed by NqLibraryFree

// The changes that make the views redraw a file instance.
const NqINT update_events[] = {NqFINSTA_FileName, NqFINSTA_FullGeometry, NqFINSTA_P0,     NqFINSTA_P1,    NqFINSTA_P2,
                               NqFINSTA_P3,       NqFINSTA_Width,        NqFINSTA_Height, NqFINSTA_Depth, 0};

void *send_class(NqCLID clid, int method, NqINT p1, void *p2, void *p3)
{
    return NqSendClassMsgA3(clid, method, NqIntToWord(p1), p2, p3);
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_PRIMITIVE) && NqRegisterFileInstanceClass(app))
        NqSetClassAttrs(NqCLID_FILEINSTANCE, NqFINSTCA_LoaderFunction, (void *)nqloadlayers, NqTAG_END);
    if (NqClassFind(NqCLID_WIRE) && NqClassFind(NqCLID_WIREOBJMANAGER)) NqRegisterWiFileInstanceClass(app);
    // Files dropped on a view become file instances at the drop point.
    if (NqClassFind(NqCLID_INTACT) && NqRegisterIaFileInstanceClass(app) && NqClassFind(NqCLID_VIEW))
        send_class(NqCLID_VIEW, NqVCM_REGISTERFILEDROPHANDLER_ALT, NqCLID_IAFILEINSTANCE, NULL,
                   NqIntToWord(NqIAFINSTCM_FILEDROPHANDLER));
    if (NqClassFind(NqCLID_TOOL)) NqRegisterFileInstanceToolClass(app);
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) NqRegisterFileInstancePropGadgetClass(app);
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterIaFileInstanceGadgetClass(app))
        send_class(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqCLID_IAFILEINSTANCE, NULL,
                   NqIntToWord(NqCLID_IAFILEINSTANCEGADGET));
    if (NqClassFind(NqCLID_LAYER))
        NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqReplaceInstances", NqReplaceInstances);
    // The selection tool bars: a file instance shows its own bar and the replace bar, a host
    // instance the replace bar.
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (!NqRegisterFileInstanceToolGadgetClass(app)) return 0;
        if (!NqRegisterInstanceReplaceToolGadgetClass(app)) return 0;
        const struct {
            NqCLID object, bar;
        } bound[] = {{NqCLID_INSTANCE, NqCLID_INSTANCEREPLACETOOLGADGET},
                     {NqCLID_FILEINSTANCE, NqCLID_FILEINSTANCETOOLGADGET},
                     {NqCLID_FILEINSTANCE, NqCLID_INSTANCEREPLACETOOLGADGET}};
        for (const auto &b : bound)
            if (NqClassFind(b.object))
                send_class(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, (NqINT)b.object, NqIntToWord(b.bar),
                           NULL);
    }
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_locale) plugin_locale = NqAppOpenLocale(app, "nqfileinst", "plugin", plugin_texts, 1);
        send_class(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, (NqINT)NqCLID_FILEINSTANCE,
                   plugin_locale ? plugin_locale[0].value : plugin_texts[0].value, NULL);
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        send_class(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, 0, NULL, (void *)update_events);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_locale) NqAppCloseLocale(app, plugin_locale, 1);
    plugin_locale = NULL;
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    return 1;
}

} // extern "C"
