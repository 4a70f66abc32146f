// The render tool: with Shift it only switches the view to photo-realistic rendering; without, it switches it off and has the view rendered. It acts on the view directly and records nothing.
#include "nqvcfamily.h"
#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinhook.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Splits one button into two acts on the same ray-trace attribute: preparing the mode, and running
// a render. The Shift state at the moment of the press picks the branch. Both write the view model
// with NqSetAttrs instead of record_set, and the render branch then goes on from the model to its
// view to send the refresh message.
const char *const picture[] = {"24 24 5 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "@ c #808080",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .             +  .   ",
                               "   .  @ @ @ @ @ @ + .   ",
                               "   . $ $ $ $ $ $ $ +.   ",
                               "   .+@ @ @ @ @ @ @  .   ",
                               "   . +$ $ $ $ $ $ $ .   ",
                               "   .  + @ @ @ @ @ @ .   ",
                               "   . $ + $ $ $ $ $  .   ",
                               "   . @ @+@ @ @ @ @  .   ",
                               "   .  $ $+$ $ $ $ $ .   ",
                               "   .  @ @ + @ @ @ @ .   ",
                               "   . $ $ $ + $ $ $  .   ",
                               "   . @ @ @ @+@ @ @  .   ",
                               "   .  $ $ $ $+$ $ $ .   ",
                               "   .  @ @ @ @ + @ @ .   ",
                               "   . $ $ $ $ $ + $  .   ",
                               "   .            +   .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Both branches write to the view model, so this test has to come before either of them.
    if (!d->viewmodel) return tool;
    // The modifiers are a bit mask, so Shift is found with a bitwise and, and still counts when
    // another key is held with it.
    if (NqGetModifiers() & NqWAMD_SHIFT) {
        NqSetAttrs(d->viewmodel, NqVMODA_RayTrace, NqIntToWord(1), NqTAG_END);
        // Leaves before the refresh below: this branch asks for no rendering itself.
        return tool;
    }
    // Cleared before the refresh is sent, so the view never gets that message with the attribute
    // still set from an earlier press with Shift.
    NqSetAttrs(d->viewmodel, NqVMODA_RayTrace, NqIntToWord(0), NqTAG_END);
    // NULL until the model names a view; a model without one still has its attribute cleared, but
    // no message goes out.
    NqOBJ *view = NULL;
    NqGetAttrs(d->viewmodel, NqVMODA_View, &view, NqTAG_END);
    if (view) NqSendMsgA3(view, NqVM_REFRESHRAYTRACE2, NULL, NULL, NULL);
    return tool;
}

Row row = {NqCLID_VCRENDERTOOL,
           "nqvcrender",
           {"nqviewctrl/vcrender", picture},
           "Render",
           "Render",
           "Render the view",
           "Render with the photo realistic renderer",
           "tools/viewctrl/vcrender",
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

int NqRegisterVcRenderToolClass(NqAPP *app) { return register_row(app, &row); }
