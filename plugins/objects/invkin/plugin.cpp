// The inverse-kinematics plug-in's entry: the host opens nqinvkin from its plug-in directory
// and calls NqLibraryInit, which registers the handle and its page, tool (with the
// interactor), control gadget and wire and binds them to the host, each step only when the
// host class it hooks into exists; a failed step leaves the others.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaregistry.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "selgad/s3cobind.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

NqLOCALE plugin_defaults[1] = {{(char *)"InvKin", (char *)"InvKin", 0}};
NqLOCALE *plugin_texts = NULL; // open from NqLibraryInit until NqLibraryFree

// The attribute changes of handles that make the views redraw.
const NqUINT update_events[] = {NqINVKINA_Position, NqINVKINA_Direction, NqINVKINA_Radius,
                                NqINVKINA_Weight,   NqINVKINA_Snapto,    0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqinvkin", "plugin", plugin_defaults, 1);
    if (NqClassFind(NqCLID_PRIMLAYER)) NqRegisterInvKinClass(app);
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) NqRegisterInvKinGadgetClass(app);
    if (NqClassFind(NqCLID_TOOLBAR)) NqRegisterInvKinToolClass(app);
    if (NqClassFind(NqCLID_CONTROLBAR)) NqRegisterInvKinControlGadgetClass(app);
    if (NqClassFind(NqCLID_WFENGINE)) NqRegisterWiInvKinClass(app);
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    // The selection tool bar of a handle: the bind bar and the weight.
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (NqRegisterCoBindToolGadgetClass(app))
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_INVKIN),
                            NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_INVKIN),
                        NqIntToWord(NqCLID_INVKINCONTROLGADGET), NqTAG_END);
    }
    // The host's intensity interactor drags a handle's radius about its centre; its selection
    // helper hits the radius through the wire.
    if (NqClassFind(NqCLID_IAINTENSITY))
        NqSendClassMsgA3(NqCLID_IAINTENSITY, NqIAINTENCM_REGISTERHANDLECLASS, NqIntToWord(NqCLID_INVKIN),
                         NqIntToWord(NqINVKINA_Position), NqIntToWord(NqINVKINA_Radius));
    if (NqClassFind(NqCLID_SELHELPINTENSITY))
        NqSendClassMsg3(NqCLID_SELHELPINTENSITY, NqSHINTENCM_REGISTERHANDLECLASS, NqIntToWord(NqCLID_INVKIN),
                        NqIntToWord(NqWIINVKINM_HITRADIUSHANDLE), NqTAG_END);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 1;
}

} // extern "C"
