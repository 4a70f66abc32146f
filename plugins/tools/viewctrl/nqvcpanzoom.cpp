// The pan-and-zoom tool: a drag in the view zooms, a click pans.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Selects how later mouse input in the view is treated: a press records the zoom-in-or-out
// transform type on the followed view model and is then done. No drag or click is handled in this
// code, so a change to that behaviour belongs with the transform type and not with the button. The
// icon is an XPM whose first string gives 24 columns, 24 rows, five colours and one character per
// pixel; adding a colour line means raising the 5.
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
                               "   . +              .   ",
                               "   .  + @ @ @ @ @ @ .   ",
                               "   . % + % % % % %  .   ",
                               "   . @ @+@ @ @ @ @  .   ",
                               "   .  % %+% % % % % .   ",
                               "   .  @ @ + @ @ @ @ .   ",
                               "   . % % % + % % %  .   ",
                               "   . @ @ @ @+@ @ @  .   ",
                               "   .  % % % %+% % % .   ",
                               "   .  @ @ @ @ + @ @ .   ",
                               "   . % % % % % + %  .   ",
                               "   . @ @ @ @ @ @+@  .   ",
                               "   .  % % % % % %+% .   ",
                               "   .  @ @ @ @ @ @ + .   ",
                               "   . % % % % % % % +.   ",
                               "   .+               .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Returns the tool on both paths, so the result does not tell whether anything was recorded.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Shares its attribute with the surface-normal input-plane tool, so whichever of the two was
    // pressed last decides the mode.
    if (d->viewmodel) record_set(d->viewmodel, "NqCurrentView", {{NqVMODA_TransformType, NqVMTT_RECTZOOMINOUT}});
    return tool;
}

// With no_update in the callback slot, this tool brings no code of its own to mark the button
// while its mode is active.
Row row = {NqCLID_VCPANZOOMTOOL,
           "nqvcpanzoom",
           {"nqviewctrl/vcpanzoom", picture},
           "Panzoom",
           "Zoom",
           "Drag from left to right to zoom in, from right to left to zoom out. Click to Pan",
           "Pan and zoom",
           "tools/viewctrl/vcpanzoom",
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

int NqRegisterVcPanZoomToolClass(NqAPP *app) { return register_row(app, &row); }
