// The simulation-flags gadget "p3simtgs": how the selected primitives take part in the
// simulations, and the registry of simulations added at run time.
#include "primgad/p3simtgs.h"

#include <string>
#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "p3util.h"
#include "primgad/p3page.h"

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

using namespace p3page;

// The cycles of the registered simulations, by registry index; NULL where none was made.
struct Registered {
    NqOBJ *cycles[SLOTS];
};

Registered *registered(Data *d) { return own_of<Registered>(d); }

// Every cycle, the registered ones too: position 0 inactive, 1 both, 2 cause, 3 affected.
constexpr int choice_labels[] = {0, 1, 2, 3};
char *choice_slots[5];
constexpr Choices choices = {choice_labels, nullptr, 4, choice_slots, nullptr};

enum { COLLISION }; // the collision frame

// Creation and packing order: three cycles, then the collision frame with its cycle and slider.
constexpr Field fields[] = {
    with_tip(cycle_field(4, WINDOW, PAGE, NqPRIMA_Gravity, NqSIMTGM_GRAVITY), 5),
    with_tip(cycle_field(8, WINDOW, PAGE, NqPRIMA_Magnetism, NqSIMTGM_MAGNETISM), 9),
    with_tip(cycle_field(10, WINDOW, PAGE, NqPRIMA_FluidDynamics, NqSIMTGM_FLUIDDYNAMICS), 11),
    in_box(with_tip(cycle_field(6, WINDOW, PAGE, NqPRIMA_Collision, NqSIMTGM_COLLISION), 7), COLLISION, true),
    in_box(counted(as_widget(
                       with_tip(int_field(18, WINDOW, PAGE, NqPRIMA_CollisionAccuracy, NqSIMTGM_COLLISIONACCURACY), 19),
                       NqCLID_SLIDER, NqGSLA_Level),
                   0, 20),
           COLLISION, true, FILLX),
};

constexpr Box boxes[] = {frame_box(25, 3)};

constexpr NqINT watched[] = {NqPRIMA_Gravity,
                             NqPRIMA_Magnetism,
                             NqPRIMA_Collision,
                             NqPRIMA_LifeTime,
                             NqPRIMA_FluidDynamics,
                             NqPRIMA_ExplodeTime,
                             NqPRIMA_ExplodeAtImpact,
                             NqPRIMA_ExplodeParticleVelocity,
                             NqPRIMA_ExplodeParticleCount,
                             NqPRIMA_CollisionAccuracy};

constexpr NqCLID models[] = {NqCLID_PRIMITIVE};

// A cycle of each registered simulation, below the table's widgets; its user data is its
// registry index.
bool create_registered(const Page &, NqOBJ *gadget, Data *d)
{
    for (int i = 0; i < sim_count; i++) {
        NqOBJ *cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_Text, sim_labels[i].c_str(),
                                               NqMXILTGA_Labels, choice_slots, NqTAG_END);
        if (!cycle) return false;
        if (!p3::insert_aligned(d->manager, cycle, 0)) {
            NqObjectDelete(cycle);
            return false;
        }
        NqSendMsg(cycle, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(NqSIMTGM_EXTERNAL),
                  NqTAG_END);
        NqSetAttrs(cycle, NqWGA_UserData, NqIntToWord(i), NqTAG_END);
        registered(d)->cycles[i] = cycle;
    }
    return true;
}

void refresh_registered(const Page &, Data *d, NqOBJ *list)
{
    for (int i = 0; i < sim_count; i++)
        if (NqOBJ *cycle = registered(d)->cycles[i]) NqOWuSetIntGad(list, cycle, sim_attrs[i], NqMXGA_Active);
}

// A registered simulation's cycle: its user data is its registry index.
void *write_registered(NqOBJ *obj, Data *d, NqOBJ *cycle, void *p1, void *p3)
{
    void *user = NqIntToWord(-1);
    if (cycle) NqGetAttrs(cycle, NqWGA_UserData, &user, NqTAG_END);
    const intptr_t index = (intptr_t)user;
    if (!d->model || index < 0 || index >= sim_count) return obj;
    p3page::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, sim_attrs[index], NqWordToInt(p3)); });
    return obj;
}

// The animator is no business of this gadget's: the superclass does not hear of it either (nor of
// the unit converter, Converter::NEVER). The tags are set without it.
void *set_without_animator(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    std::vector<NqTAG> kept;
    std::vector<NqTAG *> from;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        from.push_back(t);
        kept.push_back({t->ident == NqPRPGADA_Animator ? (NqINT)NqTAG_IGNORE : t->ident, t->value});
    }
    kept.push_back({NqTAG_END, nullptr});
    // An entry of the copy answered is the caller's entry; any other answer (the object) as it is.
    NqTAG *accepted = (NqTAG *)page_dispatch(cl, obj, NqRM_SET, nullptr, nullptr, kept.data());
    if (accepted >= kept.data() && accepted < kept.data() + kept.size()) return from[accepted - kept.data()];
    return accepted;
}

bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        for (NqOBJ *cycle : registered(d)->cycles) p3::unmap_widget(cycle, obj, NqSIMTGM_EXTERNAL);
        return false;
    case NqRM_SET: {
        NqTAG *tags = (NqTAG *)p3;
        if (!tags) return false;
        if (NqTagFind(NqPRPGADA_Animator, tags)) {
            *result = set_without_animator(cl, obj, tags);
            return true;
        }
        // The registered cycles move with the table's widgets.
        NqOBJ *parent = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, d->window);
        if (parent != d->window)
            for (NqOBJ *cycle : registered(d)->cycles) p3::reparent(cycle, parent);
        return false;
    }
    case NqSIMTGM_EXTERNAL: *result = write_registered(obj, d, (NqOBJ *)p2, p1, p3); return true;
    default: return false;
    }
}

void *register_simulation(const char *label, NqINT attribute)
{
    if (sim_count >= NqSIMTG_MAXSIMULATIONS) NqFAIL(NULL, "Too many simulation handlers");
    sim_attrs[sim_count] = attribute;
    sim_labels[sim_count] = label ? label : "";
    sim_count++;
    return NqIntToWord(1);
}

bool class_methods(const Page &, NqCLASS *, NqOBJ *, int method, void *p1, void *p2, void *, void **result)
{
    if (method != NqSIMTGCM_REGISTERSIMULATION) return false;
    *result = register_simulation((const char *)p1, NqWordToInt(p2));
    return true;
}

const Page page = define(NqCLID_SIMULATIONFLAGSPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3simtgs", 0,
                         "models/geometrics/geometrics/sim", locale, ENTRIES, &simtgs_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .with_choices(&choices)
                      .watching(watched)
                      .blind_to_transform()
                      .converting(Converter::NEVER)
                      .binding(models, NqPRPGADT_SIMULATION)
                      .laid_out_by(create_registered)
                      .refreshing_first(refresh_registered)
                      .answering(methods)
                      .answering_class(class_methods)
                      .keeping_own((int)sizeof(Registered));

} // namespace

int NqRegisterSimulationflagspropgadgetClass(NqAPP *app)
{
    if (!NqRegisterTimeGadgetClass(app) || !NqRegisterWindowClass(app)) return 0;
    // A class registered anew (a new application in the same process) starts without the
    // simulations added to an earlier one.
    if (!NqClassFind(NqCLID_SIMULATIONFLAGSPROPGADGET)) sim_count = 0;
    return page_register(page, app);
}
