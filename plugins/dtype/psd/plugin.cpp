// The entry points of the PSD plug-in nqpsdfmt: the file data type, then, where the host has
// their bases, the render output, its settings gadget and its place in the selection windows.
#include "plugins/dtype/psd/nqpsdfmt.h"
#include "oops/nqoops.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(201) && !RegisterPhotoshopFileClass(app)) return 0;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
