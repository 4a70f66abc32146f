// The simulation-flags gadget "p3simtgs": how the selected primitives take part in the
// simulations, and the registry of simulations added at run time.
#include "primgad/p3simtgs.h"

#include <string>

#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "p3physscheme.h"

namespace {

constexpr int ENTRIES = 26;

NqLOCALE locale[ENTRIES] = {
    {(char *)"Inactive", (char *)"Inactive", 0},
    {(char *)"Both", (char *)"Both", 0},
    {(char *)"Cause", (char *)"Cause", 0},
    {(char *)"Affected", (char *)"Affected", 0},
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"GravityTip", (char *)"Make the selected object cause and/or be sensitive to gravity", 0},
    {(char *)"Collision", (char *)"Collision Detection:", 0},
    {(char *)"CollisionTip", (char *)"Control whether the selected objects cause/feel collisions", 0},
    {(char *)"Magnetism", (char *)"Magnetism", 0},
    {(char *)"MagnetismTip", (char *)"Control whether the selected objects cause/feel electro magnetic force", 0},
    {(char *)"FluidDynamics", (char *)"Fluid Dynamics", 0},
    {(char *)"FluidDynamicsTip", (char *)"Control whether the selected objects cause/feel phenomena caused by medium",
     0},
    {(char *)"LifeTime", (char *)"Life Time", 0},
    {(char *)"LifeTimeTip", (char *)"Age. Objects older than this threshold will be killed", 0},
    {(char *)"ExpodeTime", (char *)"Explode Time", 0},
    {(char *)"ExplodeTimeTip", (char *)"Age. Objects older than this will be exploded", 0},
    {(char *)"ExpodeImpact", (char *)"Explode at Impact", 0},
    {(char *)"ExplodeImpactTip", (char *)"Causes the selected object explode at impact", 0},
    {(char *)"CollisionAccuracy", (char *)"Collision Accuracy", 0},
    {(char *)"CollisionAccuracyTip", (char *)"Controls the accuracy of the collision detection", 0},
    {(char *)"ExplosionPressure", (char *)"Explosion Pressure", 0},
    {(char *)"ExplosionPressureTip", (char *)"Defines initial velocity for particles to be generated", 0},
    {(char *)"ExplodeParticleCount", (char *)"Explosion Resolution", 0},
    {(char *)"ExplodeParticleCountTip", (char *)"Number of explosion particles to be generated", 0},
    {(char *)"ExplosionFrame", (char *)"Explosion", 0},
    {(char *)"CollisionFrame", (char *)"Collision Detection", 0},
};

NqCLASSREG simtgs_reg;

// The registry of simulations added at run time: appended, never removed while the class
// lives. The labels are copies, so that a caller's text may go.
constexpr int SLOTS = NqSIMTG_MAXSIMULATIONS + 1;
NqINT sim_attrs[SLOTS];
std::string sim_labels[SLOTS];
int sim_count = 0;

struct SimData {
    p3phys::Data base;
    NqOBJ *sim_gadgets[SLOTS]; // by registry index; NULL where none was made
};

SimData *sdata(p3phys::Data *d) { return (SimData *)d; }

constexpr int choice_entries[] = {0, 1, 2, 3};
char *choice_slots[5];
p3phys::LabelSet labels[] = {{choice_entries, 4, choice_slots}};

using p3phys::Row;
using p3phys::Write;

// Creation and packing order: three cycles, then the collision frame with its cycle and slider.
constexpr Row rows[] = {
    {NqCLID_CYCLE, 4, 5, -1, 0, 0, 0, 0, false, NqSIMTGM_GRAVITY, NqPRIMA_Gravity, Write::INT, 0, 0},
    {NqCLID_CYCLE, 8, 9, -1, 0, 0, 0, 0, false, NqSIMTGM_MAGNETISM, NqPRIMA_Magnetism, Write::INT, 0, 0},
    {NqCLID_CYCLE, 10, 11, -1, 0, 0, 0, 0, false, NqSIMTGM_FLUIDDYNAMICS, NqPRIMA_FluidDynamics, Write::INT, 0, 0},
    {NqCLID_CYCLE, 6, 7, -1, 0, 0, 0, 0, true, NqSIMTGM_COLLISION, NqPRIMA_Collision, Write::INT, 0, 0},
    {NqCLID_SLIDER, 18, 19, -1, 0, 0, -1, NqPAPF_FILLX, true, NqSIMTGM_COLLISIONACCURACY, NqPRIMA_CollisionAccuracy,
     Write::INT_BRACKET, NqGSLA_Level, 20},
};

constexpr NqINT update_tags[] = {NqPRIMA_Gravity,
                                 NqPRIMA_Magnetism,
                                 NqPRIMA_Collision,
                                 NqPRIMA_LifeTime,
                                 NqPRIMA_FluidDynamics,
                                 NqPRIMA_ExplodeTime,
                                 NqPRIMA_ExplodeAtImpact,
                                 NqPRIMA_ExplodeParticleVelocity,
                                 NqPRIMA_ExplodeParticleCount,
                                 NqPRIMA_CollisionAccuracy};

// The animator and the unit converter are no business of this gadget's.
constexpr NqINT swallowed[] = {NqPRPGADA_Animator, NqPRPGADA_UnitConverter};

bool create_registered(const p3phys::Scheme &, NqCLASS *, NqOBJ *gadget, p3phys::Data *d)
{
    for (int i = 0; i < sim_count; i++) {
        NqOBJ *cycle = p3phys::add_cycle(gadget, d, sim_labels[i].c_str(), choice_slots, NqSIMTGM_EXTERNAL);
        if (!cycle) return false;
        NqSetAttrs(cycle, NqWGA_UserData, NqIntToWord(i), NqTAG_END);
        sdata(d)->sim_gadgets[i] = cycle;
    }
    return true;
}

void refresh_registered(const p3phys::Scheme &, NqOBJ *, p3phys::Data *d, NqOBJ *list)
{
    for (int i = 0; i < sim_count; i++)
        if (NqOBJ *cycle = sdata(d)->sim_gadgets[i]) NqOWuSetIntGad(list, cycle, sim_attrs[i], NqMXGA_Active);
}

void unmap_registered(const p3phys::Scheme &, NqOBJ *gadget, p3phys::Data *d)
{
    for (int i = 0; i < SLOTS; i++) p3::unmap_widget(sdata(d)->sim_gadgets[i], gadget, NqSIMTGM_EXTERNAL);
}

void reparent_registered(const p3phys::Scheme &, p3phys::Data *d)
{
    for (int i = 0; i < SLOTS; i++) p3::reparent(sdata(d)->sim_gadgets[i], d->window);
}

const p3phys::Scheme scheme = {
    NqCLID_PROPERTIESGADGETS,
    NqCLID_SIMULATIONFLAGSPROPGADGET,
    "p3simtgs",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(SimData),
    -1,
    "models/geometrics/geometrics/sim",
    rows,
    (int)(sizeof(rows) / sizeof(rows[0])),
    {25, false, 0, false, NqPAPF_FILLX, false, 0},
    update_tags,
    (int)(sizeof(update_tags) / sizeof(update_tags[0])),
    false,
    labels,
    1,
    nullptr,
    0,
    false,
    swallowed,
    2,
    {create_registered, refresh_registered, unmap_registered, reparent_registered},
    &simtgs_reg,
};

void *register_simulation(const char *label, NqINT attribute)
{
    if (sim_count >= NqSIMTG_MAXSIMULATIONS) NqFAIL(NULL, "Too many simulation handlers");
    sim_attrs[sim_count] = attribute;
    sim_labels[sim_count] = label ? label : "";
    sim_count++;
    return NqIntToWord(1);
}

// A registered simulation's cycle: its user data is its registry index.
void *write_registered(NqCLASS *cl, NqOBJ *obj, NqOBJ *cycle, void *p1, void *p3)
{
    if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj; // a press or a focus loss chooses nothing
    p3phys::Data *d = p3phys::data(cl, obj);
    void *user = NqIntToWord(-1);
    if (cycle) NqGetAttrs(cycle, NqWGA_UserData, &user, NqTAG_END);
    intptr_t index = (intptr_t)user;
    if (d->model && index >= 0 && index < sim_count) NqOWuSetInt(d->model, sim_attrs[index], NqWordToInt(p3));
    return obj;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqSIMTGCM_REGISTERSIMULATION: return register_simulation((const char *)p1, NqWordToInt(p2));
    case NqSIMTGM_EXTERNAL: return write_registered(cl, obj, (NqOBJ *)p2, p1, p3);
    default: return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSimulationflagspropgadgetClass(NqAPP *app)
{
    if (!NqRegisterTimeGadgetClass(app) || !NqRegisterWindowClass(app)) return 0;
    // A class registered anew (a new application in the same process) starts without the
    // simulations added to an earlier one.
    if (!NqClassFind(NqCLID_SIMULATIONFLAGSPROPGADGET)) sim_count = 0;
    return p3phys::register_class(scheme, app, dispatch, NqCLID_PRIMITIVE, NqPRPGADT_SIMULATION, nullptr);
}
