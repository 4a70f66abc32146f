// The snap tool (2622, "nqsnap", a row of selgad/s3ctool.h): a button of the host's measuring
// group that starts the snapping interactor; it follows its layer's primitive layer and is
// enabled exactly while something is selected there.
#include "nqia/nqtool.h"
#include "plugins/objects/gmanag/nqiasnap.h"
#include "selgad/s3ctool.h"

namespace {

const char *const icon_xpm[] = {
    "24 24 4 1",
    "  c black",
    ". c none",
    "X c red",
    "o c gray76",
    "........................",
    "........................",
    "........................",
    "....................  ..",
    "..oooo..............  ..",
    ".oooooo.............  ..",
    "oooooooo............  ..",
    "oooooooo.......X....  ..",
    "oooooooo.......XX...  ..",
    "oooooooo.XXXXXXXXX..  ..",
    "oooooooo.XXXXXXXXXX.  ..",
    "oooooooo.XXXXXXXXX..  ..",
    "oooooooo.......XX...  ..",
    "oooooooo.......X....  ..",
    ".oooooo.............  ..",
    "..oooo..............  ..",
    "....................  ..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const s3ctool::Follow follow = {};

s3ctool::Tool make_tool()
{
    s3ctool::Tool t = s3ctool::follow_tool(
        NqCLID_SNAPTOOL, "nqsnap", "nqgmanag", {"nqgmanag1/snap", icon_xpm, 24, 24}, "tools/miscellaneous/snaptool",
        {"Tool", "Snap", "Snap Selected Objects to surrounding objects", "Snap to Objects", NULL},
        NqCLID_MEASURINGGROUP, &follow);
    t.interactor = NqCLID_IASNAP;
    t.register_interactor = NqRegisterIaSnapClass;
    return t;
}
s3ctool::Tool tool = make_tool();

} // namespace

int NqRegisterSnapToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
