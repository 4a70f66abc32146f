// The Link's property gadget: a page of the page scheme below the level gadget. Its table holds
// the seven tabs and their boxes and the plain fields of the header and of the distance display;
// the physics value gadgets (mask indicators, vectors, rotation, laws, limit and force editors),
// the icon, the type picture and the kind sections are its own lay-out. Each kind section is a
// table of rows of its own, built into the "Custom " page the first time the selection is all
// of that kind, shown while it stays so and hidden otherwise. Every write goes through the write
// guard to the selection of the object layer.
#include "plugins/objects/movira/CHRlinkGad.h"

#include <string.h>

#include <string>

#include "chrono/chlinks.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqdc.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGlimit.h"
#include "plugins/objects/movira/CHGlinkforce.h"
#include "plugins/objects/movira/CHGmask.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

// Position in this list is the position in the type cycle, and -1 ends it: position 0 stands for
// link type 10, position 1 for type 0, position 2 for type 1. show_type turns a type into a
// position and handle turns a position back into a type, both through this one table, so
// reordering it changes what a stored cycle position means. The label array below takes its size
// from here, with the -1 slot included.
int switchable_link_types[] = {10, 0, 1, 4, 8, 5, 2, 3, 6, 7, 16, 28, 11, 12, 17, 13, 14, 15, 26, 32, 33, -1};

namespace {

using namespace p3page;

constexpr const char *HELP = "movira/reference.html";
constexpr const char *ICONS = "movira/icons";
constexpr const char *MISSING_PICTURE = "Attention! MOVIRA cannot find the bitmap picture for the dialog, check that "
                                        "you have the Movira directory correctly installed!";

// These enumerators index texts, so both lists have to keep the same order. A missing or swapped
// line there still compiles and silently gives the wrong label to every entry between the two
// places.
enum Entry {
    E_CONSTRAINTS,
    E_RELCOORDS,
    E_MOTION,
    E_CUSTOM,
    E_LIMITS,
    E_INTFORCES,
    E_REACTIONS,
    E_CONSTRAINTS_TIP,
    E_RELCOORDS_TIP,
    E_MOTION_TIP,
    E_CUSTOM_TIP,
    E_LIMITS_TIP,
    E_INTFORCES_TIP,
    E_REACTIONS_TIP,
    E_LINKTYPE,
    E_BASIC,
    E_POSITION,
    E_SPEED,
    E_ACCELERATION,
    E_INNER,
    E_REACTING,
    E_X,
    E_Y,
    E_Z,
    E_RX,
    E_RY,
    E_RZ,
    E_DIST,
    E_ROTAXIS,
    E_TYPE,
    E_TYPE_TIP,
    E_TYPETEXT_TIP,
    E_DISABLED,
    E_DISABLED_TIP,
    E_DOC,
    E_DOC_TIP,
    E_DOF,
    E_DOF_TIP,
    E_STATUS,
    E_STATUS_TIP,
    E_M1,
    E_M1_TIP,
    E_M2,
    E_M2_TIP,
    E_SWAP,
    E_SWAP_TIP,
    E_DUMP,
    E_DUMP_TIP,
    E_ANGULAR,
    E_ANGULAR_TIP,
    E_ANGLEAXIS,
    E_EULERO,
    E_CARDANO,
    E_HPB,
    E_RXYZ,
    E_DISTANCE,
    E_DISTANCE_TIP,
    E_DISTSPEED,
    E_DISTSPEED_TIP,
    E_COUNT
};

// One line per Entry, in the same order: a lookup key, then the built-in English text. The casts
// are needed because the structure holds plain char pointers while string literals are const.
NqLOCALE texts[E_COUNT] = {
    {(char *)"Constraints", (char *)"Constraints ", 0},
    {(char *)"RelCoords", (char *)"Rel.coords ", 0},
    {(char *)"Motion", (char *)"Motion ", 0},
    {(char *)"Custom", (char *)"Custom ", 0},
    {(char *)"Limits", (char *)"Limits ", 0},
    {(char *)"IntForces", (char *)"Int.forces ", 0},
    {(char *)"Reactions", (char *)"Reactions ", 0},
    {(char *)"ConstraintsTip", (char *)"Info about constraint degrees of freedom, referenced markers, etc.", 0},
    {(char *)"RelCoordsTip", (char *)"Relative position and alignment of the two reference markers", 0},
    {(char *)"MotionTip", (char *)"User-imposed relative motion (only for constrained degrees of freedom)", 0},
    {(char *)"CustomTip", (char *)"Custom properties for complex link objects (motors, etc.)", 0},
    {(char *)"LimitsTip", (char *)"Upper-lower DOF limits (only for degrees of freedom which aren't constrained)", 0},
    {(char *)"IntForcesTip",
     (char *)"User-imposed forces and torques (only for degrees of freedom which aren't constrained)", 0},
    {(char *)"ReactionsTip", (char *)"Resulting reactions and internal forces", 0},
    {(char *)"LinkType", (char *)"Link type", 0},
    {(char *)"Basic", (char *)"Basic attributes", 0},
    {(char *)"Position", (char *)"Position M1-M2", 0},
    {(char *)"Speed", (char *)"Speed M1-M2", 0},
    {(char *)"Acceleration", (char *)"Acceleration M1-M2", 0},
    {(char *)"Inner", (char *)"Forces caused by springs,etc..", 0},
    {(char *)"Reacting", (char *)"Reactions on costraints.", 0},
    {(char *)"X", (char *)"x   ", 0},
    {(char *)"Y", (char *)"y   ", 0},
    {(char *)"Z", (char *)"z   ", 0},
    {(char *)"Rx", (char *)"rot.x ", 0},
    {(char *)"Ry", (char *)"rot.y ", 0},
    {(char *)"Rz", (char *)"rot.z ", 0},
    {(char *)"Dist", (char *)"dist ", 0},
    {(char *)"RotAxis", (char *)"rot.axis", 0},
    {(char *)"Type", (char *)"Type:", 0},
    {(char *)"TypeTip", (char *)"type of costraint between markers m1 and m2", 0},
    {(char *)"TypeTextTip", (char *)"Type of constraint between markers", 0},
    {(char *)"Disabled", (char *)"Disabled", 0},
    {(char *)"DisabledTip", (char *)"Check this if you want to disable this constraint.", 0},
    {(char *)"Doc", (char *)"DOC", 0},
    {(char *)"DocTip", (char *)"Number of costrained relative coordinates", 0},
    {(char *)"Dof", (char *)"DOF", 0},
    {(char *)"DofTip", (char *)"Number of free relative coordinates", 0},
    {(char *)"Status", (char *)"status:", 0},
    {(char *)"StatusTip", (char *)"status of the link - maybe inactive because one of the two markers had been deleted",
     0},
    {(char *)"M1", (char *)"M1 marker:", 0},
    {(char *)"M1Tip", (char *)"name of the 'slave' marker", 0},
    {(char *)"M2", (char *)"M2 marker:", 0},
    {(char *)"M2Tip", (char *)"name of the 'master' marker (the reference coordsystem for the constraint coordinates)",
     0},
    {(char *)"Swap", (char *)"Swap markers 1/2", 0},
    {(char *)"SwapTip", (char *)"Swap the two markers used as main and auxiliary coordsystems", 0},
    {(char *)"Dump", (char *)"Dump object", 0},
    {(char *)"DumpTip", (char *)"Save object attributes on a dump log file, for tests.", 0},
    {(char *)"Angular", (char *)"Angular motion", 0},
    {(char *)"AngularTip", (char *)"method used to impose the relative rotation of the two markers", 0},
    {(char *)"AngleAxis", (char *)"angle and axis", 0},
    {(char *)"Eulero", (char *)"3 Eulero's angles", 0},
    {(char *)"Cardano", (char *)"3 Cardano angles", 0},
    {(char *)"Hpb", (char *)"3 HPB angles", 0},
    {(char *)"Rxyz", (char *)"3 Rxyz angles", 0},
    {(char *)"Distance", (char *)"Distance (m1-m2)", 0},
    {(char *)"DistanceTip", (char *)"magnitudo of the vector joining m1 with m2", 0},
    {(char *)"DistSpeed", (char *)"Speed (m1-m2)", 0},
    {(char *)"DistSpeedTip", (char *)"magnitudo of the speed of m1-m2", 0},
};

NqCLASSREG linkgad_reg;
// Set by ChrRegisterLinkGadClass before the page is registered. load_picture needs it to find the
// icons folder and gives NULL while it is unset.
NqAPP *linkgad_app = nullptr;

// The labels of the type cycle, filled from the link-type table at every creation.
char *lynk_labels[sizeof switchable_link_types / sizeof switchable_link_types[0]];

constexpr int MAIN_TABS = 7, LIMIT_TABS = 7, FORCE_TABS = 8;
// The order is that of B_PAGE0 to B_PAGE6: set_tab shows the packer B_PAGE0 + i for tab i, and
// hide_motions is tied to tab 2 by number. A moved tab has to move in the tips and the page boxes
// too.
const int main_entries[MAIN_TABS] = {E_CONSTRAINTS, E_RELCOORDS, E_MOTION,   E_CUSTOM,
                                     E_LIMITS,      E_INTFORCES, E_REACTIONS};
const int main_tips[MAIN_TABS] = {E_CONSTRAINTS_TIP, E_RELCOORDS_TIP, E_MOTION_TIP,   E_CUSTOM_TIP,
                                  E_LIMITS_TIP,      E_INTFORCES_TIP, E_REACTIONS_TIP};
char *main_slots[MAIN_TABS + 1], *main_tip_slots[MAIN_TABS + 1];
const Choices tabbed_labels = {main_entries, main_tips, MAIN_TABS, main_slots, main_tip_slots};
// Tab k reads row k of limit_tabs, and for k below 6 it also follows mask indicator k. Only the
// last tab, the distance, has no indicator of its own.
const int limit_entries[LIMIT_TABS] = {E_X, E_Y, E_Z, E_RX, E_RY, E_RZ, E_DIST};
char *limit_slots[LIMIT_TABS + 1];
const Choices tabbed_limits_labels = {limit_entries, nullptr, LIMIT_TABS, limit_slots, nullptr};
// Here the distance and the rotation axis come first, so a tab number is not a mask index as it is
// for the limits; force_tabs carries the index instead.
const int force_entries[FORCE_TABS] = {E_DIST, E_ROTAXIS, E_X, E_Y, E_Z, E_RX, E_RY, E_RZ};
char *force_slots[FORCE_TABS + 1];
const Choices tabbed_forces_labels = {force_entries, nullptr, FORCE_TABS, force_slots, nullptr};
const int angleset_entries[5] = {E_ANGLEAXIS, E_EULERO, E_CARDANO, E_HPB, E_RXYZ};
char *angleset_slots[5 + 1];
const Choices angleset_labels = {angleset_entries, nullptr, 5, angleset_slots, nullptr};
const int first_tab = 0; // every tab widget opens on its first tab

// The coordinate tables of the limits and forces tabs.
struct LimitTab {
    // The tag of the limit being edited, the tag of the current value shown with it, and a units
    // flag which is 0 for the X, Y, Z and distance tabs and 1 for the three rotation tabs.
    NqINT limit, value, units;
};
// In the order of limit_entries. The same row serves both directions: set_tab_limits fills the
// editor from it and the 2015013 event writes back to its limit tag. With tab 4 open, for example,
// the editor shows 2014528 against value 2014548, and an edit goes to 2014528.
const LimitTab limit_tabs[LIMIT_TABS] = {{2014524, 2014544, 0}, {2014525, 2014545, 0}, {2014526, 2014546, 0},
                                         {2014527, 2014547, 1}, {2014528, 2014548, 1}, {2014529, 2014549, 1},
                                         {2014531, 2014535, 0}};
struct ForceTab {
    NqINT force, value;
    int mask; // the mask indicator whose state is the tab's constrained flag
};
// In the order of force_entries. The distance, rotation axis and X tabs all follow indicator 0;
// after them the index rises with the tab, so tab 5 (rot.x) follows indicator 3.
const ForceTab force_tabs[FORCE_TABS] = {{2014559, 2014535, 0}, {2014560, 2014510, 0}, {2014561, 2014544, 0},
                                         {2014562, 2014545, 1}, {2014563, 2014546, 2}, {2014564, 2014547, 3},
                                         {2014565, 2014548, 4}, {2014566, 2014549, 5}};

// ---- the kind sections ----

enum class RowKind : unsigned char { FLOAT, CHECK, CYCLE, LAW };
// ONE writes the row's tag alone. THEN_MARKERS sends ChLINKM_REFRESH to the selected links after
// the write. ALL_OF_METHOD writes the whole group of values that share the row's method, as one
// undo step.
enum class Write : unsigned char { ONE, THEN_MARKERS, ALL_OF_METHOD };

// One widget of a kind section: what it is, where it goes (0: the section's packer, else one of
// its sub-packers), what it shows and how its event writes.
struct Row {
    RowKind kind;
    NqINT tag;
    // The event the widget sends to the gadget, also the key by which section_event finds the row
    // again. 0 means that no event is mapped. Rows may share a method only if they write with
    // ALL_OF_METHOD, since the search stops at the first match.
    int method;
    const char *label;
    const char *tip;
    // Counted from 1, so that 0 can stand for the section's own packer: 6 means subs[5].
    int into;
    const NqTAG *tags;    // further creation tags of a value widget (no slider, read only ...)
    // A flag of its own is needed because lo and hi are 0 in a row without a range, and 0 is also
    // a valid bound.
    bool ranged;          // the widget's own range
    double lo, hi;        //
    NqINT companion;      // a law's companion value, 0: the link's time
    const char *variable; // a law's variable name, NULL: none
    // The labels of a cycle row, ended by NULL. The position of a label is the number written to
    // the link.
    const char *const *labels;
    Write write;
};

const NqTAG shown_only[] = {{NqFLGA_NoSlider, (void *)1}, {NqFLGA_ReadOnly, (void *)1}, {NqTAG_END, nullptr}};
const NqTAG six_decimals[] = {{NqFLGA_NoSlider, (void *)1}, {NqFLGA_NumDecimals, (void *)6}, {NqTAG_END, nullptr}};
const NqTAG six_decimals_slider[] = {{NqFLGA_NumDecimals, (void *)6}, {NqTAG_END, nullptr}};

// The base of the other row builders, which change single members of its result. The initialiser
// is positional, so a new member of Row has to be added here at the same place.
constexpr Row value(NqINT tag, int method, const char *label, const char *tip, int into = 0)
{
    return Row{RowKind::FLOAT, tag, method, label, tip, into, nullptr, false, 0, 0, 0, nullptr, nullptr, Write::ONE};
}
// Works on a copy and returns it, as tagged and writing do, so the calls can be nested around a
// row inside a constant table.
constexpr Row between(Row r, double lo, double hi)
{
    r.ranged = true;
    r.lo = lo;
    r.hi = hi;
    return r;
}
// Replaces the tag list and does not add to it. A row that needs two sets of tags needs one list
// holding both, which is why six_decimals repeats the no-slider tag.
constexpr Row tagged(Row r, const NqTAG *t)
{
    r.tags = t;
    return r;
}
// Method 0 keeps such a row out of the event mapping, so it only shows what the refresh puts into
// it.
constexpr Row shown(NqINT tag, const char *label, const char *tip, int into)
{
    return tagged(value(tag, 0, label, tip, into), shown_only);
}
constexpr Row check(NqINT tag, int method, const char *label, const char *tip, int into = 0)
{
    Row r = value(tag, method, label, tip, into);
    r.kind = RowKind::CHECK;
    return r;
}
constexpr Row cycle(NqINT tag, int method, const char *label, const char *tip, const char *const *labels)
{
    Row r = value(tag, method, label, tip);
    r.kind = RowKind::CYCLE;
    r.labels = labels;
    return r;
}
// A law row has no method: its widget is not mapped to the gadget. refresh_section hands it the
// selection and the law's tag instead. The companion is the tag whose value goes with the law, for
// example 2014580, the deformation, for the K(d) law of the spring.
constexpr Row law(NqINT tag, const char *label, const char *tip, int into = 0, NqINT companion = 0,
                  const char *variable = nullptr)
{
    Row r = value(tag, 0, label, tip, into);
    r.kind = RowKind::LAW;
    r.companion = companion;
    r.variable = variable;
    return r;
}
constexpr Row writing(Row r, Write w)
{
    r.write = w;
    return r;
}

// A sub-packer of a section: the packer it goes into (0: the section's) and its orientation.
struct Sub {
    // A sub-packer may only go into one with a lower number, because build_section creates them in
    // order and looks the parent up among those already made. The engine's columns 6 and 7 follow
    // their row 5 for this reason.
    int into;
    int orientation;
    int indent;
};

struct LinkGad;
struct Section;
struct SectionDef {
    // The class name that every selected link has to inherit from for the section to show.
    const char *cls;
    const char *title;
    // The array and its length come from the section templates, which deduce the length, so a row
    // added to a table needs no count changed by hand.
    const Row *rows;
    int nrows;
    const Sub *subs; // sub-packer i + 1
    int nsubs;
    const char *picture; // a picture above the rows, NULL: none
    // The refresh after the rows (visibility, labels), NULL: none.
    void (*after)(LinkGad *g, Section &s, const SectionDef &def, NqOBJ *list);
};

// As in the other label lists, the order is the value of the link's attribute and the closing NULL
// marks the end.
const char *const collision_labels[] = {"X-Z horizontal ground", "Detect everything", nullptr};
const char *const fastmode_labels[] = {"None-", "Rotation handled", "Speed handled", nullptr};
// The position is the engine mode. engine_after ties modes 0, 1 and 2 to the rotation, speed and
// torque laws, and set_tab_limits treats modes 3 and 4 apart, so entries cannot be moved without
// changing both.
const char *const engine_mode_labels[] = {"Impose rotation",
                                          "Impose speed",
                                          "Impose torque(w)",
                                          "Impose keyframed rot.",
                                          "Impose keyframed polar rot.",
                                          nullptr};
const char *const engine_shaft_labels[] = {"Lock", "Prism", "Oldham", nullptr};

// Linear actuator.
const Row linactuator_rows[] = {
    law(2014571, "d(t) extension",
        "d(t) , extension of actuator as time function. Distance between markers will be d=d0+d(t)"),
    value(2014572, 2015019, "d0 offset",
          "d0, distance between markers when actuator lenght function d(t)=0. I.e.: d=d0+d(t)"),
    check(2014573, 2015020, "Learn mode",
          "If checked, the link is temporarily disabled, and stores its free motion into a 'recorder' function, "
          "which can be used later to impose direct dynamics."),
    tagged(
        value(2014574, 2015021, "tau, transmission",
              "tau, the total transmission ratio [meters]/[radians] of transmission between motor and linear motion"),
        six_decimals),
    tagged(value(2014575, 2015022, "eta, efficiency",
                 "eta, the total efficiency of transmission between motor and linear motion"),
           six_decimals),
    tagged(value(2014576, 2015023, "J motor inert.",
                 "J, the inertia of motor (plus, if any, transmission inertia reduced to motor shaft)"),
           six_decimals),
    law(2014577, "motor torque recorder", "C(t), time function of motor torque needed for obtained motion"),
    law(2014578, "motor rotation recorder [rad]", "angle(t), rotation in radians of motor as function of time"),
};

// Pneumatic actuator: every editable value goes with every edit.
constexpr Row pneumatic(NqINT tag, const char *label, const char *tip, double lo, double hi)
{
    // All editable pneumatic rows share method 2015057. section_event therefore finds the first of
    // them whichever one was edited, and the group write takes the values from the widgets
    // themselves.
    return writing(between(value(tag, 2015057, label, tip), lo, hi), Write::ALL_OF_METHOD);
}
// The order on screen, which differs from the order of writing: the offset stands before stroke
// and radius here and comes last in pneumatic_order. The three shown-only rows are not written.
const Row pneumatic_rows[] = {
    pneumatic(2014641, "Valve A", "Command of 3/2 valve for rear chamber of cylinder (middle= close)", 0, 10),
    pneumatic(2014642, "Valve B", "Command of 3/2 valve for front chamber of cylinder (middle= close)", 0, 10),
    pneumatic(2014645, "PmA in-pressure", "Pressure [Pa] at valve A intake (100000 Pa = 1 bar) ", 0, 800000),
    pneumatic(2014646, "PmB in-pressure", "Pressure [Pa] at valve B intake (100000 Pa = 1 bar) ", 0, 800000),
    pneumatic(2014647, "Ps air pressure", "External pressure [Pa] , for exausts, ususlly 100000 Pa (= 1 atm = 1 bar) ",
              0, 800000),
    shown(2014643, "pA chamber A", "Pressure [Pa] in chamber A (100000 Pa = 1 bar) ", 0),
    shown(2014644, "pA chamber B", "Pressure [Pa] in chamber B  (100000 Pa = 1 bar) ", 0),
    shown(2014640, "F force", "Force F created on piston (in Newton)", 0),
    pneumatic(2014650, "O offset", "O, distance between markers when actuator has zero stroke", 0.1, 2),
    pneumatic(2014648, "L max stroke", "Maximum stroke length", 0.1, 2),
    pneumatic(2014649, "R radius", "Cylinder radius [m]", 0.005, 0.5),
};
// The order the pneumatic values are written in.
const NqINT pneumatic_order[] = {2014641, 2014642, 2014645, 2014646, 2014647, 2014648, 2014649, 2014650};

// Engine: sub-packers 1 rotation law, 2 speed law, 3 torque laws, 4 reducer, 5 results row with
// its columns 6 and 7.
const Sub engine_subs[] = {{0, NqPAOF_VERTICAL, 0}, {0, NqPAOF_VERTICAL, 0},   {0, NqPAOF_VERTICAL, 0},
                           {0, NqPAOF_VERTICAL, 0}, {0, NqPAOF_HORIZONTAL, 0}, {5, NqPAOF_VERTICAL, 0},
                           {5, NqPAOF_VERTICAL, 0}};
// Puts the row into sub-packer 4 and gives it the method common to the three reducer values, so
// that an edit of one writes all three.
constexpr Row reducer(NqINT tag, const char *label, const char *tip, double lo, double hi)
{
    return writing(tagged(between(value(tag, 2015053, label, tip, 4), lo, hi), six_decimals_slider),
                   Write::ALL_OF_METHOD);
}
// Row numbers of engine_rows, used by engine_after to reach the widgets. The four laws have to
// stay first and together, as their labels are set in a loop from ENG_ROT; a row inserted before
// ENG_LEARN needs a change here.
enum { ENG_ROT, ENG_SPEED, ENG_TORQUE, ENG_TORQUEW, ENG_MODE, ENG_BEFORE, ENG_LEARN };
// M(w) starts with the shaft speed 2014630 as its companion; engine_after swaps it for the engine
// speed 2014633 while the law is imposed before the reducer.
const Row engine_rows[] = {
    law(2014621, "a(t) rotation", "a(t), impose exactly the rotation of engine shaft as time function.", 1),
    law(2014622, "w(t) speed", "w(t), impose exactly the angular speed of engine shaft as time function.", 2),
    law(2014623, "M(t) torque", "M(t), impose motor torque of engine as a time function.", 3),
    law(2014624, "M(w) torque", "M=M(t)*M(w) , modulate torque M(t) with speed-dependant function M(w)", 3, 2014630),
    cycle(2014619, 2015050, "Mode", "You can choose the variable which controls the engine.", engine_mode_labels),
    check(2014625, 2015052, "Impose before reducer",
          "If checked, rotation value is imposed to the shaft before the reducer (motor shaft)"),
    check(2014618, 2015049, "Learn mode",
          "If checked, the link is temporarily disabled, and stores its free motion into a 'recorder' function, "
          "which can be used later to impose direct dynamics."),
    reducer(2014626, "efficiency  e=", "e=eta, the efficiency of reducer (if 1: ideal 'frictionless' reducer)", 0.5, 1),
    reducer(2014627, "transm. ratio  t=",
            "t=tau, reducer's transmission ratio (ex. t=0.1: the out shaft will rotate 1/10th of engine shaft)", 0.01,
            1),
    reducer(2014628, "engine inertia  J=",
            "J= engine inertia [kgm^2]. Note! usually this is a small value (ex. 0.0001 for 1kW robot engine)", 0.0001,
            0.1),
    cycle(2014620, 2015051, "Shaft constraint", "Choose the contraint between engine shaft and rotated shaft.",
          engine_shaft_labels),
    shown(2014629, "a", "a=alpha, instant shaft rotation [rad]", 6),
    shown(2014630, "w", "w = instant shaft angular speed [rad/s]", 6),
    shown(2014631, "dw/dt", "dw/dt = instant shaft angular acceleration [rad/ss]", 6),
    shown(2014635, "M", "M, instant shaft torque [kg m]", 6),
    shown(2014632, "a'", "a'=alpha', instant engine rotation [rad]", 7),
    shown(2014633, "w'", "w'= instant engine angular speed [rad/s]", 7),
    shown(2014634, "dw'/dt", "dw'/dt, instant engine angular acceleration [rad/ss]", 7),
    shown(2014636, "M'", "M', instant engine torque [kg m]", 7),
};
// section_event pairs this list with a fixed count of 3, and the pneumatic list with a count of 8.
// A longer list needs the count there, and past 8 also the size of its arrays, to grow with it.
const NqINT reducer_order[] = {2014626, 2014627, 2014628};

// Spring-damper.
const Row spring_rows[] = {
    value(2014579, 2015026, "d0 spring offset", "d0, distance between markers when spring is undeformed (no stress)"),
    shown(2014580, "d, deformation", "actual deformation, d =(distance between markers)-(d0)", 0),
    value(2014581, 2015027, "K, stiffness", "Stiffness of spring. Spring force is proportional to (deformation)x(K)"),
    value(2014582, 2015028, "R, damping",
          "Damping coefficient of damper. Damper force is proportional to (deformation speed)x(D)"),
    value(2014583, 2015029, "F, distance force", "Force acting on the distance between two markers."),
    law(2014584, "f(time) modulation", "f = F*f(t)"),
    law(2014585, "K(d) modulation", "k = K*k(d)", 0, 2014580),
    law(2014586, "R(d) modulation", "r = R*r(d)*r(speed)", 0, 2014580),
    law(2014587, "R(speed) modulation", "r = R*r(d)*r(speed)", 0, 2014536),
};

const Row screw_rows[] = {
    between(value(2014617, 2015048, "Screw thread",
                  "Ts, the thickness of screw's thread. Z = Tz * rotation. Note: if negative, screw goes "
                  "counterclockwise"),
            -0.1, 0.1),
};

const Row brake_rows[] = {
    between(value(2014637, 2015054, "Braking torque",
                  "Torque which brakes the relative rotation (or braking force on X, if linear mode)"),
            0, 10),
    between(value(2014638, 2015055, "Stick ratio",
                  "Once sticked, i.e. at zero speed, torque is (break torque)*(stick ratio)"),
            1, 1.5),
    check(2014639, 2015056, "linear mode", "If checked, this is a linear brake acting on X direction of main marker"),
};

// Gear: sub-packer 1 holds the phase.
const Sub gear_subs[] = {{0, NqPAOF_VERTICAL, 0}};
// The first four values are followed by ChLINKM_REFRESH on the links; the phase check and the
// phase are written alone. The degree signs are spelled as their UTF-8 bytes, so the tips do not
// depend on the encoding of the source.
const Row gear_rows[] = {
    writing(between(value(2014588, 2015030, "transmission ratio",
                          "tau, the transmission ratio between the two wheels, w2 = -tau*w1"),
                    0, 2),
            Write::THEN_MARKERS),
    writing(between(value(2014589, 2015031, "alpha",
                          "Angle of line of contact, in degrees. Most gears'teeth are built with alpha ranging between "
                          "20\xc2\xb0...25\xc2\xb0."),
                    0, 40),
            Write::THEN_MARKERS),
    writing(between(value(2014590, 2015032, "beta",
                          "Inclination of teeth, in degrees, for helicoidal gears (usually +/- 30\xc2\xb0)"),
                    0, 60),
            Write::THEN_MARKERS),
    writing(check(2014592, 2015034, "r1 inner teeth",
                  "If checked, 1st wheel has internal teeth, and 2nd wheel is inside it (ex: to build epicyclic "
                  "gears)"),
            Write::THEN_MARKERS),
    check(2014593, 2015035, "check phase",
          "If checked, assures that there's no accumulation of phasing errors even after many spins. Requires "
          "knowledge of initial phase."),
    between(value(2014591, 2015033, "phase",
                  "Mounting phase, in degrees, for rotations. Phase offset is applied to wheel 1 (body1, slave)", 1),
            0, 180),
};

// Wheel: sub-packers 1 sticking (indented), 2 rotation law, 3 results row with its columns 4, 5.
const Sub wheel_subs[] = {{0, NqPAOF_VERTICAL, 10},
                          {0, NqPAOF_VERTICAL, 0},
                          {0, NqPAOF_HORIZONTAL, 0},
                          {3, NqPAOF_VERTICAL, 0},
                          {3, NqPAOF_VERTICAL, 0}};
// Row numbers of wheel_rows, counted from 0: the sticking check is the sixth row and the fast
// model cycle the fourteenth. wheel_after reads both widgets by these numbers, so a row put before
// either shifts them.
enum { WHEEL_STICKING = 5, WHEEL_FAST = 13 };
const Row wheel_rows[] = {
    value(2014597, 2015038, "radius", "the wheel radius"),
    value(2014598, 2015039, "thickness", "the thickness of wheel (as approximated by a cylinder)"),
    between(value(2014599, 2015040, "f friction",
                  "the friction coefficient between tyre-ground. Can be modulated by slipping speed and normal force "
                  "(see below)"),
            0, 1.8),
    law(2014600, "f(slip speed) modulation", "f = f * modulation(slip speed)", 0, 2014606, "slip speed"),
    law(2014601, "f(pressure) modulation", "f = f * modulation(pressure [N])", 0, 2014606, "pressure"),
    check(2014602, 2015041, "allow sticking constraint",
          "If checked, when there's no slipping, a tangential constraint can be added to simulate sticking (if "
          "static friction allows it)"),
    between(value(2014604, 2015043, "fs, static friction",
                  "The'static friction' coefficient. Sticking condition is broken whenever Ft > (fs * Fn) , with Fn "
                  "Ft normal and tangential contact forces.",
                  1),
            0, 2),
    between(value(2014603, 2015042, "slip treshold",
                  "Contact will change from slipping to sticking when slipping speed becomes lower than this "
                  "treshold.",
                  1),
            0, 0.01),
    check(2014605, 2015044, "unilateral contact",
          "If checked, the wheel can separate from ground (as in true life), otherwise it is a bilateral contact."),
    cycle(2014595, 2015036, "contact",
          "geometric method used to represent the contact, starting from the simpliest (and fastest)",
          collision_labels),
    value(2014615, 2015046, "radial damping", "the radial damping of tyre, (area-unit specific)"),
    value(2014614, 2015045, "radial stiffness", "the radial stiffness of tyre, (area-unit specific)"),
    law(2014616, "k(deform.) modulation", "k = k * modulation(radial_deformation)", 0, 0,
        "radial stiffness modulation"),
    cycle(2014596, 2015037, "fast model",
          "massless-wheel methods to represent the wheel with few computational efforts and less DOFs",
          fastmode_labels),
    law(2014594, "rotation(time) function", "rotation or speed of rotation of wheel as a function of time", 2),
    shown(2014606, "slipping", "Absolute slipping speed", 4),
    shown(2014607, "frontal slipping", "Frontal slipping speed", 4),
    shown(2014608, "lateral slipping", "Lateral slipping speed", 4),
    shown(2014609, "angle of derive", "angle of derive", 4),
    shown(2014610, "tangential force", "Absolute tangential force in contact point", 5),
    shown(2014611, "frontal contact force", "Frontal contact force", 5),
    shown(2014612, "lateral contact force", "Lateral contact force", 5),
    shown(2014613, "current friction",
          "current value of friction coefficient (maybe modulated by pressure or slipping speed, etc)", 5),
};

const Row trajectory_rows[] = {
    law(2014661, "Time dependant curve u(t)",
        "Follow the curve point whose curvilinear coordinate 'u' is function of time (usually 'u' in 0..1 "
        "interval) "),
};

// Declared here because the section table below takes their addresses, while their bodies need the
// complete Section, which is defined after that table.
void wheel_after(LinkGad *g, Section &s, const SectionDef &def, NqOBJ *list);
void engine_after(LinkGad *g, Section &s, const SectionDef &def, NqOBJ *list);
void gear_after(LinkGad *g, Section &s, const SectionDef &def, NqOBJ *list);

// For a section with no sub-packers and no step after the refresh. The array is taken by reference
// so that N comes from the table itself.
template <int N>
constexpr SectionDef section(const char *cls, const char *title, const Row (&rows)[N])
{
    return SectionDef{cls, title, rows, N, nullptr, 0, nullptr, nullptr};
}
template <int N, int M>
constexpr SectionDef section(const char *cls, const char *title, const Row (&rows)[N], const Sub (&subs)[M],
                             void (*after)(LinkGad *, Section &, const SectionDef &, NqOBJ *))
{
    return SectionDef{cls, title, rows, N, subs, M, nullptr, after};
}
constexpr SectionDef pictured(SectionDef s, const char *picture)
{
    s.picture = picture;
    return s;
}

// In the order of the refresh.
enum { S_LINACTUATOR, S_PNEUMATIC, S_ENGINE, S_SPRING, S_SCREW, S_BRAKE, S_GEAR, S_WHEEL, S_TRAJECTORY, SECTIONS };
// The index is the S_ number, so a new section goes into both lists at the same place. S_ENGINE is
// tested by number in build_section, for the anchor and the message of its picture, and in
// section_event, for the list of values to write.
const SectionDef sections[SECTIONS] = {
    section("ChLinkLinActuator", "linear actuator specific", linactuator_rows),
    pictured(section("ChLinkPneumaticActuator", "pneumatic actuator specific", pneumatic_rows), "panel_pneumatic.iff"),
    pictured(section("ChLinkEngine", "Engine specific", engine_rows, engine_subs, engine_after), "panel_engine.iff"),
    section("ChLinkSpring", "spring-damper specific", spring_rows),
    section("ChLinkScrew", "Screw specific", screw_rows),
    section("ChLinkBrake", "Brake specific", brake_rows),
    section("ChLinkGear", "gear specific", gear_rows, gear_subs, gear_after),
    section("ChLinkWheel", "wheel specific", wheel_rows, wheel_subs, wheel_after),
    section("ChLinkTrajectory", "Trajectory specific", trajectory_rows),
};

// The building and refresh loops stop at these bounds, so a row past MAX_ROWS would simply not
// appear. The wheel has the longest table with 23 rows, which leaves room for one more; the engine
// uses 7 of the 8 sub-packers.
constexpr int MAX_ROWS = 24, MAX_SUBS = 8;

struct Section {
    // A packer that is not NULL marks the section as built: refresh_sections builds only while it
    // is NULL.
    NqOBJ *frame, *packer;
    NqOBJ *subs[MAX_SUBS];
    // Parallel to the rows of the section's definition. An entry stays NULL when building stopped
    // before it, and the refresh skips it.
    NqOBJ *widgets[MAX_ROWS];
    NqOBJ *picture, *loader; // the section's picture and its image (referenced)
};

// The page's own record of an instance.
struct LinkGad {
    // Set by the fill hooks and again by lay_out. Nothing sets the three tab numbers or the limit
    // copy before lay_out reads them, so the record has to start out zeroed, which also matches
    // the tab widgets opening on tab 0.
    Data *page;
    NqOBJ *gadget;
    // The open tab of each tab widget, changed only by its tab event, which turns a number out of
    // range into 0. The editors show and write the table row with this number.
    int main_tab, limits_tab, forces_tab;
    NqOBJ *icon, *icon_image;       // the link icon's display and image
    NqOBJ *separator;               //
    NqOBJ *picture, *picture_image; // the type picture's display and its image (referenced)
    // Compared with the first link's type at every refresh, so the picture file is read again only
    // after a change.
    NqINT picture_type;             // the type whose picture is shown
    // X, Y, Z, Rx, Ry, Rz. Besides being shown, their state is what constrained reads to decide
    // which laws, limits and forces are offered.
    NqOBJ *mask[6];
    NqOBJ *vectors[10]; // Rel.coords and Reactions, in the order of vector_rows
    NqOBJ *laws[6];     // X, Y, Z, 1st, 2nd, 3rd rotation
    NqOBJ *axis;
    NqOBJ *limit, *force;
    chrono::ChLinkLimit *shown_limit; // the limit the editor was last given (the page's own copy)
    Section sections[SECTIONS];
};

LinkGad *own(NqCLASS *cl, NqOBJ *obj) { return own_of<LinkGad>(data_of(cl, obj)); }

// ---- boxes and fields of the table ----

enum Box_ {
    // Numbers the rows of boxes. B_PAGE0 to B_PAGE6 have to stay consecutive, as set_tab counts
    // through them, and a box inside another stands after it.
    B_TABS,
    B_PAGE0,
    B_PAGE1,
    B_PAGE2,
    B_PAGE3,
    B_PAGE4,
    B_PAGE5,
    B_PAGE6,
    B_LINKTYPE,
    B_TYPEROW,
    B_TYPECOLUMN,
    B_TEXTROW,
    B_CYCLEROW,
    B_BASIC,
    B_BASICROW,
    B_BASICLEFT,
    B_BASICRIGHT,
    B_POSITION,
    B_SPEED,
    B_ACCELERATION,
    B_MOTIONXYZ,
    B_MOTIONROT,
    B_LIMITTABS,
    B_LIMITPACK,
    B_FORCETABS,
    B_FORCEPACK,
    B_DISTANCE,
    B_INNER,
    B_REACTING,
    B_COUNT
};
enum Field_ {
    // Numbers the rows of fields and, through d->widgets, the widgets made from them. F_DISTANCE
    // and F_COUNT are also used in boxes, so a field inserted before them has effect there too.
    F_TYPETEXT,
    F_TYPECYCLE,
    F_DISABLED,
    F_DOC,
    F_DOF,
    F_STATUS,
    F_M1,
    F_M2,
    F_SWAP,
    F_DUMP,
    F_ANGLESET,
    F_DISTANCE,
    F_DISTSPEED,
    F_COUNT
};

// Sets container and flags on a copy, for frames and tab widgets whose own builders are not given
// a place inside another box.
constexpr Box in(Box b, int container, NqINT flags)
{
    b.container = container;
    b.flags = flags;
    return b;
}
constexpr Box page_box() { return packer_box(NqPAOF_VERTICAL, B_TABS, COLUMN | NqPAPF_FILLY, 0); }

bool fill_masks(const Page &, NqOBJ *obj, Data *d);
bool fill_position(const Page &, NqOBJ *obj, Data *d);
bool fill_speed(const Page &, NqOBJ *obj, Data *d);
bool fill_acceleration(const Page &, NqOBJ *obj, Data *d);
bool fill_motion_xyz(const Page &, NqOBJ *obj, Data *d);
bool fill_motion_rot(const Page &, NqOBJ *obj, Data *d);
bool fill_limit(const Page &, NqOBJ *obj, Data *d);
bool fill_inner(const Page &, NqOBJ *obj, Data *d);
bool fill_reacting(const Page &, NqOBJ *obj, Data *d);
bool fill_picture(const Page &, NqOBJ *obj, Data *d);

// In the order of Box_. B_PAGE3 contains no box, since the kind sections are put into it when they
// are first needed. The hooks given with filled_by add the widgets that are not plain fields: the
// type picture, the masks, vectors, laws and the limit editor.
constexpr Box boxes[B_COUNT] = {
    tabbed_box(E_CONSTRAINTS, 0, &tabbed_labels, &first_tab, ChLINKGADM_MAINTAB),
    page_box(),
    page_box(),
    page_box(),
    page_box(),
    page_box(),
    page_box(),
    page_box(),
    in(frame_box(E_LINKTYPE, 0), B_PAGE0, FILLX),
    filled_by(packer_box(NqPAOF_HORIZONTAL, B_LINKTYPE, FILLX, 0), fill_picture),
    filled_by(packer_box(NqPAOF_VERTICAL, B_TYPEROW, FILLX, 0), fill_masks),
    packer_box(NqPAOF_HORIZONTAL, B_TYPECOLUMN, FILLX, 0),
    packer_box(NqPAOF_HORIZONTAL, B_TYPECOLUMN, FILLX, 0),
    in(frame_box(E_BASIC, 0), B_PAGE0, FILLX),
    packer_box(NqPAOF_HORIZONTAL, B_BASIC, FILLX, 0),
    packer_box(NqPAOF_VERTICAL, B_BASICROW, 0, 0),
    packer_box(NqPAOF_VERTICAL, B_BASICROW, FILLX, 0),
    filled_by(in(frame_box(E_POSITION, 0), B_PAGE1, FILLX), fill_position),
    filled_by(in(frame_box(E_SPEED, 0), B_PAGE1, FILLX), fill_speed),
    filled_by(in(frame_box(E_ACCELERATION, 0), B_PAGE1, FILLX), fill_acceleration),
    filled_by(packer_box(NqPAOF_VERTICAL, B_PAGE2, FILLX, 0), fill_motion_xyz),
    filled_by(packer_box(NqPAOF_VERTICAL, B_PAGE2, FILLX, F_DISTANCE), fill_motion_rot),
    in(tabbed_box(E_LIMITS, F_DISTANCE, &tabbed_limits_labels, &first_tab, ChLINKGADM_LIMITSTAB), B_PAGE4,
       COLUMN | NqPAPF_FILLY),
    filled_by(packer_box(NqPAOF_VERTICAL, B_LIMITTABS, COLUMN, F_DISTANCE), fill_limit),
    in(tabbed_box(E_INTFORCES, F_DISTANCE, &tabbed_forces_labels, &first_tab, ChLINKGADM_FORCESTAB), B_PAGE5,
       COLUMN | NqPAPF_FILLY),
    packer_box(NqPAOF_VERTICAL, B_FORCETABS, COLUMN, F_DISTANCE),
    packer_box(NqPAOF_VERTICAL, B_FORCEPACK, FILLX, F_DISTANCE),
    filled_by(in(frame_box(E_INNER, F_COUNT), B_PAGE6, FILLX), fill_inner),
    filled_by(in(frame_box(E_REACTING, F_COUNT), B_PAGE6, FILLX), fill_reacting),
};

// The header's shown-only texts and the type cycle are refreshed by the page's own step.
constexpr Field text_row(int text, int tip, int box)
{
    return with_tip(shown_by_hook(in_box(count_field(text, WINDOW, PAGE, 0), box, false, FILLX)), tip);
}
// Route::HANDLER brings the press to handle, which tells the two buttons apart by their method.
constexpr Field button(int text, int tip, int method)
{
    return with_tip(
        in_box(field(Kind::BUTTON, text, WINDOW, PAGE, 0, 0, 0, method, Route::HANDLER), B_BASICRIGHT, false, FILLX),
        tip);
}
const NqTAG shown_float[] = {{NqFLGA_ReadOnly, (void *)1}, {NqFLGA_NoSlider, (void *)1}, {NqTAG_END, nullptr}};

// In the order of Field_. The first two are two views of the link type: a text for a type the
// cycle does not offer and the cycle for the rest. show_type hides the row of the one not in use.
// The two distance values have no method and no route, so they are never written from here.
constexpr Field fields[F_COUNT] = {
    text_row(E_TYPE, E_TYPETEXT_TIP, B_TEXTROW),
    with_tip(shown_by_hook(as_widget(
                 routed(in_box(cycle_field(E_TYPE, WINDOW, PAGE, 0, ChLINKGADM_TYPE), B_CYCLEROW, false, FILLX),
                        Route::HANDLER),
                 NqCLID_CYCLE, NqMXGA_Active)),
             E_TYPE_TIP),
    with_tip(in_box(check_field(E_DISABLED, WINDOW, PAGE, ChLINKA_Disabled, 2015018), B_BASICLEFT, false),
             E_DISABLED_TIP),
    with_tip(in_box(count_field(E_DOC, WINDOW, PAGE, ChLINKA_Doc), B_BASICLEFT, false), E_DOC_TIP),
    with_tip(in_box(count_field(E_DOF, WINDOW, PAGE, ChLINKA_Dof), B_BASICLEFT, false), E_DOF_TIP),
    text_row(E_STATUS, E_STATUS_TIP, B_BASICRIGHT),
    text_row(E_M1, E_M1_TIP, B_BASICRIGHT),
    text_row(E_M2, E_M2_TIP, B_BASICRIGHT),
    button(E_SWAP, E_SWAP_TIP, 2015016),
    button(E_DUMP, E_DUMP_TIP, 2015007),
    with_tip(choosing(routed(cycle_field(E_ANGULAR, B_TABS, B_PAGE2, ChLINKA_AngleSet, 2015006), Route::HANDLER),
                      &angleset_labels),
             E_ANGULAR_TIP),
    with_tip(with_tags(
                 float_field(E_DISTANCE, B_FORCETABS, B_DISTANCE, FILLX, NqUNIU_DISTANCE, ChLINKA_Dist, 0, Route::NONE),
                 shown_float),
             E_DISTANCE_TIP),
    with_tip(with_tags(float_field(E_DISTSPEED, B_FORCETABS, B_DISTANCE, FILLX, -1, ChLINKA_DistSpeed, 0, Route::NONE),
                       shown_float),
             E_DISTSPEED_TIP),
};
// The widgets and boxes of a page are kept in arrays of fixed size, so a table that outgrew them
// has to stop the build.
static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");

// ---- small helpers ----

NqOBJ *packer(NqINT orientation)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

// A zero for flags or pad_x turns its tag into NqTAG_IGNORE, so the manager keeps its own default
// where 0 would override it. A NULL packer or widget gives false, which lets callers pass on a
// failed creation unchecked.
bool insert(NqOBJ *into, NqOBJ *slave, NqINT flags, NqINT anchor = NqPAAF_ALIGN, NqINT pad_x = 0)
{
    if (!into || !slave) return false;
    NqTAG tags[] = {{NqGMA_Slave, slave},
                    {NqPA_Anchor, NqIntToWord(anchor)},
                    {flags ? (NqINT)NqPA_PackFlags : (NqINT)NqTAG_IGNORE, NqIntToWord(flags)},
                    {pad_x ? (NqINT)NqPA_PadX : (NqINT)NqTAG_IGNORE, NqIntToWord(pad_x)},
                    {NqTAG_END, NULL}};
    return NqSendMsgA3(into, NqGMM_INSERT, NULL, NULL, tags) != NULL;
}

// Method 0 means that the widget reports nothing, so rows for laws and shown-only values can be
// passed here too.
void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget && method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}
// Needs the same object and method that map_to was given, as the mapping is found by that pair.
void unmap(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget && method)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method),
                  NqTAG_END);
}

// Hides or shows a whole packer with what it contains; visible does the same for a single widget.
// A NULL packer is ignored, so a section that was never built can be hidden without a test.
void stealth(NqOBJ *packer_obj, bool hidden)
{
    if (packer_obj) NqSetAttrs(packer_obj, NqGMA_Stealth, NqIntToWord(hidden ? 1 : 0), NqTAG_END);
}
void visible(NqOBJ *widget, bool shown)
{
    if (widget) NqSetAttrs(widget, NqWGA_Visible, NqIntToWord(shown ? 1 : 0), NqTAG_END);
}
void disabled(NqOBJ *widget, bool off)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(off ? 1 : 0), NqTAG_END);
}
void fit_window(Data *d)
{
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
}
void set_text(NqOBJ *widget, const char *text)
{
    if (widget) NqSetAttrs(widget, NqGTA_Text, text, NqTAG_END);
}

// NULL when there is no object layer, which all_of then answers with false, so that the editors
// depending on the selection are hidden.
NqOBJ *select_list(Data *d)
{
    NqOBJ *list = nullptr;
    if (d->model) NqGetAttrs(d->model, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

bool all_of(NqOBJ *list, const char *cls) { return list && __AllLinksInheritedFrom(list, cls); }

// The variable starts as the fallback, so an object that is NULL, or a get that stores nothing,
// gives the fallback and not a stray value. A widget that was not built therefore reads as 0,
// meaning unchecked or first entry.
NqINT int_of(NqOBJ *obj, NqINT tag, NqINT fallback = 0)
{
    NqINT v = fallback;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// Performs method m of the Link on every selected link under the layer's exclusive lock.
void perform(NqOBJ *model, int m)
{
    if (!model) return;
    // The lock is taken around the message and released right after it; the function has no way
    // out between the two, so no lock stays behind.
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(m), NqOLAYA_PMsg, NULL, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Several writes as one undo step.
template <typename Writes>
void one_step(NqOBJ *model, Writes writes)
{
    // The lock covers only the begin or end message. The writes between them run without it.
    auto bracket = [&](int method) {
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(model, method, NULL, NULL, NULL);
        NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    };
    // The begin and the end have to come in pairs, so writes must return normally: leaving it by
    // an exception would keep the undo step open.
    bracket(NqOLAYM_BEGINATOMARYUNDO);
    writes();
    bracket(NqOLAYM_ENDATOMARYUNDO);
}

// A picture of the icons folder, started; NULL (nothing reported) when it cannot be read.
NqOBJ *load_picture(const char *name)
{
    // The name is checked here because LinkNqD_FromTypeToPic feeds this function directly. Without
    // the image loader class there are no pictures, and the gadget goes on without them.
    if (!linkgad_app || !name || !NqClassFind(NqCLID_IMAGELOADER)) return nullptr;
    char path[NqAPP_FILENAME_SIZE] = {0};
    if (strlen(name) > 255) return nullptr;
    NqAppConfigFileName(linkgad_app, path, (char *)ICONS, (char *)name);
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END);
    // No reference is taken here. Each caller that keeps the image sends NqRM_REF itself and gives
    // that reference back through unref.
    if (image) NqSendMsgA3(image, NqDTYPEM_BEGIN, NULL, NULL, NULL);
    return image;
}

// Takes the pointer by reference and clears it, so a second call does nothing and no stale pointer
// is left in the record.
void unref(NqOBJ *&image)
{
    if (image) NqSendMsgA(image, NqRM_UNREF, NULL);
    image = nullptr;
}

// Only creates the display; placing it is left to the caller. The result is NULL when the display
// class is not registered, which placed accepts.
NqOBJ *picture_window(Data *d, NqOBJ *image)
{
    if (!NqClassFind(NqCLID_IMAGEDISPLAYWINDOW)) return nullptr;
    return (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqIMGDISPWA_Image, image, NqIMGDISPWA_HasFrame,
                                   NqIntToWord(0), NqWGA_Parent, d->window, NqWA_CanvasFlags, NqIntToWord(41),
                                   NqTAG_END);
}

// ---- the physics gadgets of the pages ----

NqOBJ *make_gadget(NqCLID clid, NqOBJ *parent, const char *label, const char *tip, NqTAG *extra = nullptr)
{
    // An empty list for NqTAG_MORE when the caller has no further tags. Both it and extra are read
    // while the object is being created, so they may live on the stack, and extra has to end with
    // NqTAG_END.
    NqTAG none[1] = {{NqTAG_END, NULL}};
    return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, parent, NqGA_Text, label, tip ? NqGA_ToolTip : NqTAG_IGNORE, tip,
                                   NqWGA_HelpURL, HELP, NqTAG_MORE, extra ? extra : none);
}

// Takes over the widget: if it cannot be inserted it is deleted and NULL comes back. Callers thus
// have one pointer to test for both a failed creation and a failed insertion.
NqOBJ *placed(NqOBJ *widget, NqOBJ *into, NqINT flags, NqINT anchor = NqPAAF_ALIGN)
{
    if (widget && !insert(into, widget, flags, anchor)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    return widget;
}

// A box made as a bare packer has no frame, and its widgets then become children of the gadget's
// window.
NqOBJ *parent_of(Data *d, int box) { return d->frames[box] ? d->frames[box] : d->window; }

bool fill_masks(const Page &, NqOBJ *obj, Data *d)
{
    static const char *const labels[6] = {"X", "Y", "Z", "Rx", "Ry", "Rz"};
    static const char *const tips[6] = {
        "the relative motion of marker2 on axis X of marker1 is costrained",
        "the relative motion of marker2 on axis Y of marker1 is costrained",
        "the relative motion of marker2 on axis Z of marker1 is costrained",
        "the relative rotation of marker2 around axis X of marker1 is costrained",
        "the relative rotation of marker2 around axis Y of marker1 is costrained",
        "the relative rotation of marker2 around axis Z of marker1 is costrained",
    };
    LinkGad *g = own_of<LinkGad>(d);
    // The fill hooks that run while the table is being built each store these, so none of them
    // depends on another having run first.
    g->page = d;
    g->gadget = obj;
    for (int row = 0; row < 2; row++) {
        NqOBJ *line = packer(NqPAOF_HORIZONTAL);
        if (!line || !insert(d->packers[B_TYPECOLUMN], line, 0)) {
            // A packer that was not inserted has no owner yet, so it is deleted here before giving
            // up.
            if (line) NqObjectDelete(line);
            return false;
        }
        for (int i = row * 3; i < row * 3 + 3; i++) {
            g->mask[i] = placed(make_gadget(ChCLID_CHGMASK, parent_of(d, B_LINKTYPE), labels[i], tips[i]), line, 0);
            if (!g->mask[i]) return false;
        }
    }
    return true;
}

struct VectorRow {
    // The box chooses which hook creates the gadget, the flag chooses between a quaternion and a
    // vector gadget, and the tag is read at each refresh.
    int box;
    bool quaternion;
    const char *label, *tip;
    NqINT tag;
};
// The index is that of LinkGad::vectors. fill_vectors picks the rows of one box, so the speed
// frame gets rows 2 and 3; refresh_link later walks through all ten.
const VectorRow vector_rows[10] = {
    {B_POSITION, false, "Position", "coordinate of the marker1 respect to marker2, in marker2 coords", 2014508},
    {B_POSITION, true, "Alignment", "relative rotation of marker1 abour marker2, in m2 csys.", 2014509},
    {B_SPEED, false, "Linear", "speed of marker1 respect to marker2, in marker2 coords", 2014512},
    {B_SPEED, false, "Angular", "ang speed of m1 about m2, in m2 coords.", 2014513},
    {B_ACCELERATION, false, "Linear", "acceleration of m1 respect to m2, in m2 coords", 2014514},
    {B_ACCELERATION, false, "Angular", "angular acceleration of m1 about m2, in m2 coords", 2014515},
    {B_INNER, false, "Int. force", "X Y Z force caused by link springs, dampers, etc.", 2014541},
    {B_INNER, false, "Int. torque", "Rx Ry Rz torque caused by link's springs, dampers, etc.", 2014542},
    {B_REACTING, false, "React. force", "X Y Z force reaction in costrained coordinates of the link", 2014539},
    {B_REACTING, false, "React. torque", "Rx Ry Rz torque reaction in costrained coordinates of the link", 2014540},
};

bool fill_vectors(NqOBJ *obj, Data *d, int box)
{
    LinkGad *g = own_of<LinkGad>(d);
    g->page = d;
    g->gadget = obj;
    // Passed only to vector gadgets, since the tag is one of theirs. The quaternion gadget is
    // created without it, and neither kind is mapped to an event of this gadget.
    NqTAG read_only[] = {{CHGVECTA_ReadOnly, (void *)1}, {NqTAG_END, NULL}};
    for (int i = 0; i < 10; i++) {
        const VectorRow &r = vector_rows[i];
        if (r.box != box) continue;
        g->vectors[i] = placed(make_gadget(r.quaternion ? ChCLID_CHGQUAT : ChCLID_CHGVECT, d->frames[box], r.label,
                                           r.tip, r.quaternion ? nullptr : read_only),
                               d->packers[box], COLUMN);
        if (!g->vectors[i]) return false;
    }
    return true;
}
bool fill_position(const Page &, NqOBJ *obj, Data *d) { return fill_vectors(obj, d, B_POSITION); }
bool fill_speed(const Page &, NqOBJ *obj, Data *d) { return fill_vectors(obj, d, B_SPEED); }
bool fill_acceleration(const Page &, NqOBJ *obj, Data *d) { return fill_vectors(obj, d, B_ACCELERATION); }
bool fill_inner(const Page &, NqOBJ *obj, Data *d) { return fill_vectors(obj, d, B_INNER); }
bool fill_reacting(const Page &, NqOBJ *obj, Data *d) { return fill_vectors(obj, d, B_REACTING); }

struct LawRow {
    const char *label;
    NqINT tag;
};
// The index is that of LinkGad::laws: 0 to 2 are the motions along the axes, 3 to 5 the rotation
// angles. The tags are used in refresh_link to give each editor its law.
const LawRow law_rows[6] = {
    {"Motion of marker1 about marker2'X-axis", 2014516},      {"Motion of marker1 about marker2'Y-axis", 2014517},
    {"Motion of marker1 about marker2 Z-axis", 2014518},      {"Rotation angle of marker1 about marker2", 2014519},
    {"2nd rotation angle of marker1 about marker2", 2014520}, {"3rd rotation angle of marker1 about marker2", 2014521}};

// Creates the laws from up to, but not including, to, so (0, 3) and (3, 6) share the six between
// the two packers without overlap.
bool fill_laws(NqOBJ *obj, Data *d, int box, int from, int to)
{
    LinkGad *g = own_of<LinkGad>(d);
    g->page = d;
    g->gadget = obj;
    for (int i = from; i < to; i++) {
        g->laws[i] = placed(make_gadget(ChCLID_CHGFUNCTIONS, d->frames[B_TABS], law_rows[i].label, nullptr),
                            d->packers[box], COLUMN);
        if (!g->laws[i]) return false;
    }
    return true;
}
bool fill_motion_xyz(const Page &, NqOBJ *obj, Data *d) { return fill_laws(obj, d, B_MOTIONXYZ, 0, 3); }
bool fill_motion_rot(const Page &, NqOBJ *obj, Data *d)
{
    if (!fill_laws(obj, d, B_MOTIONROT, 3, 6)) return false;
    LinkGad *g = own_of<LinkGad>(d);
    g->axis = placed(make_gadget(ChCLID_CHGVECT, d->frames[B_TABS], "Rotat.axis",
                                 "body-relative direction of the axis for imposed marker rotation"),
                     d->packers[B_MOTIONROT], 0, NqPAAF_W);
    if (!g->axis) return false;
    // A finished edit of the axis arrives in methods as 2015005. release undoes this mapping with
    // the same number.
    map_to(g->axis, obj, 2015005);
    return true;
}

bool fill_limit(const Page &, NqOBJ *obj, Data *d)
{
    LinkGad *g = own_of<LinkGad>(d);
    g->limit =
        placed(make_gadget(ChCLID_CHGLIMIT, d->frames[B_LIMITTABS], "", nullptr), d->packers[B_LIMITPACK], COLUMN);
    if (!g->limit) return false;
    // The editor reports every edit as 2015013, whichever tab is open; methods finds the target
    // through limits_tab.
    map_to(g->limit, obj, 2015013);
    return true;
}

// The icon and the separator of the gadget's manager, the type picture beside the mask grid.
bool fill_picture(const Page &, NqOBJ *obj, Data *d)
{
    LinkGad *g = own_of<LinkGad>(d);
    g->page = d;
    g->gadget = obj;
    g->icon_image = load_picture("ico-link.bmp");
    if (!g->icon_image) {
        NqErrPos("CHRlinkGad", __LINE__);
        Nq_Error("%s", MISSING_PICTURE);
    } else {
        // The record keeps its own reference besides the display's use of the image, so the image
        // outlives the display until release gives it back.
        NqSendMsgA(g->icon_image, NqRM_REF, NULL);
        g->icon = picture_window(d, g->icon_image);
        if (g->icon && d->manager)
            NqSendMsg(d->manager, NqGMM_INSERT, NqGMA_Slave, g->icon, NqPA_Anchor, NqIntToWord(NqPAAF_W),
                      NqPA_InsertAfter, NULL, NqTAG_END);
    }
    // The picture of type 0 is loaded in advance and recorded as shown, so the first refresh on a
    // link of type 0 finds nothing to change.
    g->picture_type = 0;
    g->picture_image = load_picture(chrono::LinkNqD_FromTypeToPic(0));
    if (g->picture_image) NqSendMsgA(g->picture_image, NqRM_REF, NULL);
    g->picture = placed(picture_window(d, g->picture_image), d->packers[B_TYPEROW], 0, NqPAAF_NW);
    // True even without a picture: missing images or a missing display class must not keep the
    // gadget from being created.
    return true;
}

// ---- visibility of the pages and of the editors ----

bool constrained(LinkGad *g, int i) { return g->mask[i] && int_of(g->mask[i], CHGMASKA_Active) != 0; }

// Offers a motion law only where the motion is constrained. With only Rz locked and angle and axis
// chosen (position 0), the angle cycle, the first rotation law and the axis show; with any other
// choice all three rotation laws show and the axis is hidden. It reads the indicators and the
// cycle, not the link, so these have to be up to date.
void hide_motions(LinkGad *g)
{
    Data *d = g->page;
    bool m[6];
    for (int i = 0; i < 6; i++) m[i] = constrained(g, i);
    const NqINT a = int_of(d->widgets[F_ANGLESET], NqMXGA_Active);
    // Only ChLinkLock links have these laws filled by refresh_link. For any other selection the
    // flags are cleared, which hides all the laws, the axis and the angle cycle.
    if (d->model && !all_of(select_list(d), "ChLinkLock"))
        for (bool &c : m) c = false;
    const bool rot = m[3] || m[4] || m[5];
    visible(g->laws[0], m[0]);
    visible(g->laws[1], m[1]);
    visible(g->laws[2], m[2]);
    visible(d->widgets[F_ANGLESET], rot);
    visible(g->laws[3], rot);
    visible(g->laws[4], rot && a != 0);
    visible(g->laws[5], rot && a != 0);
    visible(g->axis, rot && a == 0);
    if (d->frames[B_TABS]) NqSendMsgA3(d->frames[B_TABS], NqWGM_FIT, NULL, NULL, NULL);
}

// Looks at the first selected link only. Without one, int_of gives 0 and the selection counts as
// not valid.
bool link_valid(NqOBJ *list) { return int_of(NqOfirstInSelList(list), ChLINKA_Valid) != 0; }

void set_tab(LinkGad *g, bool valid)
{
    Data *d = g->page;
    // A page shows if its tab is open and, past the first page, only while the link is valid. With
    // tab 2 open and an invalid link, page 2 is hidden for the link and page 0 because its tab is
    // not open, so no page shows until the user returns to the first tab.
    for (int i = 0; i < MAIN_TABS; i++) stealth(d->packers[B_PAGE0 + i], i != g->main_tab || (!valid && i != 0));
    if (g->main_tab == 2) hide_motions(g);
    fit_window(d);
}

// What the limit editor shows: a report of that same limit (a press, a loss of focus, a slider
// released where it stood) changes nothing and writes nothing.
void remember_limit(LinkGad *g, const chrono::ChLinkLimit *shown)
{
    // The old copy goes first, so shown must not be that copy itself. The new one belongs to the
    // record; passing NULL just drops what is kept, as release does.
    delete g->shown_limit;
    g->shown_limit = shown ? shown->new_Duplicate() : nullptr;
}

void set_tab_limits(LinkGad *g)
{
    Data *d = g->page;
    NqOBJ *sel = select_list(d);
    NqOBJ *pack = d->packers[B_LIMITPACK];
    // Limits exist here for ChLinkLock links only; anything else, an empty selection included,
    // hides the editor and leaves it as it was.
    if (!all_of(sel, "ChLinkLock")) {
        stealth(pack, true);
        fit_window(d);
        return;
    }
    const int k = g->limits_tab;
    // Tabs 0 to 5 are closed by their own indicator, the distance tab by any constrained rotation.
    // Limits are offered only for motions that are free.
    const bool c = k < 6 ? constrained(g, k) : constrained(g, 3) || constrained(g, 4) || constrained(g, 5);
    bool hidden = c;
    if (all_of(sel, "ChLinkEngine")) {
        const NqINT mode = int_of(NqOfirstInSelList(sel), ChLINKA_EngMode);
        // An engine with keyframed motion keeps limit tabs that its constraints would otherwise
        // hide: mode 3 shows the rot.z tab (5), mode 4 the three rotation tabs (3 to 5).
        if ((mode == 3 && k == 5) || (mode == 4 && k >= 3 && k <= 5)) hidden = false;
    }
    if (!hidden) {
        NqOWuSetCHLimitGad(sel, g->limit, limit_tabs[k].limit, limit_tabs[k].value, limit_tabs[k].units);
        // The limit is read back from the editor after it was filled, so the kept copy is what the
        // editor itself will report. Comparing with the link's limit could differ where the editor
        // changes what it is given.
        chrono::ChLinkLimit *given = nullptr;
        if (g->limit) NqGetAttrs(g->limit, CHGLIMITA_Limit, &given, NqTAG_END);
        remember_limit(g, given);
    }
    stealth(pack, hidden);
    fit_window(d);
}

void set_tab_forces(LinkGad *g)
{
    Data *d = g->page;
    NqOBJ *sel = select_list(d);
    if (!all_of(sel, "ChLinkMasked")) {
        stealth(d->packers[B_FORCEPACK], true);
        stealth(d->packers[B_DISTANCE], true);
        fit_window(d);
        return;
    }
    const int k = g->forces_tab;
    const bool c = constrained(g, force_tabs[k].mask);
    stealth(d->packers[B_FORCEPACK], c);
    // The distance and its speed belong to the first tab and show only there, while its motion is
    // free.
    stealth(d->packers[B_DISTANCE], !(k == 0 && !c));
    // The editor is filled only when it is going to be seen; a hidden one keeps its old content
    // until a tab change or a refresh opens it again.
    if (!c && d->model) NqOWuSetCHLinkforceGad(sel, g->force, force_tabs[k].force, force_tabs[k].value, ChLINKA_Time);
    fit_window(d);
}

// ---- the kind sections ----

Field row_field(const Row &r)
{
    // Describes a row as a field of the page scheme, so that creation, mapping and refresh can use
    // the scheme's own functions. It is computed anew at each of these steps and depends on the
    // row alone, so all three see the same field. A law row gives no usable field, and the callers
    // treat it before they come here.
    Field f{};
    switch (r.kind) {
    case RowKind::FLOAT: f = float_field(-1, WINDOW, PAGE, FILLX, -1, r.tag, r.method); break;
    case RowKind::CHECK: f = check_field(-1, WINDOW, PAGE, r.tag, r.method); break;
    case RowKind::CYCLE:
        f = as_widget(cycle_field(-1, WINDOW, PAGE, r.tag, r.method), NqCLID_CYCLE, NqMXGA_Active);
        break;
    case RowKind::LAW: break;
    }
    // The tags are attributes of the Link, whatever class the widget has.
    f.clid = ChCLID_LINK;
    f.tags = r.tags;
    f.help = true;
    if (r.ranged) f = ranged(f, r.lo, r.hi);
    return f;
}

// The sub-packer has to exist already: build_section makes all of them before the first row.
NqOBJ *sub_or_packer(Section &s, int into) { return into ? s.subs[into - 1] : s.packer; }

// Returns NULL on failure with nothing left over for the caller. A law goes through make_gadget
// and placed, the other kinds through the scheme's make_widget.
NqOBJ *make_row(LinkGad *g, Section &s, const Row &r)
{
    Data *d = g->page;
    NqOBJ *into = sub_or_packer(s, r.into);
    if (r.kind == RowKind::LAW) {
        NqTAG extra[] = {{r.variable ? (NqINT)CHGFUNCTA_XLabel : (NqINT)NqTAG_IGNORE, (void *)r.variable},
                         {NqTAG_END, NULL}};
        return placed(make_gadget(ChCLID_CHGFUNCTIONS, s.frame, r.label, r.tip, extra), into, COLUMN);
    }
    const Field f = row_field(r);
    NqOBJ *w = make_widget(f, g->gadget, s.frame, into, r.label, r.tip, HELP);
    // The field of a cycle row holds no labels, so they are given to the widget after its creation
    // and before the first refresh chooses one of them.
    if (w && r.kind == RowKind::CYCLE) NqSetAttrs(w, NqMXILTGA_Labels, r.labels, NqTAG_END);
    (void)d;
    return w;
}

// Builds a section into the "Custom " page; a widget that cannot be made ends the building there.
void build_section(LinkGad *g, int i)
{
    // Called at the first refresh that needs the section. A failure before the packer is placed
    // leaves frame and packer NULL, so the next refresh tries again. A later one keeps the packer,
    // so what was built stays in use and the section is not built twice.
    Data *d = g->page;
    const SectionDef &def = sections[i];
    Section &s = g->sections[i];
    NqOBJ *tabs = d->frames[B_TABS], *custom = d->packers[B_PAGE3];
    if (!tabs || !custom) return;
    s.frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, tabs, NqGA_Text, def.title, NqFRA_Style,
                                      NqIntToWord(5), NqWGA_HelpURL, HELP, NqTAG_END);
    if (!s.frame) return;
    s.packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                       s.frame, NqTAG_END);
    if (!s.packer || !insert(custom, s.packer, COLUMN, NqPAAF_NW)) {
        if (s.packer) NqObjectDelete(s.packer);
        NqObjectDelete(s.frame);
        // Both are cleared because refresh_sections takes a packer that is not NULL for a built
        // section.
        s.packer = s.frame = nullptr;
        return;
    }
    if (def.picture) {
        s.loader = load_picture(def.picture);
        if (s.loader) {
            NqSendMsgA(s.loader, NqRM_REF, NULL);
            s.picture = placed(picture_window(d, s.loader), s.packer, 0, i == S_ENGINE ? NqPAAF_W : NqPAAF_NW);
            // The section is made during a refresh, when the gadget's own NqWGM_REALIZE may have
            // passed already, and that message reaches only the icon, the separator and the type
            // picture. The section's picture is therefore realized on the spot.
            if (s.picture) NqSendMsgA3(s.picture, NqWGM_REALIZE, NULL, NULL, NULL);
        } else if (i == S_ENGINE) {
            NqErrPos("CHRlinkGad", __LINE__);
            Nq_Error("Attention! MOVIRA cannot find the bitmap picture for the dialog, check that you have "
                     "movira/icons/panel_engine.iff  installed!");
        }
    }
    // In table order, so that a parent exists before the sub-packers that go into it. On failure
    // the function ends without rows, as they could need the sub-packer that is missing.
    for (int k = 0; k < def.nsubs && k < MAX_SUBS; k++) {
        s.subs[k] = packer(def.subs[k].orientation);
        if (!s.subs[k] ||
            !insert(sub_or_packer(s, def.subs[k].into), s.subs[k], FILLX, NqPAAF_ALIGN, def.subs[k].indent)) {
            if (s.subs[k]) NqObjectDelete(s.subs[k]);
            s.subs[k] = nullptr;
            return;
        }
    }
    for (int k = 0; k < def.nrows && k < MAX_ROWS; k++) {
        s.widgets[k] = make_row(g, s, def.rows[k]);
        if (!s.widgets[k]) return;
        // The laws are left out because their rows have no method to report to.
        if (def.rows[k].kind != RowKind::LAW) map_widget(row_field(def.rows[k]), s.widgets[k], g->gadget);
    }
}

void refresh_section(LinkGad *g, int i, NqOBJ *list)
{
    const SectionDef &def = sections[i];
    Section &s = g->sections[i];
    NqOBJ *first = NqOfirstInSelList(list);
    for (int k = 0; k < def.nrows && k < MAX_ROWS; k++) {
        const Row &r = def.rows[k];
        // Rows after a failed one were not made; the rest of the section is still refreshed.
        if (!s.widgets[k]) continue;
        if (r.kind == RowKind::LAW)
            NqOWuSetCHFunctsGad(list, s.widgets[k], r.tag, r.companion ? r.companion : ChLINKA_Time, first);
        else
            show_field(row_field(r), s.widgets[k], list);
    }
    // The section is shown only after its widgets hold the values of the new selection.
    stealth(s.packer, false);
    // Has to come last: it reads the modes and checks from the widgets that the loop above has
    // just set.
    if (def.after) def.after(g, s, def, list);
}

// Finds a row by its attribute tag, which does not depend on the order of the table. -1 if the
// section has no such row.
int row_of(const SectionDef &def, NqINT tag)
{
    for (int k = 0; k < def.nrows; k++)
        if (def.rows[k].tag == tag) return k;
    return -1;
}

bool checked(NqOBJ *w) { return int_of(w, NqGCBA_Checked) != 0; }

void wheel_after(LinkGad *, Section &s, const SectionDef &, NqOBJ *)
{
    // Position 0 of the fast model cycle is "None-", which has no use for the rotation law, so its
    // sub-packer is hidden. A missing widget also reads as 0 and hides it.
    stealth(s.subs[1], int_of(s.widgets[WHEEL_FAST], NqMXGA_Active) == 0);
    // The static friction and slip threshold rows live in the first sub-packer and matter only
    // while sticking is allowed.
    stealth(s.subs[0], !checked(s.widgets[WHEEL_STICKING]));
}

void gear_after(LinkGad *, Section &s, const SectionDef &def, NqOBJ *)
{
    // The result is used as an index at once, so the check-phase row has to stay in gear_rows.
    stealth(s.subs[0], !checked(s.widgets[row_of(def, ChLINKA_GearCheckPhase)]));
}

// The engine's laws follow its mode; the schematic's labels show which value is imposed.
void engine_after(LinkGad *, Section &s, const SectionDef &, NqOBJ *list)
{
    const NqINT m = int_of(s.widgets[ENG_MODE], NqMXGA_Active);
    // Each of the first three modes shows its own law group and hides the other two. In modes 3
    // and 4, the keyframed ones, none of the three shows.
    stealth(s.subs[0], m != 0);
    stealth(s.subs[1], m != 1);
    stealth(s.subs[2], m != 2);
    disabled(s.widgets[ENG_LEARN], m >= 2 && m <= 4);
    const bool learn = checked(s.widgets[ENG_LEARN]), before = checked(s.widgets[ENG_BEFORE]);
    // The index is shared by names, positions and colours. 0, 2 and 3 are the values on the engine
    // side of the reducer, 1, 4 and 5 those of the shaft, and 6 to 8 the inertia, ratio and
    // efficiency.
    static const char *const names[9] = {"M'", "M", "a'", "w'", "a", "w", "J", "t", "e"};
    static const int at[9][2] = {{80, 80},  {250, 80}, {146, 40}, {146, 55}, {216, 40},
                                 {216, 55}, {120, 20}, {180, 75}, {180, 90}};
    NqFLOAT colour[9][4]; // the colours as the draw context takes them
    for (auto &c : colour) c[0] = 0, c[1] = 1, c[2] = 1, c[3] = 0;
    // The highlight colour depends on learn mode: (1, 1, 0) while the law is imposed, (0, 1, 0.2)
    // while the motion is being recorded. The other labels keep (0, 1, 1).
    const NqFLOAT high[4] = {learn ? 0.0 : 1.0, 1.0, learn ? 0.2 : 0.0, 0};
    auto highlight = [&](int k) { memcpy(colour[k], high, sizeof high); };
    static const char *const plain[4] = {"a(t) rotation  ", "w(t) speed  ", "M(t) torque   ", "M(w) torque "};
    static const char *const primed[4] = {"a'(t) rotation ", "w'(t) speed ", "M'(t) torque ", "M'(w') torque "};
    // The four law labels carry a prime while the law acts on the engine side, in keeping with the
    // names drawn on the schematic.
    for (int k = 0; k < 4; k++) NqSetAttrs(s.widgets[ENG_ROT + k], NqGA_Text, before ? primed[k] : plain[k], NqTAG_END);
    // The refresh of the rows has just given this law its fixed companion 2014630. It is set again
    // here because before the reducer the torque depends on the engine speed 2014633.
    NqOWuSetCHFunctsGad(list, s.widgets[ENG_TORQUEW], ChLINKA_EngTorqueW, before ? 2014633 : 2014630,
                        NqOfirstInSelList(list));
    // The reducer values stand out while the law is imposed before the reducer. The mode tests
    // come after this, so in torque mode the first component of J ends at 0.3, whether it was 0 or
    // 0.7.
    if (before) colour[6][0] = colour[7][0] = colour[8][0] = 0.7;
    // In rotation mode, for example, this picks label 2 (a') before the reducer and label 4 (a)
    // behind it. Modes 3 and 4 highlight none.
    if (m == 0) highlight(before ? 2 : 4);
    if (m == 1) highlight(before ? 3 : 5);
    if (m == 2) {
        highlight(before ? 0 : 1);
        colour[6][0] = 0.3;
    }
    NqOBJ *dc = nullptr;
    // The labels are drawn straight onto the picture. Without a picture, or without a draw context
    // for it, there is nowhere to draw and the widgets above are already done.
    if (s.picture) NqGetAttrs(s.picture, NqWA_DrawContext, &dc, NqTAG_END);
    if (!dc) return;
    for (int k = 0; k < 9; k++) {
        NqSendMsgA3(dc, NqDCM_SETCOLORRGBA, NULL, NULL, colour[k]);
        NqSendMsgA3(dc, NqDCM_TEXT, NqIntToWord(at[k][0]), NqIntToWord(at[k][1]), (void *)names[k]);
    }
}

void refresh_sections(LinkGad *g, NqOBJ *list)
{
    for (int i = 0; i < SECTIONS; i++) {
        Section &s = g->sections[i];
        // Each section is tested by itself, so a selection that passes for two classes gets both
        // sections. An empty selection passes for none and hides them all.
        if (all_of(list, sections[i].cls)) {
            if (!s.packer) build_section(g, i);
            // Tested again because the building can fail.
            if (s.packer) refresh_section(g, i, list);
        } else {
            stealth(s.packer, true);
        }
    }
}

// The write of one section widget's event, through the write guard.
void *section_event(LinkGad *g, int method, void *p1, void *p3)
{
    Data *d = g->page;
    NqOBJ *model = d->model;
    for (int i = 0; i < SECTIONS; i++) {
        const SectionDef &def = sections[i];
        Section &s = g->sections[i];
        // Searches the sections in table order and takes the first row with this method, so a
        // method number must not occur in two sections. Rows with method 0 are not found, as
        // methods forwards only numbers from 2015019 to 2015057.
        const int k = [&] {
            for (int j = 0; j < def.nrows; j++)
                if (def.rows[j].method == method) return j;
            return -1;
        }();
        if (k < 0) continue;
        const Row &r = def.rows[k];
        // Runs inside the write guard, right after the value was written, so the links update from
        // the new value and only when the guard let the write through.
        auto then = [&] {
            if (r.write == Write::THEN_MARKERS) perform(model, ChLINKM_REFRESH);
        };
        if (!model) return NqIntToWord(0);
        // The two groups differ in what p3 carries: a number in the word itself for checks and
        // cycles, a pointer to an NqFLOATGVAL for value widgets. Each has its own guard.
        if (r.kind == RowKind::CHECK || r.kind == RowKind::CYCLE) {
            chosen_write(model, p1, [&] {
                NqOWuSetInt(model, r.tag, NqWordToInt(p3));
                then();
            });
            return NqIntToWord(1);
        }
        guarded_write(model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (r.write != Write::ALL_OF_METHOD) {
                NqOWuSetFloat(model, r.tag, (const NqFLOATGVAL *)p3);
                then();
                return;
            }
            // Every value of the group as its gadget shows it now, in the group's order: all
            // read before the first write, whose refresh sets the gadgets again.
            const NqINT *order = i == S_ENGINE ? reducer_order : pneumatic_order;
            const int n = i == S_ENGINE ? 3 : 8;
            NqFLOATGVAL values[8];
            bool shown[8];
            for (int j = 0; j < n; j++) {
                const int row = row_of(def, order[j]);
                values[j] = NqFLOATGVAL{0, FALSE};
                // A value whose widget was not built is left out of the write, so its 0 does not
                // reach the link.
                shown[j] = row >= 0 && s.widgets[row];
                if (shown[j]) NqGetAttrs(s.widgets[row], NqFLGA_Float, &values[j].f, NqTAG_END);
            }
            // The group is undone as a whole: after a change of the transmission ratio, one undo
            // brings back efficiency, ratio and inertia together.
            one_step(model, [&] {
                for (int j = 0; j < n; j++)
                    if (shown[j]) NqOWuSetFloat(model, order[j], &values[j]);
            });
        });
        return NqIntToWord(1);
    }
    // No section has a row for the method; the caller then passes the message on.
    return nullptr;
}

// ---- refresh ----

void show_type(LinkGad *g, NqOBJ *first)
{
    Data *d = g->page;
    const NqINT type = int_of(first, ChLINKA_LinkType, -1);
    const int index = chrono::LinkNqD_from_type_to_labelN(switchable_link_types, type);
    NqOBJ *cycle = d->widgets[F_TYPECYCLE];
    // A negative index means that the type is not one the cycle offers. Its name is then shown as
    // text, with a blank where the table has no name, and the cycle is hidden so that the user
    // cannot switch the type away.
    if (index < 0) {
        if (cycle) NqSetAttrs(cycle, NqMXGA_Active, NqIntToWord(-1), NqTAG_END);
        stealth(d->packers[B_CYCLEROW], true);
        const char *label = chrono::LinkNqD_FromTypeToLabel(type);
        set_text(d->widgets[F_TYPETEXT], label ? label : " ");
        stealth(d->packers[B_TEXTROW], false);
    } else {
        stealth(d->packers[B_TEXTROW], true);
        stealth(d->packers[B_CYCLEROW], false);
        if (cycle) NqSetAttrs(cycle, NqMXGA_Active, NqIntToWord(index), NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    }
}

// The picture of the first link's type, loaded again only when that type changes.
void show_picture(LinkGad *g, NqOBJ *first)
{
    const NqINT type = int_of(first, ChLINKA_LinkType, -1);
    // The type is the one shown at the last change, so repeated refreshes, such as those for a new
    // time, do not read the file again.
    if (type == g->picture_type) return;
    NqOBJ *image = load_picture(chrono::LinkNqD_FromTypeToPic(type));
    // The new image is referenced and handed to the display before the old one is let go, so the
    // display does not point to an image already given up. If the file cannot be read, the display
    // gets NULL and the type is recorded all the same, so it is not tried again at each refresh.
    if (image) NqSendMsgA(image, NqRM_REF, NULL);
    if (g->picture) NqSetAttrs(g->picture, NqIMGDISPWA_Image, image, NqTAG_END);
    unref(g->picture_image);
    g->picture_image = image;
    g->picture_type = type;
}

void show_marker(NqOBJ *widget, NqOBJ *first, NqINT tag)
{
    // Three results: the marker's name, an empty text for a marker without a name, and "-no
    // marker!-" when the link has none.
    NqOBJ *marker = nullptr;
    if (first) NqGetAttrs(first, tag, &marker, NqTAG_END);
    const char *name = nullptr;
    if (marker) NqGetAttrs(marker, NqRA_Name, &name, NqTAG_END);
    set_text(widget, marker ? (name ? name : "") : "-no marker!-");
}

// The indicator shows the state of one scalar constraint of the link's mask: locked while the
// link keeps it active, free otherwise, out of the solution while redundant.
void show_constraint(NqOBJ *indicator, NqOBJ *link, NqINT tag)
{
    if (!indicator) return;
    const chrono::ChLcpConstraintTwoBodies *c = nullptr;
    if (link) NqGetAttrs(link, tag, &c, NqTAG_END);
    // The link's own constraint is of another type, so its state is copied into a plain one. That
    // copy lives only until the function returns, so the indicator must take what it needs while
    // the attribute is being set.
    chrono::ChLcpConstraint state;
    state.SetValid(c != nullptr);
    state.SetMode(c && c->IsActiveFlag() ? chrono::CONSTRAINT_LOCK : chrono::CONSTRAINT_FREE);
    state.SetRedundant(c && c->IsRedundant());
    // A link without this constraint gives the indicator NULL instead of a free constraint.
    chrono::ChLcpConstraint *shown = c ? &state : nullptr;
    NqSetAttrs(indicator, CHGMASKA_Constraint, shown, NqTAG_END);
}

// The order matters. The mask indicators are set first, because set_tab, set_tab_limits and
// set_tab_forces decide by their state what to show; the kind sections come last. Type, status,
// picture and markers follow the first selected link, while the value editors are given the whole
// list.
void refresh_link(const Page &, Data *d, NqOBJ *list)
{
    LinkGad *g = own_of<LinkGad>(d);
    NqOBJ *first = NqOfirstInSelList(list);
    show_type(g, first);
    // The link's constraints have one more slot than there are indicators. Slot 3 is skipped: X,
    // Y, Z take slots 0 to 2, and Rx, Ry, Rz take 4 to 6.
    for (int i = 0; i < 6; i++) show_constraint(g->mask[i], first, ChLINKA_Constraint0 + (i < 3 ? i : i + 1));
    // The same condition under which hide_motions lets these editors be seen, so a visible one has
    // been filled.
    if (all_of(list, "ChLinkLock")) {
        for (int i = 0; i < 6; i++) NqOWuSetCHFunctsGad(list, g->laws[i], law_rows[i].tag, ChLINKA_Time, first);
        NqOWuSetCHVectorGad(list, g->axis, ChLINKA_MotionAxis);
    }
    for (int i = 0; i < 10; i++) {
        if (!g->vectors[i]) continue;
        if (vector_rows[i].quaternion)
            NqOWuSetCHQuatGad(list, g->vectors[i], vector_rows[i].tag);
        else
            NqOWuSetCHVectorGad(list, g->vectors[i], vector_rows[i].tag);
    }
    // An invalid link also greys out the type cycle and the two counts, and set_tab closes every
    // page but the first.
    const bool valid = int_of(first, ChLINKA_Valid) != 0;
    set_text(d->widgets[F_STATUS], valid ? "valid" : "not valid");
    for (int f : {F_TYPECYCLE, F_DOC, F_DOF}) disabled(d->widgets[f], !valid);
    show_picture(g, first);
    show_marker(d->widgets[F_M1], first, ChLINKA_Marker1);
    show_marker(d->widgets[F_M2], first, ChLINKA_Marker2);
    set_tab(g, valid);
    set_tab_limits(g);
    set_tab_forces(g);
    refresh_sections(g, list);
}

// ---- writes of the table's handler fields ----

void set_tooltips(Data *d, const char *tip)
{
    // Text and cycle take turns in showing the type, so both get the tip.
    for (int f : {F_TYPECYCLE, F_TYPETEXT})
        if (d->widgets[f]) NqSetAttrs(d->widgets[f], NqGA_ToolTip, tip, NqTAG_END);
}

void *handle(const Page &, NqCLASS *cl, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    LinkGad *g = own(cl, obj);
    NqOBJ *model = d->model;
    switch (f.method) {
    case ChLINKGADM_TYPE:
        // The position chosen in p3 is turned into a type code before writing. The tooltip changes
        // inside the guarded write, so it does not change if the guard refuses it.
        chosen_write(model, p1, [&] {
            // A position past the list (a recorded macro's, say) names no type: nothing is written.
            const int code = chrono::LinkNqD_from_labelN_to_type(switchable_link_types, NqWordToInt(p3));
            if (code < 0 || !model) return;
            NqOWuSetInt(model, ChLINKA_LinkType, code);
            set_tooltips(d, chrono::LinkNqD_FromTypeToTooltip(code));
        });
        break;
    case 2015006:
        chosen_write(model, p1, [&] {
            if (model) NqOWuSetInt(model, ChLINKA_AngleSet, NqWordToInt(p3));
        });
        // Runs after the write whether or not the guard let it through. It reads the cycle widget,
        // whose position decides between the axis and the second and third laws.
        hide_motions(g);
        break;
    case 2015007:
    case 2015016:
        // Dump sends ChLINKM_NOTHING to the links, swap sends ChLINKM_SWAP; both go to every
        // selected link under the layer's lock.
        chosen_write(model, p1, [&] { perform(model, f.method == 2015007 ? ChLINKM_NOTHING : ChLINKM_SWAP); });
        break;
    default: return nullptr;
    }
    // Any value but NULL tells the scheme that the event was dealt with; the default case gives
    // NULL for a method unknown here.
    return obj;
}

// ---- the instance's messages ----

// The tags the gadget shows: a change of any of them refreshes it.
bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqTTM_TIME:
    case NqPRIMM_MATRIXCHANGED:
    case NqPRIMM_CHILDCHANGED:
    case NqPRIMM_TRANSFORM:
    case ChLINKM_CHANGED:
    case ChLINKM_SWAP:
    case 2015013: return true;
    default: break;
    }
    // Link attributes are compared by their distance from 2014500, with both ends of a range
    // included. 2014571 gives 71 and lies in 70 to 79, so it causes a refresh; 2014535 gives 35,
    // which is in no range, so a change of it alone does not. A new attribute shown by this gadget
    // may need its range widened.
    const NqINT n = tag - 2014500;
    static const int ranges[][2] = {{1, 9},    {16, 29},   {39, 40},   {59, 66},  {70, 79},
                                    {81, 113}, {117, 137}, {140, 150}, {161, 161}};
    for (const auto &r : ranges)
        if (n >= r[0] && n <= r[1]) return true;
    return false;
}

// Undoes what the page's own lay-out added; the fields of the table are unmapped by the scheme. It
// has to run while the widgets still exist, before the delete message goes on.
void release(NqOBJ *obj, LinkGad *g)
{
    unmap(g->axis, obj, 2015005);
    unmap(g->limit, obj, 2015013);
    unmap(g->force, obj, 2015014);
    for (int i = 0; i < SECTIONS; i++) {
        Section &s = g->sections[i];
        for (int k = 0; k < sections[i].nrows && k < MAX_ROWS; k++)
            unmap(s.widgets[k], obj, sections[i].rows[k].method);
        // The display lets go of the image before the reference is given back, here and for the
        // type picture and the icon below.
        if (s.picture) NqSetAttrs(s.picture, NqIMGDISPWA_Image, NULL, NqTAG_END);
        unref(s.loader);
    }
    if (g->picture) NqSetAttrs(g->picture, NqIMGDISPWA_Image, NULL, NqTAG_END);
    if (g->icon) NqSetAttrs(g->icon, NqIMGDISPWA_Image, NULL, NqTAG_END);
    unref(g->picture_image);
    unref(g->icon_image);
    remember_limit(g, nullptr);
}

// True means that the message is answered with *result; false passes it on to the scheme. Cases
// that end with break are answered with 1.
bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    LinkGad *g = own_of<LinkGad>(d);
    switch (method) {
    case NqRM_DELETE: release(obj, g); return false; // the scheme unmaps the table and passes it on
    case NqRM_GET:
        // Fills in only the two attributes of this class and then returns false, so the other tags
        // in the same list are still answered further up. The walk stops at NqTAG_MORE and does
        // not follow a chained list.
        for (NqTAG *t = (NqTAG *)p3; t && t->ident != NqTAG_END; t++) {
            if (t->ident == NqTAG_MORE) break;
            if (t->ident == ChLINKGADA_MainTabs && t->value) *(NqOBJ **)t->value = d->frames[B_TABS];
            if (t->ident == ChLINKGADA_CustomPage && t->value) *(NqOBJ **)t->value = d->packers[B_PAGE3];
        }
        return false;
    case NqWGM_REALIZE:
        // The superclass goes first, so that the gadget's window exists before the child windows
        // that are realized here. Those were made outside the table.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : {g->icon, g->separator, g->picture})
            if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
        *result = NqIntToWord(1);
        return true;
    case NqPRPGADM_NEEDSUPDATE:
        if (!shows(NqWordToInt(p3))) return false;
        *result = NqIntToWord(1);
        return true;
    case NqPRPGADM_DOUPDATE:
        // A hidden gadget changes nothing.
        if (NqSendMsgA3(obj, NqWGM_ISVISIBLE, NULL, NULL, NULL)) return false;
        *result = NqIntToWord(1);
        return true;
    case ChLINKGADM_MAINTAB:
        // A tab number out of range opens the first tab, so main_tab can be used as an index
        // without further tests. The other two tab events do the same.
        g->main_tab = NqWordToInt(p3) >= 0 && NqWordToInt(p3) < MAIN_TABS ? (int)NqWordToInt(p3) : 0;
        set_tab(g, link_valid(select_list(d)));
        break;
    case ChLINKGADM_LIMITSTAB:
        g->limits_tab = NqWordToInt(p3) >= 0 && NqWordToInt(p3) < LIMIT_TABS ? (int)NqWordToInt(p3) : 0;
        set_tab_limits(g);
        break;
    case ChLINKGADM_FORCESTAB:
        g->forces_tab = NqWordToInt(p3) >= 0 && NqWordToInt(p3) < FORCE_TABS ? (int)NqWordToInt(p3) : 0;
        set_tab_forces(g);
        break;
    case 2015005:
        // The rotation axis reports a finished edit: its vector.
        if (d->model && p3) NqOWuSetCHVector(d->model, ChLINKA_MotionAxis, (chrono::ChVector<double> *)p3);
        break;
    case 2015013: {
        chrono::ChLinkLimit *edited = (chrono::ChLinkLimit *)p3;
        // Without this comparison a mere press in the editor would write the limit to all selected
        // links, giving them the values of the one that is shown.
        if (!d->model || !edited || (g->shown_limit && *edited == *g->shown_limit)) break;
        // The copy is renewed before the write, so if the editor reports the same limit again it
        // compares as equal and is dropped.
        remember_limit(g, edited);
        if (g->limits_tab >= 0 && g->limits_tab < LIMIT_TABS)
            NqOWuSetCHLimit(d->model, limit_tabs[g->limits_tab].limit, edited);
        break;
    }
    // The force editor, unlike the limit editor, keeps no copy for comparison: each report is
    // written to the force of the open tab.
    case 2015014:
        if (d->model && p3 && g->forces_tab >= 0 && g->forces_tab < FORCE_TABS)
            NqOWuSetCHLinkforce(d->model, force_tabs[g->forces_tab].force, (chrono::ChLinkForce *)p3);
        break;
    default:
        // The bounds are the lowest and highest method in the section tables. A row with a method
        // outside them would be mapped but its event would not get to section_event.
        if (method >= 2015019 && method <= 2015057) {
            void *answer = section_event(g, method, p1, p3);
            if (!answer) return false;
            *result = answer;
            return true;
        }
        return false;
    }
    *result = NqIntToWord(1);
    return true;
}

// Widgets after the table's: the force editor below the distance group, then the first tabs.
bool lay_out(const Page &, NqOBJ *obj, Data *d)
{
    LinkGad *g = own_of<LinkGad>(d);
    g->page = d;
    g->gadget = obj;
    // The only gadget of the forces tab that is not in the table. If it cannot be made the lay-out
    // reports failure, whereas a missing separator is tolerated.
    g->force =
        placed(make_gadget(ChCLID_CHGLINKFORCE, d->frames[B_FORCETABS], "", nullptr), d->packers[B_FORCEPACK], COLUMN);
    if (!g->force) return false;
    map_to(g->force, obj, 2015014);
    // Each creation takes the labels of the type cycle from the link-type table anew.
    chrono::LinkNqD_populate_labels(switchable_link_types, lynk_labels, nullptr, nullptr);
    if (d->widgets[F_TYPECYCLE]) NqSetAttrs(d->widgets[F_TYPECYCLE], NqMXILTGA_Labels, lynk_labels, NqTAG_END);
    if (d->frames[B_TABS] && NqClassFind(NqCLID_SEPARATORGADGET)) {
        g->separator = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->frames[B_BASIC], NqTAG_END);
        if (g->separator && !insert(d->packers[B_BASICROW], g->separator, NqPAPF_FILLY, NqPAAF_ALIGN))
            NqObjectDelete(g->separator), g->separator = nullptr;
    }
    // No link has been looked at yet, so the first page is opened as if for a valid one; the first
    // refresh decides anew. The limit and force editors stay hidden for as long as there is no
    // selection that fits them.
    set_tab(g, true);
    set_tab_limits(g);
    set_tab_forces(g);
    return true;
}

bool class_methods(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    // Sent to the class, not to an instance: p3 is the object that needs a wire. The answer is
    // NULL without an object or without the wire class, and it still counts as answered.
    if (method != ChLINKGADM_WIREFOROBJECT) return false;
    *result =
        p3 && NqClassFind(ChCLID_LINKWIRE) ? NqObjectCreate(ChCLID_LINKWIRE, NqWIREA_Object, p3, NqTAG_END) : NULL;
    return true;
}

const NqTAG hide_level_settings[] = {{NqLEVELPROPGA_HideBoolean, (void *)1}, {NqLEVELPROPGA_HideSimulation, (void *)1}};

int register_super(NqAPP *app)
{
    // The helper gadgets are created by class id, so their classes have to be registered before
    // the first instance of this one. The first that fails ends the registration with 0.
    for (int (*r)(NqAPP *) : {ChrRegisterQuatGadgetClass, ChrRegisterVectGadgetClass, ChrRegisterMaskGadgetClass,
                              ChrRegisterFunctionsGadgetClass, ChrRegisterLimitGadgetClass,
                              ChrRegisterLinkforceGadgetClass, ChrRegisterLinkWireClass})
        if (!r(app)) return 0;
    // Makes the Link class name this gadget class and its message as the source of wires for its
    // objects; class_methods above answers that message.
    NqSetClassAttrs(ChCLID_LINK, NqPRIMCA_WireForObjClass, NqIntToWord(ChCLID_LINKGAD), NqPRIMCA_WireForObjMth,
                    NqIntToWord(ChLINKGADM_WIREFOROBJECT), NqTAG_END);
    return NqRegisterLevelGadgetClass(app);
}

// Ties the tables and hooks together. Only the size of LinkGad is handed over, so its members have
// to be plain data that needs no constructor, and whatever it owns is given back in release.
const Page page =
    define(ChCLID_LINKGAD, NqCLID_LEVELGADGET, "CHRlinkGad", ChCLID_LINK, HELP, texts, E_COUNT, &linkgad_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .creating_super_with_all(hide_level_settings)
        .refreshing_first(refresh_link)
        .handled_by(handle)
        .laid_out_by(lay_out)
        .answering(methods)
        .answering_class(class_methods)
        .keeping_own((int)sizeof(LinkGad))
        .registering_super(register_super)
        .from_library("movira");

} // namespace

int ChrRegisterLinkGadClass(NqAPP *app)
{
    // A second call finds the class registered and reports success without touching the tables.
    if (linkgad_reg.cl) return 1;
    linkgad_app = app;
    // The labels are filled before registration, so the array is ready when the first instance is
    // created; lay_out fills it again for each one.
    chrono::LinkNqD_populate_labels(switchable_link_types, lynk_labels, nullptr, nullptr);
    return p3page::page_register(page, app);
}
