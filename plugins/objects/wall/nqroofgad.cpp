// The roof gadget 2599 ("p3roof"): the property page of roofs. Roof geometry (build switch,
// texturing, roof end, height, eave width and elevation), the two sub layers under the coating
// and the measure lines, each in a frame of its own.
#include "nqgad/nqvalgad.h"
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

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

NqCLASSREG roof_reg;

const int end_choices[] = {E_STRAIGHT, E_MATCHLINE, E_BEVELED, -1};
const int edge_choices[] = {E_EDGEHORIZONTAL, E_VERTICAL, E_PERPENDICULAR, -1};
const int fill_choices[] = {E_PARALLEL, E_FILLHORIZONTAL, -1};
char *end_labels[4], *edge_labels[4], *fill_labels[3];

enum FrameIndex { ROOT, BASE1, BASE2, MEASURE };

using wallgad::CHECKBOX;
using wallgad::CYCLE;
using wallgad::Field;
using wallgad::FLOAT;
#define AT(f) offsetof(NqROOFGADDATA, f)
const wallgad::Frame frames[] = {{AT(RootFrame), E_ROOF},
                                 {AT(Base1Frame), E_LAYER1},
                                 {AT(Base2Frame), E_LAYER2},
                                 {AT(MeasureFrame), E_MEASURELINES}};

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

// A row whose tool tip is the entry after its label. Both sub layers show the same texts and
// choice lists.
#define ROW(member, frame, kind, text, method, attribute, unit, labels, choices)                                       \
    {                                                                                                                  \
        AT(member), frame, kind, text, text##TIP, method, attribute, unit, labels, choices                             \
    }
const Field fields[F_COUNT] = {
    ROW(Build, ROOT, CHECKBOX, E_BUILD, NqROOFGM_Build, NqBBASA_Build, 0, nullptr, nullptr),
    ROW(AutoTexture, ROOT, CHECKBOX, E_AUTOTEXTURE, NqROOFGM_AutoTexture, NqROOFA_AutoTexture, 0, nullptr, nullptr),
    ROW(EndType, ROOT, CYCLE, E_ENDTYPE, NqROOFGM_EndType, NqROOFA_EndType, 0, end_labels, end_choices),
    ROW(Height, ROOT, FLOAT, E_HEIGHT, NqROOFGM_Height, NqROOFA_Height, NqUNIU_DISTANCE, nullptr, nullptr),
    ROW(Offset, ROOT, FLOAT, E_OFFSET, NqROOFGM_Offset, NqROOFA_Offset, NqUNIU_DISTANCE, nullptr, nullptr),
    ROW(EaveElevation, ROOT, FLOAT, E_EAVEELEV, NqROOFGM_EaveElev, NqROOFA_EaveElevation, NqUNIU_DISTANCE, nullptr,
        nullptr),
    ROW(Base1, BASE1, CHECKBOX, E_LAYER, NqROOFGM_Base1, NqROOFA_Base1, 0, nullptr, nullptr),
    ROW(Base1TopFill, BASE1, CHECKBOX, E_TOPFILL, NqROOFGM_Base1TopFill, NqROOFA_Base1TopFill, 0, nullptr, nullptr),
    ROW(Base1FillType, BASE1, CYCLE, E_FILLTYPE, NqROOFGM_Base1FillType, NqROOFA_Base1FillType, 0, fill_labels,
        fill_choices),
    ROW(Base1EdgeType, BASE1, CYCLE, E_EDGETYPE, NqROOFGM_Base1EdgeType, NqROOFA_Base1EdgeType, 0, edge_labels,
        edge_choices),
    ROW(Base1Thickness, BASE1, FLOAT, E_BASETHICKNESS, NqROOFGM_Base1Thickness, NqROOFA_Base1Thickness, NqUNIU_DISTANCE,
        nullptr, nullptr),
    ROW(Base1Offset, BASE1, FLOAT, E_BASEOFFSET, NqROOFGM_Base1Offset, NqROOFA_Base1Offset, NqUNIU_DISTANCE, nullptr,
        nullptr),
    ROW(Base2, BASE2, CHECKBOX, E_LAYER, NqROOFGM_Base2, NqROOFA_Base2, 0, nullptr, nullptr),
    ROW(Base2TopFill, BASE2, CHECKBOX, E_TOPFILL, NqROOFGM_Base2TopFill, NqROOFA_Base2TopFill, 0, nullptr, nullptr),
    ROW(Base2FillType, BASE2, CYCLE, E_FILLTYPE, NqROOFGM_Base2FillType, NqROOFA_Base2FillType, 0, fill_labels,
        fill_choices),
    ROW(Base2EdgeType, BASE2, CYCLE, E_EDGETYPE, NqROOFGM_Base2EdgeType, NqROOFA_Base2EdgeType, 0, edge_labels,
        edge_choices),
    ROW(Base2Thickness, BASE2, FLOAT, E_BASETHICKNESS, NqROOFGM_Base2Thickness, NqROOFA_Base2Thickness, NqUNIU_DISTANCE,
        nullptr, nullptr),
    ROW(Base2Offset, BASE2, FLOAT, E_BASEOFFSET, NqROOFGM_Base2Offset, NqROOFA_Base2Offset, NqUNIU_DISTANCE, nullptr,
        nullptr),
    ROW(Measures, MEASURE, CHECKBOX, E_MEASURES, NqROOFGM_Measures, NqROOFA_Measures, 0, nullptr, nullptr),
    ROW(MeasureOffset, MEASURE, FLOAT, E_MEASUREOFFSET, NqROOFGM_MeasureOffset, NqROOFA_MeasureOffset, NqUNIU_ABSOLUTE,
        nullptr, nullptr),
    ROW(MeasureTextSize, MEASURE, FLOAT, E_MEASURETEXTSIZE, NqROOFGM_MeasureTextSize, NqROOFA_MeasureTextSize,
        NqUNIU_ABSOLUTE, nullptr, nullptr),
    ROW(MeasureArrowSize, MEASURE, FLOAT, E_MEASUREARROWSIZE, NqROOFGM_MeasureArrowSize, NqROOFA_MeasureArrowSize,
        NqUNIU_ABSOLUTE, nullptr, nullptr),
};
#undef ROW

// The sub layers' widgets are never greyed: they stay editable while their layer is off. Only
// the measure sizes follow the measure switch.
const wallgad::Step steps[] = {
    {F_HEIGHT, {-1}},
    {F_EAVE, {-1}},
    {F_OFFSET, {-1}},
    {F_BUILD, {-1}},
    {F_AUTOTEXTURE, {-1}},
    {F_ENDTYPE, {-1}},
    {F_BASE1, {-1}},
    {F_BASE1EDGETYPE, {-1}},
    {F_BASE1FILLTYPE, {-1}},
    {F_BASE1TOPFILL, {-1}},
    {F_BASE1THICKNESS, {-1}},
    {F_BASE1OFFSET, {-1}},
    {F_BASE2, {-1}},
    {F_BASE2EDGETYPE, {-1}},
    {F_BASE2FILLTYPE, {-1}},
    {F_BASE2TOPFILL, {-1}},
    {F_BASE2THICKNESS, {-1}},
    {F_BASE2OFFSET, {-1}},
    {F_MEASURES, {F_MEASUREOFFSET, F_MEASURETEXTSIZE, F_MEASUREARROWSIZE, -1}},
    {F_MEASUREOFFSET, {-1}},
    {F_MEASURETEXTSIZE, {-1}},
    {F_MEASUREARROWSIZE, {-1}},
};

const NqINT needs[] = {0,
                       NqPRIMM_TRANSFORM,
                       NqROOFA_EndType,
                       NqROOFA_Offset,
                       NqROOFA_Height,
                       NqBBASA_Build,
                       NqROOFA_EaveElevation,
                       NqROOFA_AutoTexture,
                       NqROOFA_Base1EdgeType,
                       NqROOFA_Base1,
                       NqROOFA_Base1Thickness,
                       NqROOFA_Base1Offset,
                       NqROOFA_Measures,
                       NqROOFA_MeasureOffset,
                       NqROOFA_MeasureTextSize,
                       NqROOFA_MeasureArrowSize,
                       NqROOFA_Base2,
                       NqROOFA_Base2EdgeType,
                       NqROOFA_Base2Thickness,
                       NqROOFA_Base2Offset,
                       NqROOFA_Base1FillType,
                       NqROOFA_Base2FillType,
                       NqROOFA_Base1TopFill,
                       NqROOFA_Base2TopFill};

const wallgad::Page page = {
    &roof_reg, "models/geometrics/primitives/roofobject", frames,     4,         fields,     F_COUNT,
    steps,     (int)(sizeof(steps) / sizeof(steps[0])),   AT(window), AT(model), AT(packer), AT(undo_active),
    needs,     (int)(sizeof(needs) / sizeof(needs[0]))};
#undef AT

void *roof_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallgad::dispatch(page, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRoofGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVELGADGET,
                                   NqCLID_ROOFGADGET,
                                   roof_gadget_dispatch,
                                   (int)sizeof(NqROOFGADDATA),
                                   "p3roof",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return wallgad::register_class(app, page, def, NqRegisterRoofClass, NqCLID_ROOF);
}
