// The view-control plug-in's entry: the host opens nqviewctrl and calls NqLibraryInit. Where the
// host shows tool bars, the tool group "View Controls" (2750) is made and the twenty view tools
// are registered and installed in it in their order, with the camera controls; the walk-through
// is registered where the host has layers.
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvccamctrl.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "plugins/tools/viewctrl/nqvcianaviggad.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

NqLOCALE locale[] = {{(char *)"ViewControls", (char *)"View Controls", 0}};
NqLOCALE *texts;

// The group's label: the table's entry 0, or its default where the host gave no table.
const char *group_label() { return texts && texts[0].value ? texts[0].value : locale[0].value; }

// Registers a tool and installs it in the group; a tool that cannot be registered is left out.
void install(NqAPP *app, int (*reg)(NqAPP *), NqCLID clid)
{
    if (reg(app))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_VIEWCTRLGROUP), NULL,
                         NqIntToWord(clid));
}

struct ToolRow {
    int (*reg)(NqAPP *);
    NqCLID clid;
};

// Rows 2 to 18 of the install order, then rows 19 and 20.
const ToolRow middle_rows[] = {
    {NqRegisterVcFitToolClass, NqCLID_VCFITTOOL},           {NqRegisterVcFromObjToolClass, NqCLID_VCFROMOBJTOOL},
    {NqRegisterVcToObjToolClass, NqCLID_VCTOOBJTOOL},       {NqRegisterVcFrontToolClass, NqCLID_VCFRONTTOOL},
    {NqRegisterVcSideToolClass, NqCLID_VCSIDETOOL},         {NqRegisterVcTopToolClass, NqCLID_VCTOPTOOL},
    {NqRegisterVcGridShowToolClass, NqCLID_VCGRIDSHOWTOOL}, {NqRegisterVcGridSnapToolClass, NqCLID_VCGRIDSNAPTOOL},
    {NqRegisterVcRenderToolClass, NqCLID_VCRENDERTOOL},     {NqRegisterVcPostProcToolClass, NqCLID_VCPOSTPROCTOOL},
    {NqRegisterVcResetToolClass, NqCLID_VCRESETTOOL},       {NqRegisterVcTrackToolClass, NqCLID_VCTRACKTOOL},
    {NqRegisterVcPanZoomToolClass, NqCLID_VCPANZOOMTOOL},   {NqRegisterVcBoxRenToolClass, NqCLID_VCBOXRENTOOL},
    {NqRegisterVcIpby3pToolClass, NqCLID_VCIPBY3PTOOL},     {NqRegisterVcIpbyNToolClass, NqCLID_VCIPBYNTOOL},
    {NqRegisterVcOpenglToolClass, NqCLID_VCOPENGLTOOL},
};
const ToolRow last_rows[] = {
    {NqRegisterVcNavigToolClass, NqCLID_VCNAVIGTOOL},
    {NqRegisterVcQvModeToolClass, NqCLID_VCQVMODETOOL},
};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    texts = NqAppOpenLocale(app, "nqviewctrl", "plugin", locale, 1);
    // A host without tool bars gets none of the classes; one without the tool class (which a
    // host with tool bars has) gets no tools.
    if (!NqClassFind(NqCLID_TOOLBAR)) return 1;
    if (NqClassFind(NqCLID_TOOL) || NqRegisterToolClass(app)) {
        // Without the group the projection tool is left out; the others are installed all the same.
        if (NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_VIEWCTRLGROUP), NULL,
                             (void *)group_label()))
            install(app, NqRegisterVcProjToolClass, NqCLID_VCPROJTOOL);
        for (const ToolRow &r : middle_rows) install(app, r.reg, r.clid);
        // The camera control and its drop-able form, in no tool group.
        if (NqRegisterVcCamCtrlClass(app)) NqRegisterVcDrCamCtrlClass(app);
        for (const ToolRow &r : last_rows) install(app, r.reg, r.clid);
    }
    if (NqClassFind(NqCLID_LAYER)) NqRegisterVcIaNavigClass(app);
    // The walk-through's gadget shows in the control bar while the walk runs.
    if (NqClassFind(NqCLID_CONTROLBAR) && NqRegisterVcIaNavigGadgetClass(app))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IANAVIG), NULL,
                         NqIntToWord(NqCLID_IANAVIGGADGET));
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (texts) NqAppCloseLocale(app, texts, 1);
    texts = NULL;
    return 1;
}

} // extern "C"
