// The fetch tool: takes the view's orientation from the selected object; greyed while the view is locked.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Describes a tool by a row and two small functions and hands the row to the shared engine. An
// update from the base reaches `update`, which sets only the greyed state; a press reaches
// `action`, which sends one recordable call and leaves the button alone. Both work on the instance
// record the engine fills, and neither keeps state of its own.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "& c #00A000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .      +         .   ",
                               "   . &    &+   &    .   ",
                               "   .   &    +    &  .   ",
                               "   .     &   +&     .   ",
                               "   .  &    &  + &   .   ",
                               "   .    &    & +  & .   ",
                               "   . &    &    &+   .   ",
                               "   .   &    &    +  .   ",
                               "   .     &    &   + .   ",
                               "   .  &    &    &  +.   ",
                               "   .+   &    &    & .   ",
                               "   . +    &    &    .   ",
                               "   .  +&    &    &  .   ",
                               "   .   + &    &     .   ",
                               "   .  & +  &    &   .   ",
                               "   .     +          .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Direction locks count here, as a press would change the orientation: NqVMLOCK_DIRECTION greys
// this button just as NqVMLOCK_ALL does.
void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_locked(tool, d, tag, true); }

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // `viewmodel` is null while the base follows none and after NqRM_UNREF has cleared it; a press
    // then records nothing.
    if (d->viewmodel) record_call(d->viewmodel, "NqCurrentView", NqVMODM_SPACEFROMOBJECTS, {1});
    return tool;
}

// The null, 0 and false after `action` switch off the engine's extra steps: no first registration,
// no interactor class, no view-model layer. The last three values start empty and are filled by
// the registration and by class_icon.
Row row = {NqCLID_VCFROMOBJTOOL,
           "nqvcfromobj",
           {"nqviewctrl/vcfromobj", picture},
           "Fetch",
           "Fetch",
           "Fetch views orientation from the selected object",
           "Fetch from object",
           "tools/viewctrl/vcfromobj",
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

int NqRegisterVcFromObjToolClass(NqAPP *app) { return register_row(app, &row); }
