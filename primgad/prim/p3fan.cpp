// The fan gadget "p3fan": the flow of the selected fans.
#include "primgad/p3fan.h"

#include "nqobj/nqforces.h"
#include "primgad/p3page.h"

namespace {

// Sets up the fan gadget from a text catalogue, two label lists for the falloff cycles and a table
// of five fields, all joined in one Page that the registration passes on. Unlike pages that list
// the attributes they watch, this one installs claims_all, which answers every update query
// itself. Each cycle's position is the falloff value, so the order of its labels is part of the
// data and not just of the display.
enum Entry {
    E_TURBULENCE,
    E_TURBULENCETIP,
    E_RADIUS,
    E_RADIUSTIP,
    E_RADIAL,
    E_RADIALTIP,
    E_AXIS,
    E_AXISTIP,
    E_RADCONSTANT,
    E_RADLINEAR,
    E_RADQUADRIC,
    E_AXCONSTANT,
    E_AXLINEAR,
    E_VELOCITY,
    E_VELOCITYTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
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

using namespace p3page;

// Position 0 constant, 1 linear, 2 quadric (radial); 0 constant, 1 linear (along the axis).
constexpr int radial_labels[] = {E_RADCONSTANT, E_RADLINEAR, E_RADQUADRIC};
// Position 1 gives E_AXLINEAR, text 12. The radial cycle has its own "Linear" at text 9, so the
// two can be worded apart.
constexpr int axis_labels[] = {E_AXCONSTANT, E_AXLINEAR};
// Three labels plus one slot. Each cycle has its own array, since a shared one could hold only one
// cycle's labels.
char *radial_slots[4];
char *axis_slots[3];
constexpr Choices radial = {radial_labels, nullptr, 3, radial_slots, nullptr};
// The count is 2 because the axis falloff has no quadric choice; it must match axis_labels and
// stay one below the size of axis_slots.
constexpr Choices axis = {axis_labels, nullptr, 2, axis_slots, nullptr};

constexpr Field fields[] = {
    with_tip(
        float_field(E_TURBULENCE, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqFANA_Turbulence, NqFANGADM_SETTURBULENCE),
        E_TURBULENCETIP),
    with_tip(float_field(E_RADIUS, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqFANA_Radius, NqFANGADM_SETRADIUS),
             E_RADIUSTIP),
    // The flow speed is the primitive's fluid velocity; it takes no unit converter.
    without_converter(with_tip(
        float_field(E_VELOCITY, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqPRIMA_FluidVelocity, NqFANGADM_SETVELOCITY),
        E_VELOCITYTIP)),
    choosing(with_tip(cycle_field(E_RADIAL, WINDOW, PAGE, NqFANA_RadiusFalloff, NqFANGADM_SETRADFALLOFF), E_RADIALTIP),
             &radial),
    choosing(with_tip(cycle_field(E_AXIS, WINDOW, PAGE, NqFANA_AxisFalloff, NqFANGADM_SETAXFALLOFF), E_AXISTIP), &axis),
};

// The fan is refreshed on every change.
bool claims_all(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *, void **result)
{
    // False means the method is not answered here, and *result is left unwritten, so a caller may
    // read it only after true.
    if (method != NqPRPGADM_NEEDSUPDATE) return false;
    *result = NqIntToWord(1);
    return true;
}

// There is no watching list, because claims_all gives a nonzero answer whatever tag the query
// carries.
const Page page = define(NqCLID_FANGADGET, NqCLID_PROPERTIESGADGETS, "p3fan", NqCLID_FAN,
                         "models/geometrics/primitives/fanobject", locale, E_COUNT, &fan_reg)
                      .with_fields(fields)
                      .answering(claims_all);

} // namespace

int NqRegisterFanGadgetClass(NqAPP *app) { return page_register(page, app); }
