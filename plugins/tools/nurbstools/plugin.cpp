// The NURBS tools plug-in's entry: the host opens libnqnurbstools and calls NqLibraryInit, which
// installs the tool group "NURBS" and its fourteen creation tools when the host has its tool
// class; NqLibraryFree closes the plug-in's string table.
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "plugins/tools/nurbstools/nqnurbscubetool.h"
#include "plugins/tools/nurbstools/nqnurbsrectangletool.h"
#include "plugins/tools/nurbstools/nqnurbspyramidtool.h"
#include "plugins/tools/nurbstools/nqnurbscutpyramidtool.h"
#include "plugins/tools/nurbstools/nqnurbsspheretool.h"
#include "plugins/tools/nurbstools/nqnurbscircletool.h"
#include "plugins/tools/nurbstools/nqnurbscylindertool.h"
#include "plugins/tools/nurbstools/nqnurbsconetool.h"
#include "plugins/tools/nurbstools/nqnurbscutconetool.h"
#include "plugins/tools/nurbstools/nqnurbsdisktool.h"
#include "plugins/tools/nurbstools/nqnurbscurvetool.h"
#include "plugins/tools/nurbstools/nqnurbstrimcurvetool.h"
#include "plugins/tools/nurbstools/nqnurbsrectangulartrimcurvetool.h"
#include "plugins/tools/nurbstools/nqnurbscirculartrimcurvetool.h"

namespace {

// Loading runs in a fixed order: the string table is opened, the tool group is installed under its
// text, and then the tool classes are registered one after another. The open table is kept in
// plugin_l, which NqLibraryInit fills and NqLibraryFree closes. The row here serves both as the
// default handed to the table and as the fallback when no table is open.
NqLOCALE plugin_locale[1] = {
    {(char *)"NURBS", (char *)"NURBS", 0},
};
NqLOCALE *plugin_l = nullptr; // the open "plugin" table

} // namespace

extern "C" NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    // The test keeps a repeated call from opening a second table over the first.
    if (!plugin_l) plugin_l = NqAppOpenLocale(app, "nqnurbstools", "plugin", plugin_locale, 1);
    // Without the tool class there is nothing to install into; this still counts as success, and
    // the table stays open until NqLibraryFree.
    if (!NqClassFind(NqCLID_TOOL)) return 1;
    const char *group = plugin_l ? plugin_l[0].value : plugin_locale[0].value;
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_NURBSGROUP), NULL, (void *)group);
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterNURBSCubeToolClass,
        NqRegisterNURBSRectangleToolClass,
        NqRegisterNURBSPyramidToolClass,
        NqRegisterNURBSCutPyramidToolClass,
        NqRegisterNURBSSphereToolClass,
        NqRegisterNURBSCircleToolClass,
        NqRegisterNURBSCylinderToolClass,
        NqRegisterNURBSConeToolClass,
        NqRegisterNURBSCutConeToolClass,
        NqRegisterNURBSDiskToolClass,
        NqRegisterNURBSCurveToolClass,
        NqRegisterNURBSTrimCurveToolClass,
        NqRegisterNURBSRectangularTrimCurveToolClass,
        NqRegisterNURBSCircularTrimCurveToolClass,
    };
    // The answers are not looked at, so one tool that fails to register does not keep the
    // following ones from being tried.
    for (auto *registration : registrations) registration(app);
    return 1;
}

extern "C" NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_l) NqAppCloseLocale(app, plugin_l, 1);
    // Clearing the pointer makes a second call skip the close and lets a later NqLibraryInit open
    // the table again.
    plugin_l = nullptr;
    return 1;
}
