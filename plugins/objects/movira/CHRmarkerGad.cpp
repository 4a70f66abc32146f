// "CHRmarkerGad" 2013: the Markers' property page on the page scheme: three tabs under the Marker
// picture, the absolute and body-relative placements written to every selected Marker, their
// speeds and accelerations shown, the motion laws edited by their function gadgets on the first
// selected Marker, and the motion type it follows.
#include "plugins/objects/movira/CHRmarkerGad.h"

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

// Each row gives an enumerator, a key string and a default text. The enumerators name texts
// throughout the tables below, and refresh() indexes texts[] with them, so a new text needs a row
// here before a box or field can use it.
#define MARKERGAD_TEXTS(X)                                                                                             \
    X(E_DESCRIPTION, "ClassDescription", "Movira marker")                                                              \
    X(E_TABS, "Tabs", "")                                                                                              \
    X(E_TAB_POSITION, "PositionTab", "Position")                                                                       \
    X(E_TAB_RELATIVE, "RelPositionTab", "Rel.position")                                                                \
    X(E_TAB_MOTION, "MotionTab", "Motion")                                                                             \
    X(E_G_ABSPOS, "AbsolutePosition", "absolute position")                                                             \
    X(E_G_ABSSPEED, "AbsoluteSpeed", "absolute speed")                                                                 \
    X(E_G_ABSACC, "AbsoluteAcceleration", "absolute accel.")                                                           \
    X(E_G_RELPOS, "RelativePosition", "relative position")                                                             \
    X(E_G_RELSPEED, "RelativeSpeed", "relative speed")                                                                 \
    X(E_G_RELACC, "RelativeAcceleration", "relative acceleration")                                                     \
    X(E_POSITION, "Position", "Position")                                                                              \
    X(E_ALIGNMENT, "Alignment", "Alignment")                                                                           \
    X(E_LINEAR, "Linear", "Linear")                                                                                    \
    X(E_ANGULAR, "Angular", "Angular")                                                                                 \
    X(E_ABSPOS_TIP, "AbsPositionTip", "absolute (x,y,z) coordinate of the marker")                                     \
    X(E_ABSROT_TIP, "AbsAlignmentTip", "absolute rotation of the marker")                                              \
    X(E_ABSSPEED_TIP, "AbsSpeedTip", "absolute (x,y,z) speed of marker")                                               \
    X(E_ABSWSPEED_TIP, "AbsAngularSpeedTip", "absolute ang.speed")                                                     \
    X(E_ABSACC_TIP, "AbsAccelerationTip", "absolute (x,y,z) acceleration of marker")                                   \
    X(E_ABSWACC_TIP, "AbsAngularAccelerationTip", "absolute ang. acceleration")                                        \
    X(E_RELPOS_TIP, "RelPositionTip", "body-relative (x,y,z) coordinate of the marker")                                \
    X(E_RELROT_TIP, "RelAlignmentTip", "body-relative rotation of the marker")                                         \
    X(E_RELSPEED_TIP, "RelSpeedTip", "body-relative (x,y,z) speed of marker")                                          \
    X(E_RELWSPEED_TIP, "RelAngularSpeedTip", "relative W vector (ang.speed), in marker coords")                        \
    X(E_RELACC_TIP, "RelAccelerationTip", "body-relative (x,y,z) acceleration of marker")                              \
    X(E_RELWACC_TIP, "RelAngularAccelerationTip", "body-relative angular acceleration vector")                         \
    X(E_MOTION_X, "MotionX", "motion on body X axis")                                                                  \
    X(E_MOTION_X_TIP, "MotionXTip", "body-relative motion along X axis")                                               \
    X(E_MOTION_Y, "MotionY", "motion on body Y axis")                                                                  \
    X(E_MOTION_Y_TIP, "MotionYTip", "body-relative motion along Y axis")                                               \
    X(E_MOTION_Z, "MotionZ", "motion on body Z axis")                                                                  \
    X(E_MOTION_Z_TIP, "MotionZTip", "body-relative motion along Z axis")                                               \
    X(E_MOTION_ANGLE, "MotionAngle", "angle of rotation")                                                              \
    X(E_MOTION_ANGLE_TIP, "MotionAngleTip", "angle of rotation about the axis specified above, in body coords. ")      \
    X(E_AXIS, "RotationAxis", "rotation axis")                                                                         \
    X(E_AXIS_TIP, "RotationAxisTip", "body-relative direction of the axis for imposed marker rotation")                \
    X(E_MOTION_TYPE, "MotionType", "motion type:")                                                                     \
    X(E_MOTION_TYPE_TIP, "MotionTypeTip",                                                                              \
      "Tells the current motion method (when body relative movement exists). Ex: it may be moved via ch-functions, "   \
      "or keyframes, etc.")                                                                                            \
    X(E_BY_LAWS, "ByFunctions", "CH-functions for x,y,z,rot")                                                          \
    X(E_KEYFRAMED, "Keyframed", "user-keyframed position")                                                             \
    X(E_AUTOMATIC, "Automatic", "automatic motion")                                                                    \
    X(E_DUMP, "Dump", "Dump object")                                                                                   \
    X(E_DUMP_TIP, "DumpTip", "Save object attributes on a dump log file, for tests.")

// Expands the rows above; E_COUNT and texts[], handed to chpage::define below, have to exist from
// this point on.
CHPAGE_TEXTS(MARKERGAD_TEXTS);

// Shared by the picture box, which takes its address as a template argument, and by the page
// definition, so both refer to the same class registration.
NqCLASSREG markergad_reg;

// Label order is tab order: entry 0 belongs to kPages[0], entry 1 to kPages[1], entry 2 to
// kPages[2]. Reordering one array alone would put a label over another tab's contents.
const int tab_entries[] = {E_TAB_POSITION, E_TAB_RELATIVE, E_TAB_MOTION};
// One slot more than the three labels. Static storage starts it out as null pointers, and it has
// to outlive the page because tab_labels keeps its address.
char *tab_slots[4];
// The 3 must equal the length of tab_entries, and tab_slots must stay at least that long.
const p3page::Choices tab_labels = {tab_entries, nullptr, 3, tab_slots, nullptr};
// A named constant because tabbed_box takes its address; 0 selects the first entry, Position.
const int first_tab = 0;

// Positions in boxes[], which also serve as the parent numbers given to boxes and fields. The
// compiler doesn't check the match: swapping two enumerators without swapping their rows would
// silently move groups to another tab.
enum BoxIndex {
    B_TOP,
    B_TABS,
    B_ABSOLUTE,
    B_RELATIVE,
    B_MOTION,
    B_ABSPOS,
    B_ABSSPEED,
    B_ABSACC,
    B_RELPOS,
    B_RELSPEED,
    B_RELACC,
    B_COUNT
};

// A named pointer with static storage, since a string literal can't itself be a template argument
// while the address of this variable can.
const char *const picture = "ico-mark.bmp";

// Rows follow BoxIndex exactly. For example, row 5 is B_ABSPOS: its parent is B_ABSOLUTE, row 2,
// whose parent is B_TABS, row 1. A row left out would still compile, because the array has a fixed
// size and its tail would be zero-filled, but the later rows would slide under the wrong index.
const Box boxes[B_COUNT] = {
    chpage::picture_box<&picture, &markergad_reg>(),
    p3page::tabbed_box(E_TABS, 0, &tab_labels, &first_tab, CHRMARKERGADM_TAB),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::group(E_G_ABSPOS, B_ABSOLUTE),
    chpage::group(E_G_ABSSPEED, B_ABSOLUTE),
    chpage::group(E_G_ABSACC, B_ABSOLUTE),
    chpage::group(E_G_RELPOS, B_RELATIVE),
    chpage::group(E_G_RELSPEED, B_RELATIVE),
    chpage::group(E_G_RELACC, B_RELATIVE),
};
// The box shown for each tab, in the order of tab_entries. The groups inside a page are not
// listed, as they hang from these boxes by their parent numbers.
constexpr int kPages[] = {B_ABSOLUTE, B_RELATIVE, B_MOTION};

// Positions in fields[], and in the page data's widgets[] as well: refresh() finds the motion
// type's text through F_MOTION_TYPE. A new field therefore needs its enumerator and its row at the
// same place.
enum FieldIndex {
    F_ABSPOS,
    F_ABSROT,
    F_ABSSPEED,
    F_ABSWSPEED,
    F_ABSACC,
    F_ABSWACC,
    F_RELPOS,
    F_RELROT,
    F_RELSPEED,
    F_RELWSPEED,
    F_RELACC,
    F_RELWACC,
    F_MOTION_X,
    F_MOTION_Y,
    F_MOTION_Z,
    F_MOTION_ANGLE,
    F_AXIS,
    F_MOTION_TYPE,
    F_DUMP,
    F_COUNT
};

// The motion type, shown as text: the first selected Marker's.
Field motion_type()
{
    // Route::NONE and the -1 leave this field without an attribute of its own. Its text comes from
    // refresh(), which turns the numeric type into words.
    Field f = p3page::field(fieldref::Kind::TEXT, E_MOTION_TYPE, p3page::WINDOW, B_MOTION, p3page::FILLX, -1, 0, 0,
                            p3page::Route::NONE);
    return p3page::with_tip(p3page::shown_by_hook(f), E_MOTION_TYPE_TIP);
}

// Rows follow FieldIndex. In the vector and rotation rows the last argument is non-zero for the
// absolute and relative placements and for the rotation axis, and 0 for the speeds and
// accelerations, which are for display. The two B_ numbers in a row name the group that holds it,
// while the motion rows pass p3page::WINDOW and sit directly on B_MOTION.
const Field fields[F_COUNT] = {
    chpage::ch_vector(E_POSITION, E_ABSPOS_TIP, B_ABSPOS, B_ABSPOS, ChMARKERA_AbsPos, 2013001),
    chpage::ch_rotation(E_ALIGNMENT, E_ABSROT_TIP, B_ABSPOS, B_ABSPOS, ChMARKERA_AbsRot, 2013002),
    chpage::ch_vector(E_LINEAR, E_ABSSPEED_TIP, B_ABSSPEED, B_ABSSPEED, ChMARKERA_AbsSpeed, 0),
    chpage::ch_vector(E_ANGULAR, E_ABSWSPEED_TIP, B_ABSSPEED, B_ABSSPEED, ChMARKERA_AbsAngularSpeed, 0),
    chpage::ch_vector(E_LINEAR, E_ABSACC_TIP, B_ABSACC, B_ABSACC, ChMARKERA_AbsAcceleration, 0),
    chpage::ch_vector(E_ANGULAR, E_ABSWACC_TIP, B_ABSACC, B_ABSACC, ChMARKERA_AbsAngularAcceleration, 0),
    chpage::ch_vector(E_POSITION, E_RELPOS_TIP, B_RELPOS, B_RELPOS, ChMARKERA_RelPos, 2013003),
    chpage::ch_rotation(E_ALIGNMENT, E_RELROT_TIP, B_RELPOS, B_RELPOS, ChMARKERA_RelRot, 2013004),
    chpage::ch_vector(E_LINEAR, E_RELSPEED_TIP, B_RELSPEED, B_RELSPEED, ChMARKERA_RelSpeed, 0),
    chpage::ch_vector(E_ANGULAR, E_RELWSPEED_TIP, B_RELSPEED, B_RELSPEED, ChMARKERA_RelAngularSpeed, 0),
    chpage::ch_vector(E_LINEAR, E_RELACC_TIP, B_RELACC, B_RELACC, ChMARKERA_RelAcceleration, 0),
    chpage::ch_vector(E_ANGULAR, E_RELWACC_TIP, B_RELACC, B_RELACC, ChMARKERA_RelAngularAcceleration, 0),
    chpage::ch_function(E_MOTION_X, E_MOTION_X_TIP, p3page::WINDOW, B_MOTION, ChMARKERA_MotionX),
    chpage::ch_function(E_MOTION_Y, E_MOTION_Y_TIP, p3page::WINDOW, B_MOTION, ChMARKERA_MotionY),
    chpage::ch_function(E_MOTION_Z, E_MOTION_Z_TIP, p3page::WINDOW, B_MOTION, ChMARKERA_MotionZ),
    chpage::ch_function(E_MOTION_ANGLE, E_MOTION_ANGLE_TIP, p3page::WINDOW, B_MOTION, ChMARKERA_MotionAngle),
    chpage::ch_vector(E_AXIS, E_AXIS_TIP, p3page::WINDOW, B_MOTION, ChMARKERA_MotionAxis, 2013009),
    motion_type(),
    chpage::button(E_DUMP, E_DUMP_TIP, p3page::WINDOW, B_MOTION, CHRMARKERGADM_DUMP),
};

// Besides the fields' attributes: the Marker following its library marker, its moves and the time.
const NqINT watched_tags[] = {ChMARKERA_RelPos,      ChMARKERA_RelRot,
                              ChMARKERA_AbsPos,      ChMARKERA_AbsRot,
                              ChMARKERA_MotionX,     ChMARKERA_MotionY,
                              ChMARKERA_MotionZ,     ChMARKERA_MotionAngle,
                              ChMARKERA_MotionAxis,  ChMARKERA_MotionType,
                              ChMARKERM_FOLLOW,      NqPRIMM_TRANSFORM,
                              NqPRIMM_MATRIXCHANGED, NqTTM_TIME};

// The refresh hook stored in tabs. The general page refresh runs first, then the one for the ch
// fields, which is given ChMARKERA_Time, and last the motion type, which neither of them can fill
// in because that field has no route.
void refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    p3page::refresh_page(p, d, list);
    chpage::refresh_ch(p, d, list, ChMARKERA_Time);
    // An empty selection keeps the text shown.
    NqOBJ *first = NqOfirstInSelList(list);
    // The widget can be null, in which case there is nothing to write the text to.
    NqOBJ *shown = d->widgets[F_MOTION_TYPE];
    if (!first || !shown) return;
    // Preset so that a Marker which doesn't answer the query reads as type 0 instead of an
    // indeterminate value.
    NqINT type = 0;
    NqGetAttrs(first, ChMARKERA_MotionType, &type, NqTAG_END);
    // Only 1 and 2 have wordings of their own; any other value falls through to the functions
    // text. So 2 gives "automatic motion", while 0 or an unexpected 7 gives "CH-functions for
    // x,y,z,rot". A new motion type needs a branch here, or it will be shown as function-driven.
    const int entry = type == 1 ? E_KEYFRAMED : type == 2 ? E_AUTOMATIC : E_BY_LAWS;
    NqSetAttrs(shown, NqGSA_String, texts[entry].value, NqTAG_END);
}

// Ties the tab box to its pages and to refresh(). The count must match kPages, and the method must
// be the one given to tabbed_box. The page below uses this object's address as a template
// argument, so it needs static storage and a definition ahead of the page.
const chpage::Tabs tabs = {B_TABS, kPages, 3, CHRMARKERGADM_TAB, refresh};

// Receives a field's action. Both paths answer obj, so the caller can't tell from the result
// whether anything was written.
void *handler(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const Field &f, void *p1, void *p3)
{
    // The ch fields get the first chance. A true answer means the action is dealt with, and the
    // button test below is skipped.
    if (chpage::write_ch(f, d->model, p1, p3)) return obj;
    // The method singles out the dump button, and clicked() filters its other notifications, so
    // the selected Markers are sent the message only for a click.
    if (f.method == CHRMARKERGADM_DUMP && chpage::clicked(p1)) chpage::perform_on_selected(d->model, ChMARKERM_NOTHING);
    return obj;
}

// What the page builds on (the function gadgets besides); the Markers then name this class
// their wire maker.
int register_super(NqAPP *app)
{
    // The function gadget class goes first because the four motion law fields are built on it. The
    // && stops at the first failure and makes the result 0. CHRMARKERGADM_WIRE has to be the same
    // method that the page answers through wire_maker below, since that is how a Marker's request
    // for a wire reaches ChCLID_MARKERWIRE.
    return ChrRegisterFunctionsGadgetClass(app) &&
           chpage::register_wired_super(app, ChCLID_MARKER, ChCLID_MARKERGAD, CHRMARKERGADM_WIRE,
                                        ChrRegisterMarkerWireClass);
}

// Joins the tables and hooks into one static description. The tables are handed over by reference
// or address, so they must remain at namespace scope. keeping_own reserves room in each gadget for
// chpage::Tabbed, the state the tab helpers work on; lay_out_of and methods_of must name the same
// tabs object, or layout and method handling would disagree about the pages.
const p3page::Page page =
    chpage::define(ChCLID_MARKERGAD, "CHRmarkerGad", ChCLID_MARKER, texts, E_COUNT, &markergad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched_tags)
        .keeping_own((int)sizeof(chpage::Tabbed))
        .laid_out_by(chpage::lay_out_of<&tabs>)
        .answering(chpage::methods_of<&tabs>)
        .answering_class(chpage::wire_maker<CHRMARKERGADM_WIRE, ChCLID_MARKERWIRE>)
        .handled_by(handler)
        .registering_super(register_super);

} // namespace

// The one name here with external linkage; everything else is reached through the page
// description.
int ChrRegisterMarkerGadClass(NqAPP *app) { return p3page::page_register(page, app); }
