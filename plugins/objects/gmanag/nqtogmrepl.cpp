// The replicator tool (2628, "nqtogmrepl"): a toggle button of the measuring group that starts
// the replicator interactor; dragged, it makes a macro that starts it again.
#include "nqgmtool_util.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/measure/nqmsrtool.h"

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
const void *const icon_data[] = {"nqgmanag1/nqtogmrepl", icon_xpm};

NqLOCALE texts[] = {{(char *)"Tool", (char *)"Replicator", 0},
                    {(char *)"ToolTip", (char *)"Create a replicator", 0},
                    {(char *)"MacroName", (char *)"Replicator", 0}};
enum { T_TOOL, T_TIP, T_MACRONAME };

NqCLASSREG tool_reg;
NqOBJ *tool_icon = NULL;
const nqgmtool::ToolDef def = {&tool_reg, &tool_icon, icon_data, NqCLID_IAGMREPL, "tools/gmanag/Replicator", T_TOOL,
                               T_TIP,     true,       true};

// NqTOOLM_GETDEFAULTS: 1 while the replicator interactor runs; it hands on no settings.
void *get_defaults(NqOBJ *tool) { return nqgmtool::runs_interactor(def, tool, NULL) ? NqIntToWord(1) : NULL; }

} // namespace

static void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqgmtool::table_message(nqgmtool::tool_class<def>, cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (nqgmtool::common_message(def, cl, obj, method, p1, p2, p3, NULL, &answer)) return answer;
    switch (method) {
    case NqTOOLM_ACTION: return nqgmtool::action(def, obj, (NqINT)NqWordToInt(p1));
    case NqTOOLM_GETDEFAULTS: return get_defaults(obj);
    case NqTOOLM_DRAG: return nqgmtool::drag(def, obj, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGmReplicatorToolClass(NqAPP *app)
{
    static const NqCLASSDEF cdef = {
        NqCLID_TOOL, NqCLID_GMREPLTOOL, tool_dispatch, 0, "nqtogmrepl", "nqgmanag", texts, 3, NULL, NULL};
    return nqgmtool::register_tool(app, cdef, def, NqCLID_MEASUREGROUP, NULL);
}
