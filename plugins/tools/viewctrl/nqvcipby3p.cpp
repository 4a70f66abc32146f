// The three-point input-plane tool: the next three points in the view define the input plane.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// An XPM picture of 24 by 24 pixels with 4 colours and 1 character per pixel, so four colour rows
// stand between the header and the 24 pixel rows.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .   +            .   ",
                               "   . $  +  $  $  $  .   ",
                               "   .  $  +  $  $  $ .   ",
                               "   .   $  +  $  $   .   ",
                               "   . $  $  +  $  $  .   ",
                               "   .  $  $  +  $  $ .   ",
                               "   .   $  $  +  $   .   ",
                               "   . $  $  $  +  $  .   ",
                               "   .  $  $  $  +  $ .   ",
                               "   .   $  $  $  +   .   ",
                               "   . $  $  $  $  +  .   ",
                               "   .  $  $  $  $  + .   ",
                               "   .   $  $  $  $  +.   ",
                               "   .+$  $  $  $  $  .   ",
                               "   . +$  $  $  $  $ .   ",
                               "   .  +             .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Collects no points itself: it switches the view model's transform type to NqVMTT_DEFINEX through
// a recorded SET under the name "NqCurrentView". Without a view model nothing is recorded. The
// tool is returned in both cases.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    if (d->viewmodel) record_set(d->viewmodel, "NqCurrentView", {{NqVMODA_TransformType, NqVMTT_DEFINEX}});
    return tool;
}

// Describes the whole tool as data for the shared family code: class, icon, texts, help path and
// callbacks. The one behaviour of its own is action(); no_update fills the update slot. The
// initialisers go by position, so their order must match the members of Row.
Row row = {NqCLID_VCIPBY3PTOOL,
           "nqvcipby3p",
           {"nqviewctrl/vcipby3p", picture},
           "Ipby3p",
           "IP3P",
           "Define input plane orientation by entering three points",
           "Input Plane by 3P",
           "tools/viewctrl/vcipby3p",
           NONE,
           NONE,
           no_update,
           action,
           nullptr,
           0,
           false,
           {},
           {},
           nullptr};

} // namespace

// Passes the address of the static row, which therefore stays valid after registration, and
// returns the result of register_row unchanged.
int NqRegisterVcIpby3pToolClass(NqAPP *app) { return register_row(app, &row); }
