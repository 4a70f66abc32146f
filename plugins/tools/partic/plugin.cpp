// The particle tools' entry: registers the "fill", "surface" and "emit" particle constructors with
// the host's particle class, the emitter, filler and distributor tools, and binds the host's
// interactor control gadget to their interactors, each block only when the host class it needs
// exists, so that the plug-in also loads into a host without a GUI. The entropizer is not
// registered here.
#include <initializer_list>

#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "plugins/tools/partic/nqpartic.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_PRIMLAYER)) {
        NqPaRegisterFiller(app);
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
        // The host's interactor control gadget serves the particle interactors.
        for (NqCLID ia : {NqCLID_IAPAEMIT, NqCLID_IAPAFILL, NqCLID_IAPADISTR})
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(ia), NULL,
                             NqIntToWord(NqCLID_IACONTROLGADGET));
    }
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    (void)app;
    return 0;
}

} // extern "C"
