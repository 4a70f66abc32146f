// The projection tool: shown selected while the view is in perspective; a press alternates perspective and orthographic (any other projection becomes perspective).
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Keeps no state of its own: the view model's projection attribute is the single source for both
// the button and the press. The update callback turns that attribute into the selected mark
// through a small predicate, and the action reads it again at the moment of the press to choose
// the opposite. A projection changed by other means is therefore taken into account at the next
// press.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .    +           .   ",
                               "   . $  $+ $  $  $  .   ",
                               "   .  $  $+ $  $  $ .   ",
                               "   .   $  $+ $  $   .   ",
                               "   . $  $  $+ $  $  .   ",
                               "   .  $  $  $+ $  $ .   ",
                               "   .   $  $  $+ $   .   ",
                               "   . $  $  $  $+ $  .   ",
                               "   .  $  $  $  $+ $ .   ",
                               "   .   $  $  $  $+  .   ",
                               "   . $  $  $  $  $+ .   ",
                               "   .  $  $  $  $  $+.   ",
                               "   .+  $  $  $  $   .   ",
                               "   . +  $  $  $  $  .   ",
                               "   .  +  $  $  $  $ .   ",
                               "   .   +            .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Passed by name to show_selected, so its signature must stay a plain function from the
// attribute's integer to a bool.
bool perspective(NqINT projection) { return projection == NqVC_PERSPECTIVE; }

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag)
{
    // Hands over the incoming tag and the attribute of interest together, leaving the choice of
    // whether to refresh to show_selected.
    show_selected(tool, d, tag, NqVMODA_Projection, perspective);
}

void *action(const Row *, NqOBJ *tool, Data *d)
{
    if (!d->viewmodel) return tool;
    // Read from the model and not from the button, whose mark may lag because changes reach the
    // tool through the idle queue.
    const NqINT now = get_int(d->viewmodel, NqVMODA_Projection);
    // Only an exact perspective value leads to orthographic. Orthographic therefore gives
    // perspective, and the next press gives orthographic again; a third kind of projection is not
    // restored by pressing twice.
    record_set(d->viewmodel, "NqCurrentView",
               {{NqVMODA_Projection, now == NqVC_PERSPECTIVE ? NqVC_ORTHOGRAPHIC : NqVC_PERSPECTIVE}});
    return tool;
}

Row row = {NqCLID_VCPROJTOOL,
           "nqvcproj",
           {"nqviewctrl/vcproj", picture},
           "Persp",
           "Persp",
           "Perspective projection ",
           "Enable Perspective projection",
           "tools/viewctrl/vcproj",
           1,
           NqVCTT_3D,
           update,
           action,
           nullptr,
           0,
           false,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcProjToolClass(NqAPP *app) { return register_row(app, &row); }
