// The grid tool: shows and switches the view's grid.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Defines a two-state button for one attribute of the view model. A press records the opposite of
// the attribute's present value; an update for that attribute sets the button from the value read
// back. The view model, not the button, therefore holds the state, and the next press starts from
// what the view model says.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "% c #0000FF",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .           +    .   ",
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
                               "   .   %  %+ %  %   .   ",
                               "   . %  %  %+ %  %  .   ",
                               "   .  %  %  %+ %  % .   ",
                               "   .          +     .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Reacts to tag 0 and NqVMODA_GridDraw only. A nonzero value shows as selected, for example 2
// gives NqGA_Selected 1. Locking is not looked at, so a locked view does not grey this button.
void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_selected(tool, d, tag, NqVMODA_GridDraw, nonzero); }

// A grid value of 0 records a SET to 1, a nonzero one a SET to 0; without a view model flip just
// returns the tool.
void *action(const Row *, NqOBJ *tool, Data *d) { return flip(tool, d, NqVMODA_GridDraw); }

Row row = {NqCLID_VCGRIDSHOWTOOL,
           "nqvcgridshow",
           {"nqviewctrl/vcgridshow", picture},
           "GridDraw",
           "Grid",
           "Grid on/off",
           "Draw Grid",
           "tools/viewctrl/vcgridshow",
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

// Returns 1 also when the class already exists; after a failure it returns 0 and can be called
// again.
int NqRegisterVcGridShowToolClass(NqAPP *app) { return register_row(app, &row); }
