// The simulation-tools plug-in's entry: the host opens nqsimtool from its plug-in directory and
// calls NqLibraryInit, which registers the four attribute families, installs their tools in the
// host's simulation group and binds their interactor gadgets to the host's control bar, each
// block only when the host class it needs exists.
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "plugins/tools/simtool/nqsimtool.h"

namespace {

struct Entry {
    int (*ia)(NqAPP *);
    int (*tool)(NqAPP *);
    int (*iagadget)(NqAPP *);
    NqCLID ia_id, tool_id, iagadget_id;
};

const Entry entries[] = {
    {NqRegisterCollideIaClass, NqRegisterCollideToolClass, NqRegisterCollideIaGadgetClass, NqCLID_COLLIDEIA,
     NqCLID_COLLIDETOOL, NqCLID_COLLIDEIAGADGET},
    {NqRegisterGravityIaClass, NqRegisterGravityToolClass, NqRegisterGravityIaGadgetClass, NqCLID_GRAVITYIA,
     NqCLID_GRAVITYTOOL, NqCLID_GRAVITYIAGADGET},
    {NqRegisterMagnetismIaClass, NqRegisterMagnetismToolClass, NqRegisterMagnetismIaGadgetClass, NqCLID_MAGNETISMIA,
     NqCLID_MAGNETISMTOOL, NqCLID_MAGNETISMIAGADGET},
    {NqRegisterFluidIaClass, NqRegisterFluidToolClass, NqRegisterFluidIaGadgetClass, NqCLID_FLUIDIA, NqCLID_FLUIDTOOL,
     NqCLID_FLUIDIAGADGET},
};

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_LAYER))
        for (const Entry &e : entries) e.ia(app);
    if (NqClassFind(NqCLID_TOOLBAR))
        for (const Entry &e : entries)
            if (e.tool(app))
                NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_SIMULATIONGROUP), NULL,
                                 NqIntToWord(e.tool_id));
    if (NqClassFind(NqCLID_CONTROLBAR))
        for (const Entry &e : entries)
            if (e.iagadget(app))
                NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(e.ia_id), NULL,
                                 NqIntToWord(e.iagadget_id));
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 0; }

} // extern "C"
