// The level property gadget "p3level": the boolean type and the simulation flag of levels.
// It is the base of the constructor gadget and of the object gadgets plug-ins derive.
#include "primgad/p3level.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3page.h"

namespace {

enum Entry {
    E_DESCRIPTION,
    E_LEVELTYPE,
    E_LEVELTYPETIP,
    E_SIMULATION,
    E_SIMULATIONTIP,
    E_UNION,
    E_INTERSECTION,
    E_BOUNDARYSOLID,
    E_MATERIALAVERAGE,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Level Property Gadget", 0},
    {(char *)"LevelType", (char *)"Boolean", 0},
    {(char *)"TipLevelType", (char *)"Defines how to combine sub objects", 0},
    {(char *)"Simulation", (char *)"Simulation", 0},
    {(char *)"SimulationTip", (char *)"Enables simulation for the sub objects", 0},
    {(char *)"BooleanUnion", (char *)"Boolean union (OR)", 0},
    {(char *)"BooleanIntersection", (char *)"Boolean intersection (AND)", 0},
    {(char *)"BoundarySurfaceSolid", (char *)"Boundary surface solid", 0},
    {(char *)"MaterialMappingAverage", (char *)"Material mapping average", 0},
};

NqCLASSREG level_reg;

using namespace p3page;

// The cycle's position is the level's boolean type: union, intersection, solid, average.
const int boolean_entries[] = {E_UNION, E_INTERSECTION, E_BOUNDARYSOLID, E_MATERIALAVERAGE};
char *boolean_slots[5];
const Choices boolean_labels = {boolean_entries, nullptr, 4, boolean_slots, nullptr};

// Each field is left out of a page created with its hide tag (read at creation only); its
// method still writes.
const Field fields[] = {
    hidden_by(with_tip(choosing(cycle_field(E_LEVELTYPE, WINDOW, PAGE, NqLEVA_Boolean, NqLEVELPROPGM_SETTYPE),
                                &boolean_labels),
                       E_LEVELTYPETIP),
              NqLEVELPROPGA_HideBoolean),
    hidden_by(
        with_tip(check_field(E_SIMULATION, WINDOW, PAGE, NqLEVA_Simulation, NqLEVELPROPGM_SIMULATION), E_SIMULATIONTIP),
        NqLEVELPROPGA_HideSimulation),
};
constexpr NqINT watched[] = {NqLEVA_Boolean, NqLEVA_Simulation};
constexpr NqINT creation_only[] = {NqLEVELPROPGA_HideBoolean, NqLEVELPROPGA_HideSimulation};

const Page page = define(NqCLID_LEVELGADGET, NqCLID_PROPERTIESGADGETS, "p3level", NqCLID_LEVEL,
                         "models/geometrics/primitives/primitives", locale, E_COUNT, &level_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform()
                      .keeping(creation_only)
                      .described_by(E_DESCRIPTION)
                      .registering_super(NqRegisterPropertiesGadgetsClass);

} // namespace

int NqRegisterLevelGadgetClass(NqAPP *app) { return page_register(page, app); }
