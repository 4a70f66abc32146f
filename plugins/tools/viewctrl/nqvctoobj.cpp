// The to-object tool: gives the view's orientation to the selected objects.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Sends one recorded message to the followed view model and leaves the rest to it: the selection
// is neither read nor tested here, so an empty selection is for the view model to deal with. The
// direction matters: the view is the source and the objects are what changes, although the message
// goes to the view model. Like the reset tool, it has no state to display.
const char *const picture[] = {"24 24 5 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "@ c #808080",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .       +        .   ",
                               "   .  @  @  +  @  @ .   ",
                               "   .  $  $  $+ $  $ .   ",
                               "   . @  @  @  +  @  .   ",
                               "   . $  $  $  $+ $  .   ",
                               "   .   @  @  @  +   .   ",
                               "   .   $  $  $  $+  .   ",
                               "   .  @  @  @  @  + .   ",
                               "   .  $  $  $  $  $+.   ",
                               "   .+@  @  @  @  @  .   ",
                               "   . +  $  $  $  $  .   ",
                               "   .  +@  @  @  @   .   ",
                               "   .   +  $  $  $   .   ",
                               "   .  @ +@  @  @  @ .   ",
                               "   .  $  +  $  $  $ .   ",
                               "   .      +         .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Does not report whether any object was changed; the tool comes back on both paths.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Addressed by the name NqCurrentView, as the other view tools do, although its effect falls
    // on objects.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_SPACETOOBJECTS, {0});
    return tool;
}

// The slot before NqVCTT_3D holds 0 here, while the other rows that use no_update hold NONE; keep
// that difference when copying rows.
Row row = {NqCLID_VCTOOBJTOOL,
           "nqvctoobj",
           {"nqviewctrl/vctoobj", picture},
           "ToObj",
           "ToObj",
           "Set views orientation to the selected objects",
           "View  to objects",
           "tools/viewctrl/vctoobj",
           0,
           NqVCTT_3D,
           no_update,
           action,
           nullptr,
           0,
           false,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcToObjToolClass(NqAPP *app) { return register_row(app, &row); }
