// The bistatic tool (2987, "nqbistatict"): the button of the radar tool group that starts the
// bistatic interactor 2990, a row of the tool design; dragged out, the macro "Bistatic".
#include "plugins/objects/bistatic/nqbistatict.h"

#include "nqia/nqtool.h"
#include "plugins/objects/bistatic/nqbistaticia.h"
#include "selgad/s3ctool.h"

namespace {

const char *const bistatic_xpm[] = {
    "32 16 2 1",
    "  c black",
    ". c none",
    "................................",
    "..........          ............",
    ".......    ......... ...........",
    ".....  ...............  ........",
    "....  ..................  ......",
    "...  .....................  ....",
    "... ...  .........  ....... ....",
    "... ... .. ....... .. ..... ....",
    "... ...  .........  ....... ....",
    "...  .....................  ....",
    "....  ..................  ......",
    ".....  ...............  ........",
    ".......    ......... ...........",
    "..........          ............",
    "................................",
    "................................",
};

s3ctool::Tool bistatic_tool = {NqCLID_BISTATICTOOL,
                               "nqbistatict",
                               "nqbistatic",
                               NqCLID_BISTATICIA,
                               NqRegisterBistaticIaClass,
                               {"nqbistatic1/bistatic", bistatic_xpm, 32},
                               "tools/construction/bistatictool",
                               {"Bistatic", "Bistatic", "Bistatic tracker", "Bistatic tracker", "Bistatic"}};

} // namespace

// A new class joins the radar tool group (which the plug-in entry installs first).
int NqRegisterBistaticToolClass(NqAPP *app)
{
    const bool before = NqClassFind(NqCLID_BISTATICTOOL) != NULL;
    if (!NqRegisterToolClass(app) || !s3ctool::register_tool(app, &bistatic_tool)) return 0;
    if (!before) s3ctool::install_tool(&bistatic_tool, NqCLID_BISTATICGROUP);
    return 1;
}
