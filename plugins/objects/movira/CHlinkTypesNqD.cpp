// The table of link types, its 27 builders and the lookups. The table and the builders are
// static objects of this one file, so they are made in this order when the plug-in is loaded:
// the table first, then the builders in table order, each entering the table as it is made.
#include "plugins/objects/movira/CHlinkTypesNqD.h"

#include <stdlib.h>
#include <string.h>

#include "plugins/objects/movira/CHlinksNqD.h"

namespace chrono {

// Holds plain pointers in the order the builders were constructed. The lookups walk it from the
// front, so the order decides which entry wins if two share a type code. It must be defined above
// the builders, because their constructors push into it.
std::vector<ChBuilder_BASE *> chstatic_register_link;

namespace {

// Replaces a string field by its own heap copy of the text. The copy is made before the old text
// is freed, so passing the field's current text is allowed, and a failed allocation changes
// nothing. A null text is stored as an allocated string too, so the field does not become null
// that way.
void set_string(char *&field, const char *text)
{
    char *copy = strdup(text ? text : "");
    if (!copy) return; // the old text stays
    free(field);
    field = copy;
}

} // namespace

// The fields start as null because set_string frees the old value, and free accepts null. The
// placeholder texts and code 29 are in place before the object enters the table; a derived
// constructor runs later and overwrites them through set_row, in the same entry.
ChBuilder_BASE::ChBuilder_BASE() : type(29), label(nullptr), tooltip(nullptr), pic(nullptr), symbol(nullptr)
{
    set_string(label, "null label");
    set_string(tooltip, "null tooltip");
    set_string(pic, "null pic");
    set_string(symbol, "null symnbol");
    chstatic_register_link.push_back(this);
}

ChBuilder_BASE::~ChBuilder_BASE()
{
    // The texts come from strdup, so they are released with free and not with delete.
    for (char **s : {&label, &tooltip, &pic, &symbol}) {
        free(*s);
        *s = nullptr;
    }
}

// Can be called repeatedly on one builder, since each set_string call releases the text before it.
// Pointers that the lookups handed out earlier for this builder are no longer valid afterwards.
void ChBuilder_BASE::set_row(int t, const char *l, const char *tip, const char *p, const char *sym)
{
    type = t;
    set_string(label, l);
    set_string(tooltip, tip);
    set_string(pic, p);
    set_string(symbol, sym);
}

// Code 29 belongs to the general entry; none of the 27 rows below uses it.
ChBuilder_ChLink::ChBuilder_ChLink() { set_row(29, "ChLink", "no tooltip", "no pic", "no symbol"); }

// Both of these ignore their arguments and answer false; a builder with step settings of its own
// has to override them.
bool ChBuilder_ChLink::Gui_FillStepInfo(int, ChStepInfo *) { return false; }

bool ChBuilder_ChLink::Gui_SetupFromStepInfos(ChLinkMarkers *, ChStepInfo *) { return false; }

// One method serves every plain lock joint: the link takes its kind from the builder's own type
// code, so the LOCK builder asks for 0 and the SPHERICAL one for 1. The caller must be ready for
// null, which is returned when the link refuses the code.
ChLink *ChBuilder_ChLinkLock::CreateType()
{
    ChLinkLock *link = new ChLinkLock();
    if (!link->ChangeLinkType(type)) {
        // The link is reference counted, so the unused one is given up by dropping its reference,
        // not by delete.
        link->RemoveRef();
        return nullptr;
    }
    return link;
}

// Each row expands to the constructor of one builder class. CH_ROW(LOCK, 0, "lock", ...) defines
// ChBuilder_ChLink_LNK_LOCK's constructor, which calls set_row(0, "lock", ...). The name must
// match a class declared in the header.
#define CH_ROW(NAME, TYPE, LABEL, TIP, PIC, SYMBOL)                                                                    \
    ChBuilder_ChLink_LNK_##NAME::ChBuilder_ChLink_LNK_##NAME() { set_row(TYPE, LABEL, TIP, PIC, SYMBOL); }
// Defines CreateType for a builder whose link has a class of its own. The first 16 rows, FREE to
// PERPEND, have no such line; the 11 from ENGINE to WHEEL do.
#define CH_CREATES(NAME, CLASS)                                                                                        \
    ChLink *ChBuilder_ChLink_LNK_##NAME::CreateType() { return new CLASS(); }

// The second argument is the type code that the lookups compare. It is unrelated to the position
// in the table: FREE stands first with code 10 and LOCK second with code 0. Codes must stay
// unique, since the first match hides later ones. Pictures and symbols may be shared, as CLEARANCE
// does with REVOLUTE.
CH_ROW(FREE, 10, "free",
       "No constraints are imposed. Still this can be used for adding spring-damper systems, probes, etc.", "free.iff",
       "link_free.nqd")
CH_ROW(LOCK, 0, "lock", "The two bodies are completely locked together in both rotation and translation.", "lock.iff",
       "link_lock.nqd")
CH_ROW(SPHERICAL, 1, "spherical", "The spherical joint allows Rx Ry Rz rotations between the bodies.", "spherical.iff",
       "link_spherical.nqd")
CH_ROW(CYLINDRICAL, 4, "cylindrical",
       "The cylindrical joint allows the relative rotation of two bodies and the translation along joint axis.",
       "cylin.iff", "link_cylindrical.nqd")
CH_ROW(REVOLUTE, 8, "revolute", "The revolute joint allows only relative rotation, about revolute axis.",
       "revolute.iff", "link_revolute.nqd")
CH_ROW(PRISMATIC, 5, "prismatic",
       "Only relative translation along prismatic joint direction is allowed, no rotations are allowed.", "prism.iff",
       "link_prismatic.nqd")
CH_ROW(POINTPLANE, 2, "point-plane",
       "The P marker can translate on the plane defined by the S marker, rotations are allowed.", "ptplane.iff",
       "link_pointplane.nqd")
CH_ROW(POINTLINE, 3, "point-line", "The P marker can translate on the X axis of the S marker, rotations are allowed.",
       "ptline.iff", "link_pointline.nqd")
CH_ROW(PLANEPLANE, 6, "plane-plane",
       "The two planes defined by P and S markers must be coplanar while shifting, or rotating on perp.direction.",
       "planeplane.iff", "link_planeplane.nqd")
CH_ROW(OLDHAM, 7, "Oldham", "The 'Oldham joint' transmits rotation between two parallel (maybe non coaxial) shafts",
       "oldham.iff", "link_oldham.nqd")
CH_ROW(UNIVERSAL, 16, "universal",
       "The rotation of a shaft is transmitted homocinetically to another shaft, even not parallel. Position of P "
       "and S is the same.",
       "universal.iff", "link_universal.nqd")
CH_ROW(CARDANO, 28, "homocinetic shaft",
       "The rotation of a shaft is transmitted homocinetically to another shaft, even not parallel. Position of P "
       "and S is free.",
       "cardano.iff", "link_cardano.nqd")
CH_ROW(HOOK, 11, "hook", "The 'hook' locks the three relative motions of the two markers and one rotation.",
       "hooke.iff", "link_hook.nqd")
CH_ROW(ALIGN, 13, "align",
       "The rotation of the two markers in space must be the same (coordsystems'axes have the same alignment)",
       "align.iff", "link_align.nqd")
CH_ROW(PARALLEL, 14, "parallel", "Two axes of P and S markers are kept parallel.", "parallel.iff", "link_parallel.nqd")
CH_ROW(PERPEND, 15, "perpend.", "An axis of the P marker is kept perpendicular to a plane defined by the S marker.",
       "perpend.iff", "link_perpendicular.nqd")
CH_ROW(ENGINE, 31, "engine", "Marker P must rotate about Z axis. Marker S is the reference (the truss).", "engine.iff",
       "link_engine.nqd")
CH_ROW(BRAKE, 32, "brake",
       "Marker P can rotate about Z axis. A braking torque can be applied. Can simulate a clutch as well.", "brake.iff",
       "link_brake.nqd")
CH_ROW(CLEARANCE, 34, "clearance",
       "Marker P can rotate about Z axis, like a revolute joint, but with radial clearance.", "revolute.iff",
       "link_revolute.nqd")
CH_ROW(POINTSPLINE, 20, "point-spline", "The marker P can shift along the spline referenced in sub level of marker S.",
       "ptspline.iff", "link_free.nqd")
CH_ROW(TRAJECTORY, 22, "trajectory",
       "The marker P follows the imposed trajectory, defined with spline contained in sub level of marker S.",
       "trajectory.iff", "link_free.nqd")
CH_ROW(SCREW, 12, "screw", "The 'screw joint' links the mutual roto-traslation of two bodies, given a thread lead",
       "screw.iff", "link_screw.nqd")
CH_ROW(GEAR, 17, "gear", "The rotations of two bodies (two gears) are constrained, given a transmission ratio.",
       "gear.iff", "link_free.nqd")
CH_ROW(SPRING, 25, "spring damper", "The two markers P and S are joined by a spring-damper system.", "spring.iff",
       "link_spring.nqd")
CH_ROW(LINACTUATOR, 27, "linear actuator",
       "A 'linear actuator' (ex. an hydraulic actuator) which links the distance between two markers", "actuator.iff",
       "link_linactuator.nqd")
CH_ROW(PNEUMATIC, 33, "pneumatic actuator",
       "A pneumatic linear actuator (ex.pneumatic double-stroke cylinder) which applies force along the distance "
       "between two markers.",
       "actuator.iff", "link_linactuator.nqd")
CH_ROW(WHEEL, 26, "wheel",
       "Simulates a contact between a simplified wheel and the ground. Point of contact is marker P.", "wheel.iff",
       "link_free.nqd")

CH_CREATES(ENGINE, ChLinkEngineNqD)
CH_CREATES(BRAKE, ChLinkBrake)
CH_CREATES(CLEARANCE, ChLinkClearance)
CH_CREATES(POINTSPLINE, ChLinkPointSplineNqD)
CH_CREATES(TRAJECTORY, ChLinkTrajectoryNqD)
CH_CREATES(SCREW, ChLinkScrew)
CH_CREATES(GEAR, ChLinkGearNqD)
CH_CREATES(SPRING, ChLinkSpring)
CH_CREATES(LINACTUATOR, ChLinkLinActuator)
CH_CREATES(PNEUMATIC, ChLinkPneumaticActuator)
CH_CREATES(WHEEL, ChLinkWheel)

#undef CH_ROW
#undef CH_CREATES

// The builders, in table order.
ChBuilder_ChLink_LNK_FREE abuilder_LNK_FREE;
// Moving one of these definitions moves its entry in the table. A new row above also needs an
// object here, because only constructing the builder enters it.
ChBuilder_ChLink_LNK_LOCK abuilder_LNK_LOCK;
ChBuilder_ChLink_LNK_SPHERICAL abuilder_LNK_SPHERICAL;
ChBuilder_ChLink_LNK_CYLINDRICAL abuilder_LNK_CYLINDRICAL;
ChBuilder_ChLink_LNK_REVOLUTE abuilder_LNK_REVOLUTE;
ChBuilder_ChLink_LNK_PRISMATIC abuilder_LNK_PRISMATIC;
ChBuilder_ChLink_LNK_POINTPLANE abuilder_LNK_POINTPLANE;
ChBuilder_ChLink_LNK_POINTLINE abuilder_LNK_POINTLINE;
ChBuilder_ChLink_LNK_PLANEPLANE abuilder_LNK_PLANEPLANE;
ChBuilder_ChLink_LNK_OLDHAM abuilder_LNK_OLDHAM;
ChBuilder_ChLink_LNK_UNIVERSAL abuilder_LNK_UNIVERSAL;
ChBuilder_ChLink_LNK_CARDANO abuilder_LNK_CARDANO;
ChBuilder_ChLink_LNK_HOOK abuilder_LNK_HOOK;
ChBuilder_ChLink_LNK_ALIGN abuilder_LNK_ALIGN;
ChBuilder_ChLink_LNK_PARALLEL abuilder_LNK_PARALLEL;
ChBuilder_ChLink_LNK_PERPEND abuilder_LNK_PERPEND;
// From here on the builders create their own link classes through CH_CREATES.
ChBuilder_ChLink_LNK_ENGINE abuilder_LNK_ENGINE;
ChBuilder_ChLink_LNK_BRAKE abuilder_LNK_BRAKE;
ChBuilder_ChLink_LNK_CLEARANCE abuilder_LNK_CLEARANCE;
ChBuilder_ChLink_LNK_POINTSPLINE abuilder_LNK_POINTSPLINE;
ChBuilder_ChLink_LNK_TRAJECTORY abuilder_LNK_TRAJECTORY;
ChBuilder_ChLink_LNK_SCREW abuilder_LNK_SCREW;
ChBuilder_ChLink_LNK_GEAR abuilder_LNK_GEAR;
ChBuilder_ChLink_LNK_SPRING abuilder_LNK_SPRING;
ChBuilder_ChLink_LNK_LINACTUATOR abuilder_LNK_LINACTUATOR;
ChBuilder_ChLink_LNK_PNEUMATIC abuilder_LNK_PNEUMATIC;
ChBuilder_ChLink_LNK_WHEEL abuilder_LNK_WHEEL;

// The plug-in's classes the library must make by name when it reads a stream.
static ChClassRegister<ChLinkPointSplineNqD> register_pointspline_nqd;
// The four classes registered here are the NqD link classes that the builders create, so a new one
// of that kind needs a registration as well as a builder.
static ChClassRegister<ChLinkTrajectoryNqD> register_trajectory_nqd;
static ChClassRegister<ChLinkGearNqD> register_gear_nqd;
static ChClassRegister<ChLinkEngineNqD> register_engine_nqd;

// A linear search that returns the first entry with the code, or null for an unknown one. Code 1
// is found at the third entry, after FREE and LOCK. The result is the table's own builder, not a
// copy, so changing it changes what all lookups return.
ChBuilder_BASE *LinkNqD_FromTypeToInfo(int type)
{
    for (ChBuilder_BASE *b : chstatic_register_link)
        if (b && b->type == type) return b;
    return nullptr;
}

// The text stays the builder's property: the caller must not free it. Null means that no builder
// has the code.
char *LinkNqD_FromTypeToLabel(int type)
{
    ChBuilder_BASE *b = LinkNqD_FromTypeToInfo(type);
    return b ? b->label : nullptr;
}

// Same ownership and same null answer as for the label.
char *LinkNqD_FromTypeToTooltip(int type)
{
    ChBuilder_BASE *b = LinkNqD_FromTypeToInfo(type);
    return b ? b->tooltip : nullptr;
}

// Gives the picture's file name, not an image; the text again belongs to the builder.
char *LinkNqD_FromTypeToPic(int type)
{
    ChBuilder_BASE *b = LinkNqD_FromTypeToInfo(type);
    return b ? b->pic : nullptr;
}

namespace {

// The number of codes before the list's -1; -1 when there is no -1 within LINKNQD_MAX_LIST.
int list_length(const int *types)
{
    if (!types) return -1;
    // The bound is inclusive: a full list has LINKNQD_MAX_LIST codes and its -1 at index
    // LINKNQD_MAX_LIST. For {10, 0, -1} the result is 2. The scan stops at the first -1, so a
    // shorter array must have one.
    for (int i = 0; i <= LINKNQD_MAX_LIST; i++)
        if (types[i] == -1) return i;
    return -1;
}

} // namespace

// Fills parallel arrays for a menu from a list of codes ended by -1. With {10, 0, -1}, labels
// becomes "free", "lock", null. The labels array needs one slot more than there are codes, for the
// closing null; tooltips and pics are optional, need one slot per code and get no closing null.
void LinkNqD_populate_labels(int *types, char **labels, char **tooltips, char **pics)
{
    if (!types || !labels) return;
    const int n = list_length(types);
    // A list without an end in range is shown as empty: only the first label is written, and
    // tooltips and pics are left alone.
    if (n < 0) {
        labels[0] = nullptr;
        return;
    }
    for (int i = 0; i < n; i++) {
        // The arrays receive the builders' own pointers, so nothing here has to be freed. An
        // unknown code puts null at its index.
        labels[i] = LinkNqD_FromTypeToLabel(types[i]);
        if (tooltips) tooltips[i] = LinkNqD_FromTypeToTooltip(types[i]);
        if (pics) pics[i] = LinkNqD_FromTypeToPic(types[i]);
    }
    labels[n] = nullptr;
}

// Turns a menu position back into a type code. With {10, 0, -1}, position 1 gives 0 and position 2
// gives the closing -1 itself, which doubles as the answer for no type.
int LinkNqD_from_labelN_to_type(int *types, int n)
{
    if (!types || n < 0 || n >= LINKNQD_MAX_LIST) return -1;
    // Looks for the end before position n, so that nothing beyond the list is read: for position 5
    // in {10, 0, -1} the loop stops at index 2.
    for (int i = 0; i < n; i++)
        if (types[i] == -1) return -1;
    return types[n];
}

// The reverse of the lookup above: type 0 in {10, 0, -1} gives position 1. With a repeated code
// the first position is returned, and -1 means that the code is not in the list.
int LinkNqD_from_type_to_labelN(int *types, int type)
{
    if (!types || types[0] == -1) return -1;
    for (int i = 0;;) {
        if (types[i] == type) return i;
        i++;
        // The bound is tested before the element is read, so index LINKNQD_MAX_LIST is not
        // touched. Stopping at -1 here also means that asking for type -1 finds no position.
        if (i == LINKNQD_MAX_LIST || types[i] == -1) return -1;
    }
}

} // namespace chrono
