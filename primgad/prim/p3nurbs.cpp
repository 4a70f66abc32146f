// The NURBS gadget "p3nurbs": three frames ("Points", "Evaluation", "Rendering") with the fields
// of the selected NURBS curves. Value fields write to every selected curve, one drag being one
// undo step; a new point count is recorded on the selection so that a macro replays it.
#include "primgad/p3nurbs.h"

#include <initializer_list>

#include "nqgad/nqchannelgad.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqmx.h"
#include "p3handles.h"
#include "p3util.h"
#include "primgad/p3page.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_NURBSPROPGADGET;
constexpr const char *CLASS_NAME = "p3nurbs";
constexpr const char *HELP = "models/geometrics/primitives/nurbscurveobject";
constexpr int RM_TRANSFORM = 18; // an object's own transformation

// Each value is the row number of its text in locale below, so an entry added here needs its row
// at the same place there. E_COUNT stays last, since it sizes that table.
enum Entry {
    E_POINTCOUNT,
    E_POINTCOUNTTIP,
    E_SELECTED,
    E_SELECTEDTIP,
    E_POSITION,
    E_POSITIONTIP,
    E_WEIGHT,
    E_WEIGHTTIP,
    E_PARAM,
    E_PARAMTIP,
    E_ENDCOND,
    E_ENDCONDTIP,
    E_DIAMETER1,
    E_DIAMETER1TIP,
    E_DIAMETER2,
    E_DIAMETER2TIP,
    E_UNIFORM,
    E_CHORDLENGTH,
    E_CENTRIPETAL,
    E_BEZIER,
    E_CUSTOM,
    E_UNIFORMBEZIER,
    E_PHANTOM,
    E_MAXMULT,
    E_QUALITY,
    E_QUALITYTIP,
    E_MIN,
    E_MINTIP,
    E_MAX,
    E_MAXTIP,
    E_CHANNEL,
    E_CHANNELTIP,
    E_RENDERING,
    E_SCANLINE,
    E_RAYTRACE,
    E_POSTPROC,
    E_DISP,
    E_DISPTIP,
    E_POINTS,
    E_EVALUATION,
    E_ORDER,
    E_COUNT
};

// Rows are matched to Entry by position alone; the key strings are not compared with the enum
// names. A surplus row fails to compile, but a forgotten one only shifts the later texts and
// leaves the last row zeroed. The casts drop const from string literals, so the texts must not be
// written to.
NqLOCALE locale[E_COUNT] = {
    {(char *)"PointCount", (char *)"Point Count", 0},
    {(char *)"PointCountTip",
     (char *)"Number of points in the curve. Modify this field to get more/less points to the selected curves", 0},
    {(char *)"SelectedPoint", (char *)"Selected Point", 0},
    {(char *)"SelectedPointTip", (char *)"Index of the currently selected point", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position of the currently selected point", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Weight of the currently selected point", 0},
    {(char *)"Parametrization", (char *)"Parametrization", 0},
    {(char *)"ParametrizationTip", (char *)"Method used for defining knot sequence for the curve", 0},
    {(char *)"EndCondition", (char *)"End Condition", 0},
    {(char *)"EndConditionTip", (char *)"End conditions for the knot sequence", 0},
    {(char *)"Diameter1", (char *)"Head Radius [mm]", 0},
    {(char *)"Diameter1Tip", (char *)"Radius in millimeters of the head end for photorealistic rendering", 0},
    {(char *)"Diameter2", (char *)"Tail Radius [mm]", 0},
    {(char *)"Diameter2Tip", (char *)"Radius in millimeters of the tail end for photorealistic rendering", 0},
    {(char *)"Uniform", (char *)"Uniform", 0},
    {(char *)"ChordLength", (char *)"Chord Length", 0},
    {(char *)"Centripetal", (char *)"Centripetal", 0},
    {(char *)"Bezier", (char *)"Bezier", 0},
    {(char *)"Custom", (char *)"Custom", 0},
    {(char *)"UniformBezier", (char *)"Uniform Bezier", 0},
    {(char *)"Phantom", (char *)"Phantom", 0},
    {(char *)"MaxMultiplicity", (char *)"Max Multiplicity", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Rendering quality", 0},
    {(char *)"Min", (char *)"Min", 0},
    {(char *)"MinTip", (char *)"Minimum Evaluation Parameter value", 0},
    {(char *)"Max", (char *)"Max", 0},
    {(char *)"MaxTip", (char *)"Maximum Evaluation Parameter value", 0},
    {(char *)"Channel", (char *)"Radius Channel", 0},
    {(char *)"ChannelTip", (char *)"Name of a channel that defines curve radius in photorealistic rendering (optional)",
     0},
    {(char *)"Rendering", (char *)"Rendering", 0},
    {(char *)"Scanline", (char *)"Scanline", 0},
    {(char *)"Ray Trace", (char *)"Ray Trace", 0},
    {(char *)"PostProc", (char *)"Post Process", 0},
    {(char *)"Displacement", (char *)"Max. Displacement [mm]", 0},
    {(char *)"DisplacementTip",
     (char *)"If greater than 0, shaders can displace curve and its radius in ray trace rendering", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Evaluation", (char *)"Evaluation", 0},
    {(char *)"Order", (char *)"Order", 0},
};

// Handed to the page by address at its definition below; reparam also reads the application
// pointer from it to reach the recorder.
NqCLASSREG nurbs_reg;

using namespace p3page;

// Cycle position i stands for parametrisation PARAM_CODES[i] ("Uniform Bezier" is not offered).
const NqINT PARAM_CODES[] = {NqNUPC_UNIFORM, NqNUPC_CHORDLENGTH, NqNUPC_CENTRIPETAL, NqNUPC_BEZIER, NqNUPC_USERDEFINED};
// Runs parallel to PARAM_CODES: the label at index 3, E_BEZIER, belongs to NqNUPC_BEZIER at index
// 3. Reordering one array without the other would make the cycle set a different parametrization
// from the one it names.
const int param_entries[] = {E_UNIFORM, E_CHORDLENGTH, E_CENTRIPETAL, E_BEZIER, E_CUSTOM};
// One slot more than the five labels counted in param_labels, as end_slots has three for two; a
// label added to the cycle needs the entry, the count and the slot array raised together.
char *param_slots[6];
const Choices param_labels = {param_entries, nullptr, 5, param_slots, nullptr};
// Unlike the parametrization labels, these have no code table beside them, and the end condition
// field is not routed to handle().
const int end_entries[] = {E_PHANTOM, E_MAXMULT};
char *end_slots[3];
const Choices end_labels = {end_entries, nullptr, 2, end_slots, nullptr};

// Lengths in millimetres; a radius of at most 0.01.
const NqFLOAT RADIUS_MAX = 0.01;
const NqTAG length_tags[] = {
    {NqFLGA_UseFixedUnit, NqIntToWord(1)}, {NqFLGA_FixedUnit, NqIntToWord(1)}, {NqTAG_END, nullptr}};
// The limit is passed by address, so RADIUS_MAX has to be an object that outlives the list.
// NqTAG_MORE continues into length_tags, which gives the radii the same unit setting as the
// displacement field.
const NqTAG radius_tags[] = {{NqFLGA_Max, (void *)&RADIUS_MAX}, {NqTAG_MORE, (void *)length_tags}};
const NqTAG order_tags[] = {{NqGTA_Columns, NqIntToWord(2)},
                            {NqOGA_UseModuleWidth, NqIntToWord(1)},
                            {NqGTA_Border, NqIntToWord(1)},
                            {NqTAG_END, nullptr}};

// The Rendering frame reaches the page's packer once its fields are in.
enum { POINTS, EVALUATION, RENDERING };

// Positions in fields[] below, also used to index the widgets array of Data. The order here and
// the order of fields[] must stay the same: a field inserted in only one of them would make the
// hooks read and write the wrong widget.
enum {
    F_COUNT,
    F_SELECTED,
    F_POSITION,
    F_WEIGHT,
    F_PARAM,
    F_ENDCOND,
    F_MIN,
    F_MAX,
    F_ORDER,
    F_DISP,
    F_DIAMETER1,
    F_DIAMETER2,
    F_CHANNEL,
    F_QUALITY,
    F_RAY,
    F_SCAN,
    F_POST
};

// Indexed by POINTS, EVALUATION and RENDERING. The second argument names the first field of that
// frame, so it has to change if another field is moved to the front of the frame.
constexpr Box boxes[] = {frame_box(E_POINTS, F_COUNT), frame_box(E_EVALUATION, F_PARAM),
                         late(frame_box(E_RENDERING, F_DISP))};

// A field wrapped in this needs a case for its method in handle(); without one the switch falls to
// its default and the user's input has no effect.
constexpr Field handled(Field f) { return routed(f, Route::HANDLER); }
constexpr Field tipped_field(Field f, int tip) { return with_tip(f, tip); }

// A radius is greyed while a channel gives it.
bool without_channel(const Page &p, const Data *d, NqOBJ *)
{
    // Starts out null, so that a missing channel widget reads as no channel and the radii stay
    // editable.
    const char *channel = nullptr;
    // The name comes from the channel widget, not from the curve, so the radii follow what the
    // page shows.
    if (NqOBJ *w = d->widgets[F_CHANNEL]) NqGetAttrs(w, NqCHANGA_ChannelName, &channel, NqTAG_END);
    (void)p;
    // A null name and an empty one both count as no channel.
    return !(channel && *channel);
}

// Both radii share the limit, the unit and the greying rule; only the label, tip, attribute and
// method differ between them.
constexpr Field radius(int text, int tip, NqINT attribute, int method)
{
    return enabled_when(
        with_tags(with_tip(float_field(text, RENDERING, RENDERING, FILLX, NqUNIU_DISTANCE, attribute, method), tip),
                  radius_tags),
        without_channel);
}

// The order must match the F_ enum. Selected point, position and weight carry attribute 0, because
// they describe a point and not the curve; refresh_point fills them instead. Those three, the
// point count, the parametrization and the channel go through handle(), as their input needs
// converting, recording or a message to the selected points. Quality is an integer field turned
// into a slider from 2 to 100.
constexpr Field fields[] = {
    handled(tipped_field(int_field(E_POINTCOUNT, POINTS, POINTS, NqNUA_Count, NqNUGDM_REPARAM), E_POINTCOUNTTIP)),
    shown_by_hook(handled(tipped_field(int_field(E_SELECTED, POINTS, POINTS, 0, NqNUGDM_SELECTPOINT), E_SELECTEDTIP))),
    shown_by_hook(
        handled(tipped_field(vector_field(E_POSITION, POINTS, POINTS, 0, NqNUGDM_SETPOINT, -1), E_POSITIONTIP))),
    shown_by_hook(handled(tipped_field(
        float_field(E_WEIGHT, POINTS, POINTS, FILLX, NqUNIU_ABSOLUTE, 0, NqNUGDM_SETWEIGHT), E_WEIGHTTIP))),
    handled(tipped_field(
        choosing(cycle_field(E_PARAM, EVALUATION, EVALUATION, NqNUA_Parametrization, NqNUGDM_PARAM), &param_labels),
        E_PARAMTIP)),
    tipped_field(
        choosing(cycle_field(E_ENDCOND, EVALUATION, EVALUATION, NqNUA_Ends, NqNUGDM_SETENDCONDITION), &end_labels),
        E_ENDCONDTIP),
    tipped_field(float_field(E_MIN, EVALUATION, EVALUATION, FILLX, NqUNIU_ABSOLUTE, NqNUA_Min, NqNUGDM_SETMIN),
                 E_MINTIP),
    tipped_field(float_field(E_MAX, EVALUATION, EVALUATION, FILLX, NqUNIU_ABSOLUTE, NqNUA_Max, NqNUGDM_SETMAX),
                 E_MAXTIP),
    with_tags(count_field(E_ORDER, EVALUATION, EVALUATION, NqNUA_Order), order_tags),
    with_tags(tipped_field(float_field(E_DISP, RENDERING, RENDERING, FILLX, NqUNIU_DISTANCE, NqNUA_MaxDisplacement,
                                       NqNUGDM_DISPLACEMENT),
                           E_DISPTIP),
              length_tags),
    radius(E_DIAMETER1, E_DIAMETER1TIP, NqNUA_Diameter1, NqNUGDM_SETDIAMETER1),
    radius(E_DIAMETER2, E_DIAMETER2TIP, NqNUA_Diameter2, NqNUGDM_SETDIAMETER2),
    handled(offering_none(tipped_field(
        channel_field(E_CHANNEL, RENDERING, RENDERING, NqNUA_DiameterChannel, NqNUGDM_CHANNEL), E_CHANNELTIP))),
    tipped_field(stretched(counted(
                     as_widget(int_field(E_QUALITY, RENDERING, RENDERING, NqNUA_ScanLineQuality, NqNUGDM_SETQUALITY),
                               NqCLID_SLIDER, NqGSLA_Level),
                     2, 100)),
                 E_QUALITYTIP),
    check_field(E_RAYTRACE, RENDERING, RENDERING, NqNUA_RenderRaytrace, NqNUGDM_SETRAYTRACE),
    check_field(E_SCANLINE, RENDERING, RENDERING, NqNUA_RenderScanline, NqNUGDM_SETSCANLINE),
    check_field(E_POSTPROC, RENDERING, RENDERING, NqNUA_RenderPostProc, NqNUGDM_SETPOSTPR)};

// Attributes and methods stand in one list, since edits to points, knots or order arrive as
// methods. An id here need not be the one a field reads: the count field shows NqNUA_Count, while
// the list holds NqPRIMA_CountU.
constexpr NqINT watched[] = {NqNUA_Knots,
                             NqPRIMA_CountU,
                             NqNUA_Parametrization,
                             NqNUA_Diameter1,
                             NqNUA_Diameter2,
                             NqNUA_Ends,
                             NqNUA_ScanLineQuality,
                             NqNUA_Min,
                             NqNUA_Max,
                             NqNUA_DiameterChannel,
                             NqNUA_RenderRaytrace,
                             NqNUA_RenderScanline,
                             NqNUA_MaxDisplacement,
                             NqNUA_RenderPostProc,
                             RM_TRANSFORM,
                             NqPRIMM_SETSELECTEDPOINTS,
                             NqPRIMM_DELSELECTEDPOINTS,
                             NqPRIMM_INSERTPOINT,
                             NqNUM_TOBEZIER,
                             NqNUM_DISTRIBUTEEVENLY,
                             NqNUM_ELEVATEDEGREE,
                             NqNUM_CHANGEORDER,
                             NqNUM_OPEN,
                             NqNUM_INTERPOLATE,
                             NqNUM_SWAPDIRECTION,
                             NqNUM_CHANGEWEIGHTS,
                             NqOLAYM_INSERT};

// The selected point the last refresh showed.
struct Own {
    // Shared by the position and weight refresh, and tested by set_weight before it writes.
    int setpoint; // -1: none
    NqVECTOR4 setfrom;
    // Serves both as the weight last shown and as the running total to which set_weight adds
    // relative steps.
    NqFLOAT setfromw;
};

// The bytes behind this are reserved by keeping_own at the page definition, whose size must remain
// that of Own.
Own *own_rec(Data *d) { return own_of<Own>(d); }

bool start_without_point(const Page &, NqOBJ *, Data *d)
{
    // Zero would look like a valid index to set_weight, so the record must say "none" before the
    // first refresh.
    own_rec(d)->setpoint = -1;
    return true;
}

// Fills the three fields that have no attribute of their own. Both helpers get the address of the
// same setpoint, so the index that remains is the one left after the weight call.
void refresh_point(const Page &, Data *d, NqOBJ *list)
{
    Own *o = own_rec(d);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &o->setfrom, &o->setpoint);
    // The helper takes a double while the record holds an NqFLOAT, so the value passes through a
    // local. Seeding it with the old weight keeps that weight if the helper writes nothing.
    double weight = o->setfromw;
    NqOWuSetSelectedWeights(list, d->widgets[F_SELECTED], d->widgets[F_WEIGHT], &weight, &o->setpoint);
    o->setfromw = weight;
}

// A new point count for every selected curve, recorded on the selection (lock, perform
// NqPRIMM_REPARAM with the count, release); without a recorder sent to the layer as it is.
void reparam(NqOBJ *model, NqINT count)
{
    // Returns when there is no model or when the recorder has taken the call. Going on after a
    // successful recording would perform the change twice.
    if (!model || p3::record_perform(nurbs_reg.app, model, NqPRIMM_REPARAM, count, nullptr)) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The count travels in the message word itself, not through a pointer.
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_REPARAM), NqOLAYA_PMsg,
              NqIntToWord(count), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The component a position record names: bit 0, 1 or 2; none for a negative ordnum.
NqINT component_mask(const NqVECTGVAL *v) { return v->ordnum < 0 ? 0 : 1 << v->ordnum; }

// Both messages are passed on untouched: set_point sends a mask and a record, set_weight a 1 and
// the address of a local. That local ends with the caller's lambda, so the method has to be done
// with it by the time this returns. No return may be placed between lock and release.
void perform_under_lock(NqOBJ *model, NqINT method, void *msg, void *msg2)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void set_point(Data *d, NqINT event, NqVECTGVAL *value)
{
    // With nothing to edit, the field is set to conflict with no vector, so that it does not go on
    // showing a position that was never applied.
    if (!d->model) {
        if (NqOBJ *w = d->widgets[F_POSITION])
            NqSetAttrs(w, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    // The undo flag lives in Data because it has to last from one event of a drag to the next.
    guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        if (value) perform_under_lock(d->model, NqPRIMM_SETSELECTEDPOINTS, NqIntToWord(component_mask(value)), value);
    });
}

// The weight of the selected point; with no single point shown the field says it edits nothing.
void set_weight(Data *d, NqINT event, const NqFLOATGVAL *value)
{
    Own *o = own_rec(d);
    // Needs both a model and a point index of 0 or more; a refresh that left setpoint at -1
    // therefore blocks the write.
    if (o->setpoint < 0 || !d->model) {
        if (NqOBJ *w = d->widgets[F_WEIGHT])
            NqSetAttrs(w, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    // The weight is sent absolute: a relative step moves the weight shown (kept across the steps
    // of a drag), and a step of nothing (a press, a click's release) sends nothing, so that a
    // click cannot set the weight to the step's zero.
    guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        // Only a relative zero is dropped. An absolute 0 typed by the user goes through and sets
        // the weight to 0.
        if (!value || (value->relative && value->f == 0)) return;
        // With 1.0 shown, two relative steps of 0.25 send 1.25 and then 1.5; an absolute 2
        // replaces the total and sends 2.
        o->setfromw = value->relative ? o->setfromw + value->f : value->f;
        // The message takes an address, and the copy keeps the receiver away from the stored
        // total.
        NqFLOAT weight = o->setfromw;
        perform_under_lock(d->model, NqNUM_CHANGEWEIGHTS, NqIntToWord(1), &weight);
    });
}

// Applies the rule of without_channel at once, from the name just chosen. A change to that rule
// has to be made in both places.
void show_radius_fields(Data *d, const char *channel)
{
    const NqINT disabled = channel && *channel ? 1 : 0;
    for (NqOBJ *w : {d->widgets[F_DIAMETER1], d->widgets[F_DIAMETER2]})
        if (w) NqSetAttrs(w, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

// Dispatches on the field's method, which also decides what p3 is: a plain integer for count,
// point index and cycle position, a pointer to a value record for position and weight, a pointer
// to a tag for the channel. Reading it as the wrong kind would treat a number as an address. The
// object is returned in all cases, including ignored input.
void *handle(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1);
    switch (f.method) {
    case NqNUGDM_REPARAM:
        // A count entered; a click into the field, or leaving it, enters none.
        guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3, [&] { reparam(d->model, NqWordToInt(p3)); });
        break;
    // Selecting a point goes straight to the helper, without the guarded or chosen write that
    // wraps the other cases.
    case NqNUGDM_SELECTPOINT: p3::select_only_point(d->model, NqWordToInt(p3)); break;
    case NqNUGDM_SETPOINT: set_point(d, event, (NqVECTGVAL *)p3); break;
    case NqNUGDM_SETWEIGHT: set_weight(d, event, (const NqFLOATGVAL *)p3); break;
    case NqNUGDM_PARAM: {
        const NqINT position = NqWordToInt(p3);
        // Positions 0 to 4 pass; -1 or 5 would read outside PARAM_CODES and is ignored.
        if (position < 0 || position >= (NqINT)(sizeof PARAM_CODES / sizeof PARAM_CODES[0])) break;
        chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, NqNUA_Parametrization, PARAM_CODES[position]);
        });
        break;
    }
    // The name sits in the value of the tag p3 points to. A null p3 becomes a null name, which is
    // written to the curves like any other and makes the radius fields editable again. The radius
    // fields are updated even when there is no model.
    case NqNUGDM_CHANNEL:
        chosen_write(d->model, p1, [&] {
            const char *name = p3 ? (const char *)((const NqTAG *)p3)->value : nullptr;
            if (d->model) NqOWuSetString(d->model, NqNUA_DiameterChannel, name);
            show_radius_fields(d, name);
        });
        break;
    default: break;
    }
    return obj;
}

// The vector gadget class is tried only if the window class registered; a failure of either gives
// 0.
int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && NqRegisterVectorGadgetClass(app); }

// Ties the tables and hooks together: start_without_point clears the point record at layout,
// refresh_point fills the point fields, and handle receives input from the fields marked as
// handled. The tables are handed over by name, so a new field or frame is added in its table and
// not here.
const Page page =
    define(CLASS_ID, NqCLID_PROPERTIESGADGETS, CLASS_NAME, NqCLID_NURBS, HELP, locale, E_COUNT, &nurbs_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched)
        .converting(Converter::NEVER)
        .registering_super(register_super)
        .laid_out_by(start_without_point)
        .refreshing_first(refresh_point)
        .handled_by(handle)
        .keeping_own((int)sizeof(Own));

} // namespace

// Gives FALSE without registering anything if the root class is absent, otherwise the result of
// page_register.
int NqRegisterNurbsPropGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    return page_register(page, app);
}
