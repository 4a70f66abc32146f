// The tracking tool: shows and switches whether the view follows its scene camera.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Ties the attribute NqVMODA_AttachToCamera to a toolbar tool. The update callback displays it
// through show_selected and the action callback switches it through flip; both reach register_row
// inside one static Row. The picture's header asks for 4 colour lines and then 24 rows of 24
// characters.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .+               .   ",
                               "   . + $  $  $  $   .   ",
                               "   .  +  $  $  $  $ .   ",
                               "   . $ +$  $  $  $  .   ",
                               "   .   $+ $  $  $   .   ",
                               "   .  $  +  $  $  $ .   ",
                               "   . $  $ +$  $  $  .   ",
                               "   .   $  $+ $  $   .   ",
                               "   .  $  $  +  $  $ .   ",
                               "   . $  $  $ +$  $  .   ",
                               "   .   $  $  $+ $   .   ",
                               "   .  $  $  $  +  $ .   ",
                               "   . $  $  $  $ +$  .   ",
                               "   .   $  $  $  $+  .   ",
                               "   .  $  $  $  $  + .   ",
                               "   .               +.   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag)
{
    // The function nonzero is handed over as the test on the attribute's value; it is not called
    // here.
    show_selected(tool, d, tag, NqVMODA_AttachToCamera, nonzero);
}

// Must name the same attribute as update, or the tool would show one state and switch another.
void *action(const Row *, NqOBJ *tool, Data *d) { return flip(tool, d, NqVMODA_AttachToCamera); }

// The row has static storage, so its address stays valid after registration returns. Its entries
// are matched to Row's members by position alone.
Row row = {NqCLID_VCTRACKTOOL,
           "nqvctrack",
           {"nqviewctrl/vctrack", picture},
           "Track",
           "Track",
           "Enable camera tracking mode",
           "Camera tracking",
           "tools/viewctrl/vctrack",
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

// A zero result makes the plug-in's install step leave this tool out of the group, while the tools
// after it are still tried.
int NqRegisterVcTrackToolClass(NqAPP *app) { return register_row(app, &row); }
