// The analytic tools plug-in's entry: the host opens libnqanalytictools and calls NqLibraryInit,
// which installs the tool group "Analytic" with its fourteen creation tools, the tube tool and
// the host's lathe tool, and the tube and lathe gadgets in the bars the host has; NqLibraryFree
// closes the plug-in's string table.
#include "nqia/nqiacreate.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/analytictools/i3ialathe.h"
#include "plugins/tools/analytictools/i3iatube.h"
#include "plugins/tools/analytictools/n3ialathe.h"
#include "plugins/tools/analytictools/n3iatube.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "plugins/tools/analytictools/nqtubetol.h"
#include "plugins/tools/analytictools/nqanalyticcubetool.h"
#include "plugins/tools/analytictools/nqanalyticrectangletool.h"
#include "plugins/tools/analytictools/nqanalyticpyramidtool.h"
#include "plugins/tools/analytictools/nqanalyticcutpyramidtool.h"
#include "plugins/tools/analytictools/nqanalyticspheretool.h"
#include "plugins/tools/analytictools/nqanalyticcircletool.h"
#include "plugins/tools/analytictools/nqanalyticcylindertool.h"
#include "plugins/tools/analytictools/nqanalyticconetool.h"
#include "plugins/tools/analytictools/nqanalyticcutconetool.h"
#include "plugins/tools/analytictools/nqanalyticdisktool.h"
#include "plugins/tools/analytictools/nqanalyticpolygontool.h"
#include "plugins/tools/analytictools/nqanalyticpolymidtool.h"
#include "plugins/tools/analytictools/nqanalyticpolyhedrontool.h"
#include "plugins/tools/analytictools/nqanalytichyperboloidtool.h"

namespace {

// Built-in text, passed as the table's defaults and read directly when the table can't be opened.
NqLOCALE plugin_locale[1] = {
    {(char *)"Analytic", (char *)"Analytic", 0},
};
NqLOCALE *plugin_l = nullptr; // the open "plugin" table

// The class behind `clid` must be registered first; the callers below do so and skip this step on
// failure.
void install_tool(NqCLID clid)
{
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_ANALYTICGROUP), NULL,
                     NqIntToWord(clid));
}

// The gadget class (registered only when the bar exists) shown in `bar` while an interactor
// of class `interactor` runs.
void install_gadget(NqAPP *app, NqCLID bar, int (*registration)(NqAPP *), NqCLID interactor, NqCLID gadget)
{
    // The bar is looked up first, so a host without it never gets the gadget class registered. A
    // failed registration just leaves the gadget out.
    if (!NqClassFind(bar) || !registration(app)) return;
    NqSendClassMsgA3(bar, NqIBCM_INSTALLGADGET, NqIntToWord(interactor), NULL, NqIntToWord(gadget));
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    // A table that is still open from an earlier call is kept, not opened twice.
    if (!plugin_l) plugin_l = NqAppOpenLocale(app, "nqanalytictools", "plugin", plugin_locale, 1);
    // Without the tool class there is nothing to install into, yet this counts as success; the
    // string table stays open until NqLibraryFree.
    if (!NqClassFind(NqCLID_TOOL)) return 1;
    const char *group = plugin_l ? plugin_l[0].value : plugin_locale[0].value;
    // The group is installed before install_tool() names it by the same ID.
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_ANALYTICGROUP), NULL, (void *)group);
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterAnalyticCubeToolClass,       NqRegisterAnalyticRectangleToolClass,
        NqRegisterAnalyticPyramidToolClass,    NqRegisterAnalyticCutPyramidToolClass,
        NqRegisterAnalyticSphereToolClass,     NqRegisterAnalyticCircleToolClass,
        NqRegisterAnalyticCylinderToolClass,   NqRegisterAnalyticConeToolClass,
        NqRegisterAnalyticCutConeToolClass,    NqRegisterAnalyticDiskToolClass,
        NqRegisterAnalyticPolygonToolClass,    NqRegisterAnalyticPolymidToolClass,
        NqRegisterAnalyticPolyhedronToolClass, NqRegisterAnalyticHyperboloidToolClass,
    };
    // The results are ignored, so one tool that fails to register doesn't keep the others out.
    for (auto *registration : registrations) registration(app);
    // This call also registers the tube interactor, the class both gadgets are tied to. If it
    // fails, neither the tool nor its gadgets are installed.
    if (NqRegisterTubeToolClass(app)) {
        install_tool(NqCLID_TUBETOOL);
        install_gadget(app, NqCLID_STATUSBAR, NqRegisterNumTubeGadgetClass, NqCLID_IATUBE, NqCLID_NUMIATUBEGADGET);
        install_gadget(app, NqCLID_CONTROLBAR, NqRegisterIaTubeGadgetClass, NqCLID_IATUBE, NqCLID_IATUBEGADGET);
    }
    // Independent of the tube: either tool can be missing while the other is installed with its
    // gadgets.
    if (NqRegisterLatheToolClass(app)) {
        install_tool(NqCLID_LATHETOOL);
        install_gadget(app, NqCLID_STATUSBAR, NqRegisterNumLatheGadgetClass, NqCLID_IALATHE, NqCLID_NUMIALATHEGADGET);
        install_gadget(app, NqCLID_CONTROLBAR, NqRegisterIaLatheGadgetClass, NqCLID_IALATHE, NqCLID_IALATHEGADGET);
    }
    // Reached even when some registrations failed, so 1 doesn't mean that every tool is present.
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    // The test lets this run without an open table, for instance on a second call.
    if (plugin_l) NqAppCloseLocale(app, plugin_l, 1);
    // Reset so that a later NqLibraryInit opens the table afresh instead of using the closed one.
    plugin_l = nullptr;
    return 1;
}

} // extern "C"
