// The sub-wall gadget 2656 ("p3subwall"): the property page of sub-walls. Thickness, side,
// snapping and the virtual flag in one frame; the roof fitting in a second.
#include "nqgad/nqvalgad.h"
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

enum Entry {
    E_DESC,
    E_WALL,
    E_ROOFFITTING,
    E_ROOFPENETRATION,
    E_ROOFPENETRATIONTIP,
    E_FITINTERVAL,
    E_FITINTERVALTIP,
    E_THICKNESS,
    E_THICKNESSTIP,
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_SNAPSTART,
    E_SNAPSTARTTIP,
    E_SNAPEND,
    E_SNAPENDTIP,
    E_SIDE,
    E_SIDETIP,
    E_RIGHT,
    E_LEFT,
    E_CENTER,
    E_VIRTUAL,
    E_VIRTUALTIP,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Wall Property Gadget", 0},
    {(char *)"Wall", (char *)"Wall Geometry", 0},
    {(char *)"RoofFitting", (char *)"Roof Fitting", 0},
    {(char *)"RoofPenetration", (char *)"Wall-Roof Penetration", 0},
    {(char *)"RoofPenetrationTip", (char *)"Height of wall area which penetrates roof", 0},
    {(char *)"FitInterval", (char *)"Fitting Interval", 0},
    {(char *)"FitIntervalTip", (char *)"Defines how densely wall is fitted to roof", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Thickness of the wall", 0},
    {(char *)"ExpandUp", (char *)"Extend to Roof", 0},
    {(char *)"ExpandUpTip", (char *)"Extends wall height to fit roof", 0},
    {(char *)"SnapStart", (char *)"Snap Start", 0},
    {(char *)"SnapStartTip", (char *)"Start of line is snapped to closest wall", 0},
    {(char *)"SnapEnd", (char *)"Snap End", 0},
    {(char *)"SnapEndTip", (char *)"End of line is snapped to closest wall", 0},
    {(char *)"Side", (char *)"Side", 0},
    {(char *)"SideTip", (char *)"Selects extrusion side", 0},
    {(char *)"Right", (char *)"Right", 0},
    {(char *)"Left", (char *)"Left", 0},
    {(char *)"Center", (char *)"Center", 0},
    {(char *)"Virtual", (char *)"Virtual", 0},
    {(char *)"VirtualTip", (char *)"The wall does not create visible geometry, it only divides the space", 0},
};

NqCLASSREG subwall_reg;

const int side_choices[] = {E_RIGHT, E_LEFT, E_CENTER, -1};
char *side_labels[4];

enum FrameIndex { ROOT, HEIGHT };

using wallgad::CHECKBOX;
using wallgad::CYCLE;
using wallgad::Field;
using wallgad::FLOAT;
#define AT(f) offsetof(NqSUBWALLGADDATA, f)
const wallgad::Frame frames[] = {{AT(RootFrame), E_WALL}, {AT(HeightFrame), E_ROOFFITTING}};

enum FieldIndex {
    F_THICKNESS,
    F_SIDE,
    F_SNAPSTART,
    F_SNAPEND,
    F_VIRTUAL,
    F_EXPANDUP,
    F_PENETRATION,
    F_DENSITY,
    F_COUNT
};

const Field fields[F_COUNT] = {
    {AT(Thickness), ROOT, FLOAT, E_THICKNESS, E_THICKNESSTIP, NqSUWAGM_Thickness, NqSUWA_Thickness, NqUNIU_DISTANCE,
     nullptr, nullptr},
    {AT(Side), ROOT, CYCLE, E_SIDE, E_SIDETIP, NqSUWAGM_Side, NqSUWA_Side, 0, side_labels, side_choices},
    {AT(SnapStart), ROOT, CHECKBOX, E_SNAPSTART, E_SNAPSTARTTIP, NqSUWAGM_SnapStart, NqSUWA_SnapStart, 0, nullptr,
     nullptr},
    {AT(SnapEnd), ROOT, CHECKBOX, E_SNAPEND, E_SNAPENDTIP, NqSUWAGM_SnapEnd, NqSUWA_SnapEnd, 0, nullptr, nullptr},
    {AT(Virtual), ROOT, CHECKBOX, E_VIRTUAL, E_VIRTUALTIP, NqSUWAGM_Virtual, NqSUWA_Virtual, 0, nullptr, nullptr},
    {AT(ExpandUp), HEIGHT, CHECKBOX, E_EXPANDUP, E_EXPANDUPTIP, NqSUWAGM_ExpandUp, NqSUWA_ExpandUp, 0, nullptr,
     nullptr},
    {AT(RoofPenetration), HEIGHT, FLOAT, E_ROOFPENETRATION, E_ROOFPENETRATIONTIP, NqSUWAGM_RoofPenetration,
     NqSUWA_RoofPenetration, NqUNIU_DISTANCE, nullptr, nullptr},
    {AT(FitDensity), HEIGHT, FLOAT, E_FITINTERVAL, E_FITINTERVALTIP, NqSUWAGM_FitDensity, NqSUWA_FitDensity,
     NqUNIU_DISTANCE, nullptr, nullptr},
};

// The roof fitting's sizes are greyed while the walls do not extend to the roof.
const wallgad::Step steps[] = {
    {F_DENSITY, {-1}}, {F_PENETRATION, {-1}}, {F_THICKNESS, {-1}}, {F_EXPANDUP, {F_PENETRATION, F_DENSITY, -1}},
    {F_SIDE, {-1}},    {F_SNAPSTART, {-1}},   {F_SNAPEND, {-1}},   {F_VIRTUAL, {-1}},
};

const NqINT needs[] = {0,
                       NqSUWA_Thickness,
                       NqSUWA_RoofPenetration,
                       NqSUWA_FitDensity,
                       NqSUWA_Side,
                       NqSUWA_ExpandUp,
                       NqSUWA_SnapStart,
                       NqSUWA_SnapEnd,
                       NqSUWA_Virtual};

const wallgad::Page page = {
    &subwall_reg, "models/geometrics/primitives/wallobject", frames,     2,         fields,     F_COUNT,
    steps,        (int)(sizeof(steps) / sizeof(steps[0])),   AT(window), AT(model), AT(packer), AT(undo_active),
    needs,        (int)(sizeof(needs) / sizeof(needs[0]))};
#undef AT

void *subwall_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return wallgad::dispatch(page, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSubWallGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVELGADGET,
                                   NqCLID_SUBWALLGADGET,
                                   subwall_gadget_dispatch,
                                   (int)sizeof(NqSUBWALLGADDATA),
                                   "p3subwall",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return wallgad::register_class(app, page, def, NqRegisterSubWallClass, NqCLID_SUBWALL);
}
