// The quad-view tool: shows and switches the four-view layout of its layer's view-model layer.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqgadget.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Deals with the view-model layer throughout, never with a single view model, because the layout
// belongs to the whole set of views. A press asks that layer to toggle, and the update callback
// later reads the resulting state back to mark the button. The tool neither computes nor remembers
// the new layout, so it can't disagree with the layer for longer than one pending update.
const char *const picture[] = {"24 24 5 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "@ c #808080",
                               "% c #0000FF",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .       +        .   ",
                               "   .   @  @ +@  @   .   ",
                               "   .  %  %  %+ %  % .   ",
                               "   .  @  @  @ +@  @ .   ",
                               "   . %  %  %  %+ %  .   ",
                               "   . @  @  @  @ +@  .   ",
                               "   .   %  %  %  %+  .   ",
                               "   .   @  @  @  @ + .   ",
                               "   .  %  %  %  %  %+.   ",
                               "   .+ @  @  @  @  @ .   ",
                               "   . +  %  %  %  %  .   ",
                               "   . @+ @  @  @  @  .   ",
                               "   .   +  %  %  %   .   ",
                               "   .   @+ @  @  @   .   ",
                               "   .  %  +  %  %  % .   ",
                               "   .      +         .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag)
{
    // Lets through only a full refresh, tag 0, and a change of the layout attribute; other tags
    // would repeat the same answer.
    if (!d->viewmodels || (tag != 0 && tag != NqVMODLAYERA_MultiView)) return;
    // Any value but zero counts as multi-view, so the button doesn't depend on the layer storing
    // exactly 1.
    show(tool, {{NqGA_Selected, get_int(d->viewmodels, NqVMODLAYERA_MultiView) != 0}});
}

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // A toggle, not a set: replaying the recorded call gives the same layout only from the same
    // starting state.
    if (d->viewmodels) record_call(d->viewmodels, "NqViewModels", NqVMODLAYERM_TOGGLEMULTIVIEW, {0});
    return tool;
}

// Differs from the sibling rows in two slots: NONE where they name NqVCTT_3D, and true where they
// have false. Don't copy a sibling's row over it.
Row row = {NqCLID_VCQVMODETOOL,
           "nqvcqvmode",
           {"nqviewctrl/vcqvmode", picture},
           "Quad",
           "Quad",
           "Enable quad view",
           "Swap between quad view and single view",
           "tools/viewctrl/vcqvmode",
           1,
           NONE,
           update,
           action,
           nullptr,
           0,
           true,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcQvModeToolClass(NqAPP *app) { return register_row(app, &row); }
