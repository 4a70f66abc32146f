// The render-box tool: a drag in the view defines the box the view renders; pressed again while the box is being defined, it ends that.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// XPM picture: the first string promises 24 columns, 24 rows, 4 colours and one character per
// pixel, so four colour lines and then exactly 24 strings of 24 characters must follow. A changed
// row has to keep that length, and each character in it must be one of the four declared above.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "& c #00A000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .  +             .   ",
                               "   . &&+&&&&&&&&&&& .   ",
                               "   .    +           .   ",
                               "   .     +          .   ",
                               "   .      +         .   ",
                               "   .       +        .   ",
                               "   . &&&&&&&+&&&&&& .   ",
                               "   .         +      .   ",
                               "   .          +     .   ",
                               "   .           +    .   ",
                               "   .            +   .   ",
                               "   . &&&&&&&&&&&&+& .   ",
                               "   .              + .   ",
                               "   .               +.   ",
                               "   .+               .   ",
                               "   . +              .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// One test serves both the selected look and the press, so the two cannot disagree about which
// state counts as defining.
bool defining(NqINT type) { return type == NqVMTT_DEFINEBOX; }

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag)
{
    // The test is passed on as a function together with the attribute it applies to, so the look
    // is derived from the view model's transform type and not from a flag kept by the tool.
    show_selected(tool, d, tag, NqVMODA_TransformType, defining);
}

// The press is a toggle whose state lives in the view model. With the type at NqVMTT_DEFINEBOX it
// switches the box off and goes to NqVMTT_ROTATE; with another type it switches the box on and
// goes to NqVMTT_DEFINEBOX. The earlier type is not remembered, so two presses starting from a
// different mode end in rotate.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Without a view model the press changes nothing, yet the answer is still the tool.
    if (!d->viewmodel) return tool;
    if (defining(get_int(d->viewmodel, NqVMODA_TransformType)))
        record_set(d->viewmodel, "NqCurrentView",
                   {{NqVMODA_RenderBoxActive, 0}, {NqVMODA_TransformType, NqVMTT_ROTATE}});
    else
        record_set(d->viewmodel, "NqCurrentView",
                   {{NqVMODA_RenderBoxActive, 1}, {NqVMODA_TransformType, NqVMTT_DEFINEBOX}});
    return tool;
}

// The fields are set by position, so a field added to or moved in Row shifts the meaning of these
// values.
Row row = {NqCLID_VCBOXRENTOOL,
           "nqvcboxren",
           {"nqviewctrl/vcboxren", picture},
           "Boxren",
           "Boxren",
           "Define a rendering box by dragging in the View window",
           "Define Render Box",
           "tools/viewctrl/vcboxren",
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

// The row is handed over by address and is not const; it has static storage, so the pointer stays
// valid after this call.
int NqRegisterVcBoxRenToolClass(NqAPP *app) { return register_row(app, &row); }
