// "CHRsysGad" 2004: the System objects' property page on the page scheme. Its table holds the
// four tabs, the eleven groups and every widget; its hooks make the System icon and the event
// monitor, show the integration scheme and the solver's sliders, run the commands on every
// selected System under one exclusive lock and save the mechanism as a ".chr" text.
#include "plugins/objects/movira/CHRsysGad.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "chrono/chcore.h"
#include "chrono/chstream.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinhook.h"
#include "nqwire/nqwire.h"
#include "oops/nqdc.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRsystemWire.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHsaveNqD.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;
using p3page::Route;

// The one list of the page's texts: each X gives an id, the name of the text and its built-in
// wording. CHPAGE_TEXTS turns it into the E_ ids the tables below use and the `texts` the page is
// defined with, so the two cannot get out of step. The ids of the script fields come from
// CHPAGE_SCRIPT_TEXTS. In "1\xb0order" the escape ends before the "o" only because "o" is no hex
// digit; a letter from a to f there would be taken into it.
#define SYSGAD_TEXTS(X)                                                                                                \
    X(E_DESCRIPTION, "ClassDescription", "Movira system")                                                              \
    X(E_TABS, "Tabs", "")                                                                                              \
    X(E_TAB_SETTINGS, "Settings", "Settings")                                                                          \
    X(E_TAB_DATABASE, "Database", "Database")                                                                          \
    X(E_TAB_WORLD, "WorldPhysics", "World physics")                                                                    \
    X(E_TAB_SCRIPTING, "Scripting", "Scripting")                                                                       \
    X(E_G_SIMTYPE, "SimulationType", "Simulation type")                                                                \
    X(E_G_TOOLS, "Tools", "Tools")                                                                                     \
    X(E_G_INTEGRATION, "IntegrationSettings", "Integration settings")                                                  \
    X(E_G_TIME, "Time", "Time")                                                                                        \
    X(E_G_ASSEMBLY, "AssemblyTolerance", "Assembly tolerance")                                                         \
    X(E_G_STEP, "StepControl", "Step control")                                                                         \
    X(E_G_OTHER, "OtherOptions", "Other options")                                                                      \
    X(E_G_ITEMS, "ItemsCount", "Items count")                                                                          \
    X(E_G_MONITOR, "EventMonitor", "Event monitor")                                                                    \
    X(E_G_COMMON, "CommonPhys", "Common phys.prop.")                                                                   \
    X(E_G_JS, "JavascriptExecution", "Javascript execution")                                                           \
    X(E_MODE, "Mode", "  Mode:")                                                                                       \
    X(E_MODE_TIP, "ModeTip", "Simulation method used during the animation")                                            \
    X(E_MODE_OFF, "ModeOff", "OFF, no analysis")                                                                       \
    X(E_MODE_DYN, "ModeDynamic", "dynamic simulation")                                                                 \
    X(E_MODE_KIN, "ModeKinematic", "kinematic analysis")                                                               \
    X(E_INTEG, "Integration", "Integration")                                                                           \
    X(E_INTEG_TIP, "IntegrationTip", "Select the integration schemes for the dynamical simulation")                    \
    X(E_INTEG_ANITESCU, "Anitescu", "Anitescu 1\xb0order differential inclusion")                                      \
    X(E_INTEG_TASORA, "Tasora", "Tasora 1\xb0order differential inclusion")                                            \
    X(E_LCP, "LcpSolver", "LCP solver")                                                                                \
    X(E_LCP_TIP, "LcpSolverTip",                                                                                       \
      "Select solver engine for the complementarity problem (LCP) posed by simultaneus contacts")                      \
    X(E_LCP_SOR, "LcpSor", "Iterative SOR")                                                                            \
    X(E_LCP_SYMSOR, "LcpSymSor", "Iterative SymSOR")                                                                   \
    X(E_ITER, "Iterations", "Iterations")                                                                              \
    X(E_ITER_TIP, "IterationsTip", "Maximum amount of iterations performed by the iterative LCP solver")               \
    X(E_STAB, "StabilizingIters", "Stabilizing iters.")                                                                \
    X(E_STAB_TIP, "StabilizingItersTip",                                                                               \
      "Maximum amount of iterations performed by the iterative LCP solver to stabilize constraints")                   \
    X(E_TOL, "Tolerance", "Tolerance")                                                                                 \
    X(E_TOL_TIP, "ToleranceTip", "Geometric tolerance (max costraint violation)")                                      \
    X(E_ERR, "ErrorControl", "Error control")                                                                          \
    X(E_ERR_TIP, "ErrorControlTip", "How is computed the single error-value from all the violations")                  \
    X(E_ERR_TWO, "NormTwo", "norm two")                                                                                \
    X(E_ERR_INF, "NormInfinite", "norm infinite")                                                                      \
    X(E_MAXSTEPS, "MaxConvergingSteps", "Max converging steps")                                                        \
    X(E_MAXSTEPS_TIP, "MaxConvergingStepsTip",                                                                         \
      "Max.number of assembly iterations to do when trying to keep constraints together.")                             \
    X(E_DT, "TimeStep", "Time step 'dt':")                                                                             \
    X(E_DT_TIP, "TimeStepTip", "Time step for dynamic simulation")                                                     \
    X(E_CURTIME, "CurrentTime", "Current time")                                                                        \
    X(E_CURTIME_TIP, "CurrentTimeTip", "Current time of simulation, in seconds")                                       \
    X(E_ADAPT, "StepAdaption", "Step adaption")                                                                        \
    X(E_ADAPT_TIP, "StepAdaptionTip", "Eventual automatic variations of time step")                                    \
    X(E_ADAPT_FIXED, "Fixed", "fixed")                                                                                 \
    X(E_ADAPT_VARIABLE, "Variable", "variable")                                                                        \
    X(E_MAXDT, "MaxDtStep", "Max dt step:")                                                                            \
    X(E_MAXDT_TIP, "MaxDtStepTip", "Max time step, for variable-step integration")                                     \
    X(E_MINDT, "MinDtStep", "Min dt step:")                                                                            \
    X(E_MINDT_TIP, "MinDtStepTip", "Min. time step, for variable-step integration")                                    \
    X(E_BAUM, "Baumgarte", "Use Baumgarte stabilizers")                                                                \
    X(E_BAUM_TIP, "BaumgarteTip", "Stabilize links in dynamical simulation, using PID control theory")                 \
    X(E_NR, "NRClosure", "Use N-R to close links in dynamics")                                                         \
    X(E_NR_TIP, "NRClosureTip",                                                                                        \
      "The Newton-Raphson iteration will be used in dynamics, to get links with lowest or no violation")               \
    X(E_POSCL, "PosClosure", "Pos.closure cycle")                                                                      \
    X(E_POSCL_TIP, "PosClosureTip", "The N-R closure of constraint violations is performed each N steps")              \
    X(E_SPEEDCL, "SpeedClosure", "Speed closure cycle")                                                                \
    X(E_SPEEDCL_TIP, "SpeedClosureTip", "The N-R closure of constraint speed-violations is performed each N steps")    \
    X(E_BOUNCE, "MinBounceSpeed", "Min bounce speed:")                                                                 \
    X(E_BOUNCE_TIP, "MinBounceSpeedTip",                                                                               \
      "Minimum speed in rebouncing after collision (if a lower speed is needed, the impact switches into "             \
      "continuous contact)")                                                                                           \
    X(E_COLLPRED, "CollisionPrediction", "Collision prediction")                                                       \
    X(E_COLLPRED_TIP, "CollisionPredictionTip",                                                                        \
      "Number of iterations performed to understand the exact instant where a collision happens, within a single "     \
      "time step.")                                                                                                    \
    X(E_INTTOL, "IntegTolFactor", "Integration tolerance factor")                                                      \
    X(E_INTTOL_TIP, "IntegTolFactorTip",                                                                               \
      "Integration step repeated when |Err.integration| > (tol * integration.tol.factor)")                             \
    X(E_IMPTOL, "ImpactTolFactor", "Impact penetration tol.factor")                                                    \
    X(E_IMPTOL_TIP, "ImpactTolFactorTip",                                                                              \
      "Integration step repeated when |penetration| > (tol * penetration.tol.factor)")                                 \
    X(E_CONSTOL, "ConstrTolFactor", "Constraints tol.factor")                                                          \
    X(E_CONSTOL_TIP, "ConstrTolFactorTip",                                                                             \
      "Integration step repeated when constr.violations |C| > (tol * constr.tol.factor)")                              \
    X(E_STIFF, "StiffPredictor", "Use also stiff predictor to drive dt")                                               \
    X(E_STIFF_TIP, "StiffPredictorTip",                                                                                \
      "When the extrapolated coordinates differ too much from new state, time step is lowered.")                       \
    X(E_PORDER, "PredictorOrder", "predictor order")                                                                   \
    X(E_PORDER_TIP, "PredictorOrderTip", "order of the polynomial used to first-try extrapolate new state")            \
    X(E_PTOL, "PredictTolFactor", "prediction tolerance factor")                                                       \
    X(E_PTOL_TIP, "PredictTolFactorTip",                                                                               \
      "integration step repeated when |prediction error| > (tol * prediction.tol.factor)")                             \
    X(E_INTERR, "IntegError", "local integration error")                                                               \
    X(E_INTERR_TIP, "IntegErrorTip",                                                                                   \
      "Extimated local integration error. It is null (=0) if current integration scheme doesn't allow it's "           \
      "extimation")                                                                                                    \
    X(E_VIOL, "Violation", "constraint violation error")                                                               \
    X(E_VIOL_TIP, "ViolationTip", "If your mechanism isn't (or can't) be well assembled, this shows the error.")       \
    X(E_GRAV, "Gravity", "Gravity acceleration")                                                                       \
    X(E_GRAV_TIP, "GravityTip", "Gravitational acceleration affecting all bodies")                                     \
    X(E_ASSEMBLY, "Assembly", "Assembly")                                                                              \
    X(E_ASSEMBLY_TIP, "AssemblyTip", "Attempt to close all costraints (links)")                                        \
    X(E_STATICS, "Statics", " Statics ")                                                                               \
    X(E_STATICS_TIP, "StaticsTip", "Attempts to find the static equilibrium")                                          \
    X(E_DELKEYS, "DelKeys", "Del.keys")                                                                                \
    X(E_DELKEYS_TIP, "DelKeysTip",                                                                                     \
      "Remove at once all keyframe curves of the bodies (if you previously recorded a simulation into "                \
      "choreographies)")                                                                                               \
    X(E_RESETPROBES, "ResetProbes", "Reset probes")                                                                    \
    X(E_RESETPROBES_TIP, "ResetProbesTip", "Delete all recorded data in all 'probes' objects, if any.")                \
    X(E_BODIES, "Bodies", "Bodies")                                                                                    \
    X(E_BODIES_TIP, "BodiesTip", "Number of bodies in this mechanical system")                                         \
    X(E_LINKS, "Links", "Links")                                                                                       \
    X(E_LINKS_TIP, "LinksTip", "Number of links (mechanical couplings) between bodies")                                \
    X(E_COORDS, "Coords", "Coords")                                                                                    \
    X(E_COORDS_TIP, "CoordsTip", "Total number of natural coordinates in the system")                                  \
    X(E_DOF, "DOF", "DOF")                                                                                             \
    X(E_DOF_TIP, "DOFTip", "Number of Degrees Of Freedom (uncostrained motion coordinates)")                           \
    X(E_DOC, "DOC", "DOC")                                                                                             \
    X(E_DOC_TIP, "DOCTip", "Number of constraints (tot. link coordinates)")                                            \
    X(E_REDUND, "Redundancy", "Redundancy")                                                                            \
    X(E_REDUND_TIP, "RedundancyTip", "Number of redundant (i.e. ill-placed, or unnecessary) constraints detected")     \
    X(E_SIMTIME, "SimulationTime", "Simulation time")                                                                  \
    X(E_SIMTIME_TIP, "SimulationTimeTip", "time used internally for the solution of equations of motion")              \
    X(E_GEOTIME, "GeometryTime", "Geometry time")                                                                      \
    X(E_GEOTIME_TIP, "GeometryTimeTip", "Time used for NqD geometry refresh")                                          \
    X(E_STEPTIME, "StepTime", "Integration step time")                                                                 \
    X(E_STEPTIME_TIP, "StepTimeTip", "Time used for integration steps")                                                \
    X(E_COLLTIME, "CollisionTime", "   step time: collision")                                                          \
    X(E_COLLTIME_TIP, "CollisionTimeTip", "Portion of time used for computing collisions, in integration steps")       \
    X(E_SOLVTIME, "SolverTime", "   step time: solver")                                                                \
    X(E_SOLVTIME_TIP, "SolverTimeTip", "Portion of time used for solving LCP dynamics, in integration steps")          \
    X(E_UPDTIME, "UpdateTime", "   step time: update")                                                                 \
    X(E_UPDTIME_TIP, "UpdateTimeTip", "Portion of time used for updating structures, in integration steps")            \
    X(E_RESETTIMERS, "ResetTimers", "Reset timers")                                                                    \
    X(E_RESETTIMERS_TIP, "ResetTimersTip", "reset the timers above, which count CPU usage etc.")                       \
    X(E_KEEP, "KeepAssembled", "Keep always assembled")                                                                \
    X(E_KEEP_TIP, "KeepAssembledTip",                                                                                  \
      "If ON, mechanisms are always kept assembled even during normal 'move' or 'rotate' operations (persistent IK)")  \
    CHPAGE_SCRIPT_TEXTS(X)                                                                                             \
    X(E_FILE, "File", "File")

CHPAGE_TEXTS(SYSGAD_TEXTS);

// Filled by the registration. It is kept at file level because the monitor's window hook gets no
// class pointer and the icon loader no application; both take them from here.
NqCLASSREG sysgad_reg;

// ---- the tabs and the choices ----

const int tab_entries[] = {E_TAB_SETTINGS, E_TAB_DATABASE, E_TAB_WORLD, E_TAB_SCRIPTING};
// The slot arrays of all these lists are one longer than the number of entries, here 5 for 4. An
// added entry needs a larger array and a new count as well.
char *tab_slots[5];
const p3page::Choices tab_labels = {tab_entries, nullptr, 4, tab_slots, nullptr};
const int first_tab = 0; // every page opens on "Settings"

const int mode_entries[] = {E_MODE_OFF, E_MODE_DYN, E_MODE_KIN};
char *mode_slots[4], *mode_tip_slots[4];
// The mode entries are passed a second time with slots of their own, so that each radio button has
// its wording as a tip too; the other lists leave both places empty.
const p3page::Choices mode_labels = {mode_entries, mode_entries, 3, mode_slots, mode_tip_slots};

// The positions 0 and 1 are not the stored values: the attribute holds 0 for the first scheme and
// 6 for the second. handler and show_integration translate between them, so a third entry needs a
// case in both.
const int integ_entries[] = {E_INTEG_ANITESCU, E_INTEG_TASORA};
char *integ_slots[3];
const p3page::Choices integ_labels = {integ_entries, nullptr, 2, integ_slots, nullptr};

// Two entries only, at positions 0 and 1; refresh takes an active position of 2 to mean a solver
// that this list does not name.
const int lcp_entries[] = {E_LCP_SOR, E_LCP_SYMSOR};
char *lcp_slots[3];
const p3page::Choices lcp_labels = {lcp_entries, nullptr, 2, lcp_slots, nullptr};

const int err_entries[] = {E_ERR_TWO, E_ERR_INF};
char *err_slots[3];
const p3page::Choices err_labels = {err_entries, nullptr, 2, err_slots, nullptr};

const int adapt_entries[] = {E_ADAPT_FIXED, E_ADAPT_VARIABLE};
char *adapt_slots[3];
const p3page::Choices adapt_labels = {adapt_entries, nullptr, 2, adapt_slots, nullptr};

// ---- the boxes ----

enum BoxIndex {
    // The values are positions in `boxes` and in the page's `packers`, so this order and that of
    // the table have to change together. A container comes before the boxes inside it.
    B_TOP,      // the icon beside the tab widget
    B_TABS,     // the tab widget
    B_SETTINGS, // the four pages
    B_DATABASE,
    B_WORLD,
    B_SCRIPTING,
    B_LEFT, // the two columns of "Settings"
    B_RIGHT,
    B_SIMTYPE, // the groups
    B_TOOLS,
    B_TOOLROW,
    B_INTEGRATION,
    B_TIME,
    B_ASSEMBLY,
    B_STEP,
    B_OTHER,
    B_ITEMS,
    B_MONITOR,
    B_COMMON,
    B_JS,
    B_COUNT
};
// The four tab pages as boxes, in the order of tab_entries; `tabs` hands the list to the shared
// tab code with the count 4.
constexpr int kPages[] = {B_SETTINGS, B_DATABASE, B_WORLD, B_SCRIPTING};

// What each page keeps besides the scheme's record.
struct Own {
    chpage::Tabbed tabbed; // first: the System icon (when it loaded) and the tab shown
    NqOBJ *monitor;        // the event monitor's canvas
    // Redraws of the monitor and the ".chr" save come between updates, when this System may
    // already be deleted. They therefore reach it through NqHoldLive and test the result for NULL
    // instead of keeping a bare pointer.
    NqKEPTHOLD first;      // the first selected System at the last update
    int mouse_x;           // the monitor's last mouse position, for the redraws without one
};
Own *own(p3page::Data *d) { return p3page::own_of<Own>(d); }

// Declared ahead because the table of boxes names both functions, while their bodies need things
// defined further down, such as the window hook.
bool make_icon(const p3page::Page &, NqOBJ *, p3page::Data *d);
bool make_monitor(const p3page::Page &, NqOBJ *obj, p3page::Data *d);

// Returns a copy of the box with another container. It is needed for the tab widget, whose maker
// is given no container, to place it beside the icon in B_TOP.
constexpr Box in(Box b, int container)
{
    b.container = container;
    return b;
}

// One entry for each BoxIndex, in the same order. The array is sized by B_COUNT, so an entry left
// out still compiles, with an empty box at the end and every later box under the wrong index.
// "Settings" is the one horizontal page because it holds two columns; the other three stack their
// groups.
const Box boxes[B_COUNT] = {
    p3page::filled_by(p3page::packer_box(NqPAOF_HORIZONTAL, p3page::PAGE, p3page::COLUMN, 0), make_icon),
    in(p3page::tabbed_box(E_TABS, 0, &tab_labels, &first_tab, CHRSYSGADM_TAB), B_TOP),
    p3page::packer_box(NqPAOF_HORIZONTAL, B_TABS, p3page::COLUMN, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, p3page::COLUMN, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, p3page::COLUMN, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, p3page::COLUMN, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_SETTINGS, p3page::COLUMN, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_SETTINGS, p3page::COLUMN, 0),
    chpage::group(E_G_SIMTYPE, B_LEFT),
    chpage::group(E_G_TOOLS, B_LEFT),
    p3page::packer_box(NqPAOF_HORIZONTAL, B_TOOLS, p3page::COLUMN, 0),
    chpage::group(E_G_INTEGRATION, B_LEFT),
    chpage::group(E_G_TIME, B_LEFT),
    chpage::group(E_G_ASSEMBLY, B_RIGHT),
    chpage::group(E_G_STEP, B_RIGHT),
    chpage::group(E_G_OTHER, B_RIGHT),
    chpage::group(E_G_ITEMS, B_DATABASE),
    p3page::filled_by(chpage::group(E_G_MONITOR, B_DATABASE), make_monitor),
    chpage::group(E_G_COMMON, B_WORLD),
    chpage::group(E_G_JS, B_SCRIPTING),
};

// ---- the fields ----

enum FieldIndex {
    // Positions in `fields` and in the page's `widgets`. The gates in the table and the lookups in
    // the hooks, such as F_ITER or F_CHR, rely on them, so a new field goes into both lists at the
    // same place.
    F_MODE,
    F_INTEG,
    F_LCP,
    F_ITER,
    F_STAB,
    F_TOL,
    F_ERR,
    F_MAXSTEPS,
    F_DT,
    F_CURTIME,
    F_ADAPT,
    F_MAXDT,
    F_MINDT,
    F_BAUM,
    F_NR,
    F_POSCL,
    F_SPEEDCL,
    F_BOUNCE,
    F_COLLPRED,
    F_INTTOL,
    F_IMPTOL,
    F_CONSTOL,
    F_STIFF,
    F_PORDER,
    F_PTOL,
    F_INTERR,
    F_VIOL,
    F_GRAV,
    F_ASSEMBLY,
    F_STATICS,
    F_DELKEYS,
    F_RESETPROBES,
    F_BODIES,
    F_LINKS,
    F_COORDS,
    F_DOF,
    F_DOC,
    F_REDUND,
    F_SIMTIME,
    F_GEOTIME,
    F_STEPTIME,
    F_COLLTIME,
    F_SOLVTIME,
    F_UPDTIME,
    F_RESETTIMERS,
    F_KEEP,
    F_JSSTART,
    F_JSUPDATE,
    F_JSSTEP,
    F_JS3D,
    F_CHR,
    F_COUNT
};

// Widget tags: float fields without slider, of 6 or 4 decimals, read-only or not; the radio
// group; a disabled cycle; the script and ".chr" browse fields.
const NqTAG decimals6[] = {{NqFLGA_NoSlider, NqIntToWord(1)}, {NqFLGA_NumDecimals, NqIntToWord(6)}, {NqTAG_END, NULL}};
const NqTAG decimals4[] = {{NqFLGA_NoSlider, NqIntToWord(1)}, {NqFLGA_NumDecimals, NqIntToWord(4)}, {NqTAG_END, NULL}};
// The read-only lists hold one tag of their own and go on in the list they name: NqTAG_MORE
// continues the reading there, which is why they have no NqTAG_END. A change to decimals6 thus
// reaches shown6 too.
const NqTAG shown6[] = {{NqFLGA_ReadOnly, NqIntToWord(1)}, {NqTAG_MORE, (void *)decimals6}};
const NqTAG shown4[] = {{NqFLGA_ReadOnly, NqIntToWord(1)}, {NqTAG_MORE, (void *)decimals4}};
const NqTAG no_slider[] = {{NqFLGA_NoSlider, NqIntToWord(1)}, {NqTAG_END, NULL}};
const NqTAG radio_style[] = {{NqMXA_RadioStyle, NqIntToWord(1)}, {NqTAG_END, NULL}};
const NqTAG disabled[] = {{NqGA_Disabled, NqIntToWord(1)}, {NqTAG_END, NULL}};
// The folders the requesters start in: one for the scripts, one for the ".chr" files, kept for
// the whole plug-in.
char script_folder[256] = "Movira/javascript";
char chr_folder[256] = "";
const NqTAG script_browse[] = {
    {NqFLA_Directory, script_folder}, {NqBRGA_BrowsePrompt, (void *)"Select the javascript file"}, {NqTAG_END, NULL}};
// The field has no interface on the page. Its requester is opened by CHRSYSGADM_SAVEAS, and the
// name chosen there comes back to `handler` under CHRSYSGADM_SAVECHR.
const NqTAG chr_browse[] = {{NqBRGA_NoUserInterface, NqIntToWord(1)},
                            {NqFLA_Pattern, (void *)"*.chr"},
                            {NqFLA_Action, NqIntToWord(NqFLACTION_SAVE)},
                            {NqBRGA_BrowsePrompt, (void *)"Save the system hierarchy as Movira .chr"},
                            {NqFLA_Directory, chr_folder},
                            {NqTAG_END, NULL}};

Field tipped(Field f, int tip) { return p3page::with_tip(f, tip); }
// An integer field made again as a slider widget: the value is then shown through NqGSLA_Level,
// and `lo` and `hi` bound it, as in 2 to 200 for the solver's iterations.
Field slider(int text, int tip, int box, NqINT attribute, int method, NqINT lo, NqINT hi)
{
    return tipped(p3page::counted(p3page::as_widget(p3page::int_field(text, box, box, attribute, method), NqCLID_SLIDER,
                                                    NqGSLA_Level),
                                  lo, hi),
                  tip);
}
Field number(int text, int tip, int box, NqINT attribute, int method, const NqTAG *tags)
{
    // Method 0 marks a number that is only shown, such as the current time or the timers: with
    // Route::NONE a change in the widget is not written to the System. Any other method writes the
    // value.
    const Route route = method ? Route::VALUE : Route::NONE;
    return tipped(
        p3page::with_tags(p3page::float_field(text, box, box, p3page::FILLX, -1, attribute, method, route), tags), tip);
}
Field cycle(int text, int tip, int box, NqINT attribute, int method, const p3page::Choices *labels)
{
    return tipped(p3page::choosing(p3page::cycle_field(text, box, box, attribute, method), labels), tip);
}
Field check(int text, int tip, int box, NqINT attribute, int method)
{
    return tipped(p3page::check_field(text, box, box, attribute, method), tip);
}
// Method 0, as for the shown numbers, because the System counts these itself; the box is always
// "Items count".
Field count(int text, int tip, NqINT attribute)
{
    return tipped(p3page::int_field(text, B_ITEMS, B_ITEMS, attribute, 0), tip);
}
// The four script fields share script_browse and with it the one folder buffer script_folder.
Field script(int text, int tip, NqINT attribute, int method)
{
    return chpage::file_field(text, tip, B_JS, attribute, method, script_browse);
}

// One entry for each FieldIndex, in the same order. A field inside gated_by depends on the check
// or cycle at the index given, for example the two closure cycles on F_NR. The integration cycle
// is shown by a hook and written by the handler because its positions differ from the stored
// values. The four tool buttons lie in the horizontal B_TOOLROW inside their group, while "Reset
// timers" stands directly in its group.
const Field fields[F_COUNT] = {
    tipped(p3page::choosing(
               p3page::with_tags(p3page::as_widget(p3page::radio_field(B_SIMTYPE, B_SIMTYPE, ChSYSA_Mode, 2004032),
                                                   NqCLID_EASYMX, NqMXGA_Active),
                                 radio_style),
               &mode_labels),
           E_MODE_TIP),
    p3page::shown_by_hook(p3page::routed(
        cycle(E_INTEG, E_INTEG_TIP, B_INTEGRATION, ChSYSA_Integration, CHRSYSGADM_INTEGRATION, &integ_labels),
        Route::HANDLER)),
    cycle(E_LCP, E_LCP_TIP, B_INTEGRATION, ChSYSA_LcpSolver, 2004053, &lcp_labels),
    slider(E_ITER, E_ITER_TIP, B_INTEGRATION, ChSYSA_LcpIterations, 2004054, 2, 200),
    slider(E_STAB, E_STAB_TIP, B_INTEGRATION, ChSYSA_LcpStabilizing, 2004055, 2, 200),
    number(E_TOL, E_TOL_TIP, B_ASSEMBLY, ChSYSA_Tolerance, 2004006, decimals6),
    cycle(E_ERR, E_ERR_TIP, B_ASSEMBLY, ChSYSA_ErrorNorm, 2004007, &err_labels),
    slider(E_MAXSTEPS, E_MAXSTEPS_TIP, B_ASSEMBLY, ChSYSA_MaxIterations, 2004008, 1, 15),
    number(E_DT, E_DT_TIP, B_TIME, ChSYSA_Step, 2004009, decimals6),
    number(E_CURTIME, E_CURTIME_TIP, B_TIME, ChSYSA_Time, 0, shown6),
    p3page::with_tags(cycle(E_ADAPT, E_ADAPT_TIP, B_TIME, ChSYSA_StepAdaption, 2004010, &adapt_labels), disabled),
    p3page::gated_by(number(E_MAXDT, E_MAXDT_TIP, B_TIME, ChSYSA_StepMax, 2004011, decimals6), F_ADAPT),
    p3page::gated_by(number(E_MINDT, E_MINDT_TIP, B_TIME, ChSYSA_StepMin, 2004012, decimals6), F_ADAPT),
    check(E_BAUM, E_BAUM_TIP, B_OTHER, ChSYSA_Baumgarte, 2004013),
    check(E_NR, E_NR_TIP, B_OTHER, ChSYSA_NRClosure, 2004021),
    p3page::gated_by(slider(E_POSCL, E_POSCL_TIP, B_OTHER, ChSYSA_PosClosureCycle, 2004037, 1, 4), F_NR),
    p3page::gated_by(slider(E_SPEEDCL, E_SPEEDCL_TIP, B_OTHER, ChSYSA_SpeedClosureCycle, 2004038, 1, 10), F_NR),
    number(E_BOUNCE, E_BOUNCE_TIP, B_OTHER, ChSYSA_MinBounceSpeed, 2004048, decimals4),
    slider(E_COLLPRED, E_COLLPRED_TIP, B_OTHER, ChSYSA_CollisionPrediction, 2004049, 0, 12),
    number(E_INTTOL, E_INTTOL_TIP, B_STEP, ChSYSA_IntegTolFactor, 2004039, decimals4),
    number(E_IMPTOL, E_IMPTOL_TIP, B_STEP, ChSYSA_ImpactTolFactor, 2004040, decimals4),
    number(E_CONSTOL, E_CONSTOL_TIP, B_STEP, ChSYSA_ConstrTolFactor, 2004022, decimals4),
    check(E_STIFF, E_STIFF_TIP, B_STEP, ChSYSA_StiffPredictor, 2004023),
    p3page::gated_by(slider(E_PORDER, E_PORDER_TIP, B_STEP, ChSYSA_PredictorOrder, 2004024, 1, 4), F_STIFF),
    p3page::gated_by(number(E_PTOL, E_PTOL_TIP, B_STEP, ChSYSA_PredictTolFactor, 2004025, decimals4), F_STIFF),
    number(E_INTERR, E_INTERR_TIP, B_COMMON, ChSYSA_IntegError, 0, shown4),
    number(E_VIOL, E_VIOL_TIP, B_COMMON, ChSYSA_Violation, 0, shown4),
    chpage::ch_vector(E_GRAV, E_GRAV_TIP, B_COMMON, B_COMMON, ChSYSA_Gravity, 2004014),
    chpage::button(E_ASSEMBLY, E_ASSEMBLY_TIP, B_TOOLS, B_TOOLROW, CHRSYSGADM_ASSEMBLY),
    chpage::button(E_STATICS, E_STATICS_TIP, B_TOOLS, B_TOOLROW, CHRSYSGADM_STATICS),
    chpage::button(E_DELKEYS, E_DELKEYS_TIP, B_TOOLS, B_TOOLROW, CHRSYSGADM_DELKEYS),
    chpage::button(E_RESETPROBES, E_RESETPROBES_TIP, B_TOOLS, B_TOOLROW, CHRSYSGADM_RESETPROBES),
    count(E_BODIES, E_BODIES_TIP, ChSYSA_Bodies),
    count(E_LINKS, E_LINKS_TIP, ChSYSA_Links),
    count(E_COORDS, E_COORDS_TIP, ChSYSA_Coords),
    count(E_DOF, E_DOF_TIP, ChSYSA_Dof),
    count(E_DOC, E_DOC_TIP, ChSYSA_Doc),
    count(E_REDUND, E_REDUND_TIP, ChSYSA_Redundancy),
    number(E_SIMTIME, E_SIMTIME_TIP, B_ITEMS, ChSYSA_DynamicsTime, 0, no_slider),
    number(E_GEOTIME, E_GEOTIME_TIP, B_ITEMS, ChSYSA_GeometryTime, 0, no_slider),
    number(E_STEPTIME, E_STEPTIME_TIP, B_ITEMS, ChSYSA_TimerStep, 0, no_slider),
    number(E_COLLTIME, E_COLLTIME_TIP, B_ITEMS, ChSYSA_TimerCollision, 0, no_slider),
    number(E_SOLVTIME, E_SOLVTIME_TIP, B_ITEMS, ChSYSA_TimerLcp, 0, no_slider),
    number(E_UPDTIME, E_UPDTIME_TIP, B_ITEMS, ChSYSA_TimerUpdate, 0, no_slider),
    chpage::button(E_RESETTIMERS, E_RESETTIMERS_TIP, B_ITEMS, B_ITEMS, CHRSYSGADM_RESETTIMERS),
    check(E_KEEP, E_KEEP_TIP, B_ITEMS, ChSYSA_KeepAssembled, 2004041),
    script(E_JSSTART, E_JSSTART_TIP, ChSYSA_JsStart, 2004042),
    script(E_JSUPDATE, E_JSUPDATE_TIP, ChSYSA_JsUpdate, 2004043),
    script(E_JSSTEP, E_JSSTEP_TIP, ChSYSA_JsStep, 2004044),
    script(E_JS3D, E_JS3D_TIP, ChSYSA_Js3DStep, 2004045),
    p3page::with_tags(
        p3page::field(fieldref::Kind::BROWSE, E_FILE, B_JS, B_JS, 0, 0, 0, CHRSYSGADM_SAVECHR, Route::HANDLER),
        chr_browse),
};

// What refreshes the page besides the attributes its fields write: the working system, the
// System's change notices and the attributes it only shows.
const p3page::TagRange watched_ranges[] = {{2003501, 2003530}, {2003538, 2003539}, {2003546, 2003549}};
const NqINT watched_tags[] = {ChSYSA_System,      ChSYSM_UPDATE,  ChSYSM_CHECKREDUNDANT, ChSYSM_REMOVEREDUNDANT,
                              ChSYSM_ASSEMBLEALL, ChSYSM_STATICS, ChSYSM_RESETTIMERS,    2003008,
                              ChSYSCM_REBUILD};

// ---- the commands ----

// The commands of the buttons and of the messages from outside, by gadget method.
struct Command {
    int method;
    // The System method that chpage::perform_on_selected runs for this command.
    NqINT performed;
    bool stores_value; // the event's value goes into 2003530 first
};
// One row for each gadget method. The first and the fifth row have no button on the page and
// arrive through `methods`, the others through `handler`. `methods` uses the result of command_of
// without a test, so those two rows have to stay.
constexpr Command commands[] = {
    {CHRSYSGADM_CHECKREDUNDANT, ChSYSM_CHECKREDUNDANT, false},
    {CHRSYSGADM_ASSEMBLY, ChSYSM_ASSEMBLEALL, false},
    {CHRSYSGADM_STATICS, ChSYSM_STATICS, false},
    {CHRSYSGADM_RESETTIMERS, ChSYSM_RESETTIMERS, false},
    {CHRSYSGADM_REMOVEREDUNDANT, ChSYSM_REMOVEREDUNDANT, false},
    {CHRSYSGADM_DELKEYS, ChSYSM_DELETERECORDED, true},
    {CHRSYSGADM_RESETPROBES, ChSYSM_RESETPROBES, true},
};

// NULL is an ordinary answer: it tells `handler` that the field is no command and has to be
// written in another way.
const Command *command_of(int method)
{
    for (const Command &c : commands)
        if (c.method == method) return &c;
    return nullptr;
}

// The value has to be stored before the command runs, because the method is started without
// arguments and can find the value only in the attribute. A page without a model does nothing.
void run_command(const Command &c, NqOBJ *model, void *p3)
{
    if (!model) return;
    if (c.stores_value) NqOWuSetInt(model, ChSYSA_Stored, NqWordToInt(p3));
    chpage::perform_on_selected(model, c.performed);
}

// ---- the ".chr" save ----

// The name with its extension replaced by "3ds" (added when the file name has none).
std::string with_3ds_extension(const std::string &name)
{
    // A dot counts as the start of an extension only after the last slash. "/a/b.chr" has its
    // slash at 2 and its dot at 4 and becomes "/a/b.3ds"; "/a.d/b" has its dot at 2 and its slash
    // at 4, so the folder stays whole and the result is "/a.d/b.3ds".
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_ext ? name.substr(0, dot) : name) + ".3ds";
}

// Writes the working system as a ".chr" text under `name`, then the scene as "3ds" beside it.
// A name too long for the save, or a ".chr" that cannot be written, is reported and writes
// neither file; a scene that cannot be exported is reported after the ".chr" is written.
bool save_chr(const char *name, NqOBJ *first)
{
    if (!name || !*name) return false;
    // Tested before anything is opened, so a refused name leaves no file behind. A name of exactly
    // CHRSYSGAD_MAXNAME characters still passes.
    if (strlen(name) > CHRSYSGAD_MAXNAME)
        NqFAIL(false, "The .chr file name is longer than %d characters: nothing was saved", CHRSYSGAD_MAXNAME);
    chrono::ChSystem *system = nullptr;
    // `system` stays NULL both when no System is held and when the object has no mechanism, and
    // one message covers the two.
    if (first) NqGetAttrs(first, ChSYSA_System, &system, NqTAG_END);
    if (!system) NqFAIL(false, "There is no mechanism to save as '%s'", NqShown(name).text);
    try {
        // The stream is opened, written and closed inside the try, so an exception from any of the
        // three steps ends here and the scene is not exported.
        chrono::ChStreamOutAsciiFile out(name);
        system->FileWriteCHR(out);
        out.Close();
    } catch (const chrono::ChException &e) {
        NqFAIL(false, "The .chr file '%s' could not be written (%s): nothing was saved", NqShown(name).text, e.what());
    }
    const std::string scene = with_3ds_extension(name);
    // The export takes the whole current scene, not only the selected System. It comes last
    // because the ".chr" is complete without it: from here on a failure is reported but the first
    // file stays.
    NqOBJ *root = ChCurrentRoot();
    if (!root || !ChSaveAs3DS(root, scene.c_str()))
        NqFAIL(false, "'%s' was saved, but the scene could not be exported as '%s'", NqShown(name).text,
               NqShown(scene.c_str()).text);
    return true;
}

// ---- the event monitor ----

struct EventKind {
    // The number as GetN of the System's event record returns it; kind_of searches by it, so the
    // order of the table has no meaning.
    int code;
    const char *name;
    int band; // the band from the top, in twelfths of the height
    NqFLOAT rgb[3];
};
// The bands 0 to 11 are each used once, so two kinds of event never share a row of the monitor. A
// new kind needs a band of its own, and with it a new divisor for the band height in
// NqRenderEvents.
constexpr EventKind event_kinds[] = {
    {1, "Setup", 10, {0, 0.5, 0.4}},
    {2, "Update", 9, {0.1, 0.8, 0.1}},
    {3, "Integration step", 8, {1, 1, 0}},
    {4, "Repeat time step!", 2, {1, 0.2, 0.2}},
    {5, "Assembly", 6, {0.3, 0.3, 0.9}},
    {6, "Limit", 0, {1, 0.5, 0.4}},
    {7, "NQ3D interface step", 1, {0.8, 1, 1}},
    {8, "Compute dY/dt", 7, {0.5, 0.2, 0.1}},
    {9, "Time step", 3, {0.6, 0.6, 0.6}},
    {10, "Collisions detected", 5, {1, 0.6, 0}},
    {11, "Unilateral openings", 4, {0.9, 0.6, 0.6}},
    {12, "Rewind to collision event", 11, {0.9, 0.2, 0}},
};
// Stands for a code the table does not know. It is drawn in black in band 0, the row that "Limit"
// has, and its name is the label when the mouse is over it.
constexpr EventKind no_event = {0, "[No event..]", 0, {0, 0, 0}};

// Gives a reference to one of the static entries above, never to a copy, so NqRenderEvents may
// keep its address after the loop that found it.
const EventKind &kind_of(int code)
{
    for (const EventKind &k : event_kinds)
        if (k.code == code) return k;
    return no_event;
}

// The fourth component is the opacity, always 1 here, so each fill covers what was drawn before it
// and the order of the calls decides what is seen.
void set_colour(NqOBJ *dc, NqFLOAT r, NqFLOAT g, NqFLOAT b)
{
    NqFLOAT rgba[4] = {r, g, b, 1};
    NqSendMsgA3(dc, NqDCM_SETCOLORRGBA, NULL, NULL, rgba);
}
// Left, top, right and bottom, with the right and bottom lines painted too. A full canvas
// therefore ends at w - 1 and h - 1.
void fill(NqOBJ *dc, int left, int top, int right, int bottom)
{
    NqWORD rect[4] = {(NqWORD)left, (NqWORD)top, (NqWORD)right, (NqWORD)bottom};
    NqSendMsgA3(dc, NqDCM_RECTFILL, NULL, NULL, rect);
}

// The page whose monitor `window` is, or NULL (a page being deleted lets its canvas go).
p3page::Data *page_of_monitor(NqOBJ *window)
{
    // The canvas carries its page's gadget as user data, set in make_monitor and cleared in
    // release, so a canvas whose page is going finds NULL here.
    NqOBJ *gadget = nullptr;
    if (window) NqGetAttrs(window, NqWGA_UserData, &gadget, NqTAG_END);
    // The class pointer is tested because data_of needs it, and the kind because the user data is
    // a bare pointer that says nothing about its type. Callers have to expect NULL.
    if (!gadget || !sysgad_reg.cl || !NqObjectIsOfKind(gadget, ChCLID_SYSGAD)) return nullptr;
    return p3page::data_of(sysgad_reg.cl, gadget);
}

// The monitor's page keeps the last mouse position over it (none without a page).
void *events_canvas_hook(NqOBJ *window, NqINT event)
{
    p3page::Data *d = page_of_monitor(window);
    int unkept = 0;
    // Bound to the page's own field, so the assignment in the mouse case is what stores the
    // position. Without a page it is bound to a local and the position is lost on return.
    int &mouse_x = d ? own(d)->mouse_x : unkept;
    switch (event) {
    case NqWM_MOUSEMOVE: {
        const NqWINDOWEVENT *ev = NqWindowHookEvent(window);
        // Without an event record the last known column is kept, and the redraw below still takes
        // place.
        if (ev) mouse_x = ev->u.mouse.xy.x;
        NqRenderEvents(window, mouse_x);
        break;
    }
    // These two bring no mouse position, so the bar marked before is marked again; passing 0
    // instead would drop the label at each refresh.
    case NqWM_INACTIVEWINDOW:
    case NqWM_REFRESHWINDOW: NqRenderEvents(window, mouse_x); break;
    default: break;
    }
    return NqIntToWord(1);
}

// Fills the "Event monitor" group with a canvas. False is returned when the canvas cannot be
// created or inserted, and in both cases Own::monitor is left unset, so refresh and release skip
// it.
bool make_monitor(const p3page::Page &, NqOBJ *obj, p3page::Data *d)
{
    // The hook and its user data are given at creation, so the first message the window gets can
    // already find the page.
    NqOBJ *canvas = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Parent, d->window, NqWGA_Width, NqIntToWord(160), NqWGA_Height, NqIntToWord(120),
        NqWGA_MinWidth, NqIntToWord(100), NqWGA_MinHeight, NqIntToWord(100), NqWGA_FrameWidth, NqIntToWord(2),
        NqWGA_FrameWidthBottom, NqIntToWord(5), NqWA_SubClass, NqIntToWord(2), NqWA_Messages, NqIntToWord(78),
        NqWA_CanvasFlags, NqIntToWord(1), NqRA_Hook, (void *)events_canvas_hook, NqWGA_UserData, obj, NqTAG_END);
    if (!canvas) return false;
    if (!chpage::insert(d->packers[B_MONITOR], canvas, p3page::COLUMN)) {
        // A canvas that was not inserted has no container to dispose of it, so it is deleted here.
        NqObjectDelete(canvas);
        return false;
    }
    own(d)->monitor = canvas;
    // Realized only after the canvas is in its group and known to the page.
    NqSendMsgA3(canvas, NqWGM_REALIZE, NULL, NULL, NULL);
    return true;
}

// The System icon "ico-syst.bmp" of the plug-in's pictures, shown left of the tab widget; a
// missing picture leaves the page without it.
bool make_icon(const p3page::Page &, NqOBJ *, p3page::Data *d)
{
    // Always answers true below, since a page without the icon is still usable. The picture is
    // kept in Own::tabbed, with the rest of what the shared tab code needs.
    chpage::load_picture(sysgad_reg.app, "ico-syst.bmp", d->window, d->packers[B_TOP], &own(d)->tabbed.picture, false);
    return true;
}

// ---- the hooks ----

// The integration cycle shows its entry from the first selected System's scheme: 0 the first
// (the stabilizing iterations unused), 6 the second (both used), any other the first.
void show_integration(p3page::Data *d, NqOBJ *first)
{
    NqOBJ *cycle = d->widgets[F_INTEG];
    // With nothing selected the cycle and the sliders keep their last state.
    if (!cycle || !first) return;
    NqINT scheme = 0;
    NqGetAttrs(first, ChSYSA_Integration, &scheme, NqTAG_END);
    // The reverse of the write in `handler`: 6 becomes position 1, and every other value position
    // 0. A scheme of 3 would thus show the first entry, although the attribute is not changed by
    // showing it.
    NqSetAttrs(cycle, NqMXGA_Active, NqIntToWord(scheme == 6 ? 1 : 0), NqTAG_END);
    NqOBJ *iter = d->widgets[F_ITER], *stab = d->widgets[F_STAB];
    // Only 0 and 6 decide about the sliders. For any other scheme they stay as refresh has just
    // set them from the solver.
    if (scheme == 0) {
        if (iter) NqSetAttrs(iter, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
        if (stab) NqSetAttrs(stab, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    } else if (scheme == 6) {
        for (NqOBJ *s : {iter, stab})
            if (s) NqSetAttrs(s, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    }
}

// 0 for a widget that was not made as well as for one that does not answer the tag, so a missing
// widget acts like one at its first position.
NqINT widget_int(NqOBJ *w, NqINT tag)
{
    NqINT v = 0;
    if (w) NqGetAttrs(w, tag, &v, NqTAG_END);
    return v;
}

// The refresh of a shown page: the table's, then what it cannot say.
void refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    // The scheme's refresh has to come first: the code below reads the solver cycle it has just
    // set and then overrides the state of single widgets, which a later run of the table could
    // undo.
    p3page::refresh_page(p, d, list);
    chpage::refresh_ch(p, d, list);
    // The solver's sliders are unused for a solver the cycle has no entry for.
    const NqINT unknown_solver = widget_int(d->widgets[F_LCP], NqMXGA_Active) == 2;
    // Both sliders are set on each refresh, on as well as off; otherwise they would stay disabled
    // after the selection moves from an unknown solver to a known one.
    for (int f : {F_ITER, F_STAB})
        if (d->widgets[f]) NqSetAttrs(d->widgets[f], NqGA_Disabled, NqIntToWord(unknown_solver), NqTAG_END);
    NqOBJ *first = NqOfirstInSelList(list);
    // Kept anew on each refresh, also when the selection is empty, so that the monitor does not go
    // on drawing a System that is no longer selected.
    NqHoldKeep(&own(d)->first, first);
    // Runs after the solver's loop on purpose: that loop has just set both sliders, and for scheme
    // 0 the stabilizing one has to end up disabled. In the other order the loop would enable it
    // again.
    show_integration(d, first);
    NqOBJ *monitor = own(d)->monitor;
    // The canvas lies on "Database" while the page opens on "Settings", so it is often hidden;
    // drawing is then left out, and the window's own refresh message draws it when it appears. The
    // redraw comes last because it reads the System kept above.
    if (monitor && NqSendMsgA3(monitor, NqWGM_ISVISIBLE, NULL, NULL, NULL)) NqRenderEvents(monitor, own(d)->mouse_x);
}

// Hands the shared tab code the tab widget's box, the pages, their number, the method that a
// change of tab sends and the refresh to use. `refresh` goes in here because tabbed_methods
// decides when it runs.
const chpage::Tabs tabs = {B_TABS, kPages, 4, CHRSYSGADM_TAB, refresh};

bool lay_out(const p3page::Page &, NqOBJ *, p3page::Data *d)
{
    // "Step control" and "Other options" are made and refreshed, never shown.
    for (int b : {B_STEP, B_OTHER})
        if (d->packers[b]) NqSetAttrs(d->packers[b], NqGMA_Stealth, NqIntToWord(1), NqTAG_END);
    // Comes after the two groups are hidden, so that the pages are laid out without them.
    chpage::lay_out_tabs(tabs, d);
    return true;
}

// Undoes what make_monitor and refresh tied to this page, while the data of the page still exists.
// It can run twice without harm to the canvas, since the pointer is set to NULL once it is let go.
void release(p3page::Data *d, NqOBJ *obj)
{
    Own *o = own(d);
    if (o->monitor) {
        NqOBJ *gadget = nullptr;
        NqGetAttrs(o->monitor, NqWGA_UserData, &gadget, NqTAG_END);
        // The window may outlive the page and still get messages, so both its hook and its pointer
        // to the gadget are removed. The comparison with `obj` leaves the canvas alone when it
        // names another gadget by then.
        if (gadget == obj) NqSetAttrs(o->monitor, NqWGA_UserData, NULL, NqRA_Hook, NULL, NqTAG_END);
        o->monitor = nullptr;
    }
    // Outside the test on the monitor, because the hold is taken by refresh even on a page whose
    // canvas was not made.
    NqHoldDrop(&o->first);
}

bool methods(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    // The order below matters: the own clean-up on deletion first, then the shared tab code, which
    // may answer and end the call, and only then this page's messages. Whatever is left over
    // returns false.
    p3page::Data *d = p3page::data_of(cl, obj);
    // The monitor and the first System go before the picture.
    if (method == NqRM_DELETE) release(d, obj);
    // A hidden page keeps what it shows.
    if (chpage::tabbed_methods(tabs, p, cl, obj, method, p1, p2, p3, result)) return true;
    switch (method) {
    case CHRSYSGADM_OMEGA:
        // Here p3 points to a float value and so has to be tested before it is read. In the next
        // case the value itself is packed into p3, where NULL is simply the number 0 and is
        // written like any other.
        if (d->model && p3) NqOWuSetFloat(d->model, ChSYSA_LcpOmega, (const NqFLOATGVAL *)p3);
        *result = obj;
        return true;
    case CHRSYSGADM_RESERVED3:
        if (d->model) NqOWuSetInt(d->model, ChSYSA_Reserved3, NqWordToInt(p3));
        *result = obj;
        return true;
    case CHRSYSGADM_SAVEAS:
        // Only opens the requester. The saving happens later, when the browse field reports the
        // chosen name to `handler`.
        if (d->widgets[F_CHR]) NqSendMsgA3(d->widgets[F_CHR], NqBRGM_OPENBROWSEWINDOW, NULL, NULL, NULL);
        *result = obj;
        return true;
    // Both methods are rows of `commands`, which is why the result of command_of is used without a
    // test.
    case CHRSYSGADM_CHECKREDUNDANT:
    case CHRSYSGADM_REMOVEREDUNDANT:
        // Reached only by messages from outside: no widget is mapped to them.
        run_command(*command_of(method), d->model, p3);
        *result = obj;
        return true;
    default: return false;
    }
}

// The writes of the fields the table cannot write itself.
void *handler(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    const NqINT event = NqWordToInt(p1);
    // Commands are recognised first, by the field's method. Such a field ends here for every
    // event, so the press before the release does not reach the writes below and one click runs
    // the command once.
    if (const Command *c = command_of(f.method)) {
        // A click is one button-up.
        if (event == NqOGM_GADGETUP) run_command(*c, model, p3);
        return obj;
    }
    // Fields of the shared page code, such as the gravity vector, are tried before the page's own
    // cases; true means the field was dealt with.
    if (chpage::write_ch(f, model, p1, p3)) return obj;
    switch (f.method) {
    case CHRSYSGADM_INTEGRATION:
        // Translates the chosen position into the stored value: 1 gives 6 and anything else 0,
        // matching what show_integration shows. chosen_write gets the event and decides whether
        // the write is carried out.
        p3page::chosen_write(model, p1, [&] { NqOWuSetInt(model, ChSYSA_Integration, NqWordToInt(p3) == 1 ? 6 : 0); });
        break;
    case CHRSYSGADM_SAVECHR:
        // A browse field reports more than finished choices, so the guard is asked first; without
        // it an event that carries no new name could start a save.
        if (NqWriteGuardCarriesChange(NqWGK_CHOICE, event, p3)) {
            char *name = nullptr;
            NqGetAttrs(d->widgets[F_CHR], NqBRGA_String, &name, NqTAG_END);
            // The string belongs to the gadget, so it is copied before a save that runs for a
            // while and may raise messages. A NULL name becomes an empty one, which save_chr turns
            // away without a message.
            const std::string chosen = name ? name : "";
            // The System held at the last refresh is saved, the first of the selection, not all
            // the selected ones. NqHoldLive supplies it, and save_chr copes with NULL. The result
            // is not used, since save_chr reports failures itself.
            save_chr(chosen.c_str(), (NqOBJ *)NqHoldLive(&own(d)->first));
        }
        break;
    default: break;
    }
    return obj;
}

// Answers for the class rather than for one page, so there is no gadget data to use: its one task
// is to make the wire object when CHRSYSGADM_WIRE is asked for.
bool class_methods(const p3page::Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    return chpage::make_wire(method, CHRSYSGADM_WIRE, ChCLID_SYSTEMWIRE, p3, result);
}

// What the page builds on; the objects then name this class their wire maker.
int register_super(NqAPP *app)
{
    return chpage::register_wired_super(app, ChCLID_SYSTEM, ChCLID_SYSGAD, CHRSYSGADM_WIRE, ChrRegisterSystemWireClass);
}

// Gathers the tables and hooks into the one description that the registration uses. It has to stay
// below them: objects of one source file are initialized from top to bottom, and `boxes` and
// `fields` are built by function calls, so a page placed higher could take over tables that are
// not filled yet. keeping_own reserves the room that own() reads as an Own.
const p3page::Page page =
    chpage::define(ChCLID_SYSGAD, "CHRsysGad", ChCLID_SYSTEM, texts, E_COUNT, &sysgad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched_ranges)
        .watching(watched_tags)
        .keeping_own((int)sizeof(Own))
        .laid_out_by(lay_out)
        .answering(methods)
        .answering_class(class_methods)
        .handled_by(handler)
        .registering_super(register_super);

} // namespace

// Repaints the whole monitor from the System's event record, one column of pixels for each event
// and one band for each kind. It stands outside the unnamed namespace so that other code can call
// it. The page's hook and refresh pass the mouse column they keep; a column that no bar covers,
// such as 0, marks nothing.
void NqRenderEvents(NqOBJ *window, int mouse_x)
{
    NqOBJ *dc = nullptr;
    NqINT w = 0, h = 0;
    if (!window) return;
    NqGetAttrs(window, NqWA_DrawContext, &dc, NqWGA_Width, &w, NqWGA_Height, &h, NqTAG_END);
    if (!dc) return;
    set_colour(dc, 0.32, 0.33, 0.36);
    // The background is painted before the page or the System is looked up, so a monitor with
    // nothing to show is blank instead of keeping old bars.
    fill(dc, 0, 0, w - 1, h - 1);
    p3page::Data *d = page_of_monitor(window);
    // The System comes from the page's hold, not from the current selection, since a window
    // message may arrive between two updates.
    NqOBJ *first = d ? (NqOBJ *)NqHoldLive(&own(d)->first) : nullptr;
    if (!first) return;
    chrono::ChSystem *system = nullptr;
    NqGetAttrs(first, ChSYSA_System, &system, NqTAG_END);
    if (!system) return;
    const chrono::ChEvents *events = system->GetEvents();
    // The height of one of the 12 bands, rounded down. A height of 120 gives 10, so "Repeat time
    // step!" in band 2 fills the rows 20 to 30. A height of 100 gives 8, and the bands end at row
    // 96 with a few rows of background below.
    const int u = (int)(h / 12.0);
    const EventKind *highlighted = nullptr;
    // Below five columns there is no room for a bar of four beside the left edge.
    if (w > 4) {
        // Bar i covers the columns x - 3 to x (corners included, as the background's), the newest
        // at the right edge.
        int x = (int)w - 1;
        // The count can run past what the record still holds, so the smaller of the two limits the
        // loop; i = 0 is the newest event.
        const int recorded = std::min(events->GetCount(), events->GetCapacity());
        for (int i = 0; i < recorded; i++) {
            const EventKind &k = kind_of(events->GetN(i));
            const int top = k.band * u, bottom = (k.band + 1) * u;
            // Neighbouring bars neither overlap nor leave a gap, so at most one is marked. With w
            // = 160 the first covers the columns 156 to 159 and the second 152 to 155, so a mouse
            // at 153 marks the second. The grey strip is painted before the coloured band, which
            // would otherwise be covered by it.
            if (x - 3 <= mouse_x && mouse_x <= x) {
                set_colour(dc, 0.24, 0.28, 0.28);
                fill(dc, x - 3, 1, x, (int)h - 2);
                // The address stays valid after the loop because kind_of refers to the static
                // tables.
                highlighted = &k;
            }
            set_colour(dc, k.rgb[0], k.rgb[1], k.rgb[2]);
            fill(dc, x - 3, top, x, bottom);
            x -= 4;
            // Stops before a bar would touch the left edge. With w = 160, x runs 159, 155 and so
            // on down to 7, the 39th bar over the columns 4 to 7; the next x is 3 and ends the
            // loop, so older events are not drawn.
            if (x <= 4) break;
        }
    }
    // Written after the loop so that no bar is painted over the text, whose place is the same
    // whichever bar is marked.
    if (highlighted) {
        char label[40];
        // Copied into a local buffer because the text message takes a writable string, while the
        // names are constants. The longest name has 25 characters, and a longer one would be cut
        // at 39.
        snprintf(label, sizeof label, "%s", highlighted->name);
        set_colour(dc, 1, 1, 0);
        NqSendMsgA3(dc, NqDCM_TEXT, NqIntToWord(3), NqIntToWord(10), label);
    }
}

// The way in for the plug-in. Registering the page also fills sysgad_reg, and until then
// page_of_monitor finds no page.
int ChrRegisterSysGadClass(NqAPP *app) { return p3page::page_register(page, app); }
