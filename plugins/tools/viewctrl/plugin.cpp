// The view-control plug-in's entry: the host opens nqviewctrl and calls NqLibraryInit, which
// registers the walk-through navigator when the host has interactors.
#include "nqia/nqintact.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"

extern "C" NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_INTACT)) NqRegisterVcIaNavigClass(app);
    return 1;
}

extern "C" NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }
