// The measuring plug-in's entry: the host opens libnqmeasure from its plug-in directory and
// calls NqLibraryInit, which registers the plug-in's classes when the host classes they build
// on exist (a host without scene objects gets none of them). Other plug-ins may load it by
// name first, so the entry may run more than once.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "plugins/objects/measure/nqmsria.h"
#include "plugins/objects/measure/nqmsrnum.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"
#include "selgad/s3primgd.h"

static NqAPP *plugin_app = NULL; // the application whose initialisation has completed

// The plug-in's catalogue: the object type names and the tool group's name.
enum { T_MEASURE, T_ANGLE, T_POSMARK, T_3D, T_COUNT };
static NqLOCALE plugin_defaults[T_COUNT] = {
    {(char *)"Measure", (char *)"Measure", 0},
    {(char *)"AngleMeasure", (char *)"Angle Measure", 0},
    {(char *)"PositionMark", (char *)"Position Mark", 0},
    {(char *)"3DMeasure", (char *)"3D Measure", 0},
};
static NqLOCALE *plugin_texts = NULL; // open from the first block that needs it until NqLibraryFree

static const char *plugin_text(NqAPP *app, int n)
{
    if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqmeasure", "plugin", plugin_defaults, T_COUNT);
    return plugin_texts ? plugin_texts[n].value : plugin_defaults[n].value;
}

// The attribute changes of measures that make the views redraw.
static const NqUINT update_events[] = {NqMSRBASEA_TextSize,       NqMSRBASEA_Radius,
                                       NqMSRBASEA_RenderRaytrace, NqMSRBASEA_RenderScanline,
                                       NqMSRBASEA_RenderPostProc, NqMSRBASEA_Pseudo3D,
                                       NqMEASUREA_Length,         NqMEASUREA_ArrowSize,
                                       NqMEASUREA_Threshold,      NqAMEA_Angle,
                                       NqAMEA_Threshold,          NqPOSMA_Position,
                                       NqVOLMEASA_Resolution,     NqVOLMEASA_ShowOnView,
                                       NqVOLMEASA_MeasureVolume,  NqVOLMEASA_MeasureArea,
                                       NqVOLMEASA_Fused,          0};

// The object types, the tools with their interactors and the interactors' control gadget,
// each block when its host class exists; 0 when a registration failed.
static int register_interaction(NqAPP *app)
{
    if (NqClassFind(NqCLID_SELECT)) {
        const struct {
            NqCLID clid;
            int text;
        } types[] = {{NqCLID_MEASURE, T_MEASURE},
                     {NqCLID_ANGLEMEASURE, T_ANGLE},
                     {NqCLID_POSITIONMARK, T_POSMARK},
                     {NqCLID_VOLUMEMEASURE, T_3D}};
        NqTAG none[] = {{NqTAG_END, NULL}};
        for (const auto &type : types)
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(type.clid),
                             (void *)plugin_text(app, type.text), none);
    }
    if (NqClassFind(NqCLID_TOOL)) {
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_MEASUREGROUP), NULL,
                         (void *)plugin_text(app, T_MEASURE));
        if (!NqRegisterMeasureToolClass(app)) return 0;
        if (!NqRegisterAngleMeasureToolClass(app)) return 0;
        if (!NqRegisterPositionMarkToolClass(app)) return 0;
        if (!NqRegisterVolumeMeasureToolClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_CONTROLBAR)) {
        const NqCLID interactors[] = {NqCLID_IAMEASURE, NqCLID_IAANGLEMEASURE, NqCLID_IAPOSITIONMARK};
        for (NqCLID ia : interactors)
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(ia), NULL,
                             NqIntToWord(NqCLID_IACONTROLGADGET));
    }
    return 1;
}

// The tool bars: each measure class is bound to the generic tool bar first, then to its own.
static void bind_tool_bar(NqCLID object_class, NqCLID bar_class)
{
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(object_class),
                    NqIntToWord(bar_class), NqTAG_END);
}

static int register_tool_bars(NqAPP *app)
{
    static const struct {
        NqCLID object_class, bar_class;
        int (*registration)(NqAPP *);
    } bars[] = {
        {NqCLID_MEASURE, NqCLID_MEASURETOOLGADGET, NqRegisterMeasureToolGadgetClass},
        {NqCLID_ANGLEMEASURE, NqCLID_ANGLEMEASURETOOLGADGET, NqRegisterAngleMeasureToolGadgetClass},
        {NqCLID_POSITIONMARK, NqCLID_POSMARKTOOLGADGET, NqRegisterPosMarkToolGadgetClass},
        {NqCLID_VOLUMEMEASURE, NqCLID_VOLUMEMEASURETOOLGADGET, NqRegisterVolMeasureToolGadgetClass},
    };
    for (const auto &b : bars) bind_tool_bar(b.object_class, NqCLID_PRIMTOOLGADGET);
    for (const auto &b : bars) {
        if (!b.registration(app)) return 0;
        bind_tool_bar(b.object_class, b.bar_class);
    }
    return 1;
}

static void add_update_events(void)
{
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
}

// A numeric gadget that cannot be registered is only not installed.
static void install_numeric_gadgets(NqAPP *app)
{
    if (NqRegisterNumMeasureGadgetClass(app))
        NqSendClassMsgA3(NqCLID_STATUSBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAMEASURE), NULL,
                         NqIntToWord(NqCLID_NUMIAMEASUREGADGET));
    if (NqRegisterNumAngleMeasureGadgetClass(app))
        NqSendClassMsgA3(NqCLID_STATUSBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAANGLEMEASURE), NULL,
                         NqIntToWord(NqCLID_NUMIAANGLEMEASUREGADGET));
}

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        if (!NqRegisterMeasureBaseClass(app)) return 0;
        if (!NqRegisterMeasureClass(app)) return 0;
        if (!NqRegisterAngleMeasureClass(app)) return 0;
        if (!NqRegisterPositionMarkClass(app)) return 0;
        if (!NqRegisterVolumeMeasureClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_WIRE)) {
        if (!NqRegisterWiMeasureClass(app)) return 0;
        if (!NqRegisterWiAngleMeasureClass(app)) return 0;
        if (!NqRegisterWiVolumeMeasureClass(app)) return 0;
        if (!NqRegisterWiPositionMarkClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) {
        if (!NqRegisterMeasureGadgetClass(app)) return 0;
        if (!NqRegisterAngleMeasureGadgetClass(app)) return 0;
        if (!NqRegisterVolumeMeasureGadgetClass(app)) return 0;
        if (!NqRegisterPositionMarkGadgetClass(app)) return 0;
    }
    if (!register_interaction(app)) return 0;
    if (NqClassFind(NqCLID_IASELECTGADGET) && !register_tool_bars(app)) return 0;
    if (NqClassFind(NqCLID_STATUSBAR)) install_numeric_gadgets(app);
    add_update_events();
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, T_COUNT);
    plugin_texts = NULL;
    return 1;
}

} // extern "C"
