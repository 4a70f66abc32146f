// The fan gadget "p3fan": the flow of the selected fans.
#include "primgad/p3fan.h"

#include "nqobj/nqforces.h"
#include "p3physscheme.h"

namespace {

constexpr int ENTRIES = 15;

NqLOCALE locale[ENTRIES] = {
    {(char *)"Turbulence", (char *)"Turbulence", 0},
    {(char *)"TurbulenceTip", (char *)"Specifies turbulence factor (0.0 ... 1.0)", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Radius of the fan", 0},
    {(char *)"RadialFallof", (char *)"Radial falloff", 0},
    {(char *)"RadialFallofTip", (char *)"Defines how flow weakens by the distance from axis", 0},
    {(char *)"AxisFallof", (char *)"Axis falloff", 0},
    {(char *)"AxisFallofTip", (char *)"Defines how flow weakens along the axis", 0},
    {(char *)"FanradConstant", (char *)"Constant", 0},
    {(char *)"FanradLinear", (char *)"Linear", 0},
    {(char *)"FanradQuadric", (char *)"Quadric", 0},
    {(char *)"FanaxConstant", (char *)"Constant", 0},
    {(char *)"FanaxLinear", (char *)"Linear", 0},
    {(char *)"Velocity", (char *)"Velocity", 0},
    {(char *)"VelocityTip", (char *)"Fluid velocity", 0},
};

NqCLASSREG fan_reg;

// Position 0 constant, 1 linear, 2 quadric (radial); 0 constant, 1 linear (along the axis).
constexpr int radial_entries[] = {8, 9, 10};
constexpr int axis_entries[] = {11, 12};
char *radial_slots[4];
char *axis_slots[3];
p3phys::LabelSet labels[] = {{radial_entries, 3, radial_slots}, {axis_entries, 2, axis_slots}};

using p3phys::Row;
using p3phys::Write;

constexpr NqINT UNIU_DISTANCE = 0, UNIU_ABSOLUTE = 4;

constexpr Row rows[] = {
    {NqCLID_FLOATGADGET, 0, 1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, false, NqFANGADM_SETTURBULENCE,
     NqFANA_Turbulence, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 2, 3, UNIU_DISTANCE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, false, NqFANGADM_SETRADIUS,
     NqFANA_Radius, Write::FLOAT_BRACKET, 0, 0},
    // The flow speed is the primitive's fluid velocity; it takes no unit converter.
    {NqCLID_FLOATGADGET, 13, 14, UNIU_DISTANCE, 0, 0, -1, NqPAPF_FILLX, false, NqFANGADM_SETVELOCITY,
     NqPRIMA_FluidVelocity, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_CYCLE, 4, 5, -1, 0, 0, 0, 0, false, NqFANGADM_SETRADFALLOFF, NqFANA_RadiusFalloff, Write::INT, 0, 0},
    {NqCLID_CYCLE, 6, 7, -1, 0, 0, 1, 0, false, NqFANGADM_SETAXFALLOFF, NqFANA_AxisFalloff, Write::INT, 0, 0},
};

const p3phys::Scheme scheme = {
    NqCLID_PROPERTIESGADGETS,
    NqCLID_FANGADGET,
    "p3fan",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    "models/geometrics/primitives/fanobject",
    rows,
    (int)(sizeof(rows) / sizeof(rows[0])),
    {-1, false, 0, false, 0, false, 0},
    nullptr,
    0,
    true, // the fan refreshes on every change
    labels,
    2,
    nullptr,
    0,
    true,
    nullptr,
    0,
    {},
    &fan_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFanGadgetClass(NqAPP *app)
{
    return p3phys::register_class(scheme, app, dispatch, NqCLID_FAN, NqPRPGADT_SPECIFIC, nullptr);
}
