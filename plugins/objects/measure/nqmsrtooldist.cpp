// The distance tool 2575 ("nqmeasuretool"): a toggle of the tool box that starts the distance
// interactor in the current layer.
#include "nqmsrtool_util.h"
#include "plugins/objects/measure/nqmsria.h"

namespace {

// Supplies the data of the distance tool, while msrtool supplies its behaviour. The button maps
// its changes to NqTOOLM_ACTION when it is created; that message comes through tool_dispatch to
// twin_dispatch, which on the release event has the interactor named in the ToolDef started in the
// tool's layer. The class and its buttons share one registration record and one icon, and both are
// released when the class is freed.
NqLOCALE texts[msrtool::E_COUNT] = {
    {(char *)"Measure", (char *)"Measure", 0},
    {(char *)"LongDescription", (char *)"Create measuring line", 0},
    {(char *)"Description", (char *)"Measure", 0},
};

// The first string gives width 32, height 16, 5 colours and 1 character per pixel, so 5 colour
// lines and 16 rows of 32 characters have to follow.
const char *const icon_xpm[] = {
    "32 16 5 1",
    ". c none",
    "# c black",
    "+ c #404040",
    "o c #c00000",
    "x c white",
    "................................",
    "................................",
    "................................",
    "................................",
    "...#........................#...",
    "...#........oooooooo........#...",
    "...#..+........x.........+..#...",
    "...#.+....................+.#...",
    "...##########################...",
    "...#.+....................+.#...",
    "...#..+..................+..#...",
    "...#........................#...",
    "...#........................#...",
    "................................",
    "................................",
    "................................",
};
const void *const icon_data[] = {"nqmeasure1/measuretool", icon_xpm};

NqCLASSREG tool_reg;
msrtool::ToolIcon tool_icon;
const msrtool::ToolDef tool = {&tool_reg, &tool_icon, icon_data, NqCLID_IAMEASURE, "tools/gmanag/MeasureTool",
                               true,      (size_t)-1};

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrtool::twin_dispatch(tool, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMeasureToolClass(NqAPP *app)
{
    if (tool_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_TOOL,
                                   NqCLID_MEASURETOOL,
                                   tool_dispatch,
                                   (int)sizeof(NqVOLMEASTOOLDATA),
                                   "nqmeasuretool",
                                   "nqmeasure",
                                   texts,
                                   msrtool::E_COUNT,
                                   NULL,
                                   NULL};
    if (!msrtool::register_tool(app, def, tool, NqRegisterIaMeasureClass)) return 0;
    // register_tool itself does not put the class into the measure group, so this separate call is
    // needed once registration has succeeded.
    msrtool::install_into_group(NqCLID_MEASURETOOL);
    return 1;
}
