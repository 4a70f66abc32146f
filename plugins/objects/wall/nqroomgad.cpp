// The room gadget 2644 ("p3room"): the property page of rooms. The build switch and local
// texturing of floor and ceiling, the textured range of walls, the texture heights and roof
// fitting, the decoration offsets and the measure lines, each in a frame of its own.
//
// The method numbers of a height, texturing and division row (NqROOMGM_Height, _AutoTexture,
// _UniformDivision) have no widget here; like any other method they go to the level gadget.
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

// Positions in texts, 44 in all. The first six entries stand alone without a tip; from E_EXPANDUP
// on, 19 pairs of label and tip follow, one pair for each value of FieldIndex. The pairs are not
// in the order of the fields, so a row in fields has to name both of its entries.
enum Entry {
    E_DESC,
    E_ROOM,
    E_WALLS,
    // Title of the measure frame; the switch inside that frame has its own label, E_MEASURES.
    E_MEASURELINES,
    E_OFFSETS,
    E_WALLHEIGHT,
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_ROOFPENETRATION,
    E_ROOFPENETRATIONTIP,
    // Labels the attribute FitDensity: the page speaks of an interval where the code says density.
    E_FITINTERVAL,
    E_FITINTERVALTIP,
    E_BUILD,
    E_BUILDTIP,
    E_TEXTUREFLOOR,
    E_TEXTUREFLOORTIP,
    E_TEXTURECEILING,
    E_TEXTURECEILINGTIP,
    E_TEXTUREWALL,
    E_TEXTUREWALLTIP,
    E_WALLSTART,
    E_WALLSTARTTIP,
    E_WALLEND,
    E_WALLENDTIP,
    E_WALLRANGE,
    E_WALLRANGETIP,
    E_RANGEFROM,
    E_RANGEFROMTIP,
    E_RANGETO,
    E_RANGETOTIP,
    E_MEASURES,
    E_MEASURESTIP,
    E_MEASUREOFFSET,
    E_MEASUREOFFSETTIP,
    E_MEASURETEXTSIZE,
    E_MEASURETEXTSIZETIP,
    E_MEASUREARROWSIZE,
    E_MEASUREARROWSIZETIP,
    E_WALLOFFSET,
    E_WALLOFFSETTIP,
    E_FLOOROFFSET,
    E_FLOOROFFSETTIP,
    E_CEILINGOFFSET,
    E_CEILINGOFFSETTIP,
    E_COUNT
};

// The tool tip of "To" is kept under the same key as its label.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Wall Property Gadget", 0},
    {(char *)"Room", (char *)"Room Options", 0},
    {(char *)"Walls", (char *)"Walls", 0},
    {(char *)"MeasureLines", (char *)"Measure Lines", 0},
    {(char *)"Offsets", (char *)"Offsets", 0},
    {(char *)"WallHeight", (char *)"Wall Height", 0},
    {(char *)"ExpandUp", (char *)"Extend to Roof", 0},
    {(char *)"ExpandUpTip", (char *)"Extends wall height to fit roof", 0},
    {(char *)"RoofPenetration", (char *)"Wall-Roof Penetration", 0},
    {(char *)"RoofPenetrationTip", (char *)"Height of wall area which penetrates roof", 0},
    {(char *)"FitInterval", (char *)"Fitting Interval", 0},
    {(char *)"FitIntervalTip", (char *)"Defines how densely wall is fitted to roof", 0},
    {(char *)"Build", (char *)"Build", 0},
    {(char *)"BuildTip", (char *)"Activates room construction", 0},
    {(char *)"TextureFloor", (char *)"Texture Floor", 0},
    {(char *)"TextureFloorTip", (char *)"Local texture for floor", 0},
    {(char *)"TextureCeiling", (char *)"Texture Ceiling", 0},
    {(char *)"TextureCeilingTip", (char *)"Local texture for ceiling", 0},
    {(char *)"TextureWall", (char *)"Texture Walls", 0},
    {(char *)"TextureWallTip", (char *)"Local texture for walls", 0},
    {(char *)"WallStart", (char *)"Start", 0},
    {(char *)"WallStartTip", (char *)"Relative height where wall texturing starts", 0},
    {(char *)"WallEnd", (char *)"End", 0},
    {(char *)"WallEndTip", (char *)"Relative height where wall texturing ends", 0},
    {(char *)"WallRange", (char *)"Wall Range", 0},
    {(char *)"WallRangeTip", (char *)"Defines which wall segments starting from the top left corner become textured",
     0},
    {(char *)"RangeFrom", (char *)"From", 0},
    {(char *)"RangeFromTip", (char *)"Index of the first textured wall segment 0, 1 ,...", 0},
    {(char *)"RangeTo", (char *)"To", 0},
    {(char *)"RangeTo", (char *)"Index of the last textured wall segment 0, 1 ,...", 0},
    {(char *)"Measures", (char *)"Draw Measure Lines", 0},
    {(char *)"MeasuresTip", (char *)"Inserts visual dimension indicators", 0},
    {(char *)"MeasureOffset", (char *)"Offset", 0},
    {(char *)"MeasureOffsetTip", (char *)"Distance between wall and measure lines", 0},
    {(char *)"MeasureTextSize", (char *)"Text Size", 0},
    {(char *)"MeasureTextSizeTip", (char *)"Size of measure line numbers", 0},
    {(char *)"MeasureArrowSize", (char *)"Arrow Size", 0},
    {(char *)"MeasureArrowSizeTip", (char *)"Size of the arrows of measure lines", 0},
    {(char *)"WallOffset", (char *)"Wall Offset", 0},
    {(char *)"WallOffsetTip", (char *)"Distance from the wall to the wall decoration surface (wallpaper, paint, etc.)",
     0},
    {(char *)"FloorOffset", (char *)"Floor Offset", 0},
    {(char *)"FloorOffsetTip", (char *)"Distance from the floor to the floor decoration surface (parquet etc.)", 0},
    {(char *)"CeilingOffset", (char *)"Ceiling Offset", 0},
    {(char *)"CeilingOffsetTip", (char *)"Distance from the ceiling to the ceiling decoration surface", 0},
};

// Registration record of the gadget class, handed to page by address. The room class keeps a
// record of the same name in its own file; both sit in unnamed namespaces, so they are separate
// objects.
NqCLASSREG room_reg;

// Positions in boxes, which must list its frames in this same order, because a row in fields picks
// its frame by this number.
enum BoxIndex { ROOM, WALL, HEIGHT, OFFSET, MEASURE };

// Positions in fields. The order matters twice: boxes names the field that opens each frame, and
// gated rows name their switch by index. F_COUNT also sizes the table, so a surplus row does not
// compile, while a forgotten one leaves a zeroed row at the end without any message and shifts the
// rows after the gap.
enum FieldIndex {
    // The only row whose attribute comes from the NqBBASA_ group; the other rows use NqROOMA_
    // tags.
    F_BUILD,
    F_FLOOR,
    F_CEILING,
    // Opens the walls frame, while the floor and ceiling switches stay in the room frame with
    // F_BUILD.
    F_WALL,
    F_WALLRANGE,
    // Segment numbers count from 0 and, by the tips, both ends are included: a new room's 0 to 1
    // covers the first two segments once the range is switched on.
    F_RANGEFROM,
    F_RANGETO,
    // Start and End are fractions of the room's height, which the room class keeps within 0 to 1.
    // With the default height of 2.5, a start of 0.2 lies 0.5 above the floor point. Neither
    // depends on a switch, although they share the frame with F_EXPANDUP.
    F_START,
    F_END,
    F_EXPANDUP,
    F_PENETRATION,
    // The room class stores a value below 0 as 0 here; the penetration above has no such lower
    // limit.
    F_DENSITY,
    F_WALLOFFSET,
    F_FLOOROFFSET,
    F_CEILINGOFFSET,
    F_MEASURES,
    // May be negative, as the room class sets no lower limit for it, whereas a text or arrow size
    // below 0 is stored as 0.
    F_MEASUREOFFSET,
    F_MEASURETEXTSIZE,
    F_MEASUREARROWSIZE,
    F_COUNT
};

// Each frame is given its title and the field that opens it, here fields 0, 3, 7, 12 and 15. The
// fields of one frame stand together in fields, so the heights run from 7 to 11 and the offsets
// from 12 to 14. A field put in front of a frame's first one means changing the name given here.
constexpr p3page::Box boxes[] = {p3page::frame_box(E_ROOM, F_BUILD), p3page::frame_box(E_WALLS, F_WALL),
                                 p3page::frame_box(E_WALLHEIGHT, F_START), p3page::frame_box(E_OFFSETS, F_WALLOFFSET),
                                 p3page::frame_box(E_MEASURELINES, F_MEASURES)};

using p3page::gated_by;
using p3page::Kind;
using wallgad::row;
// Short names for the units of the number rows: heights, roof fitting and decoration offsets use
// DISTANCE, the three measure sizes ABSOLUTE. Checkbox and integer rows give no unit.
constexpr NqINT ABSOLUTE = NqUNIU_ABSOLUTE, DISTANCE = NqUNIU_DISTANCE;
// The roof fitting's sizes follow the roof switch, the segment range its switch and the measure
// sizes the measure switch.
const p3page::Field fields[F_COUNT] = {
    row(Kind::CHECK, ROOM, E_BUILD, E_BUILDTIP, NqROOMGM_Build, NqBBASA_Build),
    row(Kind::CHECK, ROOM, E_TEXTUREFLOOR, E_TEXTUREFLOORTIP, NqROOMGM_Floor, NqROOMA_Floor),
    row(Kind::CHECK, ROOM, E_TEXTURECEILING, E_TEXTURECEILINGTIP, NqROOMGM_Ceiling, NqROOMA_Ceiling),
    row(Kind::CHECK, WALL, E_TEXTUREWALL, E_TEXTUREWALLTIP, NqROOMGM_Wall, NqROOMA_Wall),
    row(Kind::CHECK, WALL, E_WALLRANGE, E_WALLRANGETIP, NqROOMGM_WallRange, NqROOMA_WallRange),
    gated_by(row(Kind::INT, WALL, E_RANGEFROM, E_RANGEFROMTIP, NqROOMGM_RangeFrom, NqROOMA_RangeFrom), F_WALLRANGE),
    gated_by(row(Kind::INT, WALL, E_RANGETO, E_RANGETOTIP, NqROOMGM_RangeTo, NqROOMA_RangeTo), F_WALLRANGE),
    row(Kind::FLOAT, HEIGHT, E_WALLSTART, E_WALLSTARTTIP, NqROOMGM_Start, NqROOMA_Start, DISTANCE),
    row(Kind::FLOAT, HEIGHT, E_WALLEND, E_WALLENDTIP, NqROOMGM_End, NqROOMA_End, DISTANCE),
    row(Kind::CHECK, HEIGHT, E_EXPANDUP, E_EXPANDUPTIP, NqROOMGM_ExpandUp, NqROOMA_ExpandUp),
    wallgad::gated_size(HEIGHT, E_ROOFPENETRATION, E_ROOFPENETRATIONTIP, NqROOMGM_RoofPenetration,
                        NqROOMA_RoofPenetration, F_EXPANDUP, DISTANCE),
    wallgad::gated_size(HEIGHT, E_FITINTERVAL, E_FITINTERVALTIP, NqROOMGM_FitDensity, NqROOMA_FitDensity, F_EXPANDUP,
                        DISTANCE),
    row(Kind::FLOAT, OFFSET, E_WALLOFFSET, E_WALLOFFSETTIP, NqROOMGM_WallOffset, NqROOMA_WallOffset, DISTANCE),
    row(Kind::FLOAT, OFFSET, E_FLOOROFFSET, E_FLOOROFFSETTIP, NqROOMGM_FloorOffset, NqROOMA_FloorOffset, DISTANCE),
    row(Kind::FLOAT, OFFSET, E_CEILINGOFFSET, E_CEILINGOFFSETTIP, NqROOMGM_CeilingOffset, NqROOMA_CeilingOffset,
        DISTANCE),
    row(Kind::CHECK, MEASURE, E_MEASURES, E_MEASURESTIP, NqROOMGM_Measures, NqROOMA_Measures),
    wallgad::gated_size(MEASURE, E_MEASUREOFFSET, E_MEASUREOFFSETTIP, NqROOMGM_MeasureOffset, NqROOMA_MeasureOffset,
                        F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASURETEXTSIZE, E_MEASURETEXTSIZETIP, NqROOMGM_MeasureTextSize,
                        NqROOMA_MeasureTextSize, F_MEASURES, ABSOLUTE),
    wallgad::gated_size(MEASURE, E_MEASUREARROWSIZE, E_MEASUREARROWSIZETIP, NqROOMGM_MeasureArrowSize,
                        NqROOMA_MeasureArrowSize, F_MEASURES, ABSOLUTE),
};

// Joins the class names, texts, frames and fields into the one description that registration
// needs. Objects at namespace scope are initialized from top to bottom within a file, so page has
// to stay below the tables it takes. NqRegisterRoomClass is passed along as a template argument,
// which ties the registration of the room class to that of its page.
const p3page::Page page =
    wallgad::building_page(NqCLID_ROOMGADGET, "p3room", NqCLID_ROOM, "models/geometrics/primitives/roomobject", texts,
                           E_COUNT, &room_reg, wallgad::register_supers<NqRegisterRoomClass>)
        .with_boxes(boxes)
        .with_fields(fields);

} // namespace

// Hands the finished page to the shared registration and returns its result unchanged.
int NqRegisterRoomGadgetClass(NqAPP *app) { return wallgad::register_page(app, page); }
