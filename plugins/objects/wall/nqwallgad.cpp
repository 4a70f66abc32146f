// The wall gadget 2562 ("p3wall"): the property page of buildings. Wall geometry (build and
// surface switches, texturing, division, geometry kind, height), the base and the measure lines,
// each in a frame of its own below the level gadget's widgets.
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

// Indexes the texts table by position, so an entry added here needs its row at the same place
// there: E_HEIGHT is 4 and picks texts[4], the "Height" row. A row missing from the table still
// compiles; the later texts then move up by one and the last entry is left with null strings.
enum Entry {
    // Must stay first: register_page takes the class description from text 0.
    E_DESC,
    E_WALL,
    E_BASE,
    E_MEASURELINES,
    E_HEIGHT,
    E_HEIGHTTIP,
    E_BASEHEIGHT,
    E_BASEHEIGHTTIP,
    E_BASEOFFSET,
    E_BASEOFFSETTIP,
    E_BUILD,
    E_BUILDTIP,
    E_FLOOR,
    E_FLOORTIP,
    E_CEILING,
    E_CEILINGTIP,
    E_BASESHAPE,
    E_BASESHAPETIP,
    E_BASENONE,
    E_BASEFITWALL,
    E_BASERECTANGLE,
    E_AUTOTEXTURE,
    E_AUTOTEXTURETIP,
    E_UNIFORMDIVISION,
    E_UNIFORMDIVISIONTIP,
    E_MEASURES,
    E_MEASURESTIP,
    // These four stand in a different order from the attribute's values, so measure_entries does
    // the translation; the position here is not the value to store.
    E_RIGHT,
    E_LEFT,
    E_BOTH,
    E_NONE,
    E_MEASUREOFFSET,
    E_MEASUREOFFSETTIP,
    E_MEASURETEXTSIZE,
    E_MEASURETEXTSIZETIP,
    E_MEASUREARROWSIZE,
    E_MEASUREARROWSIZETIP,
    E_GEOMTYPE,
    E_GEOMTYPETIP,
    E_SDS,
    E_ANALYTIC,
    E_COUNT
};

// The first string differs in every row while the second may repeat: E_HEIGHT and E_BASEHEIGHT
// both read "Height" but are told apart by "Height" and "BaseHeight". The casts only drop const
// from literals, so nothing may write through these pointers.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Wall Property Gadget", 0},
    {(char *)"Wall", (char *)"Wall Geometry", 0},
    {(char *)"Base", (char *)"Base", 0},
    {(char *)"MeasureLines", (char *)"Measure Lines", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"HeightTip", (char *)"Height of the wall", 0},
    {(char *)"BaseHeight", (char *)"Height", 0},
    {(char *)"BaseHeightTip", (char *)"Height of the base", 0},
    {(char *)"BaseOffset", (char *)"Offset", 0},
    {(char *)"BaseOffsetTip", (char *)"Shrinks/expands the base from the wall surface", 0},
    {(char *)"Build", (char *)"Build", 0},
    {(char *)"BuildTip", (char *)"Activates wall extrusion", 0},
    {(char *)"Floor", (char *)"Floor", 0},
    {(char *)"FloorTip", (char *)"Add floor surface", 0},
    {(char *)"Ceiling", (char *)"Ceiling", 0},
    {(char *)"CeilingTip", (char *)"Add Ceiling surface", 0},
    {(char *)"BaseShape", (char *)"Shape", 0},
    {(char *)"BaseShapeTip", (char *)"Shape of the basis of the building", 0},
    {(char *)"BaseNone", (char *)"None", 0},
    {(char *)"BaseFitWall", (char *)"Fitted to Walls", 0},
    {(char *)"BaseRectangle", (char *)"Rectangular", 0},
    {(char *)"AutoTexture", (char *)"Auto Texture", 0},
    {(char *)"AutoTextureTip", (char *)"Updates texture mapping automatically", 0},
    {(char *)"UniformDivision", (char *)"Uniform Division", 0},
    {(char *)"UniformDivisionTip", (char *)"All wall segments are split horizontally at same height levels", 0},
    {(char *)"Measures", (char *)"Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Inserts visual measure lines", 0},
    {(char *)"Right", (char *)"Right", 0},
    {(char *)"Left", (char *)"Left", 0},
    {(char *)"Both", (char *)"Both", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"MeasureOffset", (char *)"Offset", 0},
    {(char *)"MeasureOffsetTip", (char *)"Distance between wall and measure lines", 0},
    {(char *)"MeasureTextSize", (char *)"Text Size", 0},
    {(char *)"MeasureTextSizeTip", (char *)"Size of measure line numbers", 0},
    {(char *)"MeasureArrowSize", (char *)"Arrow Size", 0},
    {(char *)"MeasureArrowSizeTip", (char *)"Size of the arrows of measure lines", 0},
    {(char *)"GeomType", (char *)"Geometry", 0},
    {(char *)"GeomTypeTip", (char *)"Selects he type of geometry used for building construction", 0},
    {(char *)"SDS", (char *)"SDS", 0},
    {(char *)"Analytic", (char *)"Analytic", 0},
};

// The page holds the address of this record, and register_page tests its cl to see whether the
// class already exists. Static storage makes cl start out null.
NqCLASSREG wall_reg;

// The choice lists, in the order of the attribute's values.
const int geom_entries[] = {E_SDS, E_ANALYTIC};
// None has to be at position 0: build_one_off_parts calls CreateBase only for a nonzero Base, and
// the same value gates the base's size fields.
const int base_entries[] = {E_BASENONE, E_BASEFITWALL, E_BASERECTANGLE};
// Position 0 is None, so the measure sizes are greyed for it and live for 1 to 3. Another choice
// also needs the count in measure_labels raised and measure_slots enlarged, which holds one slot
// more than there are choices.
const int measure_entries[] = {E_NONE, E_RIGHT, E_LEFT, E_BOTH};
char *geom_slots[3], *base_slots[4], *measure_slots[5];
const p3page::Choices geom_labels = {geom_entries, nullptr, 2, geom_slots, nullptr};
const p3page::Choices base_labels = {base_entries, nullptr, 3, base_slots, nullptr};
const p3page::Choices measure_labels = {measure_entries, nullptr, 4, measure_slots, nullptr};

// Positions in boxes; each field row names its frame by one of these, so both must keep the same
// order.
enum BoxIndex { ROOT, BASE, MEASURE };

// Positions in fields, whose rows must follow this order exactly. The fields of one frame stand
// together: 0 to 6 in ROOT, 7 to 9 in BASE, 10 to 13 in MEASURE.
enum FieldIndex {
    F_BUILD,
    F_FLOOR,
    F_CEILING,
    F_AUTOTEXTURE,
    F_UNIFORMDIVISION,
    F_GEOMTYPE,
    F_HEIGHT,
    // Both the first field of its frame and the gate of the two sizes after it, so moving it
    // affects boxes as well as those rows.
    F_BASE,
    F_BASEHEIGHT,
    F_BASEOFFSET,
    // Opens the measure frame and gates the three sizes that follow.
    F_MEASURES,
    F_MEASUREOFFSET,
    F_MEASURETEXTSIZE,
    F_MEASUREARROWSIZE,
    F_COUNT
};

// Each frame pairs its title text with the first field inside it; a field put ahead of F_BUILD,
// F_BASE or F_MEASURES in its frame has to be named here instead.
constexpr p3page::Box boxes[] = {p3page::frame_box(E_WALL, F_BUILD), p3page::frame_box(E_BASE, F_BASE),
                                 p3page::frame_box(E_MEASURELINES, F_MEASURES)};

using p3page::Kind;
using wallgad::row;
// The wall height and the base's sizes take DISTANCE, the measure line sizes ABSOLUTE; rows that
// give no unit pass 0.
constexpr NqINT ABSOLUTE = NqUNIU_ABSOLUTE, DISTANCE = NqUNIU_DISTANCE;
// The base's sizes are greyed while there is no base, the measure sizes while there are no
// measure lines.
const p3page::Field fields[F_COUNT] = {
    row(Kind::CHECK, ROOT, E_BUILD, E_BUILDTIP, NqWALLGM_Build, NqBBASA_Build),
    row(Kind::CHECK, ROOT, E_FLOOR, E_FLOORTIP, NqWALLGM_Floor, NqWALLA_Floor),
    row(Kind::CHECK, ROOT, E_CEILING, E_CEILINGTIP, NqWALLGM_Ceiling, NqWALLA_Ceiling),
    row(Kind::CHECK, ROOT, E_AUTOTEXTURE, E_AUTOTEXTURETIP, NqWALLGM_AutoTexture, NqWALLA_AutoTexture),
    row(Kind::CHECK, ROOT, E_UNIFORMDIVISION, E_UNIFORMDIVISIONTIP, NqWALLGM_UniformDivision, NqWALLA_UniformDivision),
    p3page::choosing(row(Kind::CYCLE, ROOT, E_GEOMTYPE, E_GEOMTYPETIP, NqWALLGM_GeomType, NqWALLA_GeomType),
                     &geom_labels),
    row(Kind::FLOAT, ROOT, E_HEIGHT, E_HEIGHTTIP, NqWALLGM_Height, NqWALLA_Height, DISTANCE),
    p3page::choosing(row(Kind::CYCLE, BASE, E_BASESHAPE, E_BASESHAPETIP, NqWALLGM_Base, NqWALLA_Base), &base_labels),
    wallgad::gated_size(BASE, E_BASEHEIGHT, E_BASEHEIGHTTIP, NqWALLGM_BaseHeight, NqWALLA_BaseHeight, F_BASE, DISTANCE),
    wallgad::gated_size(BASE, E_BASEOFFSET, E_BASEOFFSETTIP, NqWALLGM_BaseOffset, NqWALLA_BaseOffset, F_BASE, DISTANCE),
    p3page::choosing(row(Kind::CYCLE, MEASURE, E_MEASURES, E_MEASURESTIP, NqWALLGM_Measures, NqWALLA_Measures),
                     &measure_labels),
    wallgad::gated_size(MEASURE, E_MEASUREOFFSET, E_MEASUREOFFSETTIP, NqWALLGM_MeasureOffset, NqWALLA_MeasureOffset,
                        F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASURETEXTSIZE, E_MEASURETEXTSIZETIP, NqWALLGM_MeasureTextSize,
                        NqWALLA_MeasureTextSize, F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASUREARROWSIZE, E_MEASUREARROWSIZETIP, NqWALLGM_MeasureArrowSize,
                        NqWALLA_MeasureArrowSize, F_MEASURES, ABSOLUTE),
};

// Ties the tables above into one definition. It refers to the texts and the registration record by
// address, so they need static lifetime. The supers function registers the wall class first and
// goes on to the level gadget only if that succeeded.
const p3page::Page page =
    wallgad::building_page(NqCLID_WALLGADGET, "p3wall", NqCLID_WALL, "models/geometrics/primitives/buildingobject",
                           texts, E_COUNT, &wall_reg, wallgad::register_supers<NqRegisterWallClass>)
        .with_boxes(boxes)
        .with_fields(fields);

} // namespace

// Answers 1 at once when the class is already registered, and 0 when a class it depends on or the
// page itself cannot be registered.
int NqRegisterWallGadgetClass(NqAPP *app) { return wallgad::register_page(app, page); }
