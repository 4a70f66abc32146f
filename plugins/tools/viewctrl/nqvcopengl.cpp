// The shaded-display tool: puts the view on the OpenGL canvas and steps its shading: from wireframe (or hidden line) to shaded with Shift, wire on shaded without; from either of those back to wireframe, or hidden line with Shift. It shows a conflict while the view draws on another canvas and is greyed where the host has no OpenGL canvas.
#include "nqvcfamily.h"
#include "nqwin/nqopengl.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqgadget.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Reads the view model's canvas class and shading mode, both to draw the button and to choose the
// next step on a press. The update callback only shows state; the action only records changes and
// leaves the button alone, so the button catches up when an update arrives with the matching tag.
// Both sides share the foreign_canvas test, which keeps the conflict mark and the canvas switch in
// agreement.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "& c #00A000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .     +          .   ",
                               "   .  & & + & & & & .   ",
                               "   .  & & &+& & & & .   ",
                               "   .  & & & + & & & .   ",
                               "   .  & & & &+& & & .   ",
                               "   .  & & & & + & & .   ",
                               "   .  & & & & &+& & .   ",
                               "   .  & & & & & + & .   ",
                               "   .  & & & & & &+& .   ",
                               "   .  & & & & & & + .   ",
                               "   .  & & & & & & &+.   ",
                               "   .+ & & & & & & & .   ",
                               "   . +& & & & & & & .   ",
                               "   .  + & & & & & & .   ",
                               "   .  &+& & & & & & .   ",
                               "   .    +           .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Anything but the OpenGL class id counts as foreign, including a view model with no canvas class
// set.
bool foreign_canvas(NqOBJ *vmod) { return get_int(vmod, NqVMODA_CanvasClass) != (NqINT)NqCLID_OPENGL; }
// Asked anew at each refresh and not stored, so a canvas class registered later is noticed at the
// next update.
bool no_opengl() { return NqClassFind(NqCLID_OPENGL) == NULL; }

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag)
{
    if (!d->viewmodel) return;
    // Tag 0 asks for a full refresh and runs both blocks; a canvas change runs only this one,
    // leaving the selected state as it was.
    if (tag == 0 || tag == NqVMODA_CanvasClass)
        show(tool, {{NqGA_Conflict, foreign_canvas(d->viewmodel)}, {NqGA_Disabled, no_opengl()}});
    if (tag == 0 || tag == NqVMODA_Shaded)
        show(tool, {{NqGA_Selected, get_int(d->viewmodel, NqVMODA_Shaded) != 0},
                    {NqGA_Conflict, foreign_canvas(d->viewmodel)},
                    {NqGA_Disabled, no_opengl()}});
}

void *action(const Row *, NqOBJ *, Data *d)
{
    if (!d->viewmodel) return NqIntToWord(0);
    // Read before the canvas is switched, so the step starts from the mode the user saw, whatever
    // the switch does to it.
    const NqINT mode = get_int(d->viewmodel, NqVMODA_ShadingMode);
    // Recorded only when needed: a view already on the OpenGL canvas gets the shading change
    // alone.
    if (foreign_canvas(d->viewmodel))
        record_set(d->viewmodel, "NqCurrentView", {{NqVMODA_CanvasClass, (NqINT)NqCLID_OPENGL}});
    const bool shift = shift_held();
    const bool shaded = mode == NqVMS_SHADED || mode == NqVMS_WIREONSHADED;
    // From wireframe, a plain press gives wire on shaded and a second plain press gives wireframe
    // again. From wire on shaded, a press with Shift gives hidden line, and another with Shift
    // gives shaded.
    const NqINT next = shaded ? (shift ? NqVMS_HIDDENLINE : NqVMS_WIRE) : (shift ? NqVMS_SHADED : NqVMS_WIREONSHADED);
    record_set(d->viewmodel, "NqCurrentView", {{NqVMODA_ShadingMode, next}});
    // The answer here is 1 for a step taken and 0 without a view model, where the sibling actions
    // return the tool.
    return NqIntToWord(1);
}

Row row = {NqCLID_VCOPENGLTOOL,
           "nqvcopengl",
           {"nqviewctrl/vcopengl", picture},
           "Opengl",
           "Shaded",
           "Enable / Disable shaded OpenGL rendering",
           "Shaded OpenGL",
           "tools/viewctrl/vcopengl",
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

int NqRegisterVcOpenglToolClass(NqAPP *app) { return register_row(app, &row); }
