// The particle tools' entry: registers the "fill", "surface" and "emit" particle constructors with
// the host's particle class (and the filler's page with the particle page), the emitter, filler
// and distributor tools, and their interactors' control-bar gadgets, each block only when the host class it needs
// exists, so that the plug-in also loads into a host without a GUI. The entropizer is not
// registered here.
#include <initializer_list>

#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "primgad/p3partic.h"
#include "plugins/tools/partic/nqpartic.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_PRIMLAYER)) {
        // The particle page shows the filler's page for systems built with "fill".
        if (NqPaRegisterFiller(app) && NqClassFind(NqCLID_PARTICLEPROPGADGET) && NqRegisterParticleFillGadgetClass(app))
            NqSendClassMsgA3(NqCLID_PARTICLEPROPGADGET, NqPAPGCM_REGISTERCONSTRUCTORGADGET, (void *)"fill",
                             NqIntToWord(NqCLID_PARTICLEFILLGADGET), (void *)"Filler");
        NqPaRegisterEvaluators(app);
    }
    if (NqClassFind(NqCLID_TOOLBAR)) {
        // A failing tool skips only itself.
        const struct {
            int (*registration)(NqAPP *);
            NqCLID clid;
        } tools[] = {{NqRegisterPaEmitToolClass, NqCLID_PAEMITTOOL},
                     {NqRegisterPaFillToolClass, NqCLID_PAFILLTOOL},
                     {NqRegisterPaDistrToolClass, NqCLID_PADISTRTOOL}};
        for (const auto &t : tools)
            if (t.registration(app))
                NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_PARTICLEGROUP), NULL,
                                 NqIntToWord(t.clid));
    }
    if (NqClassFind(NqCLID_CONTROLBAR)) {
        // The distributor's interactor is served by the base gadget.
        const struct {
            int (*registration)(NqAPP *);
            NqCLID ia, gadget;
        } gadgets[] = {{NqRegisterIaPaEmitGadgetClass, NqCLID_IAPAEMIT, NqCLID_IAPAEMITGADGET},
                       {NqRegisterIaPaFillGadgetClass, NqCLID_IAPAFILL, NqCLID_IAPAFILLGADGET},
                       {NqRegisterIaPaBaseGadgetClass, NqCLID_IAPADISTR, NqCLID_IAPABASEGADGET}};
        for (const auto &g : gadgets)
            if (g.registration(app))
                NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(g.ia), NULL,
                                 NqIntToWord(g.gadget));
    }
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    (void)app;
    return 0;
}

} // extern "C"
