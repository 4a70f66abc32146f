// The measuring plug-in's entry: the host opens libnqmeasure from its plug-in directory and
// calls NqLibraryInit, which registers the plug-in's classes when the host classes they build
// on exist (a host without scene objects gets none of them). Other plug-ins may load it by
// name first, so the entry may run more than once.
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "nqgad/nqprpgad.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"
// tool bars and numeric status-bar gadgets
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "plugins/objects/measure/nqmsrnum.h"
#include "selgad/s3primgd.h"

static NqAPP *plugin_app = NULL; // set once an initialisation has completed

// ---- tool bars and numeric status-bar gadgets ----

static void bind_tool_bar(NqCLID object_class, NqCLID bar_class)
{
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(object_class),
                    NqIntToWord(bar_class), NqTAG_END);
}

// Each measure class is bound to the generic tool bar first, then to its own.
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

// A numeric gadget that cannot be registered is only not installed.
static void install_numeric_gadgets(NqAPP *app)
{
    NqCLASS *bar = NqClassFind(NqCLID_STATUSBAR);
    if (NqRegisterNumMeasureGadgetClass(app))
        NqCL_DISPATCHER(bar)(bar, (NqOBJ *)bar, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAMEASURE), NULL,
                             NqIntToWord(NqCLID_NUMIAMEASUREGADGET));
    if (NqRegisterNumAngleMeasureGadgetClass(app))
        NqCL_DISPATCHER(bar)(bar, (NqOBJ *)bar, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAANGLEMEASURE), NULL,
                             NqIntToWord(NqCLID_NUMIAANGLEMEASUREGADGET));
}

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app) return 1;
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
    // tool bars and numeric status-bar gadgets
    if (NqClassFind(NqCLID_IASELECTGADGET) && !register_tool_bars(app)) return 0;
    if (NqClassFind(NqCLID_STATUSBAR)) install_numeric_gadgets(app);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
