// The deformer plug-in's entry: the host opens libnqwarp from its plug-in directory and calls
// NqLibraryInit, which registers the deformers and their wireframe and binds them to the host,
// each block only when the host class it builds on exists (a host without a GUI gets only the
// object and wireframe classes).
#include "nqia/nqiarect.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqselect.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpw.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "selgad/s3cobind.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

enum { T_WARP, T_NOISE, T_SHRINK, T_COUNT };
NqLOCALE plugin_defaults[T_COUNT] = {
    {(char *)"Warp", (char *)"Warp", 0},
    {(char *)"Noise", (char *)"Noise", 0},
    {(char *)"Shrink", (char *)"Shrink", 0},
};
NqLOCALE *plugin_texts = NULL; // open from the selection block until NqLibraryFree

// The attribute changes of deformers that make the views redraw.
const NqUINT update_events[] = {NqWARPA_Weight, NqWARPA_2D, NqWNOISEA_Weight, NqWNOISEA_2D, 0};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    bool warp = false, noise = false;
    if (NqClassFind(NqCLID_PRIMLAYER)) {
        warp = NqRegisterWarpClass(app) != 0;
        noise = NqRegisterWnoiseClass(app) != 0;
    }
    if (NqClassFind(NqCLID_SELECT)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqwarp", "plugin", plugin_defaults, T_COUNT);
        const NqLOCALE *texts = plugin_texts ? plugin_texts : plugin_defaults;
        NqTAG none[] = {{NqTAG_END, NULL}};
        if (warp)
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_WARP),
                             (void *)texts[T_WARP].value, none);
        if (noise)
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_WNOISE),
                             (void *)texts[T_NOISE].value, none);
    }
    if (NqClassFind(NqCLID_WFENGINE)) NqRegisterWarpWireClass(app);
    // The deformers' interactor base, which the deformers' interactors build on.
    if (NqClassFind(NqCLID_IARECTANGLE)) NqRegisterIaWarpBaseClass(app);
    if (NqClassFind(NqCLID_IASELECTGADGET) && NqRegisterCoBindToolGadgetClass(app)) {
        const NqCLID classes[] = {warp ? NqCLID_WARP : 0u, noise ? NqCLID_WNOISE : 0u};
        for (NqCLID clid : classes)
            if (clid)
                NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(clid),
                                NqIntToWord(NqCLID_COBINDTOOLGADGET), NqTAG_END);
    }
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, T_COUNT);
    plugin_texts = NULL;
    return 0;
}

} // extern "C"
