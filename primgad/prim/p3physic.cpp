// The physical-flags gadget "p3physic": the fluid-dynamics values of every primitive, in a
// frame whose check box opens and closes it; the open state is one for the whole class.
#include "primgad/p3physic.h"

#include "nqobj/nqlevel.h"
#include "oops/nqvaltype.h"
#include "primgad/p3page.h"

namespace {

enum Entry { E_DESCRIPTION, E_DENSITY, E_VELOCITY, E_PRESSURE, E_FRICTION, E_SYMMETRICITY, E_FRAME, E_COUNT };

NqLOCALE locale[E_COUNT] = {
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

NqTAGNAME class_attr_names[] = {
    NqTagDescr("FluidDynamicsOpen", NqPHYSGCA_FluidDynamicsOpen, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG class_tags[] = {{NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, nullptr}};

using namespace p3page;

constexpr NqINT UNIU_VELOCITY = 2;

// The frame, and inside it the packer that is hidden while the frame is closed.
enum { FRAME, INSIDE };
constexpr Box boxes[] = {frame_box(E_FRAME, 0),
                         packer_box(NqPAOF_VERTICAL, FRAME, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, 0)};

// A field of the frame, inserted into the packer inside it.
constexpr Field inside(Field f)
{
    f.parent = FRAME;
    f.container = INSIDE;
    return f;
}

constexpr Field fields[] = {
    inside(float_field(E_DENSITY, FRAME, INSIDE, FILLX, NqUNIU_ABSOLUTE, NqPRIMA_Density, NqPHYSGM_FLUIDDENS)),
    inside(float_field(E_VELOCITY, FRAME, INSIDE, FILLX, UNIU_VELOCITY, NqPRIMA_FluidVelocity, NqPHYSGM_FLUIDVEL)),
    inside(float_field(E_PRESSURE, FRAME, INSIDE, FILLX, NqUNIU_ABSOLUTE, NqPRIMA_FluidPressure, NqPHYSGM_FLUIDPRESS)),
    inside(vector_field(E_FRICTION, FRAME, INSIDE, NqPRIMA_FluidFrictionCoefficients, NqPHYSGM_FLUIDFRICT,
                        NqUNIU_ABSOLUTE)),
    inside(vector_field(E_SYMMETRICITY, FRAME, INSIDE, NqPRIMA_FluidVelocityCoefficients, NqPHYSGM_FLUIDSYM,
                        NqUNIU_ABSOLUTE)),
};

constexpr NqINT watched[] = {NqPRIMA_Density, NqPRIMA_FluidVelocity, NqPRIMA_FluidPressure,
                             NqPRIMA_FluidFrictionCoefficients, NqPRIMA_FluidVelocityCoefficients};

constexpr NqCLID models[] = {NqCLID_PRIMITIVE};

// The frame's check box opens and closes it for every gadget made from then on.
constexpr Fold folds[] = {
    {FRAME, INSIDE, NqPHYSGCA_FluidDynamicsOpen, NqPHYSGM_FLUIDDYNAMICSFRAMECHANGED, &fluiddynamics_open}};

const Page page = define(NqCLID_PHYSICALFLAGSPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3physic", 0,
                         "models/geometrics/geometrics/phys", locale, E_COUNT, &physic_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform()
                      .converting(Converter::AFTER)
                      .binding(models, NqPRPGADT_PHYSICAL)
                      .folding(folds)
                      .registering_with(class_tags);

} // namespace

int NqRegisterPhysicalflagspropgadgetClass(NqAPP *app)
{
    const bool fresh = physic_reg.cl == nullptr;
    if (!page_register(page, app)) return 0;
    if (fresh)
        NqSetClassAttrs(NqCLID_PHYSICALFLAGSPROPGADGET, NqRCA_Description, NqClassRegText(&physic_reg, E_DESCRIPTION),
                        NqTAG_END);
    return 1;
}
