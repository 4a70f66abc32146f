// The tables of the four simulation-attribute families and their registration functions.
#include <initializer_list>

#include "nqobj/nqlevel.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "primgad/p3physic.h"
#include "primgad/p3simtgs.h"
#include "simfamily.h"

namespace nqsim {

namespace {

// Describes four families of physical attributes as static tables, so that the interactor, the
// extension method and the gadgets can run shared code over them. In each family the Quantity
// table and the interactor's attribute rows match by position: entry k of the first owns slot s[k]
// in the second. The Family record joins both to the class ids, texts and extension function. The
// registration functions at the end hand that record to the shared registrars, while
// family_of_class and by_ia lead from a class id or a tag back to a record or an entry.
const int UNIT_ABSOLUTE = 4, UNIT_VELOCITY = 2, FILLX = 2;

// The interactor's rows of a quantity: its value in slot k and its conflict flag. A mode is one
// of the four simulation modes (refused otherwise); doubles and vectors are finite.
NqAttr mode_row(const char *name, NqINT tag)
{
    // The slot is fixed at s[0], so the mode has to stay the first quantity of every family that
    // uses this row.
    return NqField(name, tag, NqTID_INTEGER, NqIN(IaData, s[0].i)).range(NqSIT_INACTIVE, NqSIT_OBJECT).refused();
}
// In these four macros k is the index of the quantity in its family's table. The compiler cannot
// check it: a wrong k would make two quantities share a slot, or put a value where by_ia's index
// does not lead.
#define NQSIM_FLAG(name, tag, k) NqField(name, tag, NqTID_BOOLEAN, NqIN(IaData, s[k].conflict))
#define NQSIM_INT(name, tag, k) NqField(name, tag, NqTID_INTEGER, NqIN(IaData, s[k].i))
// The field type and the Slot member go together: the float rows use s[k].f, the integer rows
// s[k].i, the vector rows s[k].v. A quantity whose Kind changes needs the matching macro here too.
#define NQSIM_FLOAT(name, tag, k) NqField(name, tag, NqTID_FLOAT, NqIN(IaData, s[k].f))
#define NQSIM_VECTOR(name, tag, k) NqField(name, tag, NqTID_VECTOR, NqIN(IaData, s[k].v))

// ---- collision ----
NqLOCALE collide_gtexts[] = {
    {(char *)"Collide", (char *)"Collide", 0},   {(char *)"CollideTip", (char *)"Collision detection mode", 0},
    {(char *)"Accuracy", (char *)"Accuracy", 0}, {(char *)"AccuracyTip", (char *)"Collision accuracy", 0},
    {(char *)"Inertia", (char *)"Inertia", 0},   {(char *)"Friction", (char *)"Surface friction", 0},
    {(char *)"Rebound", (char *)"Rebound", 0},   {(char *)"Elasticity", (char *)"Elasticity", 0},
    {(char *)"Rigidity", (char *)"Rigidity", 0},
};
// The rows stand in the order Family::ia_texts states: name, ready, select, accept. The Family
// record carries a count for the gadget's texts but none for these, so all four rows must be
// present.
NqLOCALE collide_itexts[] = {
    {(char *)"Collide", (char *)"Collision", 0},
    {(char *)"Ready", (char *)"Collision attributes set", 0},
    {(char *)"Select", (char *)"Select one or more target objects", 0},
    {(char *)"Accept", (char *)"Accept the tool to enable/disable collision detection", 0},
};
// The label and tip numbers are indexes into collide_gtexts, so inserting a text there shifts the
// ones after it. In the Inertia row, for example, 4 is the text "Inertia", -1 means no tip, then
// come UNIT_ABSOLUTE, column 3 and no pack flags. The closing true keeps a conflict flag that a
// SET gives it; Mode and Accuracy have false, so theirs reads 0 after a SET.
const Quantity collide_q[] = {
    {K_MODE, NqPRIMA_Collision, NqCOLLIDEIAA_Mode, NqCOLLIDEIAA_ModeConflict, NqCOLLIDEGA_Mode,
     NqCOLLIDEGA_ModeConflict, NqCOLLIDEGM_COLLIDE, 0, 1, -1, 0, 0, false},
    {K_INT, NqPRIMA_CollisionAccuracy, NqCOLLIDEIAA_Accuracy, NqCOLLIDEIAA_AccuracyConflict, NqCOLLIDEGA_Accuracy,
     NqCOLLIDEGA_AccuracyConflict, NqCOLLIDEGM_ACCURACY, 2, 3, -1, 0, 0, false},
    {K_VECTOR, NqPRIMA_Inertia, NqCOLLIDEIAA_Inertia, NqCOLLIDEIAA_InertiaConflict, NqCOLLIDEGA_Inertia,
     NqCOLLIDEGA_InertiaConflict, NqCOLLIDEGM_INERTIA, 4, -1, UNIT_ABSOLUTE, 3, 0, true},
    {K_FLOAT, NqPRIMA_SurfaceFriction, NqCOLLIDEIAA_Friction, NqCOLLIDEIAA_FrictionConflict, NqCOLLIDEGA_Friction,
     NqCOLLIDEGA_FrictionConflict, NqCOLLIDEGM_FRICTION, 5, -1, UNIT_ABSOLUTE, 1, 0, true},
    {K_FLOAT, NqPRIMA_ReboundEnergy, NqCOLLIDEIAA_Rebound, NqCOLLIDEIAA_ReboundConflict, NqCOLLIDEGA_Rebound,
     NqCOLLIDEGA_ReboundConflict, NqCOLLIDEGM_REBOUND, 6, -1, UNIT_ABSOLUTE, 1, 0, true},
    {K_FLOAT, NqPRIMA_Elasticity, NqCOLLIDEIAA_Elasticity, NqCOLLIDEIAA_ElasticityConflict, NqCOLLIDEGA_Elasticity,
     NqCOLLIDEGA_ElasticityConflict, NqCOLLIDEGM_ELASTICITY, 7, -1, UNIT_ABSOLUTE, 2, 0, true},
    {K_FLOAT, NqPRIMA_Rigidity, NqCOLLIDEIAA_Rigidity, NqCOLLIDEIAA_RigidityConflict, NqCOLLIDEGA_Rigidity,
     NqCOLLIDEGA_RigidityConflict, NqCOLLIDEGM_RIGIDITY, 8, -1, UNIT_ABSOLUTE, 2, 0, true},
};
// Two rows for each quantity, value then conflict flag, in the order of collide_q: seven
// quantities give 14 rows on slots 0 to 6. The empty row closes the table, because collide_iclass
// passes it on without a length.
const NqTAGNAME collide_iattrs[] = {
    mode_row("Mode", NqCOLLIDEIAA_Mode),
    NQSIM_FLAG("ModeConflict", NqCOLLIDEIAA_ModeConflict, 0),
    NQSIM_INT("Accuracy", NqCOLLIDEIAA_Accuracy, 1),
    NQSIM_FLAG("AccuracyConflict", NqCOLLIDEIAA_AccuracyConflict, 1),
    NQSIM_VECTOR("Inertia", NqCOLLIDEIAA_Inertia, 2),
    NQSIM_FLAG("InertiaConflict", NqCOLLIDEIAA_InertiaConflict, 2),
    NQSIM_FLOAT("Friction", NqCOLLIDEIAA_Friction, 3),
    NQSIM_FLAG("FrictionConflict", NqCOLLIDEIAA_FrictionConflict, 3),
    NQSIM_FLOAT("Rebound", NqCOLLIDEIAA_Rebound, 4),
    NQSIM_FLAG("ReboundConflict", NqCOLLIDEIAA_ReboundConflict, 4),
    NQSIM_FLOAT("Elasticity", NqCOLLIDEIAA_Elasticity, 5),
    NQSIM_FLAG("ElasticityConflict", NqCOLLIDEIAA_ElasticityConflict, 5),
    NQSIM_FLOAT("Rigidity", NqCOLLIDEIAA_Rigidity, 6),
    NQSIM_FLAG("RigidityConflict", NqCOLLIDEIAA_RigidityConflict, 6),
    NqTAGNAME{},
};
// The same two hooks serve all four families. They receive the class and the object but no Family,
// so the family has to be found from the class.
const NqATTRCLASS collide_iclass = {collide_iattrs, NULL, "collision", ia_init, ia_changed, NULL};
// Each family has a registration record of its own, in static storage, because the Family record
// keeps a pointer to it.
NqCLASSREG collide_ireg;
// An extension function receives no Family, so each family needs this small wrapper to name its
// own. The tag list arrives in p3; the other two arguments are ignored. The name collision is
// usable before its definition below because simfamily.h declares it extern.
void *collision_set(NqOBJ *layer, void *, void *, void *p3) { return apply(collision, layer, (NqTAG *)p3); }

// ---- gravity ----
NqLOCALE gravity_gtexts[] = {
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"GravityTip", (char *)"Simulation mode", 0},
    {(char *)"Mass", (char *)"Mass", 0},
    {(char *)"MassTip", (char *)"Mass", 0},
};
NqLOCALE gravity_itexts[] = {
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"Ready", (char *)"Gravity attributes set", 0},
    {(char *)"Select", (char *)"Select one or more target objects", 0},
    {(char *)"Accept", (char *)"Accept the tool to enable/disable gravity detection", 0},
};
// With no K_INT entry here, takes_state falls back to the float fields, so Mass receives the
// disabled and conflict state along with the mode. Adding an integer quantity would take that
// state away from Mass. Both entries stand in column 0, which is why the Family record gives one
// column.
const Quantity gravity_q[] = {
    {K_MODE, NqPRIMA_Gravity, NqGRAVITYIAA_Mode, NqGRAVITYIAA_ModeConflict, NqGRAVITYGA_Mode, NqGRAVITYGA_ModeConflict,
     NqGRAVITYGM_GRAVITY, 0, 1, -1, 0, 0, false},
    {K_FLOAT, NqPRIMA_Mass, NqGRAVITYIAA_Mass, NqGRAVITYIAA_MassConflict, NqGRAVITYGA_Mass, NqGRAVITYGA_MassConflict,
     NqGRAVITYGM_MASS, 2, 3, UNIT_ABSOLUTE, 0, 0, false},
};
// Mass is entry 1 of gravity_q and therefore uses slot 1, the slot that Family::initial fills at
// creation.
const NqTAGNAME gravity_iattrs[] = {
    mode_row("Mode", NqGRAVITYIAA_Mode),
    NQSIM_FLAG("ModeConflict", NqGRAVITYIAA_ModeConflict, 0),
    NQSIM_FLOAT("Mass", NqGRAVITYIAA_Mass, 1),
    NQSIM_FLAG("MassConflict", NqGRAVITYIAA_MassConflict, 1),
    NqTAGNAME{},
};
const NqATTRCLASS gravity_iclass = {gravity_iattrs, NULL, "gravity", ia_init, ia_changed, NULL};
NqCLASSREG gravity_ireg;
// Differs from collision_set only in the Family it names; this name is the sole thing that selects
// which table apply works on.
void *gravity_set(NqOBJ *layer, void *, void *, void *p3) { return apply(gravity, layer, (NqTAG *)p3); }

// ---- magnetism ----
NqLOCALE magnetism_gtexts[] = {
    {(char *)"Magnetism", (char *)"Magnetism", 0},
    {(char *)"MagnetismTip", (char *)"Simulation mode", 0},
    {(char *)"Charge", (char *)"Charge", 0},
    {(char *)"ChargeTip", (char *)"Electric charge", 0},
};
NqLOCALE magnetism_itexts[] = {
    {(char *)"Magnetism", (char *)"Magnetism", 0},
    {(char *)"Ready", (char *)"Magnetism attributes set", 0},
    {(char *)"Select", (char *)"Select one or more target objects", 0},
    {(char *)"Accept", (char *)"Accept the tool to enable/disable magnetism detection", 0},
};
// Charge must remain entry 1, since the Family record's initial value of 1.0 is meant for q[1].
const Quantity magnetism_q[] = {
    {K_MODE, NqPRIMA_Magnetism, NqMAGNETISMIAA_Mode, NqMAGNETISMIAA_ModeConflict, NqMAGNETISMGA_Mode,
     NqMAGNETISMGA_ModeConflict, NqMAGNETISMGM_MAGNETISM, 0, 1, -1, 0, 0, false},
    {K_FLOAT, NqPRIMA_Charge, NqMAGNETISMIAA_Charge, NqMAGNETISMIAA_ChargeConflict, NqMAGNETISMGA_Charge,
     NqMAGNETISMGA_ChargeConflict, NqMAGNETISMGM_CHARGE, 2, 3, UNIT_ABSOLUTE, 0, 0, false},
};
// Slot 0 holds the mode and slot 1 the charge, as in magnetism_q.
const NqTAGNAME magnetism_iattrs[] = {
    mode_row("Mode", NqMAGNETISMIAA_Mode),
    NQSIM_FLAG("ModeConflict", NqMAGNETISMIAA_ModeConflict, 0),
    NQSIM_FLOAT("Charge", NqMAGNETISMIAA_Charge, 1),
    NQSIM_FLAG("ChargeConflict", NqMAGNETISMIAA_ChargeConflict, 1),
    NqTAGNAME{},
};
const NqATTRCLASS magnetism_iclass = {magnetism_iattrs, NULL, "magnetism", ia_init, ia_changed, NULL};
NqCLASSREG magnetism_ireg;
void *magnetism_set(NqOBJ *layer, void *, void *, void *p3) { return apply(magnetism, layer, (NqTAG *)p3); }

// ---- fluid ----
NqLOCALE fluid_gtexts[] = {
    {(char *)"Fluid", (char *)"Fluid", 0},
    {(char *)"FluidTip", (char *)"Collision detection mode", 0},
    {(char *)"Density", (char *)"Density", 0},
    {(char *)"DensityTip", (char *)"Fluid density", 0},
    {(char *)"FluidVelocity", (char *)"Fluid Velocity", 0},
    {(char *)"FluidPressure", (char *)"Fluid Pressure", 0},
    {(char *)"FluidFriction", (char *)"Fluid Friction", 0},
    {(char *)"FluidSymmetricity", (char *)"Fluid Symmetricity", 0},
};
NqLOCALE fluid_itexts[] = {
    {(char *)"Fluid", (char *)"Fluid", 0},
    {(char *)"Ready", (char *)"Fluid attributes set", 0},
    {(char *)"Select", (char *)"Select one or more target objects", 0},
    {(char *)"Accept", (char *)"Accept the tool to enable/disable fluid detection", 0},
};
// Pressure comes before velocity here, but fluid_gtexts lists velocity first, so their label
// numbers are 5 and 4, not in rising order. Velocity is the one entry in UNIT_VELOCITY. The two
// entries of column 1 carry FILLX. The Symmetricity entry edits the primitive attribute
// NqPRIMA_FluidVelocityCoefficients.
const Quantity fluid_q[] = {
    {K_MODE, NqPRIMA_FluidDynamics, NqFLUIDIAA_Mode, NqFLUIDIAA_ModeConflict, NqFLUIDGA_Mode, NqFLUIDGA_ModeConflict,
     NqFLUIDGM_FLUID, 0, 1, -1, 0, 0, false},
    {K_FLOAT, NqPRIMA_Density, NqFLUIDIAA_Density, NqFLUIDIAA_DensityConflict, NqFLUIDGA_Density,
     NqFLUIDGA_DensityConflict, NqFLUIDGM_DENSITY, 2, 3, UNIT_ABSOLUTE, 0, 0, false},
    {K_FLOAT, NqPRIMA_FluidPressure, NqFLUIDIAA_Pressure, NqFLUIDIAA_PressureConflict, NqFLUIDGA_Pressure,
     NqFLUIDGA_PressureConflict, NqFLUIDGM_FLUIDPRESS, 5, -1, UNIT_ABSOLUTE, 1, FILLX, false},
    {K_FLOAT, NqPRIMA_FluidVelocity, NqFLUIDIAA_Velocity, NqFLUIDIAA_VelocityConflict, NqFLUIDGA_Velocity,
     NqFLUIDGA_VelocityConflict, NqFLUIDGM_FLUIDVEL, 4, -1, UNIT_VELOCITY, 1, FILLX, false},
    {K_VECTOR, NqPRIMA_FluidFrictionCoefficients, NqFLUIDIAA_Friction, NqFLUIDIAA_FrictionConflict, NqFLUIDGA_Friction,
     NqFLUIDGA_FrictionConflict, NqFLUIDGM_FLUIDFRICT, 6, -1, UNIT_ABSOLUTE, 2, 0, false},
    {K_VECTOR, NqPRIMA_FluidVelocityCoefficients, NqFLUIDIAA_Symmetricity, NqFLUIDIAA_SymmetricityConflict,
     NqFLUIDGA_Symmetricity, NqFLUIDGA_SymmetricityConflict, NqFLUIDGM_FLUIDSYM, 7, -1, UNIT_ABSOLUTE, 2, 0, false},
};
// The slots follow fluid_q and not the text table: pressure is slot 2 and velocity slot 3.
// Swapping the two entries there requires swapping these numbers as well.
const NqTAGNAME fluid_iattrs[] = {
    mode_row("Mode", NqFLUIDIAA_Mode),
    NQSIM_FLAG("ModeConflict", NqFLUIDIAA_ModeConflict, 0),
    NQSIM_FLOAT("Density", NqFLUIDIAA_Density, 1),
    NQSIM_FLAG("DensityConflict", NqFLUIDIAA_DensityConflict, 1),
    NQSIM_FLOAT("Pressure", NqFLUIDIAA_Pressure, 2),
    NQSIM_FLAG("PressureConflict", NqFLUIDIAA_PressureConflict, 2),
    NQSIM_FLOAT("Velocity", NqFLUIDIAA_Velocity, 3),
    NQSIM_FLAG("VelocityConflict", NqFLUIDIAA_VelocityConflict, 3),
    NQSIM_VECTOR("Friction", NqFLUIDIAA_Friction, 4),
    NQSIM_FLAG("FrictionConflict", NqFLUIDIAA_FrictionConflict, 4),
    NQSIM_VECTOR("Symmetricity", NqFLUIDIAA_Symmetricity, 5),
    NQSIM_FLAG("SymmetricityConflict", NqFLUIDIAA_SymmetricityConflict, 5),
    NqTAGNAME{},
};
const NqATTRCLASS fluid_iclass = {fluid_iattrs, NULL, "fluid", ia_init, ia_changed, NULL};
NqCLASSREG fluid_ireg;
void *fluid_set(NqOBJ *layer, void *, void *, void *p3) { return apply(fluid, layer, (NqTAG *)p3); }

} // namespace

// The initializer is positional, so a new Family member must be added at the same place in all
// four records. The numbers 9, 7 and 4 are the texts, quantities and columns and must agree with
// the tables above. Seven is also MAX_QUANTITIES: an eighth quantity needs that constant raised
// first, since it sizes both the interactor's slots and the widget array. As all_disabled is false
// and Accuracy is an integer, only Mode and Accuracy take the disabled and conflict state.
const Family collision = {"collision",
                          NqCLID_COLLIDEGADGET,
                          NqCLID_COLLIDEIA,
                          NqCLID_COLLIDEIAGADGET,
                          "nqcollideg",
                          "nqcollideia",
                          "nqcollideig",
                          "Collision mode gadget",
                          collide_gtexts,
                          9,
                          collide_itexts,
                          &collide_ireg,
                          "NqCollisionSet",
                          collision_set,
                          NqCOLLIDETGM_SETCOLLIDE,
                          NqCOLLIDEGA_UnitConverter,
                          NqCOLLIDEGA_Animator,
                          "tools/simulation/simulcollisiontool",
                          collide_q,
                          7,
                          4,
                          NqSIT_BOTH,
                          false,
                          0.0,
                          false,
                          false,
                          true,
                          &collide_iclass};
// The last flag before the attribute class, update_on_prims, is false, so gadgets_of turns off
// both follows_objects and follows_selection for this control-bar gadget. Mass starts at 0.0.
const Family gravity = {"gravity",
                        NqCLID_GRAVITYGADGET,
                        NqCLID_GRAVITYIA,
                        NqCLID_GRAVITYIAGADGET,
                        "nqgravityg",
                        "nqgravityia",
                        "nqgravityig",
                        "Gravity mode gadget",
                        gravity_gtexts,
                        4,
                        gravity_itexts,
                        &gravity_ireg,
                        "NqGravitySet",
                        gravity_set,
                        NqGRAVITYTGM_SETGRAVITY,
                        NqGRAVITYGA_UnitConverter,
                        NqGRAVITYGA_Animator,
                        "tools/simulation/simulgravitytool",
                        gravity_q,
                        2,
                        1,
                        NqSIT_BOTH,
                        false,
                        0.0,
                        false,
                        false,
                        false,
                        &gravity_iclass};
// The one record with charge_rule set and with a starting value other than zero.
const Family magnetism = {"magnetism",
                          NqCLID_MAGNETISMGADGET,
                          NqCLID_MAGNETISMIA,
                          NqCLID_MAGNETISMIAGADGET,
                          "nqmagnetismg",
                          "nqmagnetismia",
                          "nqmagnetismig",
                          "Magnetism mode gadget",
                          magnetism_gtexts,
                          4,
                          magnetism_itexts,
                          &magnetism_ireg,
                          "NqMagnetismSet",
                          magnetism_set,
                          NqMAGNETISMTGM_SETMAGNETISM,
                          NqMAGNETISMGA_UnitConverter,
                          NqMAGNETISMGA_Animator,
                          "tools/simulation/simulmagnetismtool",
                          magnetism_q,
                          2,
                          1,
                          NqSIT_BOTH,
                          true,
                          1.0,
                          false,
                          false,
                          false,
                          &magnetism_iclass};
// The default mode is NqSIT_OBJECT here and NqSIT_BOTH in the other three. The three true flags
// make gadgets_of bracket the two vector widgets, give the disabled and conflict state to all six
// widgets, and let the control-bar gadget follow the objects. It does not follow the selection,
// which gadgets_of grants to the collision interactor alone.
const Family fluid = {"fluid",
                      NqCLID_FLUIDGADGET,
                      NqCLID_FLUIDIA,
                      NqCLID_FLUIDIAGADGET,
                      "nqfluidg",
                      "nqfluidia",
                      "nqfluidig",
                      "Collision mode gadget",
                      fluid_gtexts,
                      8,
                      fluid_itexts,
                      &fluid_ireg,
                      "NqFluidSet",
                      fluid_set,
                      NqFLUIDTGM_SETFLUID,
                      NqFLUIDGA_UnitConverter,
                      NqFLUIDGA_Animator,
                      "tools/simulation/simulfluidtool",
                      fluid_q,
                      6,
                      3,
                      NqSIT_OBJECT,
                      false,
                      0.0,
                      true,
                      true,
                      true,
                      &fluid_iclass};

const Family *family_of_class(NqCLID clid)
{
    // A further family must be added to this list and to the families array in simgad.cpp, whose
    // order and length fix the gadget tables.
    for (const Family *f : {&collision, &gravity, &magnetism, &fluid})
        if (clid == f->gadget_id || clid == f->ia_id || clid == f->iagadget_id) return f;
    // The tools' class ids are not among those compared, so a tool's id gives NULL as well.
    return nullptr;
}

// The index returned is also the quantity's slot in IaData. For gravity and
// NqGRAVITYIAA_MassConflict, entry 0 fails on both tags, entry 1 matches its conflict tag,
// *conflict becomes true and the result is 1. The pointer must not be null.
int by_ia(const Family &f, NqINT tag, bool *conflict)
{
    for (int i = 0; i < f.count; i++) {
        if (f.q[i].ia == tag || f.q[i].ia_conflict == tag) {
            *conflict = f.q[i].ia_conflict == tag;
            return i;
        }
    }
    // *conflict is left as it was, so callers must test the result before reading it. They must
    // test for a negative number, because 0 is a valid answer: the mode.
    return -1;
}

} // namespace nqsim

using namespace nqsim;

// NqLibraryInit calls these four when the layer class exists and ignores their results; the tools
// in simtools.cpp also carry them as function pointers.
int NqRegisterCollideIaClass(NqAPP *app) { return register_ia(app, collision); }
int NqRegisterGravityIaClass(NqAPP *app) { return register_ia(app, gravity); }
int NqRegisterMagnetismIaClass(NqAPP *app) { return register_ia(app, magnetism); }
int NqRegisterFluidIaClass(NqAPP *app) { return register_ia(app, fluid); }
// The panel's tables are built on the first call for a family, by this function or by the
// control-bar one below, and reused afterwards.
int NqRegisterCollideGadgetClass(NqAPP *app) { return register_gadget(app, collision); }
int NqRegisterGravityGadgetClass(NqAPP *app) { return register_gadget(app, gravity); }
int NqRegisterMagnetismGadgetClass(NqAPP *app) { return register_gadget(app, magnetism); }
int NqRegisterFluidGadgetClass(NqAPP *app) { return register_gadget(app, fluid); }
// Yields 0 unless the host's interactor gadget class registers first. NqLibraryInit installs the
// gadget in the control bar only on a nonzero result.
int NqRegisterCollideIaGadgetClass(NqAPP *app) { return register_iagadget(app, collision); }
int NqRegisterGravityIaGadgetClass(NqAPP *app) { return register_iagadget(app, gravity); }
int NqRegisterMagnetismIaGadgetClass(NqAPP *app) { return register_iagadget(app, magnetism); }
int NqRegisterFluidIaGadgetClass(NqAPP *app) { return register_iagadget(app, fluid); }
