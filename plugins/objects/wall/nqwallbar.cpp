// The building's tool bar 2565 ("s3wall"): the Hole, Sub Wall, Roof and Room buttons, a
// separator, the height field, the floor and ceiling switches and the base and measure-line
// choices. Hole, Sub Wall and Room start their interactors on the current layer, Roof runs
// "NqRoof" there; the fields write into every selected building.
#include "nqiashared.h"
#include "nqobj/nqlevel.h"
#include "nqwallbar_util.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"

namespace {

enum Entry {
    E_HOLE,
    E_HOLETIP,
    E_MACROLABELHOLE,
    E_MACRONAMEHOLE,
    E_SUBWALL,
    E_SUBWALLTIP,
    E_MACROLABELSUBWALL,
    E_MACRONAMESUBWALL,
    E_ROOF,
    E_ROOFTIP,
    E_MACROLABELROOF,
    E_MACRONAMEROOF,
    E_ROOM,
    E_ROOMTIP,
    E_MACROLABELROOM,
    E_MACRONAMEROOM,
    E_HEIGHT,
    E_FLOOR,
    E_FLOORTIP,
    E_CEILING,
    E_CEILINGTIP,
    E_BASE,
    E_BASETIP,
    E_BASENONE,
    E_BASEFITWALL,
    E_BASERECTANGLE,
    E_MEASURES,
    E_MEASURESTIP,
    E_RIGHT,
    E_LEFT,
    E_BOTH,
    E_NONE,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"MakeHole", (char *)"Hole", 0},
    {(char *)"MakeHoleTip", (char *)"Adds a hole (window or door) to the wall", 0},
    {(char *)"MacroLabelMakeHole", (char *)"Hole", 0},
    {(char *)"MacroNameMakeHole", (char *)"Hole", 0},
    {(char *)"SubWall", (char *)"Sub Wall", 0},
    {(char *)"SubWallTip", (char *)"Adds new parts to the selected wall object", 0},
    {(char *)"MacroLabelSubWall", (char *)"Sub Wall", 0},
    {(char *)"MacroNameSubWall", (char *)"Sub Wall", 0},
    {(char *)"Roof", (char *)"Roof", 0},
    {(char *)"RoofTip", (char *)"Adds a roof builder to the building", 0},
    {(char *)"MacroLabelRoof", (char *)"Roof", 0},
    {(char *)"MacroNameRoof", (char *)"Roof", 0},
    {(char *)"Room", (char *)"Room", 0},
    {(char *)"RoomTip", (char *)"Adds a room builder to the building", 0},
    {(char *)"MacroLabelRoom", (char *)"Room", 0},
    {(char *)"MacroNameRoom", (char *)"Room", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Floor", (char *)"Floor", 0},
    {(char *)"FloorTip", (char *)"Add floor surface", 0},
    {(char *)"Ceiling", (char *)"Ceiling", 0},
    {(char *)"CeilingTip", (char *)"Add Ceiling surface", 0},
    {(char *)"BaseShape", (char *)"Base", 0},
    {(char *)"BaseShapeTip", (char *)"Shape of the basis of the building", 0},
    {(char *)"BaseNone", (char *)"None", 0},
    {(char *)"BaseFitWall", (char *)"Fitted to Walls", 0},
    {(char *)"BaseRectangle", (char *)"Rectangular", 0},
    {(char *)"Measures", (char *)"Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Inserts visual measuring lines", 0},
    {(char *)"Right", (char *)"Right", 0},
    {(char *)"Left", (char *)"Left", 0},
    {(char *)"Both", (char *)"Both", 0},
    {(char *)"None", (char *)"None", 0},
};

NqCLASSREG bar_reg;

// The choices' labels, in the order of the attributes' values: the catalogue's texts, filled in
// once the class exists (they live as long as its catalogue).
const int base_entries[] = {E_BASENONE, E_BASEFITWALL, E_BASERECTANGLE};
const int measure_entries[] = {E_NONE, E_RIGHT, E_LEFT, E_BOTH};
char *base_labels[4];
char *measure_labels[5];

const char *hole_xpm[] = {
    "24 24 5 1",
    ". c None",
    "# c #B04020",
    "+ c #D0C0A0",
    "o c #FFFFFF",
    "x c #6080C0",
    "........................",
    "........................",
    "+#####+#####+#####+#####",
    "+#####+#####+#####+#####",
    "####+#####+#####+#####+#",
    "++++++++++++++++++++++++",
    "####+##oooooooooo#####+#",
    "####+##oxxxoxxxxo#####+#",
    "+#####+oxxxoxxxxo#+#####",
    "+++++++oxxxoxxxxo+++++++",
    "+#####+oooooooooo#+#####",
    "+#####+oxxxoxxxxo#+#####",
    "####+##oxxxoxxxxo#####+#",
    "+++++++oxxxoxxxxo+++++++",
    "####+##oxxxoxxxxo#####+#",
    "####+##oooooooooo#####+#",
    "+#####+#####+#####+#####",
    "++++++++++++++++++++++++",
    "+#####+#####+#####+#####",
    "+#####+#####+#####+#####",
    "####+#####+#####+#####+#",
    "++++++++++++++++++++++++",
    "........................",
    "........................",
};

const char *subwall_xpm[] = {
    "24 24 4 1",
    ". c None",
    "# c #808080",
    "+ c #C0C0C0",
    "o c #000000",
    "........................",
    "........................",
    "........................",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####oooooooooooooooo..",
    "..####++++++++++++++++..",
    "..####++++++++++++++++..",
    "..####oooooooooooooooo..",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####..................",
    "..####################..",
    "..####################..",
    "..####################..",
    "..####################..",
    "........................",
    "........................",
    "........................",
};

const char *roof_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #802010",
    "+ c #C04020",
    "........................",
    "........................",
    "........................",
    "...........##...........",
    "...........##...........",
    "..........####..........",
    ".........##++##.........",
    ".........#++++#.........",
    "........##++++##........",
    ".......##++++++##.......",
    "......##++++++++##......",
    "......#++++++++++#......",
    ".....##++++++++++##.....",
    "....##++++++++++++##....",
    "...##++++++++++++++##...",
    "...#++++++++++++++++#...",
    "..##++++++++++++++++##..",
    ".##++++++++++++++++++##.",
    "########################",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};

const char *room_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #606060",
    "+ c #E0D0A0",
    "........................",
    "........................",
    "........................",
    "...##################...",
    "...##################...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##++++++++++++++##...",
    "...##################...",
    "...##################...",
    "........................",
    "........................",
    "........................",
};

const wallbar::Icon hole_icon = {"nqwall1/hole", hole_xpm};
const wallbar::Icon subwall_icon = {"nqwall1/subwall", subwall_xpm};
const wallbar::Icon roof_icon = {"nqwall1/roof", roof_xpm};
const wallbar::Icon room_icon = {"nqwall1/room", room_xpm};

// The wall interactor draws an open polyline that becomes a new sub-wall of the selected
// building, both of its ends snapped to the nearest walls: each of the four settings is 1
// (the polyline type is NqIAWALLTYPE_POLYLINE, 1), recorded on "NqCurrentInteractor".
static_assert(NqIAWALLTYPE_POLYLINE == 1, "the sub-wall settings are all 1");
void draw_sub_wall(NqOBJ *ia)
{
    for (NqINT tag : {NqIAWALLA_Type, NqIAWALLA_CreateSubWall, NqIAWALLA_SnapStart, NqIAWALLA_SnapEnd})
        nqwallia::record_set(ia, tag, NqIntToWord(1), NqMCTP_INT);
}

#define AT(f) offsetof(NqWALLTOOLDATA, f)
const wallbar::Button buttons[] = {
    {AT(gad_hole), &hole_icon, E_HOLE, E_HOLETIP, NqWALLTGM_MAKEHOLE, "tools/building/HoleTool", NqCLID_IAHOLE, nullptr,
     E_MACROLABELHOLE, E_MACRONAMEHOLE, "NqMakeHole"},
    {AT(gad_subwall), &subwall_icon, E_SUBWALL, E_SUBWALLTIP, NqWALLTGM_SUBWALL, "tools/building/SubWallTool",
     NqCLID_IAWALL, draw_sub_wall, E_MACROLABELSUBWALL, E_MACRONAMESUBWALL, "NqSubWall"},
    {AT(gad_roof), &roof_icon, E_ROOF, E_ROOFTIP, NqWALLTGM_ROOF, "tools/building/RoofTool", 0, nullptr,
     E_MACROLABELROOF, E_MACRONAMEROOF, "NqRoof"},
    {AT(gad_room), &room_icon, E_ROOM, E_ROOMTIP, NqWALLTGM_ROOM, "tools/building/RoomTool", NqCLID_IAROOM, nullptr,
     E_MACROLABELROOM, E_MACRONAMEROOM, "NqRoom"},
};
const wallbar::Field fields[] = {
    {AT(gad_height), wallbar::FLOAT, E_HEIGHT, -1, NqWALLTGM_HEIGHT, NqWALLA_Height, false, nullptr},
    {AT(gad_floor), wallbar::CHECKBOX, E_FLOOR, E_FLOORTIP, NqWALLTGM_FLOOR, NqWALLA_Floor, false, nullptr},
    {AT(gad_ceiling), wallbar::CHECKBOX, E_CEILING, E_CEILINGTIP, NqWALLTGM_CEILING, NqWALLA_Ceiling, false, nullptr},
    {AT(gad_base), wallbar::CYCLE, E_BASE, E_BASETIP, NqWALLTGM_BASE, NqWALLA_Base, false, base_labels},
    {AT(gad_measures), wallbar::CYCLE, E_MEASURES, E_MEASURESTIP, NqWALLTGM_MEASURES, NqWALLA_Measures, false,
     measure_labels},
};
// The tag 18 is what a rebuild of the building announces.
const NqINT needs[] = {0,
                       NqWALLA_Height,
                       NqPRIMA_Points,
                       NqPRIMA_Matrix,
                       18,
                       NqWALLA_Floor,
                       NqWALLA_Ceiling,
                       NqWALLA_Base,
                       NqWALLA_Measures};
const wallbar::Def bar = {&bar_reg,
                          "models/geometrics/primitives/buildingobject",
                          buttons,
                          4,
                          AT(gad_separator),
                          fields,
                          5,
                          AT(window),
                          AT(packer),
                          AT(prims),
                          AT(layer),
                          needs,
                          (int)(sizeof needs / sizeof needs[0]),
                          nullptr};
#undef AT

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        for (char *&label : base_labels) label = nullptr; // the catalogue goes with the class
        for (char *&label : measure_labels) label = nullptr;
    }
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWallToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_WALLTOOLGADGET,
                                   bar_dispatch,
                                   (int)sizeof(NqWALLTOOLDATA),
                                   "s3wall",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    if (bar_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaHoleClass(app) || !NqRegisterIaWallClass(app) ||
        !NqRegisterIaRoomClass(app))
        return 0;
    if (!NqClassRegister(app, &def, &bar_reg)) return 0;
    for (int i = 0; i < 3; i++) base_labels[i] = NqClassRegText(&bar_reg, base_entries[i]);
    for (int i = 0; i < 4; i++) measure_labels[i] = NqClassRegText(&bar_reg, measure_entries[i]);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_reg, E_HOLE), "NqMakeHole", NqMakeHole);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_reg, E_SUBWALL), "NqSubWall", NqSubWall);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_reg, E_ROOF), "NqRoof", NqRoof);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_reg, E_ROOM), "NqRoom", NqRoom);
    return 1;
}
