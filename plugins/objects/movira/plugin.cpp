// The physics plug-in's entry: loading makes the plug-in's globals (and the multibody
// library's), which live until the plug-in is freed.
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHglobalNqD.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD) return chrono::GLOBAL_VarsNqD->application == app ? 1 : 0;
    return PLUGIN_CreateGlobals(app) != nullptr;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD && chrono::GLOBAL_VarsNqD->application == app) PLUGIN_DeleteGlobals();
    return 0;
}

} // extern "C"
