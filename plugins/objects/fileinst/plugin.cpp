// The file-instance plug-in's entry: the host opens libnqfileinst from its plug-in directory
// and calls NqLibraryInit, which registers the file instance (with its loader) when the host
// has levels and cubes.
#include "nqia/nqiarect.h"
#include "nqia/nqiaselgad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqview.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "plugins/objects/fileinst/nqfileinst.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_LEVEL) && NqClassFind(NqCLID_CUBE)) {
        if (!NqRegisterFileInstanceClass(app)) return 0;
        NqSetClassAttrs(NqCLID_FILEINSTANCE, NqFINSTCA_LoaderFunction, (void *)nqloadlayers, NqTAG_END);
    }
    // Files dropped on a view become file instances at the drop point.
    if (NqClassFind(NqCLID_FILEINSTANCE) && NqClassFind(NqCLID_IARECTANGLE) && NqRegisterIaFileInstanceClass(app) &&
        NqClassFind(NqCLID_VIEW))
        NqSendClassMsgA3(NqCLID_VIEW, NqVCM_REGISTERFILEDROPHANDLER_ALT, NqIntToWord(NqCLID_IAFILEINSTANCE), NULL,
                         NqIntToWord(NqIAFINSTCM_FILEDROPHANDLER));
    if (NqClassFind(NqCLID_FILEINSTANCE) && NqClassFind(NqCLID_WIRE) && NqClassFind(NqCLID_WIREOBJMANAGER))
        NqRegisterWiFileInstanceClass(app);
    if (NqClassFind(NqCLID_LAYER))
        NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqReplaceInstances", NqReplaceInstances);
    // The selection tool bars: a host instance shows the replace bar, a file instance too. Only a
    // bar that cannot be registered fails the load.
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (!NqRegisterInstanceReplaceToolGadgetClass(app)) return 0;
        const NqCLID bound[] = {NqCLID_INSTANCE, NqCLID_FILEINSTANCE};
        for (NqCLID objclid : bound)
            if (NqClassFind(objclid))
                NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(objclid),
                                NqIntToWord(NqCLID_INSTANCEREPLACETOOLGADGET), NqTAG_END);
    }
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    return 1;
}

} // extern "C"
