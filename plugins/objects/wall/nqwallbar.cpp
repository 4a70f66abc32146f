// The building's tool bar 2565 ("s3wall"): the Hole, Sub Wall, Roof and Room buttons, a
// separator, the height field, the floor and ceiling switches and the base and measure-line
// choices. Hole, Sub Wall and Room start their interactors on the current layer, Roof runs
// "NqRoof" there; the fields write into every selected building.
#include "nqobj/nqlevel.h"
#include "nqbarfields.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "selgad/s3primgd.h"
#include "primgad/s3record.h"

namespace {

// The values are indexes into texts, and the rows and fields below refer to their labels by them.
// A new entry has to go into both lists at the same place, and E_COUNT has to stay last because it
// gives the size.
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

// The order has to follow Entry exactly. A row too many won't compile, but a swapped or missing
// one does, and the buttons then show each other's labels. The casts are there because the
// structure takes plain char pointers; the literals must not be written to.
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

// The choices' labels, in the order of the attributes' values: the catalogue's texts, filled in
// once the class exists (they live as long as its catalogue).
const int base_entries[] = {E_BASENONE, E_BASEFITWALL, E_BASERECTANGLE};
// Not in the order of Entry, where "None" comes last: a label's place here is the number the
// attribute takes. "None" is 0, "Right" 1, "Left" 2 and "Both" 3, so sorting this list would
// change what a choice writes.
const int measure_entries[] = {E_NONE, E_RIGHT, E_LEFT, E_BOTH};
// One slot more than there are choices. The fourth is never filled and stays NULL from static
// initialisation, which ends the list for the cycle gadget.
char *base_labels[4];
// Four labels and the closing NULL, as above.
char *measure_labels[5];

// The header string gives 24 columns, 24 rows, 5 colours and 1 character per pixel, so five colour
// lines and then 24 rows of 24 characters follow. The three pictures below are laid out the same
// way with 4, 3 and 3 colours. The colour None leaves a pixel transparent.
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

// The button rows keep the addresses of these four pairs of name and picture, so they have to live
// as long as the bar class does. Static objects do.
const s3bar::Icon hole_icon = {"nqwall1/hole", hole_xpm};
const s3bar::Icon subwall_icon = {"nqwall1/subwall", subwall_xpm};
const s3bar::Icon roof_icon = {"nqwall1/roof", roof_xpm};
const s3bar::Icon room_icon = {"nqwall1/room", room_xpm};

// The wall interactor draws an open polyline that becomes a new sub-wall of the selected
// building, both of its ends snapped to the nearest walls: each of the four settings is 1
// (the polyline type is NqIAWALLTYPE_POLYLINE, 1), recorded on "NqCurrentInteractor".
static_assert(NqIAWALLTYPE_POLYLINE == 1, "the sub-wall settings are all 1");
// Hooked into the Sub Wall row by after_start, so it gets the interactor once that has been
// started. Without it the interactor would keep its own settings instead of drawing a snapped
// sub-wall.
void draw_sub_wall(NqAPP *app, NqOBJ *ia)
{
    // A type and three switches can share one loop only because they all take the value 1. A
    // setting with another value needs its own call.
    for (NqINT tag : {NqIAWALLA_Type, NqIAWALLA_CreateSubWall, NqIAWALLA_SnapStart, NqIAWALLA_SnapEnd})
        s3record::set_interactor(app, ia, tag, 1);
}

// Turns a member of the bar's record into its byte offset, so that shared code can reach it
// without knowing the structure. It is undefined again after the last table that uses it.
#define AT(f) offsetof(NqWALLTOOLDATA, f)
// Tells the shared bar code where this record keeps its window, packer, layer and primitive layer.
// The members may move within NqWALLTOOLDATA, since the offsets are worked out at compile time.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims)};
// Hole, Sub Wall and Room start their interactors on the current layer, Roof runs "NqRoof"
// there; a dragged button records the layer method under the catalogue's macro name.
const s3bar::Row rows[] = {
    s3bar::button(NqWALLTGM_MAKEHOLE, E_HOLE, E_HOLETIP)
        .showing(&hole_icon)
        .help_at("tools/building/HoleTool")
        .starting(NqCLID_IAHOLE, "NqMakeHole")
        .dragged_named(E_MACROLABELHOLE, E_MACRONAMEHOLE)
        .kept_at(AT(gad_hole)),
    s3bar::button(NqWALLTGM_SUBWALL, E_SUBWALL, E_SUBWALLTIP)
        .showing(&subwall_icon)
        .help_at("tools/building/SubWallTool")
        .starting(NqCLID_IAWALL, "NqSubWall")
        .after_start(draw_sub_wall)
        .dragged_named(E_MACROLABELSUBWALL, E_MACRONAMESUBWALL)
        .kept_at(AT(gad_subwall)),
    s3bar::button(NqWALLTGM_ROOF, E_ROOF, E_ROOFTIP)
        .showing(&roof_icon)
        .help_at("tools/building/RoofTool")
        .on_layer("NqRoof")
        .dragged_named(E_MACROLABELROOF, E_MACRONAMEROOF)
        .kept_at(AT(gad_roof)),
    s3bar::button(NqWALLTGM_ROOM, E_ROOM, E_ROOMTIP)
        .showing(&room_icon)
        .help_at("tools/building/RoomTool")
        .starting(NqCLID_IAROOM, "NqRoom")
        .dragged_named(E_MACROLABELROOM, E_MACRONAMEROOM)
        .kept_at(AT(gad_room)),
};
// Not const, unlike the other tables, because registration fills in its reg member, which is later
// used for looking up texts. The 4 is the number of rows and is written by hand: a fifth button
// wouldn't be seen until it is raised.
s3bar::Bar bar_rows = {"s3wall", NqCLID_WALLTOOLGADGET, NqCLID_WALL, rows, 4, texts, E_COUNT, -1, NULL, 0, "nqwall", {},
                       &layout};
// Each row ties a gadget's place in the record to its kind, its texts, the method it calls and the
// attribute it edits. Height has -1 for its tip, meaning none. The two cycles hold the addresses
// of the label arrays, not their contents, so the arrays can be filled later, as long as that
// happens before a bar is created.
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
// The 5 counts the rows of fields by hand and has to change with them, while the number of needs
// is worked out from the array.
const wallbar::Def bar = {&bar_rows,
                          "models/geometrics/primitives/buildingobject",
                          AT(gad_separator),
                          fields,
                          5,
                          needs,
                          (int)(sizeof needs / sizeof needs[0]),
                          nullptr};
#undef AT

// Adds one duty to the shared dispatcher, the clearing of the label arrays when the class is
// freed. Whatever the message, it then goes on to wallbar::dispatch.
void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with obj equal to cl. Checking that as well as the
    // method keeps a single bar's messages from wiping labels that all bars share.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        // The loop variable is a reference to the pointer. A plain copy would be set to NULL and
        // leave the array as it was. Clearing comes before the dispatcher releases the class, so
        // the arrays don't point into a catalogue that is gone.
        for (char *&label : base_labels) label = nullptr; // the catalogue goes with the class
        for (char *&label : measure_labels) label = nullptr;
    }
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWallToolGadgetClass(NqAPP *app)
{
    // A second call ends here with success, so the class isn't registered again and the four tools
    // aren't installed twice.
    if (bar_rows.reg.cl) return 1;
    // The base tool bar class has to exist before a class built on it, and the three interactor
    // classes before a button can start them. The first failure stops the chain and returns 0;
    // classes registered up to then stay registered.
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaHoleClass(app) || !NqRegisterIaWallClass(app) ||
        !NqRegisterIaRoomClass(app))
        return 0;
    // Has to come before the lines below, which read their texts through bar_rows.reg, and that is
    // filled by this call.
    if (!wallbar::register_class(app, bar, (int)sizeof(NqWALLTOOLDATA), bar_dispatch)) return 0;
    // Fills the three choices and leaves base_labels[3] as the closing NULL. The bound has to grow
    // together with base_entries and the array.
    for (int i = 0; i < 3; i++) base_labels[i] = NqClassRegText(&bar_rows.reg, base_entries[i]);
    // The same for the four measure choices, with measure_labels[4] left NULL.
    for (int i = 0; i < 4; i++) measure_labels[i] = NqClassRegText(&bar_rows.reg, measure_entries[i]);
    // Makes each operation known under a name that the button rows use as well: the Roof button,
    // for one, runs "NqRoof" by that string. A name changed here but not in rows still compiles,
    // and the button then asks for a method nobody installed.
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_rows.reg, E_HOLE), "NqMakeHole", NqMakeHole);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_rows.reg, E_SUBWALL), "NqSubWall", NqSubWall);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_rows.reg, E_ROOF), "NqRoof", NqRoof);
    wallbar::install_tool(NqCLID_WALL, NqClassRegText(&bar_rows.reg, E_ROOM), "NqRoom", NqRoom);
    return 1;
}
