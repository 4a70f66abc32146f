// The measuring plug-in's four tools: one row each, driven by the tool design of libnqselgad
// (selgad/s3ctool.h). The distance, angle and position-mark tools are toggles that start their
// interactor in the current layer; the volume tool is a push button that asks the layer, through
// the macro recorder, to wrap the selection in a new volume measure (the layer class's extension
// method "NqMeasure3D"). Their texts are the label, the tool tip and the description; none
// records a macro of its own.
#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsria.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "selgad/s3ctool.h"

namespace {

// Describes four tools as rows of one table and registers each from its row, which
// s3ctool::register_row is given by class id. Three rows name an interactor to start; the volume
// row has interactor 0 and carries measure_volume as its action instead. That action has the
// method named "NqMeasure3D" run on the layer through the application's macro object. The name is
// bound to the function on the layer class when the volume tool is registered, so the two strings
// must agree.
const char *const measuretool_xpm[] = {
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

// The first string announces 4 colours and 16 rows, so with itself the array holds 21 strings;
// adding a colour line means raising the 4.
const char *const anglemeasuretool_xpm[] = {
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

const char *const posmarktool_xpm[] = {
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

// Six colours here, hence 1 + 6 + 16 = 23 strings. The size of 32 by 16 is repeated in the tool's
// row and has to match.
const char *const volmeastool_xpm[] = {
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

// A click runs the method once: the button's release event acts, every other event (a press
// reported too, focus changes) does nothing, so that one click makes one measure.
void *measure_volume(s3ctool::Tool *tool, NqOBJ *obj, NqOBJ *layer)
{
    NqOBJ *macros = NqAppMacros(tool->reg.app);
    // Without a macro object nothing is sent. The answer is obj just as after a run, so it does
    // not tell the caller whether a measure was made.
    if (!macros) return obj;
    // The parameter is the integer 0, and NqMCT_ExecType has to name the type that NqMCT_ExecParam
    // carries.
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentlayer", NqMCT_ExecOn, layer, NqMCT_ExecEMth,
              "NqMeasure3D", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    return obj;
}

// Fills in what the rows have in common, the string "nqmeasure" and the group NqCLID_MEASUREGROUP,
// so that a row states just its differences.
s3ctool::Tool row(NqCLID clid, const char *name, NqCLID interactor, int (*prerequisite)(NqAPP *), s3ctool::Icon icon,
                  const char *help, s3ctool::Texts texts)
{
    return s3ctool::host_tool(clid, name, "nqmeasure", interactor, prerequisite, icon, help, texts,
                              NqCLID_MEASUREGROUP);
}

// Works on a copy of the row and returns it, so the call can wrap row() inside the table's
// initialiser.
s3ctool::Tool push_button(s3ctool::Tool tool, void *(*act)(s3ctool::Tool *, NqOBJ *, NqOBJ *))
{
    tool.push_button = true;
    tool.act = act;
    return tool;
}

// row() is not constexpr, so the table may be filled only during static initialisation; a
// registration called from another file's static initialiser could still find it empty. A row also
// holds its registration record, which measure_volume reads as tool->reg.app. The volume row's
// prerequisite is the class of the measure itself, as it has no interactor to register.
s3ctool::Tool tools[] = {
    row(NqCLID_MEASURETOOL, "nqmeasuretool", NqCLID_IAMEASURE, NqRegisterIaMeasureClass,
        {"nqmeasure1/measuretool", measuretool_xpm, 32, 16}, "tools/gmanag/MeasureTool",
        {"Measure", "Measure", "Create measuring line", "Measure", nullptr}),
    row(NqCLID_ANGLEMEASURETOOL, "nqanglemeasuretool", NqCLID_IAANGLEMEASURE, NqRegisterIaAngleMeasureClass,
        {"nqmeasure1/anglemeasuretool", anglemeasuretool_xpm, 32, 16}, "tools/gmanag/AngleMeasureTool",
        {"AngleMeasure", "Angle Measure", "Angle measuring object", "Angle Measure", nullptr}),
    row(NqCLID_POSITIONMARKTOOL, "nqposmarktool", NqCLID_IAPOSITIONMARK, NqRegisterIaPositionMarkClass,
        {"nqmeasure1/posmarktool", posmarktool_xpm, 32, 16}, "tools/gmanag/PositionMarkTool",
        {"PositionMark", "Position Mark", "Create position mark", "Position Mark", nullptr}),
    push_button(row(NqCLID_VOLUMEMEASURETOOL, "nqvolmeastool", 0, NqRegisterVolumeMeasureClass,
                    {"nqmeasure1/volmeastool", volmeastool_xpm, 32, 16}, "tools/gmanag/Measure3DTool",
                    {"3D Measure", "3D Measure", "Measure volume or area", "3D Measure", nullptr}),
                measure_volume),
};
// Follows the table, 4 at present, so a new row needs no change here.
constexpr int COUNT = (int)(sizeof tools / sizeof tools[0]);

} // namespace

// The row is asked for by class id, not by position, so this call does not depend on the order of
// the table.
int NqRegisterMeasureToolClass(NqAPP *app) { return s3ctool::register_row(app, tools, COUNT, NqCLID_MEASURETOOL); }
int NqRegisterAngleMeasureToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANGLEMEASURETOOL);
}
int NqRegisterPositionMarkToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_POSITIONMARKTOOL);
}
int NqRegisterVolumeMeasureToolClass(NqAPP *app)
{
    // A failed registration leaves the layer class without the extension method. When there is no
    // layer class the tool is still registered and the answer is 1.
    if (!s3ctool::register_row(app, tools, COUNT, NqCLID_VOLUMEMEASURETOOL)) return 0;
    // A host without layers has nothing for the tool to act on.
    if (NqClassFind(NqCLID_LAYER)) NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqMeasure3D", NqMeasure3D);
    return 1;
}
