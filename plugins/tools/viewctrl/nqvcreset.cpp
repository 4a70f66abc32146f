// The reset tool: turns the view back to its native orientation.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Passes the whole job to the view model as one recorded method call, so what counts as the native
// orientation is decided there and not by the button. Nothing is read beforehand and no result is
// checked afterwards. The tool base keeps the followed view model current, which is why the action
// can take it from its data at each press and needs no lookup of its own.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "& c #00A000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .               +.   ",
                               "   .+               .   ",
                               "   . +&&&&&&&&&&&&& .   ",
                               "   .  +             .   ",
                               "   . &&+&&&&&&&&&&& .   ",
                               "   .    +           .   ",
                               "   . &&&&+&&&&&&&&& .   ",
                               "   .      +         .   ",
                               "   . &&&&&&+&&&&&&& .   ",
                               "   .        +       .   ",
                               "   . &&&&&&&&+&&&&& .   ",
                               "   .          +     .   ",
                               "   . &&&&&&&&&&+&&& .   ",
                               "   .            +   .   ",
                               "   . &&&&&&&&&&&&+& .   ",
                               "   .              + .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// The tool is the answer in either case, with or without a view model, and the result of the
// recorded call is dropped.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Recorded as a method call, not as a set of orientation values, so a replay resets whatever
    // view is current then.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_RESET, {1});
    return tool;
}

// The texts here are what the user sees; the class id and the picture path identify the tool and
// its icon, so keep those steady when rewording.
Row row = {NqCLID_VCRESETTOOL,
           "nqvcreset",
           {"nqviewctrl/vcreset", picture},
           "Reset",
           "Reset",
           "Reset the viev",
           "Reset the view to its native state",
           "tools/viewctrl/vcreset",
           NONE,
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

int NqRegisterVcResetToolClass(NqAPP *app) { return register_row(app, &row); }
