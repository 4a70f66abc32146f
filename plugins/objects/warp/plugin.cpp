// The deformer plug-in's entry: the host opens libnqwarp from its plug-in directory and calls
// NqLibraryInit, which registers the warp, noise and shrink-wrap classes and binds them to the
// host, each block only when the host class it builds on exists (a host without a GUI gets only
// the object and wireframe classes). Only a page that cannot be registered fails the load.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqshrink.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/warp/nqshrinkcg.h"
#include "plugins/objects/warp/nqshrinkia.h"
#include "plugins/objects/warp/nqshrinkig.h"
#include "plugins/objects/warp/nqshrinkpg.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpcg.h"
#include "plugins/objects/warp/nqwarpia.h"
#include "plugins/objects/warp/nqwarppg.h"
#include "plugins/objects/warp/nqwarpt.h"
#include "plugins/objects/warp/nqwarpw.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "plugins/objects/warp/nqwnoisecg.h"
#include "plugins/objects/warp/nqwnoiseia.h"
#include "plugins/objects/warp/nqwnoisepg.h"
#include "selgad/s3cobind.h"

namespace {

// Connects the deformer classes to the host in one pass of independent blocks. The first block
// records in three flags which object classes were registered, and the selection and control
// gadget blocks use these flags to leave out the missing ones. The application is remembered only
// at the very end, so a run that stopped early is repeated in full by the next call. NqLibraryFree
// undoes only the remembered application and the open texts.
NqAPP *plugin_app = NULL; // the application whose initialisation has completed

// These values index plugin_defaults and the opened catalogue alike, so the order here and in the
// table must agree.
enum { T_WARP, T_NOISE, T_SHRINK, T_COUNT };
NqLOCALE plugin_defaults[T_COUNT] = {
    {(char *)"Warp", (char *)"Warp", 0},
    {(char *)"Noise", (char *)"Noise", 0},
    {(char *)"Shrink", (char *)"Shrink", 0},
};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree

// The attribute changes of deformers that make the views redraw.
const NqUINT update_events[] = {NqWARPA_Weight, NqWARPA_2D,       NqWNOISEA_Weight,
                                NqWNOISEA_2D,   NqSHRINKA_P0,     NqSHRINKA_P1,
                                NqSHRINKA_Type, NqSHRINKA_Weight, 0};

// The meaning of the two ids depends on the table. For tools, first is the tool class and second
// is unused; for bars, first is the object class, or 0 when it is missing, and second its control
// gadget; for the control bar, first is the interactor and second the gadget installed for it.
struct Binding {
    NqCLID first, second;
    int (*reg)(NqAPP *);
};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    // Stops the install messages below from being sent twice to the same application.
    if (plugin_app == app) return 1; // loaded by name again
    bool warp = false, noise = false, shrink = false;
    // A failed registration here does not fail the load; it only clears the flag.
    if (NqClassFind(NqCLID_PRIMLAYER)) {
        warp = NqRegisterWarpClass(app) != 0;
        noise = NqRegisterWnoiseClass(app) != 0;
        shrink = NqRegisterShrinkClass(app) != 0;
    }
    if (NqClassFind(NqCLID_SELECT)) {
        // A table left open by an earlier run that ended at the property pages is used again
        // rather than opened twice. If the catalogue cannot be opened, the built-in texts stand
        // in.
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqwarp", "plugin", plugin_defaults, T_COUNT);
        const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
        NqTAG none[] = {{NqTAG_END, NULL}};
        const struct {
            bool made;
            NqCLID clid;
            int text;
        } types[] = {{warp, NqCLID_WARP, T_WARP}, {noise, NqCLID_WNOISE, T_NOISE}, {shrink, NqCLID_SHRINK, T_SHRINK}};
        for (const auto &t : types)
            if (t.made)
                NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(t.clid),
                                 (void *)texts[t.text].value, none);
    }
    if (NqClassFind(NqCLID_WFENGINE)) {
        NqRegisterWarpWireClass(app);
        NqRegisterWiShrinkClass(app);
    }
    if (NqClassFind(NqCLID_TOOLBAR)) {
        const Binding tools[] = {{NqCLID_WARPTOOL, 0, NqRegisterWarpToolClass},
                                 {NqCLID_WNOISETOOL, 0, NqRegisterWnoiseToolClass},
                                 {NqCLID_SHRINKTOOL, 0, NqRegisterShrinkToolClass}};
        // The tools do not look at the three flags: a tool is installed when its own registration
        // succeeds.
        for (const Binding &t : tools)
            if (t.reg(app))
                NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CONSTRUCTIONGROUP), NULL,
                                 NqIntToWord(t.first));
    }
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        // A missing object class turns into 0 here, which both loops below read as "skip this
        // row".
        const Binding bars[] = {
            {warp ? NqCLID_WARP : 0u, NqCLID_WARPCONTROLGADGET, NqRegisterWarpControlGadgetClass},
            {noise ? NqCLID_WNOISE : 0u, NqCLID_WNOISECONTROLGADGET, NqRegisterWnoiseControlGadgetClass},
            {shrink ? NqCLID_SHRINK : 0u, NqCLID_SHRINKCONTROLGADGET, NqRegisterShrinkControlGadgetClass}};
        // The id is tested before the call, so no control gadget class is registered for a missing
        // object class.
        for (const Binding &b : bars)
            if (b.first && b.reg(app))
                NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(b.first),
                                NqIntToWord(b.second), NqTAG_END);
        // Each deformer that exists gets a second binding after its control gadget. With warp
        // registered and noise not, warp is sent both messages and noise neither.
        if (NqRegisterCoBindToolGadgetClass(app))
            for (const Binding &b : bars)
                if (b.first)
                    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(b.first),
                                    NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
    }
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) {
        // Returning here skips the control bar and redraw blocks and leaves plugin_app as it was;
        // what the earlier blocks registered stays.
        if (!NqRegisterWarpPropGadgetClass(app) || !NqRegisterWnoisePropGadgetClass(app) ||
            !NqRegisterShrinkPropGadgetClass(app))
            return 0;
    }
    if (NqClassFind(NqCLID_CONTROLBAR)) {
        const Binding gadgets[] = {{NqCLID_IAWARP, NqCLID_IACONTROLGADGET, NqRegisterIaWarpClass},
                                   {NqCLID_IAWNOISE, NqCLID_IACONTROLGADGET, NqRegisterIaWnoiseClass},
                                   {NqCLID_IASHRINK, NqCLID_SHRINKTOOLGADGET, NqRegisterIaShrinkClass}};
        for (const Binding &g : gadgets) {
            if (!g.reg(app)) continue;
            // Only the shrink row names a gadget class that this plug-in registers itself, and
            // that has to happen before the class is installed.
            if (g.second == NqCLID_SHRINKTOOLGADGET && !NqRegisterShrinkToolGadgetClass(app)) continue;
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(g.first), NULL,
                             NqIntToWord(g.second));
        }
    }
    // The event list has static storage and ends with 0, so the pointer handed over stays valid
    // after this function returns.
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    // The count must be the one the table was opened with; clearing the pointer afterwards lets
    // the next initialisation open the texts again.
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, T_COUNT);
    plugin_texts = NULL;
    return 0;
}

} // extern "C"
