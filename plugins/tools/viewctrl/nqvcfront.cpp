// The front-view tool (with Shift, from behind); greyed while the view is locked.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Sets up one tool that turns the followed view to the front, or to the opposite side with Shift.
// The engine calls `update` with tag 0 at the end of creation and later with the tag the base's
// update brings; `action` runs after the base has handled the press. The registration function
// must succeed before a tool of this class can be created, as it enters the row in the engine's
// table.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "% c #0000FF",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .        +       .   ",
                               "   . %  %  % +%  %  .   ",
                               "   .  %  %  % +%  % .   ",
                               "   .   %  %  % +%   .   ",
                               "   . %  %  %  % +%  .   ",
                               "   .  %  %  %  % +% .   ",
                               "   .   %  %  %  % + .   ",
                               "   . %  %  %  %  % +.   ",
                               "   .+ %  %  %  %  % .   ",
                               "   . + %  %  %  %   .   ",
                               "   . %+ %  %  %  %  .   ",
                               "   .  %+ %  %  %  % .   ",
                               "   .   %+ %  %  %   .   ",
                               "   . %  %+ %  %  %  .   ",
                               "   .  %  %+ %  %  % .   ",
                               "   .       +        .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// show_locked ignores tags other than 0 and NqVMODA_Locking, so updates for other attributes send
// no SET to the button.
void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_locked(tool, d, tag, true); }

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Shift is read at the moment of the press: held gives the parameter 1, otherwise 0, also when
    // the window class is not registered.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_FRONT, {shift_held() ? 1 : 0});
    return tool;
}

// Static storage is needed because the engine's table keeps the address of this row, not a copy.
Row row = {NqCLID_VCFRONTTOOL,
           "nqvcfront",
           {"nqviewctrl/vcfront", picture},
           "Front",
           "Front",
           "Switch to Front View",
           "Front View",
           "tools/viewctrl/vcfront",
           0,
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

int NqRegisterVcFrontToolClass(NqAPP *app) { return register_row(app, &row); }
