// The walk-through tool: starts the walk-through (2772) on the tool's layer, with or without a view model; greyed while the view is locked.
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Works on the tool's layer instead of a view model: a press asks the tool for a set of defaults
// and then records a call that has the layer make a new interactor from them. The row names both
// the interactor's class id and the function that registers that class, so the two belong together
// and match the id used in the press. Display state is handled apart from this, in the update
// callback.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "$ c #FF0000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .      +         .   ",
                               "   . $    $+   $    .   ",
                               "   . $    $ +  $    .   ",
                               "   . $    $  + $    .   ",
                               "   . $    $   +$    .   ",
                               "   . $    $    +    .   ",
                               "   . $    $    $+   .   ",
                               "   . $    $    $ +  .   ",
                               "   . $    $    $  + .   ",
                               "   . $    $    $   +.   ",
                               "   .+$    $    $    .   ",
                               "   . +    $    $    .   ",
                               "   . $+   $    $    .   ",
                               "   . $ +  $    $    .   ",
                               "   . $  + $    $    .   ",
                               "   .     +          .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// The tag goes through unchanged, so show_locked can tell a single changed attribute from tag 0,
// which the tool base sends to ask for a full refresh after a new view model.
void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_locked(tool, d, tag, true); }

void *action(const Row *, NqOBJ *tool, Data *)
{
    // Starts at NULL so that the test below still holds if the attribute read leaves it unwritten.
    NqOBJ *layer = NULL;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    if (!layer) return tool;
    // The defaults come first because their number is an argument of the recorded call. The
    // message answers with a word, hence the conversion.
    const NqINT defaults = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_MAKEDEFAULTS, NULL, NULL, NULL));
    // Recorded against the layer under the name NqCurrentLayer, where the view tools use
    // NqCurrentView.
    record_call(layer, "NqCurrentLayer", NqLAYM_NEWINTERACTOR, {defaults, (NqINT)NqCLID_IANAVIG});
    return tool;
}

Row row = {NqCLID_VCNAVIGTOOL,
           "nqvcnavig",
           {"nqviewctrl/vcnavig", picture},
           "Navigate",
           "Walk Thru",
           "Create Walk Thru animations",
           "Walk Thru animation tool",
           "tools/viewctrl/vcwalkthru",
           1,
           NqVCTT_3D,
           update,
           action,
           NqRegisterVcIaNavigClass,
           NqCLID_IANAVIG,
           false,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcNavigToolClass(NqAPP *app) { return register_row(app, &row); }
