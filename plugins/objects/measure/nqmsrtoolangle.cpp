// The angle tool 2583 ("nqanglemeasuretool"): a toggle of the tool box that starts the angle
// interactor in the current layer.
#include "nqmsrtool_util.h"
#include "plugins/objects/measure/nqmsria.h"

namespace {

// Defines the angle tool by its texts, its icon and a ToolDef, and leaves the behaviour to
// msrtool. Registration hands tool_dispatch to the class system; each message then goes with the
// ToolDef to twin_dispatch, which answers the creation and attribute methods in common code and
// starts the interactor on a click. The texts stand in the order of msrtool::Entry, whose values
// select them: label, long text, description.
NqLOCALE texts[msrtool::E_COUNT] = {
    {(char *)"AngleMeasure", (char *)"Angle Measure", 0},
    {(char *)"LongDescription", (char *)"Angle measuring object", 0},
    {(char *)"Description", (char *)"Angle Measure", 0},
};

const char *const icon_xpm[] = {
    "32 16 4 1",
    ". c none",
    "# c black",
    "+ c #c00000",
    "o c white",
    "................................",
    "................................",
    "................................",
    "................#...............",
    "...............#................",
    "..............#.................",
    ".............#..................",
    "............#...................",
    "...........#....................",
    "..........#..+..................",
    ".........#...+..................",
    "........#...+...................",
    ".......#....+...................",
    "......######################....",
    "................................",
    "................................",
};
const void *const icon_data[] = {"nqmeasure1/anglemeasuretool", icon_xpm};

NqCLASSREG tool_reg;
msrtool::ToolIcon tool_icon;
// With layer_at at (size_t)-1 the tool holds no layer field of its own, so layer_of asks the
// superclass for NqTOOLA_Layer.
const msrtool::ToolDef tool = {&tool_reg, &tool_icon, icon_data, NqCLID_IAANGLEMEASURE, "tools/gmanag/AngleMeasureTool",
                               true,      (size_t)-1};

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrtool::twin_dispatch(tool, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAngleMeasureToolClass(NqAPP *app)
{
    // Also keeps a repeated call from installing the class into the group again, as register_tool
    // answers 1 for a class already registered.
    if (tool_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_TOOL,
                                   NqCLID_ANGLEMEASURETOOL,
                                   tool_dispatch,
                                   (int)sizeof(NqVOLMEASTOOLDATA),
                                   "nqanglemeasuretool",
                                   "nqmeasure",
                                   texts,
                                   msrtool::E_COUNT,
                                   NULL,
                                   NULL};
    if (!msrtool::register_tool(app, def, tool, NqRegisterIaAngleMeasureClass)) return 0;
    msrtool::install_into_group(NqCLID_ANGLEMEASURETOOL);
    return 1;
}
