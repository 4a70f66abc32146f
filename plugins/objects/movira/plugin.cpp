// The physics plug-in's entry: loading makes the plug-in's globals (and the multibody
// library's), which live until the plug-in is freed, and registers the physics object classes
// where the host has the classes they build on.
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHglobalNqD.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD) return chrono::GLOBAL_VarsNqD->application == app ? 1 : 0;
    if (!PLUGIN_CreateGlobals(app)) return 0;
    // The physics objects are host groups: a host without groups gets the globals only.
    if (!NqClassFind(NqCLID_LEVEL)) return 1;
    if (ChrRegisterSystemClass(app) && ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app) &&
        ChrRegisterLinkClass(app) && ChrRegisterForceClass(app) && ChrRegisterPlacerClass(app))
        return 1;
    PLUGIN_DeleteGlobals(); // a failed load leaves nothing behind
    return 0;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD && chrono::GLOBAL_VarsNqD->application == app) PLUGIN_DeleteGlobals();
    return 0;
}

} // extern "C"
