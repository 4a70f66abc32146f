// "CHRforceGad" 2028: the Force objects' property page on the page scheme: six tabs under the Force
// picture; the choices, the modulus and the vectors written to every selected Force, the laws
// edited by their function gadgets on the first selected Force at its time, the total force shown.
#include "plugins/objects/movira/CHRforceGad.h"

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

// One row per text: its index, the key it is looked up by and the default wording. Keeping the
// three together means a new text is added in one place, and the E_ names used by the tables below
// follow the rows' order.
#define FORCEGAD_TEXTS(X)                                                                                              \
    X(E_DESCRIPTION, "ClassDescription", "Movira force")                                                               \
    X(E_TABS, "Tabs", "")                                                                                              \
    X(E_TAB_FORCE, "ForceTab", "Force")                                                                                \
    X(E_TAB_POSITION, "PositionTab", "position")                                                                       \
    X(E_TAB_MOTION, "MotionTab", "motion")                                                                             \
    X(E_TAB_DIR, "DirTab", "dir")                                                                                      \
    X(E_TAB_COMPONENTS, "ComponentsTab", "FxFyFz")                                                                     \
    X(E_TAB_TOTAL, "TotalTab", "tot F")                                                                                \
    X(E_MODE, "Mode", "mode")                                                                                          \
    X(E_MODE_TIP, "ModeTip", "choose the action: force or torque")                                                     \
    X(E_MODE_FORCE, "ModeForce", "force")                                                                              \
    X(E_MODE_TORQUE, "ModeTorque", "torque")                                                                           \
    X(E_STICK, "StickTo", "stick to")                                                                                  \
    X(E_STICK_TIP, "StickToTip", "if 'body', the point of application will follow the body motion")                    \
    X(E_ALIGN, "AlignReference", "align reference")                                                                    \
    X(E_ALIGN_TIP, "AlignReferenceTip", "if 'body', the direction of F will rotate together with the body")            \
    X(E_BODY, "Body", "body ")                                                                                         \
    X(E_WORLD, "World", "world")                                                                                       \
    X(E_MODULUS, "Modulus", "force modulus")                                                                           \
    X(E_MODULUS_TIP, "ModulusTip", "strenght of force. It can be time-modulated, see below")                           \
    X(E_MODULATION, "Modulation", "time modulation")                                                                   \
    X(E_MODULATION_TIP, "ModulationTip", "modulation of force strenght")                                               \
    X(E_POSITION, "Position", "Position")                                                                              \
    X(E_POSITION_TIP, "PositionTip", "absolute (x,y,z) coordinate of the force")                                       \
    X(E_RELPOSITION, "RelPosition", "Rel.position")                                                                    \
    X(E_RELPOSITION_TIP, "RelPositionTip", "body relative (x,y,z) coordinate of the force")                            \
    X(E_MOVE_X, "MoveX", "x motion")                                                                                   \
    X(E_MOVE_Y, "MoveY", "y motion")                                                                                   \
    X(E_MOVE_Z, "MoveZ", "z motion")                                                                                   \
    X(E_MOVE_TIP, "MoveTip", "motion in body or absolute coordinates")                                                 \
    X(E_DIRECTION, "Direction", "Direction")                                                                           \
    X(E_DIRECTION_TIP, "DirectionTip", "absolute (x,y,z) direction of the force")                                      \
    X(E_RELDIRECTION, "RelDirection", "Rel.direction")                                                                 \
    X(E_RELDIRECTION_TIP, "RelDirectionTip", "body relative (x,y,z) direction of the force")                           \
    X(E_FORCE_X, "ForceX", "x force")                                                                                  \
    X(E_FORCE_Y, "ForceY", "y force")                                                                                  \
    X(E_FORCE_Z, "ForceZ", "z force")                                                                                  \
    X(E_FORCE_TIP, "ForceComponentTip", "optional force xyz component")                                                \
    X(E_TOTAL, "Total", "Force")                                                                                       \
    X(E_TOTAL_TIP, "TotalTip", "total force vector: absolute coordinates")                                             \
    X(E_RELTOTAL, "RelTotal", "Rel.force")                                                                             \
    X(E_RELTOTAL_TIP, "RelTotalTip", "total force vector: body-rel.coordinates")

// Expands the rows above into what the page definition takes further down: the E_ indexes, `texts`
// and the count E_COUNT.
CHPAGE_TEXTS(FORCEGAD_TEXTS);

// Its address serves as a template argument of the picture box and goes into the page definition
// as well, so it has to remain an object with static storage.
NqCLASSREG forcegad_reg;

// The order has to match kPages, because tab n opens box kPages[n]. Entry 3, for example, is
// E_TAB_DIR and kPages[3] is B_DIR. Moving a label without its box would put it over another tab's
// fields.
const int tab_entries[] = {E_TAB_FORCE, E_TAB_POSITION, E_TAB_MOTION, E_TAB_DIR, E_TAB_COMPONENTS, E_TAB_TOTAL};
// Seven slots for six labels, so one is left over at the end. Static storage starts them all out
// as null.
char *tab_slots[7];
const p3page::Choices tab_labels = {tab_entries, nullptr, 6, tab_slots, nullptr};
// The page opens on tab 0, the force tab. The tabbed box takes the address, hence a named object
// and not a plain 0.
const int first_tab = 0;

// The position in the list is the value of the Mode attribute: 0 is a force, 1 a torque. The Force
// object limits Mode to 0..1, so a third entry here would need a wider range there.
const int mode_entries[] = {E_MODE_FORCE, E_MODE_TORQUE};
char *mode_slots[3];
const p3page::Choices mode_labels = {mode_entries, nullptr, 2, mode_slots, nullptr};
// Shared by "stick to" and "align reference", which offer the same choice: 0 for the body, 1 for
// the world.
const int frame_entries[] = {E_BODY, E_WORLD};
// The two choices share their entries but not their slots; each label list fills an array of its
// own.
char *stick_slots[3], *align_slots[3];
const p3page::Choices stick_labels = {frame_entries, nullptr, 2, stick_slots, nullptr};
const p3page::Choices align_labels = {frame_entries, nullptr, 2, align_slots, nullptr};

// Indexes into boxes[], and also the box numbers that the fields and kPages use. A new box needs
// its name and its row at the same position, before B_COUNT.
enum BoxIndex { B_TOP, B_TABS, B_FORCE, B_POSITION, B_MOTION, B_DIR, B_COMPONENTS, B_TOTAL, B_COUNT };

// A string literal can't be a template argument, but the address of this static pointer can, which
// is how picture_box gets the file name.
const char *const picture = "ico-force.bmp";

// Rows stand in BoxIndex order: the picture, the tab strip, then six pages that each name B_TABS
// as the box they belong to. A missing row would not stop the build, it would leave an empty last
// box.
const Box boxes[B_COUNT] = {
    chpage::picture_box<&picture, &forcegad_reg>(),
    p3page::tabbed_box(E_TABS, 0, &tab_labels, &first_tab, CHRFORCEGADM_TAB),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
};
// The box behind each tab, in the order of tab_entries. B_TOP and B_TABS are left out since they
// belong to no single tab.
constexpr int kPages[] = {B_FORCE, B_POSITION, B_MOTION, B_DIR, B_COMPONENTS, B_TOTAL};

constexpr int W = p3page::WINDOW;

// Builds a choice field from the inside out: the cycle bound to its attribute and method number,
// then its labels, then its tip. The box is fixed to B_FORCE, so a choice on another tab can't be
// made with this helper as it stands.
Field cycle(int text, int tip, NqINT attribute, int method, const p3page::Choices *labels)
{
    return p3page::with_tip(p3page::choosing(p3page::cycle_field(text, W, B_FORCE, attribute, method), labels), tip);
}

// Shows the modulus with four decimals. The list carries no count, so it must end with NqTAG_END.
const NqTAG decimals4[] = {{NqFLGA_NumDecimals, NqIntToWord(4)}, {NqTAG_END, NULL}};

// Each row ties a text and tip to a box, a Force attribute and, for the editable values, a method
// number of its own. The numbers don't follow the rows: "stick to" has 2028003 and the align
// choice after it 2028002, so a new row needs a number not yet taken here. The law rows pass none.
// The two totals pass 0, matching the Force class, which gives Total and RelTotal no setter.
const Field fields[] = {
    cycle(E_MODE, E_MODE_TIP, ChFORCEA_Mode, 2028001, &mode_labels),
    cycle(E_STICK, E_STICK_TIP, ChFORCEA_Frame, 2028003, &stick_labels),
    cycle(E_ALIGN, E_ALIGN_TIP, ChFORCEA_Align, 2028002, &align_labels),
    p3page::with_tip(
        p3page::with_tags(p3page::float_field(E_MODULUS, W, B_FORCE, p3page::FILLX, -1, ChFORCEA_Modulus, 2028011),
                          decimals4),
        E_MODULUS_TIP),
    chpage::ch_function(E_MODULATION, E_MODULATION_TIP, W, B_FORCE, ChFORCEA_Modulation),
    chpage::ch_vector(E_POSITION, E_POSITION_TIP, W, B_POSITION, ChFORCEA_Point, 2028004),
    chpage::ch_vector(E_RELPOSITION, E_RELPOSITION_TIP, W, B_POSITION, ChFORCEA_RelPoint, 2028005),
    chpage::ch_function(E_MOVE_X, E_MOVE_TIP, W, B_MOTION, ChFORCEA_MoveX),
    chpage::ch_function(E_MOVE_Y, E_MOVE_TIP, W, B_MOTION, ChFORCEA_MoveY),
    chpage::ch_function(E_MOVE_Z, E_MOVE_TIP, W, B_MOTION, ChFORCEA_MoveZ),
    chpage::ch_vector(E_DIRECTION, E_DIRECTION_TIP, W, B_DIR, ChFORCEA_Dir, 2028006),
    chpage::ch_vector(E_RELDIRECTION, E_RELDIRECTION_TIP, W, B_DIR, ChFORCEA_RelDir, 2028007),
    chpage::ch_function(E_FORCE_X, E_FORCE_TIP, W, B_COMPONENTS, ChFORCEA_ForceX),
    chpage::ch_function(E_FORCE_Y, E_FORCE_TIP, W, B_COMPONENTS, ChFORCEA_ForceY),
    chpage::ch_function(E_FORCE_Z, E_FORCE_TIP, W, B_COMPONENTS, ChFORCEA_ForceZ),
    // The total force is the last step's: shown, not edited.
    chpage::ch_vector(E_TOTAL, E_TOTAL_TIP, W, B_TOTAL, ChFORCEA_Total, 0),
    chpage::ch_vector(E_RELTOTAL, E_RELTOTAL_TIP, W, B_TOTAL, ChFORCEA_RelTotal, 0),
};

// Besides the fields' attributes: the force following its library force, its moves and the time.
const p3page::TagRange watched_ranges[] = {{2021502, 2021512}, {2021514, 2021518}};
// None of these is a Force attribute being set. ChFORCEM_FOLLOW reaches a Force when its library
// force reports a change, which can alter the point, direction and total without any SET; without
// it the page would go on showing old values.
const NqINT watched_tags[] = {ChFORCEM_FOLLOW, NqPRIMM_MATRIXCHANGED, NqPRIMM_TRANSFORM, NqTTM_TIME};

// Runs the general refresh first and then the chpage part, which is given ChFORCEA_Time. That
// attribute reads the library force's own time, so the laws are taken at the time of the force and
// not at one kept by the page.
void refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    p3page::refresh_page(p, d, list);
    chpage::refresh_ch(p, d, list, ChFORCEA_Time);
}

// The one record that both the layout and the message handling of the tabs work from, through
// lay_out_of and methods_of. Its 6 must agree with the length of kPages and with the count in
// tab_labels.
const chpage::Tabs tabs = {B_TABS, kPages, 6, CHRFORCEGADM_TAB, refresh};

// What the page builds on (the function gadgets besides); the Forces then name this class their
// wire maker.
int register_super(NqAPP *app)
{
    // The function gadgets come first because the law fields are built from them. If that fails,
    // the && skips the rest, so the Forces are not pointed at a wire maker whose page can't be
    // registered.
    return ChrRegisterFunctionsGadgetClass(app) &&
           chpage::register_wired_super(app, ChCLID_FORCE, ChCLID_FORCEGAD, CHRFORCEGADM_WIRE,
                                        ChrRegisterForceWireClass);
}

// Joins the tables above into one definition. CHRFORCEGADM_WIRE appears here as the class method
// that makes the wireframe and in register_super as the method given for the Forces, and the two
// must stay the same. The own data is a chpage::Tabbed, so its size has to follow that type.
const p3page::Page page =
    chpage::define(ChCLID_FORCEGAD, "CHRforceGad", ChCLID_FORCE, texts, E_COUNT, &forcegad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched_ranges)
        .watching(watched_tags)
        .keeping_own((int)sizeof(chpage::Tabbed))
        .laid_out_by(chpage::lay_out_of<&tabs>)
        .answering(chpage::methods_of<&tabs>)
        .answering_class(chpage::wire_maker<CHRFORCEGADM_WIRE, ChCLID_FORCEWIRE>)
        .handled_by(chpage::write_values)
        .registering_super(register_super);

} // namespace

// Returns the result of page_register; the class ids, tables and register_super all travel inside
// `page`.
int ChrRegisterForceGadClass(NqAPP *app) { return p3page::page_register(page, app); }
