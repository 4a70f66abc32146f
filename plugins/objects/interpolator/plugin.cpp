// The interpolator plug-in's entry: registers the interpolator, its interactor, tool, page and tool bar,
// each block only when the host class it hooks into exists, so that the plug-in also loads into
// a host without them.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqoops.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "selgad/s3primgd.h"

namespace {

NqLOCALE plugin_defaults[1] = {{(char *)"Interpolator", (char *)"Interpolator", 0}};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree

// Changes of these attributes make the views redraw (the bilinear switch changes no view).
const NqUINT update_events[] = {NqINTERPA_Count,  NqINTERPA_MaxDistance, NqINTERPA_MinDistance,
                                NqINTERPA_Random, NqINTERPA_Closed,      0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_PRIMITIVE)) NqRegisterInterpolatorClass(app);
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) NqRegisterInterpolatorGadgetClass(app);
    if (NqClassFind(NqCLID_TOOL) && NqRegisterInterpolatorToolClass(app))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CREATIONGROUP), NULL,
                         NqIntToWord(NqCLID_INTERPOLATORTOOL));
    if (NqClassFind(NqCLID_CONTROLBAR))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IAINTERPOLATOR), NULL,
                         NqIntToWord(NqCLID_IACONTROLGADGET));
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqinterpolator", "plugin", plugin_defaults, 1);
        const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
        NqTAG none[] = {{NqTAG_END, NULL}};
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_INTERPOLATOR),
                         (void *)texts[0].value, none);
    }
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_INTERPOLATOR),
                        NqIntToWord(NqCLID_PRIMTOOLGADGET), NqTAG_END);
        // Only a failed tool bar fails the load.
        if (!NqRegisterInterpolatorToolGadgetClass(app)) return 0;
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_INTERPOLATOR),
                        NqIntToWord(NqCLID_INTERPOLATORTOOLGADGET), NqTAG_END);
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 0;
}

} // extern "C"
