// The physical-flags gadget "p3physic": the fluid-dynamics values of every primitive, in a
// frame whose open state is one for the whole class.
#include "primgad/p3physic.h"

#include "nqobj/nqlevel.h"
#include "oops/nqvaltype.h"
#include "p3physscheme.h"

namespace {

constexpr int ENTRIES = 7;

NqLOCALE locale[ENTRIES] = {
    {(char *)"ClassDecription", (char *)"Physical Properties", 0},
    {(char *)"Density", (char *)"Density:", 0},
    {(char *)"FluidVelocity", (char *)"Fluid Velocity:", 0},
    {(char *)"FluidPressure", (char *)"Fluid Pressure:", 0},
    {(char *)"FluidFriction", (char *)"Fluid Friction:", 0},
    {(char *)"FluidSymmetricity", (char *)"Fluid Symmetricity:", 0},
    {(char *)"FluidDynamicsFrame", (char *)"Fluid Dynamics", 0},
};

NqCLASSREG physic_reg;

// The frame is open in every gadget made from now on.
NqINT fluiddynamics_open = 1;

NqTAGNAME class_attrs[] = {
    {(char *)"FluidDynamicsOpen", NqPHYSGCA_FluidDynamicsOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0, 0,
     0, 0, 0},
    {NULL, 0, (NqTYPEID)0, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0, 0, 0, 0, 0},
};

using p3phys::Row;
using p3phys::Write;

constexpr NqINT UNIU_VELOCITY = 2, UNIU_ABSOLUTE = 4;

// Creation and packing order, all in the frame.
constexpr Row rows[] = {
    {NqCLID_FLOATGADGET, 1, -1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqPHYSGM_FLUIDDENS,
     NqPRIMA_Density, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 2, -1, UNIU_VELOCITY, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqPHYSGM_FLUIDVEL,
     NqPRIMA_FluidVelocity, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 3, -1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqPHYSGM_FLUIDPRESS,
     NqPRIMA_FluidPressure, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_VECTORGADGET, 4, -1, UNIU_ABSOLUTE, NqVCGA_UnitConverter, 0, -1, 0, true, NqPHYSGM_FLUIDFRICT,
     NqPRIMA_FluidFrictionCoefficients, Write::VECTOR_BRACKET, 0, 0},
    {NqCLID_VECTORGADGET, 5, -1, UNIU_ABSOLUTE, NqVCGA_UnitConverter, 0, -1, 0, true, NqPHYSGM_FLUIDSYM,
     NqPRIMA_FluidVelocityCoefficients, Write::VECTOR_BRACKET, 0, 0},
};

constexpr NqINT update_tags[] = {NqPRIMA_Density, NqPRIMA_FluidVelocity, NqPRIMA_FluidPressure,
                                 NqPRIMA_FluidFrictionCoefficients, NqPRIMA_FluidVelocityCoefficients};

const p3phys::Scheme scheme = {
    NqCLID_PROPERTIESGADGETS,
    NqCLID_PHYSICALFLAGSPROPGADGET,
    "p3physic",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    0,
    "models/geometrics/geometrics/phys",
    rows,
    (int)(sizeof(rows) / sizeof(rows[0])),
    {6, true, NqPHYSGM_FLUIDDYNAMICSFRAMECHANGED, true, NqPAPF_FILLX, false,
     NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY},
    update_tags,
    (int)(sizeof(update_tags) / sizeof(update_tags[0])),
    false,
    nullptr,
    0,
    &fluiddynamics_open,
    NqPHYSGCA_FluidDynamicsOpen,
    false,
    nullptr,
    0,
    {},
    &physic_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPhysicalflagspropgadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, class_attrs}, {NqTAG_END, nullptr}};
    return p3phys::register_class(scheme, app, dispatch, NqCLID_PRIMITIVE, NqPRPGADT_PHYSICAL, tags);
}
