// The interpolator's tool (1580, "nqinterpolatortool"): a row of the tool design that
// starts the interpolator's interactor on the current layer; it stands in the creation group.
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "selgad/s3ctool.h"

namespace {

// Describes the interpolator's tool as one static row and registers it with the s3ctool scheme;
// the row ties the icon and the texts to the interactor class and to the function that registers
// that class. The picture is in XPM form: the first string gives 24 columns, 24 rows, 4 colours
// and 1 character per pixel, then come 4 colour strings and 24 pixel rows, 29 strings in all. An
// edit must keep the header, the colour strings and the row lengths in step.
const char *const interpolator_xpm[] = {"24 24 4 1",
                                        ". c None",
                                        "# c #000000",
                                        "o c #606060",
                                        "+ c #c0c0c0",
                                        "........................",
                                        "..####################..",
                                        "..##................##..",
                                        "..##................##..",
                                        "..##.o............o.##..",
                                        "..##.o............o.##..",
                                        "..##..o..........o..##..",
                                        "..##...o........o...##..",
                                        "..##....o.+.+.+o....##..",
                                        "..##.....o.+.+o+....##..",
                                        "..##....+.o.+o+.....##..",
                                        "..##.....+.oo+.+....##..",
                                        "..##....+.+oo.+.....##..",
                                        "..##.....+.oo+.+....##..",
                                        "..##....+.o.+o+.....##..",
                                        "..##.....o.+.+o+....##..",
                                        "..##....o......o....##..",
                                        "..##...o........o...##..",
                                        "..##..o..........o..##..",
                                        "..##.o............o.##..",
                                        "..##................##..",
                                        "..##................##..",
                                        "..####################..",
                                        "........................"};

// The 24, 24 after the picture repeats the size in the XPM header, so both change together. The
// class id and the register function of the interactor must belong to the same class. The
// initializer is positional.
s3ctool::Tool tool = {NqCLID_INTERPOLATORTOOL,
                      "nqinterpolatortool",
                      "nqinterpolator",
                      NqCLID_IAINTERPOLATOR,
                      NqRegisterIaInterpolatorClass,
                      {"nqinterpolator1/interpolator", interpolator_xpm, 24, 24},
                      "models/geometrics/primitives/interpolatorobject",
                      {"Interpolator", "Interpolator",
                       "Select one or more objects for interpolation and apply the tool.", "Create Interpolator",
                       "Interpolator"},
                      {},
                      {},
                      nullptr};

} // namespace

// The plug-in entry calls this only when the host has the tool class, and installs the tool in the
// creation group only if the result is not 0.
int NqRegisterInterpolatorToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
