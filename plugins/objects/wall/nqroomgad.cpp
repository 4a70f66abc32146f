// The room gadget 2644 ("p3room"): the property page of rooms. The build switch and local
// texturing of floor and ceiling, the textured range of walls, the texture heights and roof
// fitting, the decoration offsets and the measure lines, each in a frame of its own.
//
// The method numbers of a height, texturing and division row (NqROOMGM_Height, _AutoTexture,
// _UniformDivision) have no widget here; like any other method they go to the level gadget.
#include "nqgad/nqvalgad.h"
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

enum Entry {
    E_DESC,
    E_ROOM,
    E_WALLS,
    E_MEASURELINES,
    E_OFFSETS,
    E_WALLHEIGHT,
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_ROOFPENETRATION,
    E_ROOFPENETRATIONTIP,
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

NqCLASSREG room_reg;

enum FrameIndex { ROOM, WALL, HEIGHT, OFFSET, MEASURE };

using wallgad::CHECKBOX;
using wallgad::Field;
using wallgad::FLOAT;
using wallgad::INTEGER;
#define AT(f) offsetof(NqROOMGADDATA, f)
const wallgad::Frame frames[] = {{AT(RoomFrame), E_ROOM},
                                 {AT(WallFrame), E_WALLS},
                                 {AT(HeightFrame), E_WALLHEIGHT},
                                 {AT(OffsetFrame), E_OFFSETS},
                                 {AT(MeasureFrame), E_MEASURELINES}};

enum FieldIndex {
    F_BUILD,
    F_FLOOR,
    F_CEILING,
    F_WALL,
    F_WALLRANGE,
    F_RANGEFROM,
    F_RANGETO,
    F_START,
    F_END,
    F_EXPANDUP,
    F_PENETRATION,
    F_DENSITY,
    F_WALLOFFSET,
    F_FLOOROFFSET,
    F_CEILINGOFFSET,
    F_MEASURES,
    F_MEASUREOFFSET,
    F_MEASURETEXTSIZE,
    F_MEASUREARROWSIZE,
    F_COUNT
};

#define ROW(member, frame, kind, text, method, attribute, unit)                                                        \
    {                                                                                                                  \
        AT(member), frame, kind, text, text##TIP, method, attribute, unit, nullptr, nullptr                            \
    }
const Field fields[F_COUNT] = {
    ROW(Build, ROOM, CHECKBOX, E_BUILD, NqROOMGM_Build, NqBBASA_Build, 0),
    ROW(Floor, ROOM, CHECKBOX, E_TEXTUREFLOOR, NqROOMGM_Floor, NqROOMA_Floor, 0),
    ROW(Ceiling, ROOM, CHECKBOX, E_TEXTURECEILING, NqROOMGM_Ceiling, NqROOMA_Ceiling, 0),
    ROW(Wall, WALL, CHECKBOX, E_TEXTUREWALL, NqROOMGM_Wall, NqROOMA_Wall, 0),
    ROW(WallRange, WALL, CHECKBOX, E_WALLRANGE, NqROOMGM_WallRange, NqROOMA_WallRange, 0),
    ROW(RangeFrom, WALL, INTEGER, E_RANGEFROM, NqROOMGM_RangeFrom, NqROOMA_RangeFrom, 0),
    ROW(RangeTo, WALL, INTEGER, E_RANGETO, NqROOMGM_RangeTo, NqROOMA_RangeTo, 0),
    ROW(Start, HEIGHT, FLOAT, E_WALLSTART, NqROOMGM_Start, NqROOMA_Start, NqUNIU_DISTANCE),
    ROW(End, HEIGHT, FLOAT, E_WALLEND, NqROOMGM_End, NqROOMA_End, NqUNIU_DISTANCE),
    ROW(ExpandUp, HEIGHT, CHECKBOX, E_EXPANDUP, NqROOMGM_ExpandUp, NqROOMA_ExpandUp, 0),
    ROW(RoofPenetration, HEIGHT, FLOAT, E_ROOFPENETRATION, NqROOMGM_RoofPenetration, NqROOMA_RoofPenetration,
        NqUNIU_DISTANCE),
    ROW(FitDensity, HEIGHT, FLOAT, E_FITINTERVAL, NqROOMGM_FitDensity, NqROOMA_FitDensity, NqUNIU_DISTANCE),
    ROW(WallOffset, OFFSET, FLOAT, E_WALLOFFSET, NqROOMGM_WallOffset, NqROOMA_WallOffset, NqUNIU_DISTANCE),
    ROW(FloorOffset, OFFSET, FLOAT, E_FLOOROFFSET, NqROOMGM_FloorOffset, NqROOMA_FloorOffset, NqUNIU_DISTANCE),
    ROW(CeilingOffset, OFFSET, FLOAT, E_CEILINGOFFSET, NqROOMGM_CeilingOffset, NqROOMA_CeilingOffset, NqUNIU_DISTANCE),
    ROW(Measures, MEASURE, CHECKBOX, E_MEASURES, NqROOMGM_Measures, NqROOMA_Measures, 0),
    ROW(MeasureOffset, MEASURE, FLOAT, E_MEASUREOFFSET, NqROOMGM_MeasureOffset, NqROOMA_MeasureOffset, NqUNIU_ABSOLUTE),
    ROW(MeasureTextSize, MEASURE, FLOAT, E_MEASURETEXTSIZE, NqROOMGM_MeasureTextSize, NqROOMA_MeasureTextSize,
        NqUNIU_ABSOLUTE),
    ROW(MeasureArrowSize, MEASURE, FLOAT, E_MEASUREARROWSIZE, NqROOMGM_MeasureArrowSize, NqROOMA_MeasureArrowSize,
        NqUNIU_ABSOLUTE),
};
#undef ROW

// The roof fitting's sizes follow the roof switch, the segment range its switch and the measure
// sizes the measure switch.
const wallgad::Step steps[] = {
    {F_DENSITY, {-1}},
    {F_PENETRATION, {-1}},
    {F_WALLOFFSET, {-1}},
    {F_FLOOROFFSET, {-1}},
    {F_CEILINGOFFSET, {-1}},
    {F_EXPANDUP, {F_PENETRATION, F_DENSITY, -1}},
    {F_BUILD, {-1}},
    {F_FLOOR, {-1}},
    {F_CEILING, {-1}},
    {F_WALL, {-1}},
    {F_START, {-1}},
    {F_END, {-1}},
    {F_WALLRANGE, {F_RANGEFROM, F_RANGETO, -1}},
    {F_RANGEFROM, {-1}},
    {F_RANGETO, {-1}},
    {F_MEASURES, {F_MEASUREOFFSET, F_MEASURETEXTSIZE, F_MEASUREARROWSIZE, -1}},
    {F_MEASUREOFFSET, {-1}},
    {F_MEASURETEXTSIZE, {-1}},
    {F_MEASUREARROWSIZE, {-1}},
};

const NqINT needs[] = {0,
                       NqPRIMM_TRANSFORM,
                       NqBBASA_Build,
                       NqROOMA_Floor,
                       NqROOMA_Ceiling,
                       NqROOMA_Wall,
                       NqROOMA_Start,
                       NqROOMA_End,
                       NqROOMA_RangeFrom,
                       NqROOMA_RangeTo,
                       NqROOMA_WallRange,
                       NqROOMA_Measures,
                       NqROOMA_MeasureOffset,
                       NqROOMA_MeasureTextSize,
                       NqROOMA_MeasureArrowSize,
                       NqROOMA_ExpandUp,
                       NqROOMA_RoofPenetration,
                       NqROOMA_FitDensity,
                       NqROOMA_WallOffset,
                       NqROOMA_FloorOffset,
                       NqROOMA_CeilingOffset};

const wallgad::Page page = {
    &room_reg, "models/geometrics/primitives/roomobject", frames,     5,         fields,     F_COUNT,
    steps,     (int)(sizeof(steps) / sizeof(steps[0])),   AT(window), AT(model), AT(packer), AT(undo_active),
    needs,     (int)(sizeof(needs) / sizeof(needs[0]))};
#undef AT

void *room_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallgad::dispatch(page, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRoomGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVELGADGET,
                                   NqCLID_ROOMGADGET,
                                   room_gadget_dispatch,
                                   (int)sizeof(NqROOMGADDATA),
                                   "p3room",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return wallgad::register_class(app, page, def, NqRegisterRoomClass, NqCLID_ROOM);
}
