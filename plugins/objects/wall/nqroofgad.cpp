// The roof gadget 2599 ("p3roof"): the property page of roofs. Roof geometry (build switch,
// texturing, roof end, height, eave width and elevation), the two sub layers under the coating
// and the measure lines, each in a frame of its own.
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

// Describes the roof's property page as constant tables and registers it as a gadget class. Texts
// are looked up by Entry, whose values index texts, so both must keep the same order. The choice
// lists pick their labels from those entries, and each row in fields joins a label and its tip to
// a gadget method, a roof attribute and one of four boxes. The page object gathers texts, boxes
// and fields, and the register function at the end hands it to the shared wallgad code. Rows and
// boxes refer to each other by position, so a change in one table must be followed in the others.
enum Entry {
    E_DESC,
    E_ROOF,
    E_MEASURELINES,
    E_LAYER1,
    E_LAYER2,
    E_HEIGHT,
    E_HEIGHTTIP,
    E_EAVEELEV,
    E_EAVEELEVTIP,
    E_BUILD,
    E_BUILDTIP,
    E_AUTOTEXTURE,
    E_AUTOTEXTURETIP,
    E_ENDTYPE,
    E_ENDTYPETIP,
    E_STRAIGHT,
    E_MATCHLINE,
    E_BEVELED,
    E_OFFSET,
    E_OFFSETTIP,
    E_LAYER,
    E_LAYERTIP,
    E_EDGETYPE,
    E_EDGETYPETIP,
    E_FILLTYPE,
    E_FILLTYPETIP,
    E_TOPFILL,
    E_TOPFILLTIP,
    E_BASETHICKNESS,
    E_BASETHICKNESSTIP,
    E_BASEOFFSET,
    E_BASEOFFSETTIP,
    E_EDGEHORIZONTAL,
    E_VERTICAL,
    E_PERPENDICULAR,
    E_PARALLEL,
    E_FILLHORIZONTAL,
    E_MEASURES,
    E_MEASURESTIP,
    E_MEASUREOFFSET,
    E_MEASUREOFFSETTIP,
    E_MEASURETEXTSIZE,
    E_MEASURETEXTSIZETIP,
    E_MEASUREARROWSIZE,
    E_MEASUREARROWSIZETIP,
    E_COUNT
};

// "Horizontal" stands twice: the edge list uses the first entry, the fill list the second.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Roof Property Gadget", 0},
    {(char *)"Roof", (char *)"Roof Geometry", 0},
    {(char *)"MeasureLines", (char *)"Measure Lines", 0},
    {(char *)"Layer1", (char *)"Sub Layer 1", 0},
    {(char *)"Layer2", (char *)"Sub Layer 2", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"HeightTip", (char *)"Height of the roof", 0},
    {(char *)"EaveElev", (char *)"Eave Elevation", 0},
    {(char *)"EaveElevTip", (char *)"How much roof edge is below or above wall's base height", 0},
    {(char *)"Build", (char *)"Build", 0},
    {(char *)"BuildTip", (char *)"Activates roof extrusion", 0},
    {(char *)"AutoTexture", (char *)"Auto Texture", 0},
    {(char *)"AutoTextureTip", (char *)"Updates texture mapping automatically", 0},
    {(char *)"EndType", (char *)"Roof End", 0},
    {(char *)"EndTypeTip", (char *)"Selects the type of the roof", 0},
    {(char *)"Straight", (char *)"Straight", 0},
    {(char *)"MatchLine", (char *)"Match Roofline", 0},
    {(char *)"Beveled", (char *)"Beveled", 0},
    {(char *)"Offset", (char *)"Eave Width", 0},
    {(char *)"OffsetTip", (char *)"Expands the roof edge over the walls", 0},
    {(char *)"Layer", (char *)"Add Layer", 0},
    {(char *)"LayerTip", (char *)"Adds the first sub layer below the roof coating", 0},
    {(char *)"EdgeType", (char *)"Roof Edge", 0},
    {(char *)"EdgeTypeTip", (char *)"Defines how roof edge is cut", 0},
    {(char *)"FillType", (char *)"Bottom Fill", 0},
    {(char *)"FillTypeTip", (char *)"Defines how the bottom side of the layer is filled", 0},
    {(char *)"TopFill", (char *)"Filled Top", 0},
    {(char *)"TopFillTip", (char *)"Closes the top side of the layer", 0},
    {(char *)"BaseThickness", (char *)"Thickness", 0},
    {(char *)"BaseThicknessTip", (char *)"Thickness of this roof layer", 0},
    {(char *)"BaseOffset", (char *)"Offset", 0},
    {(char *)"BaseOffsetTip", (char *)"Defines how much smaller the sub layer is than the roof coating", 0},
    {(char *)"Horizontal", (char *)"Horizontal", 0},
    {(char *)"Vertical", (char *)"Vertical", 0},
    {(char *)"Perpendicular", (char *)"Perpendicular", 0},
    {(char *)"Parallel", (char *)"Parallel", 0},
    {(char *)"Horizontal", (char *)"Horizontal", 0},
    {(char *)"Measures", (char *)"Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Shows visual dimension indicators", 0},
    {(char *)"MeasureOffset", (char *)"Offset", 0},
    {(char *)"MeasureOffsetTip", (char *)"Distance between roof and measuring lines", 0},
    {(char *)"MeasureTextSize", (char *)"Text Size", 0},
    {(char *)"MeasureTextSizeTip", (char *)"Size of measuring line numbers", 0},
    {(char *)"MeasureArrowSize", (char *)"Arrow Size", 0},
    {(char *)"MeasureArrowSizeTip", (char *)"Size of the arrows of measuring lines", 0},
};

// Not const, unlike the tables around it: its address goes into page, which is how the shared
// registration code reaches it. Static storage keeps that address valid for as long as the module
// is loaded.
NqCLASSREG roof_reg;

// The lists hold Entry values, not strings, and their order is the order of the choices: Straight
// is choice 0, Match Roofline 1 and Beveled 2. Reordering a list changes which label stands for
// which choice.
const int end_entries[] = {E_STRAIGHT, E_MATCHLINE, E_BEVELED};
const int edge_entries[] = {E_EDGEHORIZONTAL, E_VERTICAL, E_PERPENDICULAR};
// Uses E_FILLHORIZONTAL, not E_EDGEHORIZONTAL. Both read "Horizontal" in the default texts, but
// they are separate entries, at 36 and 32, so each list keeps its own.
const int fill_entries[] = {E_PARALLEL, E_FILLHORIZONTAL};
// Writable label pointers, one slot more than the matching list has entries: 4 for the three roof
// ends, 4 for the three edges, 3 for the two fills. Adding a choice means growing the slots as
// well. They start out null, being static.
char *end_slots[4], *edge_slots[4], *fill_slots[3];
// The number is the length of the entry list and is written by hand, so it must change together
// with end_entries and end_slots.
const p3page::Choices end_labels = {end_entries, nullptr, 3, end_slots, nullptr};
// One set of edge labels serves both sub layers, since SUB_LAYER(1) and SUB_LAYER(2) both point
// here; fill_labels is shared in the same way.
const p3page::Choices edge_labels = {edge_entries, nullptr, 3, edge_slots, nullptr};
const p3page::Choices fill_labels = {fill_entries, nullptr, 2, fill_slots, nullptr};

// Positions in boxes. The names BASE1 and BASE2 are also built by SUB_LAYER through BASE##n, so
// renaming them breaks the macro.
enum BoxIndex { ROOT, BASE1, BASE2, MEASURE };

// Positions in fields, in the same order as its rows. SUB_LAYER(1) fills 6 to 11 and SUB_LAYER(2)
// fills 12 to 17, which puts F_MEASURES at 18; a row added to the macro needs a new index in both
// groups. Beware of the names: F_OFFSET is the row labelled "Eave Width", whose attribute
// PrepareBoundaryCurves reads to offset the outline, while F_EAVE is the eave elevation.
enum FieldIndex {
    F_BUILD,
    F_AUTOTEXTURE,
    F_ENDTYPE,
    F_HEIGHT,
    F_OFFSET,
    F_EAVE,
    F_BASE1,
    F_BASE1TOPFILL,
    F_BASE1FILLTYPE,
    F_BASE1EDGETYPE,
    F_BASE1THICKNESS,
    F_BASE1OFFSET,
    F_BASE2,
    F_BASE2TOPFILL,
    F_BASE2FILLTYPE,
    F_BASE2EDGETYPE,
    F_BASE2THICKNESS,
    F_BASE2OFFSET,
    F_MEASURES,
    F_MEASUREOFFSET,
    F_MEASURETEXTSIZE,
    F_MEASUREARROWSIZE,
    F_COUNT
};

// Each box gives its title entry and the index of its first field: 0, 6, 12 and 18. The rows of a
// box therefore have to stay together in fields, beginning with the one named here.
constexpr p3page::Box boxes[] = {p3page::frame_box(E_ROOF, F_BUILD), p3page::frame_box(E_LAYER1, F_BASE1),
                                 p3page::frame_box(E_LAYER2, F_BASE2), p3page::frame_box(E_MEASURELINES, F_MEASURES)};

using p3page::choosing;
using p3page::Kind;
using wallgad::row;
// Units for the float rows. The roof and sub layer lengths use DISTANCE, the three measure line
// sizes ABSOLUTE; check and cycle rows pass no unit.
constexpr NqINT ABSOLUTE = NqUNIU_ABSOLUTE, DISTANCE = NqUNIU_DISTANCE;

// A row whose tool tip is the entry after its label. Both sub layers show the same texts and
// choice lists.
#define ROW(box, kind, text, method, attribute, ...) row(kind, box, text, text##TIP, method, attribute, ##__VA_ARGS__)
// The rows of sub layer n (1 or 2).
#define SUB_LAYER(n)                                                                                                   \
    ROW(BASE##n, Kind::CHECK, E_LAYER, NqROOFGM_Base##n, NqROOFA_Base##n),                                             \
        ROW(BASE##n, Kind::CHECK, E_TOPFILL, NqROOFGM_Base##n##TopFill, NqROOFA_Base##n##TopFill),                     \
        choosing(ROW(BASE##n, Kind::CYCLE, E_FILLTYPE, NqROOFGM_Base##n##FillType, NqROOFA_Base##n##FillType),         \
                 &fill_labels),                                                                                        \
        choosing(ROW(BASE##n, Kind::CYCLE, E_EDGETYPE, NqROOFGM_Base##n##EdgeType, NqROOFA_Base##n##EdgeType),         \
                 &edge_labels),                                                                                        \
        ROW(BASE##n, Kind::FLOAT, E_BASETHICKNESS, NqROOFGM_Base##n##Thickness, NqROOFA_Base##n##Thickness, DISTANCE), \
        ROW(BASE##n, Kind::FLOAT, E_BASEOFFSET, NqROOFGM_Base##n##Offset, NqROOFA_Base##n##Offset, DISTANCE)
// The sub layers' widgets are never greyed: they stay editable while their layer is off. Only
// the measure sizes follow the measure switch.
const p3page::Field fields[F_COUNT] = {
    ROW(ROOT, Kind::CHECK, E_BUILD, NqROOFGM_Build, NqBBASA_Build),
    ROW(ROOT, Kind::CHECK, E_AUTOTEXTURE, NqROOFGM_AutoTexture, NqROOFA_AutoTexture),
    choosing(ROW(ROOT, Kind::CYCLE, E_ENDTYPE, NqROOFGM_EndType, NqROOFA_EndType), &end_labels),
    ROW(ROOT, Kind::FLOAT, E_HEIGHT, NqROOFGM_Height, NqROOFA_Height, DISTANCE),
    ROW(ROOT, Kind::FLOAT, E_OFFSET, NqROOFGM_Offset, NqROOFA_Offset, DISTANCE),
    ROW(ROOT, Kind::FLOAT, E_EAVEELEV, NqROOFGM_EaveElev, NqROOFA_EaveElevation, DISTANCE),
    SUB_LAYER(1),
    SUB_LAYER(2),
    ROW(MEASURE, Kind::CHECK, E_MEASURES, NqROOFGM_Measures, NqROOFA_Measures),
    wallgad::gated_size(MEASURE, E_MEASUREOFFSET, E_MEASUREOFFSETTIP, NqROOFGM_MeasureOffset, NqROOFA_MeasureOffset,
                        F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASURETEXTSIZE, E_MEASURETEXTSIZETIP, NqROOFGM_MeasureTextSize,
                        NqROOFA_MeasureTextSize, F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASUREARROWSIZE, E_MEASUREARROWSIZETIP, NqROOFGM_MeasureArrowSize,
                        NqROOFA_MeasureArrowSize, F_MEASURES, ABSOLUTE),
};
#undef SUB_LAYER
#undef ROW

// Defined last because it refers to the tables and to roof_reg above. The roof class's own
// register function is passed along as a template argument, tying the gadget's registration to
// that of the class it edits.
const p3page::Page page =
    wallgad::building_page(NqCLID_ROOFGADGET, "p3roof", NqCLID_ROOF, "models/geometrics/primitives/roofobject", texts,
                           E_COUNT, &roof_reg, wallgad::register_supers<NqRegisterRoofClass>)
        .with_boxes(boxes)
        .with_fields(fields);

} // namespace

// The one name here with external linkage, since the rest sits in the unnamed namespace. The
// result of register_page is returned unchanged, so the caller has to check it.
int NqRegisterRoofGadgetClass(NqAPP *app) { return wallgad::register_page(app, page); }
