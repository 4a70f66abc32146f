// The selection painter plug-in's entry: the host opens nqselpainter and calls NqLibraryInit,
// which registers the painter interactor, installs the tool group "Selection Painting" with the
// painter and soften tools when the host has tools, and installs the painter's control gadget
// in the control bar when the host has one. NqLibraryFree closes the string table.
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/selpainter/nqselpainter.h"

namespace {

NqLOCALE plugin_locale[1] = {
    {(char *)"SelPainter", (char *)"Selection Painting", 0},
};
NqLOCALE *plugin_l = nullptr; // the open "plugin" table

} // namespace

extern "C" NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_INTACT)) NqRegisterSelPainterIaClass(app);
    if (NqClassFind(NqCLID_TOOL)) {
        if (!plugin_l) plugin_l = NqAppOpenLocale(app, "nqselpainter", "plugin", plugin_locale, 1);
        const char *group = plugin_l ? plugin_l[0].value : plugin_locale[0].value;
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_MEASURINGGROUP), NULL,
                         (void *)group);
        NqRegisterSelPainterToolClass(app);
        NqRegisterSoftenSelectionToolClass(app);
    }
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterSelPainterIaGadgetClass(app))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IASELPAINTER), NULL,
                         NqIntToWord(NqCLID_IASELPAINTERGADGET));
    return 1;
}

extern "C" NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_l) NqAppCloseLocale(app, plugin_l, 1);
    plugin_l = nullptr;
    return 1;
}
