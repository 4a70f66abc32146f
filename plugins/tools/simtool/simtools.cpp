// The four simulation-attribute tools: tools of the construction-tool design (selgad/s3ctool.h),
// each a row of constants that starts its family's interactor.
#include "plugins/tools/simtool/nqsimtool.h"
#include "selgad/s3ctool.h"

namespace {

// The tools' icons: 32 x 16, one character a pixel.
const char *const collide_xpm[] = {
    "32 16 2 1",
    "  c None",
    ". c #000000",
    "                                ",
    "   ....          ....           ",
    "  ......        ......          ",
    "  ......  ....  ......          ",
    "  ......        ......          ",
    "   ....          ....           ",
    "                                ",
    "      .  .  .  .                ",
    "     . .. .. .. .               ",
    "                                ",
    "   ....          ....           ",
    "  ......        ......          ",
    "  ......  ....  ......          ",
    "   ....          ....           ",
    "                                ",
    "                                ",
};
// The first string gives width, height, number of colours and characters per pixel, so two colour
// strings and 16 rows of exactly 32 characters must follow. A space is transparent and a dot is
// black. Blank rows count towards the 16 and cannot be dropped.
const char *const gravity_xpm[] = {
    "32 16 2 1",
    "  c None",
    ". c #000000",
    "                                ",
    "            ......              ",
    "          ..........            ",
    "         ............           ",
    "          ..........            ",
    "            ......              ",
    "                                ",
    "              ..                ",
    "              ..                ",
    "           ........             ",
    "            ......              ",
    "             ....               ",
    "              ..                ",
    "                                ",
    "  ............................  ",
    "                                ",
};
// The three blank rows at the end fill the height up to the 16 that the first string declares.
const char *const magnetism_xpm[] = {
    "32 16 2 1",
    "  c None",
    ". c #000000",
    "                                ",
    "     ......      ......         ",
    "     ......      ......         ",
    "     ..  ..      ..  ..         ",
    "     ..  ..      ..  ..         ",
    "     ..  ..      ..  ..         ",
    "     ..   ........   ..         ",
    "     ..              ..         ",
    "      ..            ..          ",
    "       ..          ..           ",
    "        ............            ",
    "                                ",
    "   .  .  .  .  .  .  .  .       ",
    "                                ",
    "                                ",
    "                                ",
};
// One wave of four rows is drawn three times with a blank row after each; with the blank row on
// top that makes 1 + 3 * 5 = 16 rows.
const char *const fluid_xpm[] = {
    "32 16 2 1",
    "  c None",
    ". c #000000",
    "                                ",
    "   ..      ..      ..           ",
    "  .  .    .  .    .  .          ",
    " .    .  .    .  .    .         ",
    ".      ..      ..      .        ",
    "                                ",
    "   ..      ..      ..           ",
    "  .  .    .  .    .  .          ",
    " .    .  .    .  .    .         ",
    ".      ..      ..      .        ",
    "                                ",
    "   ..      ..      ..           ",
    "  .  .    .  .    .  .          ",
    " .    .  .    .  .    .         ",
    ".      ..      ..      .        ",
    "                                ",
};

// The interactor's class id and the function that registers it stand side by side and must belong
// to the same family, or the tool would register one class and start another. The tool's own id
// has to match tool_id in the entry table of plugin.cpp, which NqLibraryInit sends when it
// installs the tool. The help path is written out again in the Family record, so a change has to
// be made in both places.
s3ctool::Tool collide_tool = {NqCLID_COLLIDETOOL,
                              "nqcollidet",
                              "nqsimtool",
                              NqCLID_COLLIDEIA,
                              NqRegisterCollideIaClass,
                              {"nqsimtool/collide", collide_xpm, 32},
                              "tools/simulation/simulcollisiontool",
                              {"Tool", "Collision", "Enable/Disable Collision Detection", "Collisions", "Collisions"}};
// The record has static storage because register_tool is given its address, not a copy.
s3ctool::Tool gravity_tool = {NqCLID_GRAVITYTOOL,
                              "nqgravityt",
                              "nqsimtool",
                              NqCLID_GRAVITYIA,
                              NqRegisterGravityIaClass,
                              {"nqsimtool/gravity", gravity_xpm, 32},
                              "tools/simulation/simulgravitytool",
                              {"Tool", "Gravity", "Enable/Disable Gravity", "Gravity", "Gravity"}};
// The text given for the icon starts with the plug-in's name and then names the family, which
// keeps the four icons distinct.
s3ctool::Tool magnetism_tool = {NqCLID_MAGNETISMTOOL,
                                "nqmagnetismt",
                                "nqsimtool",
                                NqCLID_MAGNETISMIA,
                                NqRegisterMagnetismIaClass,
                                {"nqsimtool/magnetism", magnetism_xpm, 32},
                                "tools/simulation/simulmagnetismtool",
                                {"Tool", "Magnetism", "Enable/Disable Magnetism", "Magnetism", "Magnetism"}};
// The mode, density and other fluid values do not appear here: the tool knows its interactor only
// by class id, and the defaults come from the fluid Family record.
s3ctool::Tool fluid_tool = {NqCLID_FLUIDTOOL,
                            "nqfluidt",
                            "nqsimtool",
                            NqCLID_FLUIDIA,
                            NqRegisterFluidIaClass,
                            {"nqsimtool/fluid", fluid_xpm, 32},
                            "tools/simulation/simulfluidtool",
                            {"Tool", "Fluid", "Enable/Disable Fluid dynamics", "Fluid", "Fluid"}};

} // namespace

// The result decides whether the tool becomes visible: NqLibraryInit puts it into the simulation
// group only when this returns nonzero, and a failure of one tool does not stop the loop from
// trying the next.
int NqRegisterCollideToolClass(NqAPP *app) { return s3ctool::register_tool(app, &collide_tool); }
int NqRegisterGravityToolClass(NqAPP *app) { return s3ctool::register_tool(app, &gravity_tool); }
int NqRegisterMagnetismToolClass(NqAPP *app) { return s3ctool::register_tool(app, &magnetism_tool); }
// NqLibraryInit reaches these four only if the host's toolbar class exists, independently of the
// layer check that guards its own interactor registration. That is a reason for each tool record
// to carry its interactor's registration function.
int NqRegisterFluidToolClass(NqAPP *app) { return s3ctool::register_tool(app, &fluid_tool); }
