// The position-mark tool 2591 ("nqposmarktool"): a toggle of the tool box that starts the
// position-mark interactor in the current layer.
#include "nqmsrtool_util.h"
#include "plugins/objects/measure/nqmsria.h"

namespace {

// Describes the position-mark tool to msrtool and registers its class. Registration makes sure of
// the base tool class and the interactor first, then registers the tool, and last installs it into
// the measure group; a failed registration step answers 0 and skips the rest. From then on
// tool_dispatch passes each message with the ToolDef to twin_dispatch, and what the shared code
// does not handle goes to the superclass.
NqLOCALE texts[msrtool::E_COUNT] = {
    {(char *)"PositionMark", (char *)"Position Mark", 0},
    {(char *)"LongDescription", (char *)"Create position mark", 0},
    {(char *)"Description", (char *)"Position Mark", 0},
};

const char *const icon_xpm[] = {
    "32 16 3 1",
    ". c none",
    "# c black",
    "+ c #c00000",
    "................................",
    "................................",
    "................................",
    "................#...............",
    "................#...............",
    "................#...............",
    "..............++#++.............",
    "..............++#++.............",
    "...........###########..........",
    "..............++#++.............",
    "..............++#++.............",
    "................#...............",
    "................#...............",
    "................#...............",
    "................................",
    "................................",
};
const void *const icon_data[] = {"nqmeasure1/posmarktool", icon_xpm};

NqCLASSREG tool_reg;
msrtool::ToolIcon tool_icon;
const msrtool::ToolDef tool = {&tool_reg, &tool_icon, icon_data, NqCLID_IAPOSITIONMARK, "tools/gmanag/PositionMarkTool",
                               true,      (size_t)-1};

// The class definition takes a function without a ToolDef parameter, so this wrapper binds the
// tool's own data to the shared dispatcher.
void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrtool::twin_dispatch(tool, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPositionMarkToolClass(NqAPP *app)
{
    if (tool_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_TOOL,
                                   NqCLID_POSITIONMARKTOOL,
                                   tool_dispatch,
                                   (int)sizeof(NqVOLMEASTOOLDATA),
                                   "nqposmarktool",
                                   "nqmeasure",
                                   texts,
                                   msrtool::E_COUNT,
                                   NULL,
                                   NULL};
    // The prerequisite registers the interactor that the ToolDef names by NqCLID_IAPOSITIONMARK,
    // so the two have to be changed together.
    if (!msrtool::register_tool(app, def, tool, NqRegisterIaPositionMarkClass)) return 0;
    msrtool::install_into_group(NqCLID_POSITIONMARKTOOL);
    return 1;
}
