// The roof's tool bar 2601 ("s3roof"): the Roof Line button, a separator, the roof-end choice,
// the height, eaves and eave-elevation fields and the measure-line switch. Roof Line starts the
// roof-line interactor on the current layer; the fields write into every selected roof.
#include "nqobj/nqlevel.h"
#include "nqbarfields.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "selgad/s3primgd.h"

namespace {

// The values index texts row by row, so a new entry needs its row at the same position there.
// E_STRAIGHT, E_MATCHLINE and E_BEVELED must stay consecutive and in this order, because
// registration reaches the last two by adding to the first.
enum Entry {
    E_ROOFLINE,
    E_ROOFLINETIP,
    E_MACROLABELROOFLINE,
    E_MACRONAMEROOFLINE,
    E_HEIGHT,
    E_HEIGHTTIP,
    E_EAVEELEVATION,
    E_EAVEELEVATIONTIP,
    E_ENDTYPE,
    E_ENDTYPETIP,
    E_STRAIGHT,
    E_MATCHLINE,
    E_BEVELED,
    E_EAVES,
    E_EAVESTIP,
    E_MEASURES,
    E_MEASURESTIP,
    E_COUNT
};

// The array is sized by E_COUNT, so a forgotten row still compiles: the later texts shift up by
// one entry and the last row is left zeroed.
NqLOCALE texts[E_COUNT] = {
    {(char *)"RoofLine", (char *)"Roof Line", 0},
    {(char *)"RoofLineTip", (char *)"Draw a roof line", 0},
    {(char *)"MacroLabelRoofLine", (char *)"Roof Line", 0},
    {(char *)"MacroNameRoofLine", (char *)"Roof Line", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"HeightTip", (char *)"Height of the roof", 0},
    {(char *)"EaveElevation", (char *)"Eave Elevation", 0},
    {(char *)"EaveElevationTip", (char *)"How much roof edge is below wall's base height", 0},
    {(char *)"EndType", (char *)"Roof End", 0},
    {(char *)"EndTypeTip", (char *)"Selects the type of the roof", 0},
    {(char *)"Straight", (char *)"Straight", 0},
    {(char *)"MatchLine", (char *)"Match Roofline", 0},
    {(char *)"Beveled", (char *)"Beveled", 0},
    {(char *)"Eaves", (char *)"Eaves", 0},
    {(char *)"EavesTip", (char *)"Expands the roof edge over the walls", 0},
    {(char *)"Measures", (char *)"Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Inserts visual measuring lines", 0},
};

// The roof-end choice's labels in the order of the NqROOFEND_ values, from the catalogue once
// the class exists.
char *end_labels[4];

// The XPM header promises 24 columns, 24 rows, 4 colours and one character per pixel, so exactly
// four colour lines and then 24 strings of 24 characters must follow.
const char *roofline_xpm[] = {
    "24 24 4 1",
    ". c None",
    "# c #802010",
    "+ c #C04020",
    "o c #000000",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "...........##...........",
    "...........##...........",
    "..........#++#..........",
    ".........#++++#.........",
    "........##++++##........",
    ".......##++++++##.......",
    "......oooooooooooo......",
    ".....##++++++++++##.....",
    "....##++++++++++++##....",
    "...##++++++++++++++##...",
    "..##++++++++++++++++##..",
    ".##++++++++++++++++++##.",
    "########################",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const s3bar::Icon roofline_icon = {"nqwall1/roofline", roofline_xpm};

// The tables hold byte offsets into the gadget's instance data instead of pointers, so one
// constant table can serve every gadget of the class.
#define AT(f) offsetof(NqROOFTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims)};
// Roof Line starts the roof-line interactor on the current layer.
const s3bar::Row rows[] = {
    s3bar::button(NqROOFTGM_ROOFLINE, E_ROOFLINE, E_ROOFLINETIP)
        .showing(&roofline_icon)
        .help_at("tools/building/RoofLineTool")
        .starting(NqCLID_IAROOFLINE, "NqRoofLine")
        .dragged_named(E_MACROLABELROOFLINE, E_MACRONAMEROOFLINE)
        .kept_at(AT(gad_roofline)),
};
// The 1 after rows is the number of buttons and is written by hand: it has to grow with that
// array. The object is not const because its reg member holds the registered class, which
// NqRegisterRoofToolGadgetClass tests.
s3bar::Bar bar_rows = {"s3roof", NqCLID_ROOFTOOLGADGET, NqCLID_ROOF, rows, 1, texts, E_COUNT, -1, NULL, 0, "nqwall", {},
                       &layout};
// Each row ties a place in the instance data to its label, tip, gadget method and roof attribute.
// The field labelled Eaves edits NqROOFA_Offset. The end-type row takes the address of end_labels,
// so the table can be built before the labels are filled in.
const wallbar::Field fields[] = {
    {AT(EndType), wallbar::CYCLE, E_ENDTYPE, E_ENDTYPETIP, NqROOFTGM_ENDTYPE, NqROOFA_EndType, false, end_labels},
    {AT(Height), wallbar::FLOAT, E_HEIGHT, E_HEIGHTTIP, NqROOFTGM_HEIGHT, NqROOFA_Height, true, nullptr},
    {AT(Offset), wallbar::FLOAT, E_EAVES, E_EAVESTIP, NqROOFTGM_OFFSET, NqROOFA_Offset, true, nullptr},
    {AT(EaveElevation), wallbar::FLOAT, E_EAVEELEVATION, E_EAVEELEVATIONTIP, NqROOFTGM_EAVEELEV, NqROOFA_EaveElevation,
     true, nullptr},
    {AT(Measures), wallbar::CHECKBOX, E_MEASURES, E_MEASURESTIP, NqROOFTGM_MEASURES, NqROOFA_Measures, false, nullptr},
};
// A transformation of the roof changes its height.
const NqINT needs[] = {
    0, NqPRIMM_TRANSFORM, NqROOFA_EndType, NqROOFA_Offset, NqROOFA_Height, NqROOFA_EaveElevation, NqROOFA_Measures};
// The field and needs counts come from the array sizes, so rows can be added to either without
// touching this definition.
const wallbar::Def bar = {&bar_rows,
                          "models/geometrics/primitives/roofobject",
                          AT(gad_separator),
                          fields,
                          (int)(sizeof fields / sizeof fields[0]),
                          needs,
                          (int)(sizeof needs / sizeof needs[0]),
                          nullptr};
#undef AT

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message whose object is the class itself concerns the class, not one gadget. The labels
    // are cleared before the message goes on, so none is left pointing at freed text.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (char *&label : end_labels) label = nullptr; // the catalogue goes with the class
    return wallbar::dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRoofToolGadgetClass(NqAPP *app)
{
    // A repeated call stops here with success, so the class is not registered and the tool not
    // installed a second time.
    if (bar_rows.reg.cl) return 1;
    // The interactor class is needed because the Roof Line button starts it by its class id.
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaRoofLineClass(app)) return 0;
    if (!wallbar::register_class(app, bar, (int)sizeof(NqROOFTOOLDATA), bar_dispatch)) return 0;
    // The texts are looked up through the class registration, so this must follow register_class.
    // With E_STRAIGHT at 10, i = 2 reads entry 12, E_BEVELED; end_labels[3] is never filled and
    // stays null.
    for (int i = 0; i < 3; i++) end_labels[i] = NqClassRegText(&bar_rows.reg, E_STRAIGHT + i);
    wallbar::install_tool(NqCLID_ROOF, NqClassRegText(&bar_rows.reg, E_ROOFLINE), "NqRoofLine", NqRoofLine);
    return 1;
}
