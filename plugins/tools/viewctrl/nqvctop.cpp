// The top-view tool (with Shift, from below); greyed while the view is locked.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Describes one toolbar tool as a Row of data (class id, icon, texts, two callbacks) that the
// exported function hands to register_row. The action callback sends the view model a call for the
// top view, and the update callback passes the tool on to show_locked. In the picture, "24 24 4 1"
// means 24 columns, 24 rows, 4 colours and one character per pixel, so 4 colour lines and 24 rows
// of 24 characters must follow.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .          +     .   ",
                               "   . $    $    +    .   ",
                               "   .  $    $    +   .   ",
                               "   .   $    $    +  .   ",
                               "   .    $    $    + .   ",
                               "   .     $    $    +.   ",
                               "   .+$    $    $    .   ",
                               "   . +$    $    $   .   ",
                               "   .  +$    $    $  .   ",
                               "   .   +$    $    $ .   ",
                               "   .    +$    $     .   ",
                               "   . $   +$    $    .   ",
                               "   .  $   +$    $   .   ",
                               "   .   $   +$    $  .   ",
                               "   .    $   +$    $ .   ",
                               "   .         +      .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_locked(tool, d, tag, true); }

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Shift is read when the action runs and is sent as 1 or 0. Without a view model nothing is
    // sent, yet the tool is still returned.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_TOP, {shift_held() ? 1 : 0});
    return tool;
}

// Filled by position, so the entries must keep the order of Row's members.
Row row = {NqCLID_VCTOPTOOL,
           "nqvctop",
           {"nqviewctrl/vctop", picture},
           "Top",
           "Top",
           "Switch to the Top View",
           "Top View",
           "tools/viewctrl/vctop",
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

// The plug-in's install step adds the tool to its group only when this returns nonzero.
int NqRegisterVcTopToolClass(NqAPP *app) { return register_row(app, &row); }
