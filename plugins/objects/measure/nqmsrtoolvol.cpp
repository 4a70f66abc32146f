// The volume-measure tool 2723 ("nqvolmeastool"): a push button of the tool box that asks the
// current layer, through the macro recorder, to wrap the selection in a new volume measure
// (the extension method "NqMeasure3D" of the layer class). The tool keeps its layer itself.
#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqmsrtool_util.h"
#include "plugins/objects/measure/nqmsrvol.h"

namespace {

NqLOCALE texts[msrtool::E_COUNT] = {
    {(char *)"3D Measure", (char *)"3D Measure", 0},
    {(char *)"LongDescription", (char *)"Measure volume or area", 0},
    {(char *)"Description", (char *)"3D Measure", 0},
};

const char *const icon_xpm[] = {
    "32 16 6 1",
    ". c none",
    "# c black",
    "+ c #606060",
    "o c #80a0ff",
    "x c white",
    "- c #c00000",
    "................................",
    "..........++++++++++++++++......",
    ".........+..............++......",
    "........+..............+.+......",
    ".......+..............+..+......",
    "......################...+......",
    "......#..............#...+......",
    "......#..ooooooooo...#...+......",
    "......#..ooooooooo...#...+......",
    "......#..oooxoxooo...#...+......",
    "......#..ooooooooo...#...+......",
    "......#..ooooooooo...#..........",
    "......#..............#..........",
    "......#..............#..........",
    "......################..........",
    "................................",
};
const void *const icon_data[] = {"nqmeasure1/volmeastool", icon_xpm};

NqCLASSREG tool_reg;
msrtool::ToolIcon tool_icon;
const msrtool::ToolDef tool = {
    &tool_reg, &tool_icon, icon_data, 0, "tools/gmanag/Measure3DTool", false, offsetof(NqVOLMEASTOOLDATA, layer)};

// A click runs the method once: the button's release event acts, every other event (a press
// reported too, focus changes) does nothing, so that one click makes one measure.
void *action(NqCLASS *cl, NqOBJ *obj, NqINT event)
{
    NqOBJ *layer = msrtool::layer_of(tool, cl, obj);
    NqOBJ *macros = NqAppMacros(tool_reg.app);
    if (event != NqOGM_GADGETUP || !layer || !macros) return obj;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentlayer", NqMCT_ExecOn, layer, NqMCT_ExecEMth,
              "NqMeasure3D", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    return obj;
}

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (msrtool::common_method(tool, cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (method == NqTOOLM_ACTION && (NqOBJ *)cl != obj) return action(cl, obj, (NqINT)NqWordToInt(p1));
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVolumeMeasureToolClass(NqAPP *app)
{
    if (tool_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_TOOL,
                                   NqCLID_VOLUMEMEASURETOOL,
                                   tool_dispatch,
                                   (int)sizeof(NqVOLMEASTOOLDATA),
                                   "nqvolmeastool",
                                   "nqmeasure",
                                   texts,
                                   msrtool::E_COUNT,
                                   NULL,
                                   NULL};
    if (!msrtool::register_tool(app, def, tool, NqRegisterVolumeMeasureClass)) return 0;
    // A host without layers has nothing for the tool to act on.
    if (NqClassFind(NqCLID_LAYER)) NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqMeasure3D", NqMeasure3D);
    msrtool::install_into_group(NqCLID_VOLUMEMEASURETOOL);
    return 1;
}
