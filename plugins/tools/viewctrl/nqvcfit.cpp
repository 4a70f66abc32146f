// The fit tool: fits the view to the selected objects (with Shift, to all); greyed while the view is locked fully.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Defines one tool as a static row and registers it. The row ties the picture and texts to an
// Update that greys the button and an Action that records a fit call on the followed view model.
// The row is also shared state: registration writes the class and its texts into it, and the
// engine later keeps the icon there, so it cannot be const and must outlive the class.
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
                               "   .     +          .   ",
                               "   . @ @ @+@ @ @ @  .   ",
                               "   . % % % + % % %  .   ",
                               "   .  @ @ @ + @ @ @ .   ",
                               "   .  % % % %+% % % .   ",
                               "   . @ @ @ @ @+@ @  .   ",
                               "   . % % % % % + %  .   ",
                               "   .  @ @ @ @ @ + @ .   ",
                               "   .  % % % % % %+% .   ",
                               "   . @ @ @ @ @ @ @+ .   ",
                               "   . % % % % % % % +.   ",
                               "   .+ @ @ @ @ @ @ @ .   ",
                               "   . +% % % % % % % .   ",
                               "   . @+@ @ @ @ @ @  .   ",
                               "   . % + % % % % %  .   ",
                               "   .    +           .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// With `direction_too` false, a lock of NqVMLOCK_DIRECTION leaves the button usable; only
// NqVMLOCK_ALL or a missing view model greys it.
void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_locked(tool, d, tag, false); }

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // A press with Shift records the parameters {1, 1}, one without it {0, 1}; without a view
    // model nothing is recorded.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_FITOBJECTS, {shift_held() ? 1 : 0, 1});
    return tool;
}

// The values are positional and must keep the field order of Row. Toggle 0 is not NONE, so
// NqGA_Toggle is still sent at creation.
Row row = {NqCLID_VCFITTOOL,
           "nqvcfit",
           {"nqviewctrl/vcfit", picture},
           "Fit",
           "Fit",
           "Fit view to show the currently selected objects",
           "Autofocus",
           "tools/viewctrl/vcfit",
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

int NqRegisterVcFitToolClass(NqAPP *app) { return register_row(app, &row); }
