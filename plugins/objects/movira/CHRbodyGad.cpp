// "CHRbodyGad" 2010: the Bodies' property page on the page scheme: three tabs under the Body
// picture, the switches as toggle buttons, the speed limits greyed while off, the collision
// settings while the Body does not collide, and the recomputation of the mass from the geometry.
#include "plugins/objects/movira/CHRbodyGad.h"

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqbutton.h"
#include "nqwire/nqwire.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmass.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

// Describes the property page of a Body as a set of tables and lets the page scheme build and run
// it. The texts, boxes and fields are rows that refer to one another by enum index, and the page
// object at the end binds them to the watched tags and the callbacks. On a refresh the widgets are
// filled first and the greying of the collision settings is settled after that. User input comes
// back through handler(), which writes vector and rotation values or starts the mass
// recomputation, while methods() deals with the tabs.
enum Entry {
    E_DESCRIPTION,
    E_TABS,
    E_TAB_ATTRIBUTES,
    E_TAB_COORDINATES,
    E_TAB_COLLISION,
    E_TAB_ATTRIBUTES_TIP,
    E_TAB_COORDINATES_TIP,
    E_TAB_COLLISION_TIP,
    E_G_MASS,
    E_G_OTHER,
    E_G_POSITION,
    E_G_SPEED,
    E_G_ACCELERATION,
    E_G_COLLISION,
    E_MASS,
    E_MASS_TIP,
    E_DIAG,
    E_DIAG_TIP,
    E_MIX,
    E_MIX_TIP,
    E_FIXED,
    E_FIXED_TIP,
    E_LIMIT,
    E_LIMIT_TIP,
    E_MAXSPEED,
    E_MAXSPEED_TIP,
    E_MAXWSPEED,
    E_MAXWSPEED_TIP,
    E_RECOMPUTE,
    E_RECOMPUTE_TIP,
    E_DENSITY,
    E_DENSITY_TIP,
    E_COG,
    E_COG_TIP,
    E_ALIGNMENT,
    E_ALIGNMENT_TIP,
    E_LINEAR,
    E_SPEED_TIP,
    E_ANGULAR,
    E_WSPEED_TIP,
    E_ACC_TIP,
    E_WACC_TIP,
    E_COLLIDE,
    E_COLLIDE_TIP,
    E_RESTITUTION,
    E_RESTITUTION_TIP,
    E_FRICTION,
    E_FRICTION_TIP,
    E_COUNT
};

// Rows stand in the order of Entry, because boxes and fields name a text by its index. A new entry
// needs its row at the same place: with one row too few the table still compiles, the later labels
// and tips shift by one and the last row is null.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Movira rigid body", 0},
    {(char *)"Tabs", (char *)"", 0},
    {(char *)"Attributes", (char *)"Attributes", 0},
    {(char *)"Coordinates", (char *)"Coordinates", 0},
    {(char *)"Collision", (char *)"Collision", 0},
    {(char *)"AttributesTip", (char *)"Generic properties of rigid body (mass, inertia, etc.)", 0},
    {(char *)"CoordinatesTip", (char *)"Position and alignment of body coordinate system (the center of mass)", 0},
    {(char *)"CollisionTip", (char *)"Settings for collision detection, like friction and restitution, if required.",
     0},
    {(char *)"MassAttributes", (char *)"Mass attributes", 0},
    {(char *)"Other", (char *)"Other", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"Speed", (char *)"Speed", 0},
    {(char *)"Acceleration", (char *)"Acceleration", 0},
    {(char *)"CollisionSettings", (char *)"Collision settings", 0},
    {(char *)"Mass", (char *)"Mass", 0},
    {(char *)"MassTip", (char *)"Enter the mass of the object", 0},
    {(char *)"DiagInertia", (char *)"Diag.inertia", 0},
    {(char *)"DiagInertiaTip", (char *)"Inertias XX, YY, ZZ", 0},
    {(char *)"MixInertia", (char *)"Mix.inertia", 0},
    {(char *)"MixInertiaTip", (char *)"Inertias XY, YZ, ZX", 0},
    {(char *)"Fixed", (char *)"Fixed", 0},
    {(char *)"FixedTip", (char *)"Check this if you want this object to stay fixed, as a grounded reference.", 0},
    {(char *)"LimitSpeed", (char *)"Limit speed", 0},
    {(char *)"LimitSpeedTip",
     (char *)"Hack: enforces limits on max speed. Realism is lost, but collision detection is more robust (ex: VR, "
             "games)",
     0},
    {(char *)"MaxSpeed", (char *)"Max speed", 0},
    {(char *)"MaxSpeedTip",
     (char *)"Forced limit on linear speed of body (for increased stability in collision detection)", 0},
    {(char *)"MaxAngularSpeed", (char *)"Max angular speed", 0},
    {(char *)"MaxAngularSpeedTip",
     (char *)"Forced limit on angular speed of body (for increased stability in collision detection)", 0},
    {(char *)"Recompute", (char *)"Recompute mass, inertia, COG", 0},
    {(char *)"RecomputeTip",
     (char *)"Recompute the body mass and inertia tensor, by volume-sampling the 3d shape, using body density.", 0},
    {(char *)"Density", (char *)"Density", 0},
    {(char *)"DensityTip",
     (char *)"Density of body, in kg per cube meter [kg/m^3] (needed when recomputing mass from 3D geometry)", 0},
    {(char *)"CogPosition", (char *)"COG position", 0},
    {(char *)"CogPositionTip", (char *)"(x,y,z) coordinate of the Center Of Gravity", 0},
    {(char *)"Alignment", (char *)"Alignment", 0},
    {(char *)"AlignmentTip", (char *)"rotation of the body's coordsys", 0},
    {(char *)"Linear", (char *)"Linear", 0},
    {(char *)"SpeedTip", (char *)"(x,y,z) speed of center of gravity", 0},
    {(char *)"Angular", (char *)"Angular", 0},
    {(char *)"AngularSpeedTip", (char *)"Local W vector (angular speed)", 0},
    {(char *)"AccelerationTip", (char *)"(x,y,z) acceleration of center of gravity", 0},
    {(char *)"AngularAccelerationTip", (char *)"Local angular acceleration vector", 0},
    {(char *)"Collide", (char *)"Collide", 0},
    {(char *)"CollideTip", (char *)"Enables the collision detection of this object in MOVIRA multibody simulation.", 0},
    {(char *)"Restitution", (char *)"Restitution hemi-coefficient", 0},
    {(char *)"RestitutionTip", (char *)"0..1, 0= totally plastic impact, 1= totally elastic impact.", 0},
    {(char *)"StaticFriction", (char *)"static friction", 0},
    {(char *)"StaticFrictionTip", (char *)"hemi-coefficient for resting contact (sticking)", 0},
};

NqCLASSREG bodygad_reg;

// Runs in parallel with tab_tips and kPages: position 2 is E_TAB_COLLISION, E_TAB_COLLISION_TIP
// and B_COLLISION. A new tab has to enter the three tables together, and the counts of 3 in
// tab_labels and tabs and the slot arrays have to grow with them.
const int tab_entries[] = {E_TAB_ATTRIBUTES, E_TAB_COORDINATES, E_TAB_COLLISION};
const int tab_tips[] = {E_TAB_ATTRIBUTES_TIP, E_TAB_COORDINATES_TIP, E_TAB_COLLISION_TIP};
char *tab_slots[4], *tab_tip_slots[4];
const p3page::Choices tab_labels = {tab_entries, tab_tips, 3, tab_slots, tab_tip_slots};
const int first_tab = 0;

// Positions in boxes[], used there as the parent of a box and in fields[] as the place of a field,
// so the order must match the rows of boxes[].
enum BoxIndex {
    B_TOP,
    B_TABS,
    B_ATTRIBUTES,
    B_COORDINATES,
    B_COLLISION,
    B_MASS,
    B_INERTIA,
    B_OTHER,
    B_POSITION,
    B_SPEED,
    B_ACCELERATION,
    B_COLLIDE,
    B_COUNT
};

// A named object rather than a literal, because picture_box takes its address as a template
// argument and a string literal cannot serve as one.
const char *const picture = "ico-body.bmp";

// Nesting is given by parent index: the three pages hang under B_TABS, the groups under their
// page, and B_INERTIA is a horizontal packer inside B_MASS that both inertia vectors use.
const Box boxes[B_COUNT] = {
    chpage::picture_box<&picture, &bodygad_reg>(),
    p3page::tabbed_box(E_TABS, 0, &tab_labels, &first_tab, CHRBODYGADM_TAB),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::tab_page(B_TABS),
    chpage::group(E_G_MASS, B_ATTRIBUTES),
    p3page::packer_box(NqPAOF_HORIZONTAL, B_MASS, p3page::COLUMN, 0),
    chpage::group(E_G_OTHER, B_ATTRIBUTES),
    chpage::group(E_G_POSITION, B_COORDINATES),
    chpage::group(E_G_SPEED, B_COORDINATES),
    chpage::group(E_G_ACCELERATION, B_COORDINATES),
    chpage::group(E_G_COLLISION, B_COLLISION),
};
// Turns a tab number into the box of its page: tab 0, the one first_tab opens with, is
// B_ATTRIBUTES.
constexpr int kPages[] = {B_ATTRIBUTES, B_COORDINATES, B_COLLISION};

// Positions in fields[] and equally in the widgets array of the page's data: refresh() finds the
// Collide toggle at F_COLLIDE, and both speed limits name F_LIMIT as their gate. If rows and enum
// drift apart, the wrong widgets are greyed.
enum FieldIndex {
    F_MASS,
    F_DIAG,
    F_MIX,
    F_FIXED,
    F_LIMIT,
    F_MAXSPEED,
    F_MAXWSPEED,
    F_RECOMPUTE,
    F_DENSITY,
    F_COG,
    F_ALIGNMENT,
    F_SPEED,
    F_WSPEED,
    F_ACC,
    F_WACC,
    F_COLLIDE,
    F_RESTITUTION,
    F_FRICTION,
    F_COUNT
};

const NqTAG decimals4[] = {{NqFLGA_NumDecimals, NqIntToWord(4)}, {NqTAG_END, NULL}};
// Chained to decimals4 through NqTAG_MORE, so a field given this list loses its slider and still
// shows four decimals.
const NqTAG no_slider4[] = {{NqFLGA_NoSlider, NqIntToWord(1)}, {NqTAG_MORE, (void *)decimals4}};

// Builds a plain numeric row: a float field, then its tags, then its tip. Rows that pass no tags
// get four decimals; the two speed limits pass no_slider4 instead.
Field number(int text, int tip, int box, NqINT attribute, int method, const NqTAG *tags = decimals4)
{
    return p3page::with_tip(
        p3page::with_tags(p3page::float_field(text, box, box, p3page::FILLX, -1, attribute, method), tags), tip);
}

// Order follows FieldIndex. The method number of a row is what handler() later sees as f.method.
// Speed and acceleration share the labels E_LINEAR and E_ANGULAR and differ in tip, group and
// attribute.
const Field fields[F_COUNT] = {
    number(E_MASS, E_MASS_TIP, B_MASS, ChBODYA_Mass, 2010001),
    chpage::ch_vector(E_DIAG, E_DIAG_TIP, B_MASS, B_INERTIA, ChBODYA_InertiaXX, 2010002),
    chpage::ch_vector(E_MIX, E_MIX_TIP, B_MASS, B_INERTIA, ChBODYA_InertiaXY, 2010003),
    chpage::toggle(E_FIXED, E_FIXED_TIP, B_OTHER, B_OTHER, ChBODYA_Fixed, 2010010),
    p3page::with_tip(p3page::check_field(E_LIMIT, B_OTHER, B_OTHER, ChBODYA_LimitSpeed, 2010030), E_LIMIT_TIP),
    p3page::gated_by(number(E_MAXSPEED, E_MAXSPEED_TIP, B_OTHER, ChBODYA_MaxSpeed, 2010031, no_slider4), F_LIMIT),
    p3page::gated_by(number(E_MAXWSPEED, E_MAXWSPEED_TIP, B_OTHER, ChBODYA_MaxAngularSpeed, 2010032, no_slider4),
                     F_LIMIT),
    chpage::button(E_RECOMPUTE, E_RECOMPUTE_TIP, B_OTHER, B_OTHER, CHRBODYGADM_RECOMPUTE),
    number(E_DENSITY, E_DENSITY_TIP, B_OTHER, ChBODYA_Density, 2010024),
    chpage::ch_vector(E_COG, E_COG_TIP, B_POSITION, B_POSITION, ChBODYA_Position, 2010004),
    chpage::ch_rotation(E_ALIGNMENT, E_ALIGNMENT_TIP, B_POSITION, B_POSITION, ChBODYA_Rotation, 2010005),
    chpage::ch_vector(E_LINEAR, E_SPEED_TIP, B_SPEED, B_SPEED, ChBODYA_Speed, 2010006),
    chpage::ch_vector(E_ANGULAR, E_WSPEED_TIP, B_SPEED, B_SPEED, ChBODYA_AngularSpeed, 2010007),
    // The accelerations are the last step's: shown, not edited.
    chpage::ch_vector(E_LINEAR, E_ACC_TIP, B_ACCELERATION, B_ACCELERATION, ChBODYA_Acceleration, 0),
    chpage::ch_vector(E_ANGULAR, E_WACC_TIP, B_ACCELERATION, B_ACCELERATION, ChBODYA_AngularAcceleration, 0),
    chpage::toggle(E_COLLIDE, E_COLLIDE_TIP, B_COLLIDE, B_COLLIDE, ChBODYA_Collide, 2010013),
    number(E_RESTITUTION, E_RESTITUTION_TIP, B_COLLIDE, ChBODYA_Restitution, 2010014),
    number(E_FRICTION, E_FRICTION_TIP, B_COLLIDE, ChBODYA_StaticFriction, 2010016),
};

// Besides the fields' attributes: the Body's motion and its recomputation, and the time.
const p3page::TagRange watched_ranges[] = {
    {2008501, 2008511}, {2008514, 2008517}, {2008523, 2008524}, {2008527, 2008532}};
const NqINT watched_tags[] = {ChBODYM_FOLLOW, ChBODYM_RECOMPUTEMASS, NqTTM_TIME, NqPRIMM_MATRIXCHANGED};

void refresh(const p3page::Page &p, p3page::Data *d, NqOBJ *list)
{
    // Both refreshes have to come first: the code below reads the state of the Collide toggle back
    // from its widget, so it would otherwise judge by the previous selection.
    p3page::refresh_page(p, d, list);
    chpage::refresh_ch(p, d, list);
    // The collision settings are greyed while a selection that agrees does not collide.
    NqOBJ *collide = d->widgets[F_COLLIDE];
    // Zero is the answer when the toggle has no widget: the selection then counts as agreeing and
    // not colliding, and the two settings are greyed.
    NqINT selected = 0, conflict = 0;
    if (collide) NqGetAttrs(collide, NqGA_Selected, &selected, NqGA_Conflict, &conflict, NqTAG_END);
    // With Collide off on the whole selection, selected and conflict are both 0, so Disabled
    // becomes 1; with it on everywhere, Disabled becomes 0. A mixed selection sets conflict, and
    // the two fields stay as the refreshes above left them.
    if (!conflict)
        for (int f : {F_RESTITUTION, F_FRICTION})
            if (d->widgets[f]) NqSetAttrs(d->widgets[f], NqGA_Disabled, NqIntToWord(!selected), NqTAG_END);
}

// Uses the same box and the same CHRBODYGADM_TAB as the tabbed box in boxes[], so that a click on
// a tab reaches tabbed_methods(). The refresh() above is handed over here, which is how it takes
// part in the page.
const chpage::Tabs tabs = {B_TABS, kPages, 3, CHRBODYGADM_TAB, refresh};

// Answers true only for a method it has dealt with, with the answer in *result; false leaves the
// method to the caller. The tab scheme is asked first, and what remains is the single number
// 2010011.
bool methods(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    if (chpage::tabbed_methods(tabs, p, cl, obj, method, p1, p2, p3, result)) return true;
    if (method != 2010011) return false;
    // Reached from outside only: the Bodies' no-op.
    chpage::perform_on_selected(p3page::data_of(cl, obj)->model, ChBODYM_NOTHING);
    *result = obj;
    return true;
}

// Receives the input of a field. write_ch() gets the first chance, and when it takes the field
// nothing else runs. What it declines matters here only if it is the recompute button.
void *handler(const p3page::Page &, NqCLASS *, NqOBJ *obj, p3page::Data *d, const Field &f, void *p1, void *p3)
{
    if (chpage::write_ch(f, d->model, p1, p3)) return obj;
    // The method alone is not enough: clicked() must also agree, so that another message from the
    // same button does not start a costly recomputation on the selected Bodies.
    if (f.method == CHRBODYGADM_RECOMPUTE && chpage::clicked(p1))
        chpage::perform_on_selected(d->model, ChBODYM_RECOMPUTEMASS);
    return obj;
}

// Brings in the wire class along with the parent class, since the page answers CHRBODYGADM_WIRE
// with ChCLID_BODYWIRE and that class must exist by then.
int register_super(NqAPP *app)
{
    return chpage::register_wired_super(app, ChCLID_BODY, ChCLID_BODYGAD, CHRBODYGADM_WIRE, ChrRegisterBodyWireClass);
}

// Stays below the tables and callbacks it names: objects of one source file are initialised from
// top to bottom, so what it reads is ready when define() runs. keeping_own() reserves room for the
// chpage::Tabbed state of the tab scheme, and the two watching() calls add ranges and single tags
// side by side.
const p3page::Page page =
    chpage::define(ChCLID_BODYGAD, "CHRbodyGad", ChCLID_BODY, texts, E_COUNT, &bodygad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched_ranges)
        .watching(watched_tags)
        .keeping_own((int)sizeof(chpage::Tabbed))
        .laid_out_by(chpage::lay_out_of<&tabs>)
        .answering(methods)
        .answering_class(chpage::wire_maker<CHRBODYGADM_WIRE, ChCLID_BODYWIRE>)
        .handled_by(handler)
        .registering_super(register_super);

} // namespace

// The one name visible outside, as the page and its tables sit in the unnamed namespace; the
// result of the registration is passed on unchanged.
int ChrRegisterBodyGadClass(NqAPP *app) { return p3page::page_register(page, app); }
