// The replicator tool (2628, "nqtogmrepl", a row of selgad/s3ctool.h): a toggle button of the
// measuring group that starts the replicator interactor; dragged, it makes a macro that starts
// it again.
#include "nqia/nqtool.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "selgad/s3ctool.h"

namespace {

const char *const icon_xpm[] = {
    "24 24 4 1",
    "  c black",
    ". c none",
    "X c #008080",
    "o c #868686",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "..XXXX.X.X..X.X..X.X....",
    "..X  X..........o.......",
    "..X  XoX..X.X..X.X..X...",
    "..X  Xo.........o.......",
    "..X  XoX..X.X..X.X..X...",
    "..XXXXo.X.X..X.X..X.X...",
    "...oooo.................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
// 1 while the replicator interactor runs on the tool's layer; it hands on no settings.
int defaults(NqOBJ *tool, void *) { return s3ctool::running_interactor(tool, NqCLID_IAGMREPL) != NULL; }

s3ctool::Tool make_tool()
{
    s3ctool::Tool t = s3ctool::host_tool(NqCLID_GMREPLTOOL, "nqtogmrepl", "nqgmanag", NqCLID_IAGMREPL, NULL,
                                         {"nqgmanag1/nqtogmrepl", icon_xpm, 24, 24}, "tools/gmanag/Replicator",
                                         {"Tool", "Replicator", "Create a replicator", "Replicator", "Replicator"},
                                         NqCLID_MEASUREGROUP);
    t.long_key = "ToolTip";
    t.defaults = defaults;
    t.number_separator = ' ';
    return t;
}
s3ctool::Tool tool = make_tool();

} // namespace

int NqRegisterGmReplicatorToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
