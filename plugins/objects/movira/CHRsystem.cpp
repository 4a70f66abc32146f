// The physics System object, its class messages, its step and commands and its record.
#include "plugins/objects/movira/CHRsystem.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <memory>
#include <utility>
#include <vector>

#include "chrono/chlog.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

// One such block belongs to each System object, while the working system is shared by all of them.
// The settings here are a mirror: a SET changes a field, system_changed hands the whole set to the
// working system through give_settings, and take_settings copies back what the library holds.
struct SystemData {
    NqINT mode; // 0 off, 1 dynamic simulation, 2 kinematic analysis
    // The step and the commands do not use this number. It is reachable as an attribute and
    // travels in the record after the mode.
    NqINT stored;
    // Sums over the steps made in mode 1. The reset command sets both to zero, and a copied System
    // starts from zero again.
    NqFLOAT dynamics_time, geometry_time; // processor seconds
    NqFLOAT last_raw;                     // the time of the last time message, as it came
    // The working system's settings as this System last gave or read them.
    NqINT integration, max_iterations, lcp_solver, lcp_iterations, lcp_stabilizing;
    NqFLOAT tolerance, step, step_min, step_max, lcp_omega;
    NqVECTOR gravity;
    ChSystem::StepSettings steps;
    char *js_start, *js_update, *js_step, *js_3dstep; // the script files (owned; NULL: none)
    NqINT deleted; // its deletion ran: a second one (from code its first one calls) does nothing
};

// Filled at registration. The dispatcher takes the application from it, and it is handed back when
// the class is freed.
NqCLASSREG system_reg;
int system_counter = 0; // default names: system0, system1, ...

// `cl` has to be the class pointer the dispatcher received, since the offset of this block depends
// on it. Do not call this with the class itself as `obj`: a class message has no instance data.
SystemData *data_of(NqCLASS *cl, NqOBJ *obj) { return (SystemData *)NqCL_IADDR(cl, obj); }

// Ask for this again after anything that can run host code. system_read puts another system in its
// place and releases the old one, so a pointer kept across such a call may be stale.
ChSystem *working() { return GLOBAL_VarsNqD ? GLOBAL_VarsNqD->scene_system : nullptr; }

// The pointer starts as null, so an object that does not answer the attribute gives null. The
// result is borrowed: a caller that wraps it in a ChSharedPtr calls AddRef first.
template <class T>
T *item(NqOBJ *obj, NqINT tag)
{
    T *p = nullptr;
    NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}

// ---- the working system's settings ----

// An owned text of the System takes the working system's, when it differs.
void take_text(char **field, const char *engine)
{
    // No text and an empty text count as the same, so a NULL field stays NULL when the library
    // answers "". An engine text of "" still replaces a field that holds "a.js". `engine` itself
    // must not be NULL.
    if (!*engine && (!*field || !**field)) return;
    // An equal text keeps its old pointer, so the frequent read-back in give_settings allocates
    // nothing when no file name changed.
    if (*field && !strcmp(*field, engine)) return;
    NqStrFree(*field);
    *field = NqStrDup(engine);
}
// The counterpart of the rule in take_text: a NULL field reaches the library's setters as "".
const char *text_or_none(const char *t) { return t ? t : ""; }

// Overwrites every mirrored setting but leaves the mode, the stored integer and the two times
// alone, since the library's system does not hold those.
void take_settings(SystemData *d, const ChSystem &w)
{
    d->integration = w.GetIntegrationType();
    d->max_iterations = w.GetMaxiter();
    d->lcp_solver = w.GetLcpSolverType();
    d->lcp_iterations = w.GetIterLCPmaxItersSpeed();
    d->lcp_stabilizing = w.GetIterLCPmaxItersStab();
    d->tolerance = w.GetTol();
    d->step = w.GetStep();
    d->step_min = w.GetStepMin();
    d->step_max = w.GetStepMax();
    d->lcp_omega = w.GetLcpOmega();
    d->steps = w.GetStepSettings();
    take_text(&d->js_start, w.GetJsForStartFile());
    take_text(&d->js_update, w.GetJsForUpdateFile());
    take_text(&d->js_step, w.GetJsForStepFile());
    take_text(&d->js_3dstep, w.GetJsFor3DStepFile());
    const ChVector<double> &g = w.Get_G_acc();
    d->gravity = {g.x, g.y, g.z};
}

// The System's settings go into the working system; what the library refuses (a largest step
// not above the smallest) is read back, so that the System shows what the working system has.
void give_settings(SystemData *d, ChSystem &w)
{
    w.SetIntegrationType(d->integration);
    w.SetMaxiter(d->max_iterations);
    w.SetLcpSolverType(d->lcp_solver);
    w.SetIterLCPmaxItersSpeed(d->lcp_iterations);
    w.SetIterLCPmaxItersStab(d->lcp_stabilizing);
    w.SetTol(d->tolerance);
    w.SetStep(d->step);
    w.SetStepMin(d->step_min);
    w.SetStepMax(d->step_max);
    w.SetLcpOmega(d->lcp_omega);
    // Flags the table keeps as they came are on or off.
    for (int *flag : {&d->steps.nr_closure, &d->steps.stiff_predictor, &d->steps.keep_assembled}) *flag = *flag ? 1 : 0;
    w.SetStepSettings(d->steps);
    w.SetJsForStartFile(text_or_none(d->js_start));
    w.SetJsForUpdateFile(text_or_none(d->js_update));
    w.SetJsForStepFile(text_or_none(d->js_step));
    w.SetJsFor3DStepFile(text_or_none(d->js_3dstep));
    w.Set_G_acc(ChVector<double>(d->gravity.r, d->gravity.s, d->gravity.t));
    take_settings(d, w);
    // The globals keep their own copy of this flag, so it has to follow each change of the step
    // settings. system_read does the same after it changes the system.
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->keep_assembled = d->steps.keep_assembled;
}

// ---- the rebuild ----

bool kind(NqOBJ *obj, NqCLID clid) { return NqClassFind(clid) && NqObjectIsOfKind(obj, clid); }

// What the scan asks of each child, read once from its class chain (asking the object kind by
// kind would send each question through its whole chain of dispatchers).
enum ScanKind : unsigned {
    // The values are single bits because one object can be of several kinds at once. A Probe gives
    // SK_CLOSED | SK_PROBE, that is 16 + 64 = 80, and an object with both the Body and the level
    // class in its chain gives 1 + 32 = 33.
    SK_BODY = 1,
    SK_MARKER = 2,
    SK_FORCE = 4,
    SK_LINK = 8,
    SK_CLOSED = 16, // a Probe or a Controls object: what it holds is no part of the model
    SK_LEVEL = 32,
    SK_PROBE = 64,
    SK_CONTROLS = 128,
};
// Walks from the object's own class up through each superclass and collects a bit for every known
// class id on the way. An object of a class derived from Body therefore counts as a Body too.
unsigned scan_kinds(NqOBJ *obj)
{
    unsigned k = 0;
    for (const NqCLASS *c = ((NqOBJECT *)obj)->nqclass; c; c = c->super) switch (c->object.clid) {
        case ChCLID_BODY: k |= SK_BODY; break;
        case ChCLID_MARKER: k |= SK_MARKER; break;
        case ChCLID_FORCE: k |= SK_FORCE; break;
        case ChCLID_LINK: k |= SK_LINK; break;
        case ChCLID_PROBE: k |= SK_CLOSED | SK_PROBE; break;
        case ChCLID_CONTROLS: k |= SK_CLOSED | SK_CONTROLS; break;
        case NqCLID_LEVEL: k |= SK_LEVEL; break;
        default: break;
        }
    return k;
}

void add_marker(ChBody *parent, NqOBJ *obj, ChSystem *system)
{
    ChMarker *m = item<ChMarker>(obj, ChMARKERA_Marker);
    // Nothing is added when the object has no library marker or when there is no body to carry it.
    if (!m || !parent) return;
    // Each ChSharedPtr made from a plain pointer takes over one reference and gives it back when
    // it goes. The marker is held by the body and by the system, so it needs two AddRef calls;
    // with one, the second release would free it too early.
    m->AddRef();
    parent->AddMarker(ChSharedPtr<ChMarker>(m));
    m->AddRef();
    system->AddMarker(ChSharedPtr<ChMarker>(m));
    // Comes after AddMarker because the marker keeps its place relative to its body. The absolute
    // placement of the host object can be turned into that only once the body is known.
    MarkerAbsNqDcoordToAbsChronoCoord(obj, m);
}

// A force whose Force left a level since takes the absolute point it had then on its new body.
void add_force(ChBody *parent, NqOBJ *obj)
{
    ChForce *f = item<ChForce>(obj, ChFORCEA_Force);
    if (!f || !parent) return;
    f->AddRef();
    parent->AddForce(ChSharedPtr<ChForce>(f));
    // Has to follow AddForce, as the kept point is absolute and is applied to the body that the
    // force has just joined.
    f->TakeKeptPoint();
}

// The bodies the running scan found no room for in the working system.
int bodies_left_out = 0;

// The Body object `obj` joins `system` unless a creator object holds it: BODY_ADDED when it did.
// BODY_LEFT_OUT when the system holds all the bodies it may: the Body keeps its library body as
// it is, the Markers and Forces under it with it, and none of them is simulated.
enum BodyJoin { NO_BODY, BODY_ADDED, BODY_LEFT_OUT };
BodyJoin add_body(NqOBJ *obj, ChSystem *system, ChBody **body)
{
    ChBody *b = item<ChBody>(obj, ChBODYA_Body);
    NqOBJ *parent = item<NqOBJ>(obj, NqPRIMA_Parent);
    // The caller gets NO_BODY for an object without a library body and for one directly under a
    // creator object. HI_ScanUpdate may then still look inside it as a plain level.
    if (!b || (parent && kind(parent, NqCLID_CREATOR))) return NO_BODY;
    // Tested before anything is changed, so a Body that finds no room keeps its markers and
    // forces. With a limit of 100, the 101st Body is counted here and left as it was.
    if ((unsigned)system->GetNbodies() >= system->GetMaxObjects()) {
        bodies_left_out++;
        return BODY_LEFT_OUT;
    }
    // The lists still hold what an earlier scan put there. The scan of this Body's children adds
    // them again, so without these two calls each rebuild would add the same markers and forces
    // once more.
    b->RemoveAllForces();
    b->RemoveAllMarkers();
    b->AddRef();
    // `body` is written only on success, so the caller may use it only with BODY_ADDED.
    if (!system->AddBody(ChSharedPtr<ChBody>(b))) return NO_BODY;
    *body = b;
    return BODY_ADDED;
}

// Makes the library's model anew from the scene: it empties both systems, puts the ground body
// back, scans from the current root, connects the links and sets up the counts. The class method,
// most commands, the start of an animation and the reading of a record all come through here. The
// answer is NULL only without the plug-in's globals.
void *rebuild()
{
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    if (!g) return NULL;
    // The flag stays up for the whole rebuild and is lowered at the end. Do not add a return in
    // between, or it would remain set.
    g->assembly_running = 1;
    ChSystem *W = g->scene_system;
    W->Clear();
    g->ground_system->Clear();
    // The globals keep their own reference to the ground body. This extra one goes to the shared
    // pointer in the ground system, and the next Clear gives it back.
    g->ground_body->AddRef();
    g->ground_system->AddBody(ChSharedPtr<ChBody>(g->ground_body));
    // The ground body lives in its own system, but the scan below hangs markers and forces on it
    // as on any other body, so its old lists must go first.
    g->ground_body->RemoveAllMarkers();
    g->ground_body->RemoveAllForces();
    W->Clear();
    // Counted by add_body during this scan only, so that one message can name the total instead of
    // one message for each Body.
    bodies_left_out = 0;
    // The ground body is the first parent: a Marker or Force that is under no Body is attached to
    // the ground.
    if (NqOBJ *root = ChCurrentRoot()) HI_ScanUpdate(g->ground_body, root, W);
    if (bodies_left_out > 0)
        GetLog() << ChLog::ChERROR << "The multibody system holds at most " << (int)W->GetMaxObjects()
                 << " bodies: " << bodies_left_out << " more are left out of the simulation\n";
    // Waits until the scan is over, because a link may refer to a marker that comes later in the
    // scene than the link itself.
    HI_LinksRestore(W);
    // The counts of coordinates and constraints depend on the full set of bodies and links, so
    // Setup comes after the links are connected.
    W->Setup();
    g->ground_system->Setup();
    g->assembly_running = 0;
    return NqIntToWord(1);
}

// Success means that there was a level to search, not that a System was found: with a root but no
// System the answer is 1 and `*out` is null. Without `start` the search begins at the current
// root.
void *get_system_level(NqOBJ **out, NqOBJ *start)
{
    if (out) *out = nullptr;
    NqOBJ *root = start ? start : ChCurrentRoot();
    if (!root) return NULL;
    if (out) *out = ChFindByClid(root, ChCLID_SYSTEM);
    return NqIntToWord(1);
}

// ---- the attributes ----

int system_get(NqCLASS *, NqOBJ *, void *v)
{
    *(ChSystem **)v = working();
    return 1;
}

// A read-only value of the working system (0 without the plug-in's globals).
template <class T, T (*read)(const ChSystem &)>
int engine_get(NqCLASS *, NqOBJ *, void *v)
{
    // The value is read from the working system at the moment of the question and is not kept in
    // SystemData. Two System objects therefore answer with the same number.
    const ChSystem *w = working();
    *(T *)v = w ? read(*w) : T();
    return 1;
}
NqINT bodies(const ChSystem &w) { return w.GetNbodies(); }
NqINT links(const ChSystem &w) { return w.GetNlinks(); }
NqINT coords(const ChSystem &w) { return w.GetNcoords(); }
NqINT doc(const ChSystem &w) { return w.GetNdoc(); }
NqINT dof(const ChSystem &w) { return w.GetNdof(); }
NqINT redundancy(const ChSystem &w) { return w.GetNredundancy(); }
NqFLOAT violation(const ChSystem &w) { return w.GetMaxConstraintViolation(); }
NqFLOAT integration_error(const ChSystem &w) { return w.GetIntegrationError(); }
NqFLOAT chtime(const ChSystem &w) { return w.GetChTime(); }
NqFLOAT timer_step(const ChSystem &w) { return w.GetTimerStep(); }
NqFLOAT timer_update(const ChSystem &w) { return w.GetTimerUpdate(); }
NqFLOAT timer_lcp(const ChSystem &w) { return w.GetTimerLcp(); }
// The library times the broad and the narrow phase apart; the attribute shows their sum, for
// example 0.002 + 0.003 = 0.005.
NqFLOAT timer_collision(const ChSystem &w) { return w.GetTimerCollisionBroad() + w.GetTimerCollisionNarrow(); }

// No field stands behind this attribute: it can be read, answers 0 whatever the settings are, and
// has no setter.
int baumgarte_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}

// The mode goes through the host's animated-attribute protocol, so that it can be keyframed.
int mode_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT mode = *(const NqINT *)v;
    NqTAG prep[] = {{NqTTA_AniTag, NqIntToWord(ChSYSA_Mode)}, {NqTAG_END, NULL}};
    // The host is told before the field changes, so at this point the System still answers with
    // the old mode. The message after the assignment announces the new one; keep the three steps
    // in this order.
    NqSendMsgA3(obj, NqTTM_PREPANIMTAG, NULL, NULL, prep);
    data_of(cl, obj)->mode = mode;
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(ChSYSA_Mode));
    return 1;
}
int mode_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->mode;
    return 1;
}

// NqField rows write straight into SystemData, and their values reach the library only through
// system_changed. NqAccess rows use the given functions, and a null setter makes them read-only.
// The empty entry ends the table. A new setting also needs its line in take_settings and in
// give_settings, or the read-back would lose it or the library would not learn of it.
const NqTAGNAME system_attrs[] = {
    NqAccess("System", ChSYSA_System, NqTID_OBJECT, system_get, nullptr).hidden(),
    NqField("Integration", ChSYSA_Integration, NqTID_INTEGER, NqIN(SystemData, integration)).hidden(),
    NqField("Reserved1", ChSYSA_Reserved1, NqTID_INTEGER, NqIN(SystemData, steps.application[0])).hidden(),
    NqField("Reserved2", ChSYSA_Reserved2, NqTID_INTEGER, NqIN(SystemData, steps.application[1])).hidden(),
    NqField("Tolerance", ChSYSA_Tolerance, NqTID_FLOAT, NqIN(SystemData, tolerance)).above(0).hidden(),
    NqField("ErrorNorm", ChSYSA_ErrorNorm, NqTID_INTEGER, NqIN(SystemData, steps.norm_type)).range(0, 1).hidden(),
    NqField("MaxIterations", ChSYSA_MaxIterations, NqTID_INTEGER, NqIN(SystemData, max_iterations)).floor(1).hidden(),
    NqField("Step", ChSYSA_Step, NqTID_FLOAT, NqIN(SystemData, step)).above(0).unit("s").hidden(),
    NqField("StepAdaption", ChSYSA_StepAdaption, NqTID_INTEGER, NqIN(SystemData, steps.step_adaption))
        .range(0, 1)
        .hidden(),
    NqField("StepMax", ChSYSA_StepMax, NqTID_FLOAT, NqIN(SystemData, step_max)).above(0).unit("s").hidden(),
    NqField("StepMin", ChSYSA_StepMin, NqTID_FLOAT, NqIN(SystemData, step_min)).above(0).unit("s").hidden(),
    NqAccess("Baumgarte", ChSYSA_Baumgarte, NqTID_INTEGER, baumgarte_get, nullptr).hidden(),
    NqField("Gravity", ChSYSA_Gravity, NqTID_VECTOR, NqIN(SystemData, gravity)).unit("m/s2").hidden(),
    NqAccess("Bodies", ChSYSA_Bodies, NqTID_INTEGER, (engine_get<NqINT, bodies>), nullptr).hidden(),
    NqAccess("Links", ChSYSA_Links, NqTID_INTEGER, (engine_get<NqINT, links>), nullptr).hidden(),
    NqAccess("Coords", ChSYSA_Coords, NqTID_INTEGER, (engine_get<NqINT, coords>), nullptr).hidden(),
    NqAccess("DOC", ChSYSA_Doc, NqTID_INTEGER, (engine_get<NqINT, doc>), nullptr).hidden(),
    NqAccess("DOF", ChSYSA_Dof, NqTID_INTEGER, (engine_get<NqINT, dof>), nullptr).hidden(),
    NqField("NRClosure", ChSYSA_NRClosure, NqTID_BOOLEAN, NqIN(SystemData, steps.nr_closure)).hidden(),
    NqField("ImpactTolFactor", ChSYSA_ImpactTolFactor, NqTID_FLOAT, NqIN(SystemData, steps.impact_tol_factor))
        .floor(0)
        .hidden(),
    NqField("IntegTolFactor", ChSYSA_IntegTolFactor, NqTID_FLOAT, NqIN(SystemData, steps.integration_tol_factor))
        .floor(0)
        .hidden(),
    NqField("ConstrTolFactor", ChSYSA_ConstrTolFactor, NqTID_FLOAT, NqIN(SystemData, steps.constraint_tol_factor))
        .floor(1)
        .hidden(),
    NqAccess("Violation", ChSYSA_Violation, NqTID_FLOAT, (engine_get<NqFLOAT, violation>), nullptr).hidden(),
    NqAccess("IntegError", ChSYSA_IntegError, NqTID_FLOAT, (engine_get<NqFLOAT, integration_error>), nullptr).hidden(),
    NqField("StiffPredictor", ChSYSA_StiffPredictor, NqTID_BOOLEAN, NqIN(SystemData, steps.stiff_predictor)).hidden(),
    NqField("PredictorOrder", ChSYSA_PredictorOrder, NqTID_INTEGER, NqIN(SystemData, steps.predictor_order))
        .floor(1)
        .hidden(),
    NqField("PredictTolFactor", ChSYSA_PredictTolFactor, NqTID_FLOAT, NqIN(SystemData, steps.prediction_tol_factor))
        .floor(0)
        .hidden(),
    NqAccess("MoviraSimulation", ChSYSA_Mode, NqTID_INTEGER, mode_get, mode_set).range(0, 2).refused().animated(),
    NqField("Stored", ChSYSA_Stored, NqTID_INTEGER, NqIN(SystemData, stored)).hidden(),
    NqField("LcpOmega", ChSYSA_LcpOmega, NqTID_FLOAT, NqIN(SystemData, lcp_omega)).above(0).ceiling(2).hidden(),
    NqField("DynamicsTime", ChSYSA_DynamicsTime, NqTID_FLOAT, NqIN(SystemData, dynamics_time))
        .readonly()
        .unit("s")
        .hidden(),
    NqField("GeometryTime", ChSYSA_GeometryTime, NqTID_FLOAT, NqIN(SystemData, geometry_time))
        .readonly()
        .unit("s")
        .hidden(),
    NqAccess("Time", ChSYSA_Time, NqTID_FLOAT, (engine_get<NqFLOAT, chtime>), nullptr).unit("s").hidden(),
    NqField("PosClosureCycle", ChSYSA_PosClosureCycle, NqTID_INTEGER, NqIN(SystemData, steps.pos_closure_cycle))
        .floor(1)
        .hidden(),
    NqField("SpeedClosureCycle", ChSYSA_SpeedClosureCycle, NqTID_INTEGER, NqIN(SystemData, steps.speed_closure_cycle))
        .floor(1)
        .hidden(),
    NqAccess("Redundancy", ChSYSA_Redundancy, NqTID_INTEGER, (engine_get<NqINT, redundancy>), nullptr).hidden(),
    NqField("KeepAssembled", ChSYSA_KeepAssembled, NqTID_BOOLEAN, NqIN(SystemData, steps.keep_assembled)).hidden(),
    NqField("JsStart", ChSYSA_JsStart, NqTID_STRING, NqIN(SystemData, js_start))
        .max_length(ChControls::MAX_NAME)
        .refused()
        .hidden(),
    NqField("JsUpdate", ChSYSA_JsUpdate, NqTID_STRING, NqIN(SystemData, js_update))
        .max_length(ChControls::MAX_NAME)
        .refused()
        .hidden(),
    NqField("JsStep", ChSYSA_JsStep, NqTID_STRING, NqIN(SystemData, js_step))
        .max_length(ChControls::MAX_NAME)
        .refused()
        .hidden(),
    NqField("Js3DStep", ChSYSA_Js3DStep, NqTID_STRING, NqIN(SystemData, js_3dstep))
        .max_length(ChControls::MAX_NAME)
        .refused()
        .hidden(),
    NqField("CollisionPrediction", ChSYSA_CollisionPrediction, NqTID_INTEGER,
            NqIN(SystemData, steps.collision_prediction))
        .floor(0)
        .hidden(),
    NqField("MinBounceSpeed", ChSYSA_MinBounceSpeed, NqTID_FLOAT, NqIN(SystemData, steps.min_bounce_speed))
        .floor(0)
        .unit("m/s")
        .hidden(),
    NqField("LcpSolver", ChSYSA_LcpSolver, NqTID_INTEGER, NqIN(SystemData, lcp_solver)).range(0, 1).hidden(),
    NqField("LcpIterations", ChSYSA_LcpIterations, NqTID_INTEGER, NqIN(SystemData, lcp_iterations)).floor(1).hidden(),
    NqField("LcpStabilizing", ChSYSA_LcpStabilizing, NqTID_INTEGER, NqIN(SystemData, lcp_stabilizing))
        .floor(0)
        .hidden(),
    NqField("Reserved3", ChSYSA_Reserved3, NqTID_INTEGER, NqIN(SystemData, steps.application[2])).hidden(),
    NqAccess("TimerStep", ChSYSA_TimerStep, NqTID_FLOAT, (engine_get<NqFLOAT, timer_step>), nullptr).hidden(),
    NqAccess("TimerUpdate", ChSYSA_TimerUpdate, NqTID_FLOAT, (engine_get<NqFLOAT, timer_update>), nullptr).hidden(),
    NqAccess("TimerLcp", ChSYSA_TimerLcp, NqTID_FLOAT, (engine_get<NqFLOAT, timer_lcp>), nullptr).hidden(),
    NqAccess("TimerCollision", ChSYSA_TimerCollision, NqTID_FLOAT, (engine_get<NqFLOAT, timer_collision>), nullptr)
        .hidden(),
    NqTAGNAME{},
};

// A new System starts in dynamic simulation with the working system's settings.
void system_init(NqCLASS *cl, NqOBJ *obj)
{
    SystemData *d = data_of(cl, obj);
    // Taking the settings first means that a System created without any attributes hands the
    // working system its own values back, and creation changes nothing there.
    d->mode = 1;
    if (ChSystem *w = working()) take_settings(d, *w);
}

// The settings a SET (or a creation) gave go into the working system.
void system_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    // While a record is being read the working system is still the old one. system_read takes the
    // settings from the newly read system afterwards, so handing the fields over here would only
    // disturb the old one.
    if (why == NqACH_READ) return;
    if (ChSystem *w = working()) give_settings(data_of(cl, obj), *w);
}

// ---- the wireframe: the wire class that draws Systems and its class method making a wire (0:
// none bound yet) ----

NqINT wire_class = 0, wire_method = 0;

// These belong to the class and not to one object: a binding holds for all Systems until the class
// is freed, which sets both back to 0.
const NqTAGNAME system_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_method).hidden(),
    NqTAGNAME{},
};

// A new wire of the bound class for the System, which the caller deletes; NULL while none is bound.
void *wire_for(NqOBJ *obj, void *p1, void *p2)
{
    return wire_class ? NqSendClassMsgA3((NqCLID)wire_class, wire_method, p1, p2, obj) : NULL;
}

// The create, SET, copy and attribute helpers all receive this one description, so the table and
// the two hooks above apply the same way on each path.
const NqATTRCLASS system_class = {system_attrs, nullptr, "System", system_init, system_changed, system_class_attrs};

// ---- the step ----

double seconds_since(clock_t start) { return (double)(clock() - start) / 1000000.0; }

// `p3` points to the raw time of the message. The old and the new raw time are turned into
// absolute times, the per-step scripts run, the mode decides what is computed, and the superclass
// gets the message last. Without a system, a time or an event recorder only the superclass acts.
void *time_step(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    ChSystem *W = working();
    if (W && p3 && W->GetEvents()) {
        // What the probes change in the scene while the step records them waits for its end.
        chr::ProbeRecording recording;
        SystemData *d = data_of(cl, obj);
        const NqFLOAT raw = *(const NqFLOAT *)p3;
        double t_prev = 0, t_now = 0;
        ChGetAbsoluteTime(obj, &t_prev, &t_now, d->last_raw, raw);
        // Stored in every mode, also when no step follows, so that the next message measures its
        // interval from here and not from the last simulated step.
        d->last_raw = raw;
        W->GetEvents()->Record(ChEvents::CHEVENT_NQSTEP);
        // The scripts run on each time message, whatever the mode is and even when time goes
        // backwards. They come before the step, so what they change already counts in it.
        W->ExecuteJsFor3DStep();
        W->ExecuteControlsJsFor3DStep();
        const double dt = t_now - t_prev;
        // Moving the scene's objects runs host code that may delete this very System. `d` would
        // then point into freed memory, which is why the deletion is tested before `d` or the
        // superclass is used again.
        NqHeld held(obj);
        // Dynamics can only go forward, and a jump of ChSYS_STEPLIMIT or more is not simulated.
        // From 1.00 to 1.04 the interval is 0.04, and the bodies move if that is below the limit;
        // from 1.04 back to 0 it is -1.04, and they stay where they are.
        if (d->mode == 1 && dt > 0 && dt < ChSYS_STEPLIMIT) {
            clock_t start = clock();
            // Takes the end time and not the length of the step; the library divides the way up to
            // it by its own step settings.
            W->DoFrameDynamics(t_now);
            d->dynamics_time += seconds_since(start);
            start = clock();
            W->UpdateExternalGeometry();
            if (held.deleted()) return NULL;
            d->geometry_time += seconds_since(start);
        } else if (d->mode == 2 && dt < ChSYS_STEPLIMIT) {
            // The kinematic mode has no lower bound on the interval: a position follows from the
            // time alone, so going back or staying at the same time is allowed.
            W->DoFrameKinematics(t_now);
            W->UpdateExternalGeometry();
            if (held.deleted()) return NULL;
        }
        // Host code run above may have read a record and so released `W`; the comparison looks at
        // the pointer without using it. The time is set even when no step ran, so the library's
        // clock keeps up with the host's.
        if (working() == W) W->SetChTime(t_now);
    }
    return NqDoSuperA3(cl, obj, NqTTM_TIME, p1, p2, p3);
}

void *begin_anim(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    // An animation starts from the scene as it is now, including objects added, moved or deleted
    // since the last rebuild.
    rebuild();
    if (ChSystem *W = working()) {
        // This lives only to the end of the block, so scene changes that the probes held back
        // happen before the deletion test below.
        chr::ProbeRecording recording;
        // The start scripts find an updated model, and the probes record after them, so the first
        // sample includes what the scripts set.
        W->Update();
        W->ExecuteJsForStart();
        W->ExecuteControlsJsForStart();
        W->RecordAllProbes();
    }
    // The superclass must not receive a message for an object that is gone.
    if (held.deleted()) return NULL;
    return NqDoSuperA3(cl, obj, NqTTM_BEGINANIM, p1, p2, p3);
}

// ---- the commands ----

void notice(NqOBJ *obj, NqINT id)
{
    // The tag carries no value: its id alone says which command has finished.
    NqTAG changed[] = {{id, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// The recorded motion of the bodies goes: their position and rotation curves and the recording.
void delete_recorded(ChSystem *W)
{
    // The host objects are gathered before any message is sent, since a message may change the
    // system's list of bodies. Bodies without a host object are skipped.
    std::vector<NqOBJ *> hosts;
    for (int i = 0; i < W->GetNbodies(); i++)
        if (ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(W->GetBody(i)->GetExternalObject()))
            if (ext->host_object) hosts.push_back(ext->host_object);
    // One hold for each object, because a message to the first may delete the third. They sit
    // behind pointers so that the growing vector does not move a hold that is in use.
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *h : hosts) holds.emplace_back(new NqHeld(h));
    for (size_t i = 0; i < hosts.size(); i++) {
        if (holds[i]->deleted()) continue;
        NqSendMsgA3(hosts[i], NqTTM_REMOVETAGANIMATTION, NqIntToWord(NqPRIMA_MatrixTranslate), NULL, NqIntToWord(-1));
        NqSendMsgA3(hosts[i], NqTTM_REMOVETAGANIMATTION, NqIntToWord(NqPRIMA_MatrixRotate), NULL, NqIntToWord(-1));
        if (holds[i]->deleted()) continue;
        NqSetAttrs(hosts[i], NqTTA_AnimRecord, NqIntToWord(0), NqTAG_END);
        NqSendMsgA3(hosts[i], NqTTM_DELETEKEYFRAMER, NULL, NULL, NULL);
    }
}

// A command of the table of methods; NULL for a method that is none. `obj` is NULL when the
// class received it.
void *command(NqCLASS *cl, NqOBJ *obj, int method)
{
    ChSystem *W = working();
    // Without a working system no command can run, and the answer is the same NULL as for an
    // unknown method.
    if (!W) return NULL;
    NqHeld held(obj);
    // `W` is captured by reference and read again after the rebuild, so the cases that call this
    // go on with the current system.
    auto refresh = [&] {
        rebuild();
        W = working();
        W->Update();
        W->UpdateExternalGeometry();
    };
    // Ids of the notices sent once the command is done; 0 sends none. Both redundancy commands
    // report as ChSYSM_CHECKREDUNDANT, and ChSYSM_STATICS reports itself first and then
    // ChSYSM_ASSEMBLEALL.
    NqINT first = 0, second = 0;
    switch (method) {
    case ChSYSM_UPDATE: refresh(); break;
    case ChSYSM_CHECKREDUNDANT:
    case ChSYSM_REMOVEREDUNDANT:
        refresh();
        if (method == ChSYSM_CHECKREDUNDANT)
            W->OnRedundantCostraints();
        else
            W->DoRemoveRedundancy();
        // Removing constraints changes the counts, so the system is set up again before it is
        // updated.
        W->Setup();
        W->Update();
        first = ChSYSM_CHECKREDUNDANT;
        break;
    case ChSYSM_REFRESH:
        refresh();
        first = ChSYSM_REFRESH;
        break;
    case ChSYSM_ASSEMBLEALL:
    case ChSYSM_ASSEMBLE:
    case ChSYSM_ASSEMBLEPOSITIONS:
    case ChSYSM_ASSEMBLEQUIET: {
        // Four methods from two choices. ChSYSM_ASSEMBLEALL and ChSYSM_ASSEMBLE solve position,
        // speed and acceleration, the other two position only. Of each pair, ChSYSM_ASSEMBLEALL
        // and ChSYSM_ASSEMBLEPOSITIONS send a notice, while ChSYSM_ASSEMBLE and
        // ChSYSM_ASSEMBLEQUIET stay silent.
        const bool all = method == ChSYSM_ASSEMBLEALL || method == ChSYSM_ASSEMBLE;
        rebuild();
        W = working();
        W->DoAssembly(all ? ChSystem::ASS_POSITION | ChSystem::ASS_SPEED | ChSystem::ASS_ACCEL : ChSystem::ASS_POSITION,
                      0);
        W->UpdateExternalGeometry();
        if (method == ChSYSM_ASSEMBLEALL || method == ChSYSM_ASSEMBLEPOSITIONS) first = method;
        break;
    }
    case ChSYSM_STATICS:
        rebuild();
        W = working();
        W->Setup();
        W->Update();
        W->DoStaticRelaxing();
        W->UpdateExternalGeometry();
        first = ChSYSM_STATICS, second = ChSYSM_ASSEMBLEALL;
        break;
    case ChSYSM_RESETTIMERS:
        // The two times belong to one System object, so they can be cleared only when there is
        // one; the library's timers are cleared in either case.
        if (obj) {
            SystemData *d = data_of(cl, obj);
            d->dynamics_time = d->geometry_time = 0;
        }
        W->ResetTimers();
        first = ChSYSM_RESETTIMERS;
        break;
    case ChSYSM_DELETERECORDED: delete_recorded(W); break;
    case ChSYSM_RESETPROBES: W->ResetAllProbes(); break;
    // NULL lets the dispatcher go on to the attributes and the superclass.
    default: return NULL;
    }
    if (obj && !held.deleted() && first) notice(obj, first);
    // Tested again, since the receiver of the first notice may have deleted the System.
    if (obj && !held.deleted() && second) notice(obj, second);
    return NqIntToWord(1);
}

// ---- the record ----

// After the group's fields: the working system as the library streams it (its settings with
// it), then the mode and the stored integer.
void *system_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ChSystem *W = working();
    if (!W) return NULL;
    return chr::write_record(cl, obj, p1, p2, tags, [&](ChStreamOutBinary &out) {
        SystemData *d = data_of(cl, obj);
        // Another System may have given its settings last. Handing over this one's first makes the
        // streamed system carry the settings of the object being saved.
        give_settings(d, *W);
        W->StreamOUT(out);
        // system_read expects the mode and the stored integer in this order, right after the
        // system.
        out << (int)d->mode << (int)d->stored;
    });
}

// The record is read into a fresh system, which becomes the working system only once the whole
// record was read (a record that fails leaves the working system as it was); the mechanism is
// assembled once the host is idle. A working system of the library's first record version is
// followed by whether a moved body assembles the mechanism, which later versions hold.
void *system_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    if (!g) return NULL;
    ChSystem *fresh = nullptr;
    // -1 means that the record did not say, which is different from a stored 0. The other two are
    // overwritten when the record is read.
    int keep = -1, mode = 1, stored = 0;
    void *answer = chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        // Made with the limits of the present working system, so that reading a record does not
        // change how many bodies fit.
        ChSystem *read = new ChSystem(g->scene_system->GetMaxObjects(), g->scene_system->GetSceneSize());
        try {
            read->StreamIN(in);
            // In old records this number stands between the system and the mode. It has to be
            // taken here, or the mode would be read from the wrong place.
            if (read->GetVersionRead() < 2) in >> keep;
            in >> mode >> stored;
            if (mode < 0 || mode > 2) throw ChException("A stored system holds an unknown simulation mode");
        } catch (...) {
            // `fresh` is still null on this path, so the unfinished system is released here and
            // the working system is not touched.
            read->RemoveRef();
            throw;
        }
        fresh = read;
    });
    if (!answer || !fresh) return answer;
    // After the swap `fresh` holds the former working system, which is emptied and then released.
    std::swap(g->scene_system, fresh);
    fresh->Clear();
    fresh->RemoveRef();
    if (keep >= 0) {
        ChSystem::StepSettings k = g->scene_system->GetStepSettings();
        k.keep_assembled = keep ? 1 : 0;
        g->scene_system->SetStepSettings(k);
    }
    g->keep_assembled = g->scene_system->GetStepSettings().keep_assembled;
    SystemData *d = data_of(cl, obj);
    d->mode = mode;
    d->stored = stored;
    // Runs after the kept flag was applied, so the System's fields show the corrected settings as
    // well.
    take_settings(d, *g->scene_system);
    // The objects of the scene hold the bodies, markers and links, so the new working system is
    // emptied and filled from them; the record's settings are already in the fields.
    rebuild();
    NqAppDoMsgAWhenIdleLowPri(g->application, obj, ChSYSM_ASSEMBLE, NULL);
    return answer;
}

// ---- the dispatcher ----

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *made = (NqOBJ *)chr::create_named(cl, obj, p1, p2, tags, &system_class, "system", system_counter);
    if (made) NqSendMsgA3(made, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_OPEN));
    return made;
}

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &system_class);
    if (c) {
        SystemData *d = data_of(cl, c);
        // The times and the last raw time tell of the original's steps, so the copy begins its own
        // count.
        d->dynamics_time = d->geometry_time = 0;
        d->last_raw = 0;
    }
    return c;
}

// A System that entered a level draws its wire again.
void entered(NqCLASS *, NqOBJ *obj, NqOBJ *parent)
{
    // No parent means the System is not in a level, and there is nothing to draw.
    if (parent) NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

// Sorts messages into three groups: creation, those sent to the class itself, and those for an
// object. What none of them answers goes to the attribute table and then to the superclass.
void *system_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // Here `obj` is the class and has no SystemData, so these cases must not call data_of. The
    // commands get a null object for the same reason and send no notices.
    if (obj == (NqOBJ *)cl) {
        switch (method) {
        case ChSYSCM_GETSYSTEMLEVEL: return get_system_level((NqOBJ **)p1, (NqOBJ *)p2);
        case ChSYSCM_REBUILD: return rebuild();
        case ChSYSM_ASSEMBLE:
        case ChSYSM_ASSEMBLEQUIET: return command(cl, nullptr, method);
        case NqRCM_FREECLASS:
            // Needs the application from the registration, so it comes before NqClassRegFree.
            chr::forget_queued_rebuild(system_reg.app);
            NqClassRegFree(&system_reg);
            // The static values outlive the class. Reset, a later registration names its first
            // object system0 again and starts with no wire bound.
            system_counter = 0;
            wire_class = wire_method = 0;
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: break;
        }
    } else {
        switch (method) {
        case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
        case NqRM_SET: return chr::set_or_move(cl, obj, p1, p2, (NqTAG *)p3, &system_class, system_reg.app, entered);
        case NqRM_WRITE: return system_write(cl, obj, p1, p2, (NqTAG *)p3);
        case NqRM_READ: return system_read(cl, obj, p1, p2, (NqTAG *)p3);
        case NqTTM_TIME: return time_step(cl, obj, p1, p2, p3);
        case NqTTM_BEGINANIM: return begin_anim(cl, obj, p1, p2, p3);
        case NqPRIMM_WIREFOROBJECT: return wire_for(obj, p1, p2);
        case NqRM_DELETE: {
            SystemData *d = data_of(cl, obj);
            if (d->deleted) return NULL;
            // Raised before the texts are freed and the superclass runs, so a delete message
            // arriving in the middle finds it set.
            d->deleted = 1;
            d->dynamics_time = d->geometry_time = 0;
            void *unused;
            // The answer is dropped because a deletion has to reach the superclass in any case.
            NqAttrHandle(cl, obj, method, p1, p2, p3, &system_class, &unused); // the owned texts go
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        default:
            // The command ids form one range in which three numbers are no object commands; those
            // three skip the call and take the common path below.
            if (method >= ChSYSM_UPDATE && method <= ChSYSM_RESETPROBES && method != ChSYSCM_GETSYSTEMLEVEL &&
                method != ChSYSCM_REBUILD && method != 2003008) {
                if (void *done = command(cl, obj, method)) return done;
            }
            break;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &system_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// ---- the scan ----

void HI_ScanUpdate(ChBody *parent, NqOBJ *level, ChSystem *system)
{
    // Visits the children of `level` in order and goes down into levels. `parent` is the body that
    // the Markers and Forces found here join. In root > Body > Marker the marker joins that Body;
    // in root > plain level > Marker it joins the ground body that rebuild passed in.
    if (!level || !system) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *k = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!k) break;
        // Set when a Body has dealt with its own contents, so the last line of the loop does not
        // scan the same children a second time under the outer parent.
        bool scanned = false;
        const unsigned kinds = scan_kinds(k);
        if (kinds & SK_BODY) {
            ChBody *body = nullptr;
            switch (add_body(k, system, &body)) {
            case BODY_ADDED:
                HI_ScanUpdate(body, k, system);
                scanned = true;
                break;
            case BODY_LEFT_OUT: scanned = true; break; // what it holds stays out with it
            // Not taken as a body: if it is also a level, its contents are scanned below and
            // belong to the outer parent.
            case NO_BODY: break;
            }
        }
        // These tests are separate and not exclusive, so an object whose class chain matches
        // several kinds is added as each of them.
        if (kinds & SK_MARKER) add_marker(parent, k, system);
        if (kinds & SK_FORCE) add_force(parent, k);
        if (kinds & SK_LINK)
            if (ChLink *l = item<ChLink>(k, ChLINKA_Link)) {
                l->AddRef();
                system->AddLink(ChSharedPtr<ChLink>(l));
            }
        if (kinds & SK_PROBE)
            if (ChProbe *p = item<ChProbe>(k, ChPROBEA_Probe)) {
                p->AddRef();
                system->AddProbe(ChSharedPtr<ChProbe>(p));
            }
        if (kinds & SK_CONTROLS)
            if (ChControls *c = item<ChControls>(k, ChCONTROLSA_Controls)) {
                c->AddRef();
                system->AddControls(ChSharedPtr<ChControls>(c));
            }
        // A plain level only groups objects, so the parent body stays the same on the way down.
        // Probes and Controls are left closed.
        if (!(kinds & SK_CLOSED) && !scanned && (kinds & SK_LEVEL)) HI_ScanUpdate(parent, k, system);
    }
}

// Links name their markers by id; this turns the ids into pointers to the markers now in the
// system. Call it after the scan has added them all.
void HI_LinksRestore(ChSystem *system)
{
    if (system) system->Reference_LM_byID();
}

// Reads the absolute placement of the host object and imposes it on the library marker, which
// works out its place relative to its body.
void MarkerAbsNqDcoordToAbsChronoCoord(NqOBJ *marker, ChMarker *marker_engine)
{
    if (marker && marker_engine) marker_engine->Impose_Abs_Coord(chr::abs_coord(marker));
}

} // namespace chrono

int ChrRegisterSystemClass(NqAPP *app)
{
    // Static, like the definition below that points to it, so both stay valid after this function
    // returns.
    static NqTAG tags[] = {
        {NqRCA_Version, (void *)1}, {NqRCA_Description, (void *)"Multibody system"}, {NqTAG_END, NULL}};
    // The superclass is the level class, which lets a System hold other objects, and the size
    // reserves one SystemData in each instance.
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_SYSTEM, chrono::system_dispatch, sizeof(chrono::SystemData), "System", "movira", NULL, 0,
        tags,         NULL};
    return NqClassRegister(app, &def, &chrono::system_reg);
}
