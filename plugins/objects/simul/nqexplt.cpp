// The explosion tool (2884, "nqexplt"): a tool of the tool design (selgad/s3ctool.h)
// that starts the explosion interactor.
#include "plugins/objects/simul/nqexplgad.h"
#include "selgad/s3ctool.h"

namespace {

// The tool's icon: 32 x 16, one character a pixel.
const char *const expl_xpm[] = {
    "32 16 2 1",
    "  c None",
    ". c #000000",
    "                                ",
    "        .       .               ",
    "     .   .     .   .            ",
    "       .  .   .  .              ",
    "   .     . . . .     .          ",
    "     ..   .....   ..            ",
    "          .....                 ",
    "  ....  .........  ....         ",
    "          .....                 ",
    "     ..   .....   ..            ",
    "   .     . . . .     .          ",
    "       .  .   .  .              ",
    "     .   .     .   .            ",
    "        .       .               ",
    "                                ",
    "                                ",
};

// Entries are positional, so their order must follow the members of s3ctool::Tool. The descriptor
// carries both the interactor's class id and the function that registers that class, because
// NqLibraryInit registers the interactor itself only when NqCLID_INTACT is found. The 32 after
// expl_xpm is the pixel width from the icon's header row.
s3ctool::Tool expl_tool = {NqCLID_EXPLTOOL,
                           "nqexplt",
                           "nqsimul",
                           NqCLID_EXPLIA,
                           NqRegisterExplIaClass,
                           {"nqsimul1/expl", expl_xpm, 32},
                           "tools/simulation/simexplodetool",
                           {"Exploder", "Explode", "Exploder", "Exploder", "Exploder"}};

} // namespace

// A zero result only keeps NqLibraryInit from installing the tool in the simulation group; the
// plug-in goes on loading.
int NqRegisterExplToolClass(NqAPP *app) { return s3ctool::register_tool(app, &expl_tool); }
