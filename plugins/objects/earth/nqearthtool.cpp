// The earth tool (3028, "nqearthtool"): a row of the tool design that starts the earth's
// interactor, in the creation group.
#include "nqia/nqtool.h"
#include "plugins/objects/earth/nqiaearth.h"
#include "selgad/s3ctool.h"

namespace {

// The first string says 24 columns, 24 rows, 7 colours and 1 character per pixel, so 7 colour
// strings and then 24 rows of 24 characters must follow. The size is repeated in the tool row
// below and has to change with it.
const char *const earth_xpm[] = {
    "24 24 7 1",
    "  c None",
    ". c #000000",
    "b c #2050d0",
    "g c #30a040",
    "y c #d0c070",
    "w c #ffffff",
    "d c #102870",
    "         ......         ",
    "       ..bbbbbb..       ",
    "     ..bbggbbbbbb..     ",
    "    .bbgggggbbbbbbb.    ",
    "   .bbbgggggbbbggbbb.   ",
    "   .bbbbgggbbbbgggbb.   ",
    "  .bbbbbbggbbbbbggbbb.  ",
    "  .bbbbbbbbbbbbbbbbbb.  ",
    " .bbbbbbbbbbbyybbbbbbb. ",
    " .bbbgbbbbbbyyyybbbbbb. ",
    " .bbggggbbbbyyyybbbbbb. ",
    " .bbgggggbbbbyybbbbbbb. ",
    " .bbbggggbbbbbbbbbggbb. ",
    " .bbbbggbbbbbbbbbgggbb. ",
    " .bbbbbgbbbbbbbbbggbbb. ",
    "  .bbbbbbbbbbbbbbbbbb.  ",
    "  .bbbbbbbbbbbbwwbbbb.  ",
    "   .bbbbbbbbbbwwwbbb.   ",
    "   .dbbbbbbbbbbbbbbd.   ",
    "    .ddbbbbbbbbbbdd.    ",
    "     ..ddddbbdddd..     ",
    "       ..dddddd..       ",
    "         ......         ",
    "                        ",
};

// The row gives the interactor's class id together with the function that registers that class. It
// is not const, and it lives as long as the program, because register_tool is given its address.
s3ctool::Tool tool =
    s3ctool::host_tool(NqCLID_EARTHTOOL, "nqearthtool", "nqearth", NqCLID_IAEARTH, NqRegisterIaEarthClass,
                       {"nqearth1/earth", earth_xpm, 24, 24}, "models/geometrics/primitives/EarthObject",
                       {"Earth", "Earth", "Earth Object", "Earth", nullptr}, NqCLID_CREATIONGROUP);

} // namespace

int NqRegisterEarthToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
