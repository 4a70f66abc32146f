// The wall gadget 2562 ("p3wall"): the property page of buildings. Wall geometry (build and
// surface switches, texturing, division, geometry kind, height), the base and the measure lines,
// each in a frame of its own below the level gadget's widgets.
#include "nqgad/nqvalgad.h"
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

enum Entry {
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

NqCLASSREG wall_reg;

// The choice lists, in the order of the attribute's values.
const int geom_choices[] = {E_SDS, E_ANALYTIC, -1};
const int base_choices[] = {E_BASENONE, E_BASEFITWALL, E_BASERECTANGLE, -1};
const int measure_choices[] = {E_NONE, E_RIGHT, E_LEFT, E_BOTH, -1};
char *geom_labels[3], *base_labels[4], *measure_labels[5];

enum FrameIndex { ROOT, BASE, MEASURE };

using wallgad::CHECKBOX;
using wallgad::CYCLE;
using wallgad::Field;
using wallgad::FLOAT;
#define AT(f) offsetof(NqWALLGADDATA, f)
const wallgad::Frame frames[] = {{AT(RootFrame), E_WALL}, {AT(BaseFrame), E_BASE}, {AT(MeasureFrame), E_MEASURELINES}};

enum FieldIndex {
    F_BUILD,
    F_FLOOR,
    F_CEILING,
    F_AUTOTEXTURE,
    F_UNIFORMDIVISION,
    F_GEOMTYPE,
    F_HEIGHT,
    F_BASE,
    F_BASEHEIGHT,
    F_BASEOFFSET,
    F_MEASURES,
    F_MEASUREOFFSET,
    F_MEASURETEXTSIZE,
    F_MEASUREARROWSIZE,
    F_COUNT
};

const Field fields[F_COUNT] = {
    {AT(Build), ROOT, CHECKBOX, E_BUILD, E_BUILDTIP, NqWALLGM_Build, NqBBASA_Build, 0, nullptr, nullptr},
    {AT(Floor), ROOT, CHECKBOX, E_FLOOR, E_FLOORTIP, NqWALLGM_Floor, NqWALLA_Floor, 0, nullptr, nullptr},
    {AT(Ceiling), ROOT, CHECKBOX, E_CEILING, E_CEILINGTIP, NqWALLGM_Ceiling, NqWALLA_Ceiling, 0, nullptr, nullptr},
    {AT(AutoTexture), ROOT, CHECKBOX, E_AUTOTEXTURE, E_AUTOTEXTURETIP, NqWALLGM_AutoTexture, NqWALLA_AutoTexture, 0,
     nullptr, nullptr},
    {AT(UniformDivision), ROOT, CHECKBOX, E_UNIFORMDIVISION, E_UNIFORMDIVISIONTIP, NqWALLGM_UniformDivision,
     NqWALLA_UniformDivision, 0, nullptr, nullptr},
    {AT(GeomType), ROOT, CYCLE, E_GEOMTYPE, E_GEOMTYPETIP, NqWALLGM_GeomType, NqWALLA_GeomType, 0, geom_labels,
     geom_choices},
    {AT(Height), ROOT, FLOAT, E_HEIGHT, E_HEIGHTTIP, NqWALLGM_Height, NqWALLA_Height, NqUNIU_DISTANCE, nullptr,
     nullptr},
    {AT(Base), BASE, CYCLE, E_BASESHAPE, E_BASESHAPETIP, NqWALLGM_Base, NqWALLA_Base, 0, base_labels, base_choices},
    {AT(BaseHeight), BASE, FLOAT, E_BASEHEIGHT, E_BASEHEIGHTTIP, NqWALLGM_BaseHeight, NqWALLA_BaseHeight,
     NqUNIU_DISTANCE, nullptr, nullptr},
    {AT(BaseOffset), BASE, FLOAT, E_BASEOFFSET, E_BASEOFFSETTIP, NqWALLGM_BaseOffset, NqWALLA_BaseOffset,
     NqUNIU_DISTANCE, nullptr, nullptr},
    {AT(Measures), MEASURE, CYCLE, E_MEASURES, E_MEASURESTIP, NqWALLGM_Measures, NqWALLA_Measures, 0, measure_labels,
     measure_choices},
    {AT(MeasureOffset), MEASURE, FLOAT, E_MEASUREOFFSET, E_MEASUREOFFSETTIP, NqWALLGM_MeasureOffset,
     NqWALLA_MeasureOffset, NqUNIU_ABSOLUTE, nullptr, nullptr},
    {AT(MeasureTextSize), MEASURE, FLOAT, E_MEASURETEXTSIZE, E_MEASURETEXTSIZETIP, NqWALLGM_MeasureTextSize,
     NqWALLA_MeasureTextSize, NqUNIU_ABSOLUTE, nullptr, nullptr},
    {AT(MeasureArrowSize), MEASURE, FLOAT, E_MEASUREARROWSIZE, E_MEASUREARROWSIZETIP, NqWALLGM_MeasureArrowSize,
     NqWALLA_MeasureArrowSize, NqUNIU_ABSOLUTE, nullptr, nullptr},
};

// Heights, switches, the base (greying its sizes when there is none), texturing and geometry,
// the measure lines (greying their sizes when there are none), then the measure sizes.
const wallgad::Step steps[] = {
    {F_HEIGHT, {-1}},
    {F_BASEHEIGHT, {-1}},
    {F_BASEOFFSET, {-1}},
    {F_BUILD, {-1}},
    {F_FLOOR, {-1}},
    {F_CEILING, {-1}},
    {F_BASE, {F_BASEHEIGHT, F_BASEOFFSET, -1}},
    {F_AUTOTEXTURE, {-1}},
    {F_UNIFORMDIVISION, {-1}},
    {F_GEOMTYPE, {-1}},
    {F_MEASURES, {F_MEASUREOFFSET, F_MEASURETEXTSIZE, F_MEASUREARROWSIZE, -1}},
    {F_MEASUREOFFSET, {-1}},
    {F_MEASURETEXTSIZE, {-1}},
    {F_MEASUREARROWSIZE, {-1}},
};

const NqINT needs[] = {0,
                       NqPRIMM_TRANSFORM,
                       NqWALLA_Height,
                       NqWALLA_BaseHeight,
                       NqWALLA_BaseOffset,
                       NqBBASA_Build,
                       NqWALLA_Floor,
                       NqWALLA_Ceiling,
                       NqWALLA_Base,
                       NqWALLA_AutoTexture,
                       NqWALLA_UniformDivision,
                       NqWALLA_Measures,
                       NqWALLA_MeasureOffset,
                       NqWALLA_MeasureTextSize,
                       NqWALLA_MeasureArrowSize,
                       NqWALLA_GeomType};

const wallgad::Page page = {
    &wall_reg, "models/geometrics/primitives/buildingobject", frames,     3,         fields,     F_COUNT,
    steps,     (int)(sizeof(steps) / sizeof(steps[0])),       AT(window), AT(model), AT(packer), AT(undo_active),
    needs,     (int)(sizeof(needs) / sizeof(needs[0]))};
#undef AT

void *wall_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallgad::dispatch(page, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWallGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVELGADGET,
                                   NqCLID_WALLGADGET,
                                   wall_gadget_dispatch,
                                   (int)sizeof(NqWALLGADDATA),
                                   "p3wall",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return wallgad::register_class(app, page, def, NqRegisterWallClass, NqCLID_WALL);
}
