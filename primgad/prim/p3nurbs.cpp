// The NURBS gadget "p3nurbs": three frames ("Points", "Evaluation", "Rendering") with the fields
// of the selected NURBS curves. Value fields write to every selected curve, one drag being one
// undo step; a new point count is recorded on the selection so that a macro replays it.
#include "primgad/p3nurbs.h"

#include <array>
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqchannelgad.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqmx.h"
#include "p3handles.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_NURBSPROPGADGET;
constexpr const char *CLASS_NAME = "p3nurbs";
constexpr const char *HELP = "models/geometrics/primitives/nurbscurveobject";
constexpr int RM_TRANSFORM = 18; // an object's own transformation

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

NqCLASSREG nurbs_reg;

// Cycle position i stands for parametrisation PARAM_CODES[i] ("Uniform Bezier" is not offered).
const NqINT PARAM_CODES[] = {NqNUPC_UNIFORM, NqNUPC_CHORDLENGTH, NqNUPC_CENTRIPETAL, NqNUPC_BEZIER, NqNUPC_USERDEFINED};
p3::Labels<5> param_labels = {{E_UNIFORM, E_CHORDLENGTH, E_CENTRIPETAL, E_BEZIER, E_CUSTOM}, {}};
p3::Labels<2> end_labels = {{E_PHANTOM, E_MAXMULT}, {}};

enum Frame { F_POINTS, F_EVALUATION, F_RENDERING, F_COUNT };

struct nqidata {
    int setpoint; // the selected point shown, -1: none
    NqOBJ *pack_main;
    NqOBJ *gad_count, *gad_selected, *gad_position, *gad_weight, *gad_param, *gad_endcond;
    NqOBJ *gad_diameter1, *gad_diameter2, *gad_quality, *gad_disp, *gad_min, *gad_max, *gad_order;
    NqOBJ *gad_channel, *gad_ray, *gad_scan, *gad_post;
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *channels;
    NqOBJ *frames[F_COUNT];
    NqVECTOR4 setfrom;
    NqFLOAT setfromw;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return entry < 0 ? nullptr : NqClassRegText(&nurbs_reg, entry); }

// The fields carrying the window's unit converter.
std::array<NqOBJ *, 6> float_fields(const nqidata *d)
{
    return {d->gad_diameter1, d->gad_diameter2, d->gad_min, d->gad_max, d->gad_weight, d->gad_disp};
}

void *nurbs_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_Channels:
            if ((NqOBJ *)t->value != d->channels) {
                d->channels = (NqOBJ *)t->value;
                if (d->gad_channel) NqSetAttrs(d->gad_channel, NqWGA_Model, d->channels, NqTAG_END);
            }
            pass_on(t);
            break;
        case NqPRPGADA_UnitConverter: // the fields' own: not passed on
            if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, t->value, NqTAG_END);
            for (NqOBJ *w : float_fields(d))
                if (w) NqSetAttrs(w, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value != d->window) {
                d->window = (NqOBJ *)t->value;
                if (!creating)
                    for (NqOBJ *f : d->frames) p3::reparent(f, d->window);
            }
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

// One field of a frame: where it is kept, what it is, and what it is mapped to (0: not mapped).
struct FieldDef {
    Frame frame;
    NqOBJ *nqidata::*field;
    NqCLID clid;
    int label, tip; // -1: none
    int method;
    bool fillx;
    NqTAG *extra;
};

NqOBJ *add_field(NqOBJ *gadget, nqidata *d, NqOBJ *packer, const FieldDef &f)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *w = (NqOBJ *)NqObjectCreate(f.clid, NqWGA_Parent, d->frames[f.frame], NqGA_Text, text(f.label), NqGA_ToolTip,
                                       text(f.tip), NqWGA_HelpURL, HELP, NqTAG_MORE, f.extra ? f.extra : none);
    if (!w) return nullptr;
    if (f.method)
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
    if (!p3::insert_aligned(packer, w, f.fillx ? NqPAPF_FILLX : 0)) {
        p3::unmap_widget(w, gadget, f.method);
        NqObjectDelete(w);
        return nullptr;
    }
    return w;
}

// The three frames and their fields; false when a part cannot be made. The Rendering packer
// reaches the main manager last; until then a failure deletes it here.
bool create_widgets(NqOBJ *o, nqidata *d)
{
    static const NqFLOAT RADIUS_MAX = 0.01;
    NqTAG absolute[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    NqTAG length[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                      {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                      {NqFLGA_FixedUnit, NqIntToWord(1)},
                      {NqTAG_END, nullptr}};
    NqTAG radius[] = {{NqFLGA_Max, (void *)&RADIUS_MAX}, {NqTAG_MORE, length}};
    NqTAG params[] = {{NqMXILTGA_Labels, param_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG ends[] = {{NqMXILTGA_Labels, end_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG order[] = {{NqGTA_Columns, NqIntToWord(2)},
                     {NqOGA_UseModuleWidth, NqIntToWord(1)},
                     {NqGTA_Border, NqIntToWord(1)},
                     {NqTAG_END, nullptr}};
    NqTAG channel[] = {{NqWGA_Model, d->channels}, {NqCHANGA_NoneEnabled, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    NqTAG slider[] = {{NqGSLA_Min, NqIntToWord(2)},
                      {NqGSLA_Max, NqIntToWord(100)},
                      {NqGA_ReportActive, NqIntToWord(1)},
                      {NqTAG_END, nullptr}};
    const FieldDef fields[] = {
        {F_POINTS, &nqidata::gad_count, NqCLID_INTEGER, E_POINTCOUNT, E_POINTCOUNTTIP, NqNUGDM_REPARAM, false, nullptr},
        {F_POINTS, &nqidata::gad_selected, NqCLID_INTEGER, E_SELECTED, E_SELECTEDTIP, NqNUGDM_SELECTPOINT, false,
         nullptr},
        {F_POINTS, &nqidata::gad_position, NqCLID_VECTORGADGET, E_POSITION, E_POSITIONTIP, NqNUGDM_SETPOINT, false,
         nullptr},
        {F_POINTS, &nqidata::gad_weight, NqCLID_FLOATGADGET, E_WEIGHT, E_WEIGHTTIP, NqNUGDM_SETWEIGHT, true, absolute},
        {F_EVALUATION, &nqidata::gad_param, NqCLID_CYCLE, E_PARAM, E_PARAMTIP, NqNUGDM_PARAM, false, params},
        {F_EVALUATION, &nqidata::gad_endcond, NqCLID_CYCLE, E_ENDCOND, E_ENDCONDTIP, NqNUGDM_SETENDCONDITION, false,
         ends},
        {F_EVALUATION, &nqidata::gad_min, NqCLID_FLOATGADGET, E_MIN, E_MINTIP, NqNUGDM_SETMIN, true, absolute},
        {F_EVALUATION, &nqidata::gad_max, NqCLID_FLOATGADGET, E_MAX, E_MAXTIP, NqNUGDM_SETMAX, true, absolute},
        {F_EVALUATION, &nqidata::gad_order, NqCLID_TEXT, E_ORDER, -1, 0, false, order},
        {F_RENDERING, &nqidata::gad_disp, NqCLID_FLOATGADGET, E_DISP, E_DISPTIP, NqNUGDM_DISPLACEMENT, true, length},
        {F_RENDERING, &nqidata::gad_diameter1, NqCLID_FLOATGADGET, E_DIAMETER1, E_DIAMETER1TIP, NqNUGDM_SETDIAMETER1,
         true, radius},
        {F_RENDERING, &nqidata::gad_diameter2, NqCLID_FLOATGADGET, E_DIAMETER2, E_DIAMETER2TIP, NqNUGDM_SETDIAMETER2,
         true, radius},
        {F_RENDERING, &nqidata::gad_channel, NqCLID_CHANNELGADGET, E_CHANNEL, E_CHANNELTIP, NqNUGDM_CHANNEL, false,
         channel},
        {F_RENDERING, &nqidata::gad_quality, NqCLID_SLIDER, E_QUALITY, E_QUALITYTIP, NqNUGDM_SETQUALITY, true, slider},
        {F_RENDERING, &nqidata::gad_ray, NqCLID_CHECKBOX, E_RAYTRACE, -1, NqNUGDM_SETRAYTRACE, false, nullptr},
        {F_RENDERING, &nqidata::gad_scan, NqCLID_CHECKBOX, E_SCANLINE, -1, NqNUGDM_SETSCANLINE, false, nullptr},
        {F_RENDERING, &nqidata::gad_post, NqCLID_CHECKBOX, E_POSTPROC, -1, NqNUGDM_SETPOSTPR, false, nullptr},
    };
    static const int TITLES[F_COUNT] = {E_POINTS, E_EVALUATION, E_RENDERING};
    NqOBJ *packers[F_COUNT] = {};
    for (int f = 0; f < F_COUNT; f++) {
        d->frames[f] = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, text(TITLES[f]),
                                               NqWGA_HelpURL, HELP, NqTAG_END);
        if (!d->frames[f]) break;
        packers[f] = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                             d->frames[f], NqTAG_END);
        if (!packers[f]) break;
        if (f == F_RENDERING) continue; // inserted once its fields are in
        if (!p3::insert_aligned(d->pack_main, packers[f], NqPAPF_FILLX)) {
            NqObjectDelete(packers[f]);
            return false;
        }
        // The frames before the Rendering frame are filled before the next one is made.
        for (const FieldDef &def : fields)
            if (def.frame == f && !(d->*def.field = add_field(o, d, packers[f], def))) return false;
    }
    NqOBJ *rendering = packers[F_RENDERING];
    bool made = d->frames[F_COUNT - 1] && rendering;
    for (const FieldDef &def : fields)
        if (made && def.frame == F_RENDERING && !(d->*def.field = add_field(o, d, rendering, def))) made = false;
    if (made && p3::insert_aligned(d->pack_main, rendering, NqPAPF_FILLX)) return true;
    if (rendering) NqObjectDelete(rendering);
    return false;
}

void *nurbs_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->setpoint = -1;
    return p3::finish_creation(
        cl, o, tags, d->window, d->pack_main, [&] { return create_widgets(o, d); },
        [&] { nurbs_set(cl, o, tags, true); });
}

void nurbs_delete(NqOBJ *obj, nqidata *d)
{
    p3::close_bracket(d->model, d->undo_active);
    if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, nullptr, NqTAG_END);
    for (NqOBJ *w : float_fields(d))
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    const struct {
        NqOBJ *widget;
        int method;
    } mapped[] = {{d->gad_count, NqNUGDM_REPARAM},
                  {d->gad_quality, NqNUGDM_SETQUALITY},
                  {d->gad_selected, NqNUGDM_SELECTPOINT},
                  {d->gad_position, NqNUGDM_SETPOINT},
                  {d->gad_weight, NqNUGDM_SETWEIGHT},
                  {d->gad_endcond, NqNUGDM_SETENDCONDITION},
                  {d->gad_param, NqNUGDM_PARAM},
                  {d->gad_disp, NqNUGDM_DISPLACEMENT},
                  {d->gad_diameter1, NqNUGDM_SETDIAMETER1},
                  {d->gad_diameter2, NqNUGDM_SETDIAMETER2},
                  {d->gad_channel, NqNUGDM_CHANNEL},
                  {d->gad_min, NqNUGDM_SETMIN},
                  {d->gad_max, NqNUGDM_SETMAX},
                  {d->gad_ray, NqNUGDM_SETRAYTRACE},
                  {d->gad_scan, NqNUGDM_SETSCANLINE},
                  {d->gad_post, NqNUGDM_SETPOSTPR}};
    for (const auto &m : mapped) p3::unmap_widget(m.widget, obj, m.method);
    if (d->gad_channel) NqSetAttrs(d->gad_channel, NqWGA_Model, nullptr, NqTAG_END);
}

// A new point count for every selected curve, recorded on the selection (lock, perform
// NqPRIMM_REPARAM with the count, release); without a recorder sent to the layer as it is.
void reparam(NqOBJ *model, NqINT count)
{
    if (!model) return;
    NqOBJ *macros = nurbs_reg.app ? NqAppMacros(nurbs_reg.app) : nullptr;
    if (!macros) {
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_REPARAM), NqOLAYA_PMsg,
                  NqIntToWord(count), NqTAG_END);
        NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return;
    }
    const void *INT = NqIntToWord(NqMCTP_INT);
    for (int step : {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_RELEASE}) {
        if (step != NqOLAYM_PERFORMONSELECTED) {
            NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
                      NqIntToWord(step), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, INT, NqTAG_END);
            continue;
        }
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
                  NqIntToWord(step),                                                                          //
                  NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(NqPRIMM_REPARAM), //
                  NqMCT_ExecType, INT,                                                                        //
                  NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(count),              //
                  NqMCT_ExecType, INT, NqTAG_END);
    }
}

// The component a position record names: bit 0, 1 or 2; none for a negative ordnum.
NqINT component_mask(const NqVECTGVAL *v) { return v->ordnum < 0 ? 0 : 1 << v->ordnum; }

void perform_under_lock(NqOBJ *model, NqINT method, void *msg, void *msg2)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void set_point(nqidata *d, NqINT event, NqVECTGVAL *value)
{
    if (!d->model) {
        if (d->gad_position) NqSetAttrs(d->gad_position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        if (value) perform_under_lock(d->model, NqPRIMM_SETSELECTEDPOINTS, NqIntToWord(component_mask(value)), value);
    });
}

// The weight of the selected point; with no single point shown the field says it edits nothing.
void set_weight(nqidata *d, NqINT event, const NqFLOATGVAL *value)
{
    if (d->setpoint < 0 || !d->model) {
        if (d->gad_weight) NqSetAttrs(d->gad_weight, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    // The weight is sent absolute: a relative step moves the weight shown (kept across the steps
    // of a drag), and a step of nothing (a press, a click's release) sends nothing, so that a
    // click cannot set the weight to the step's zero.
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (!value || (value->relative && value->f == 0)) return;
        d->setfromw = value->relative ? d->setfromw + value->f : value->f;
        NqFLOAT weight = d->setfromw;
        perform_under_lock(d->model, NqNUM_CHANGEWEIGHTS, NqIntToWord(1), &weight);
    });
}

// The quality slider: a click (a press and its release) changes nothing, each move writes its
// level, and a release without a press is a level typed in.
void set_quality(nqidata *d, NqINT event, NqINT level)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, NqIntToWord(level),
                      [&] { NqOWuSetInt(d->model, NqNUA_ScanLineQuality, level); });
}

void show_radius_fields(nqidata *d, const char *channel)
{
    const NqINT disabled = channel && *channel ? 1 : 0;
    for (NqOBJ *w : {d->gad_diameter1, d->gad_diameter2})
        if (w) NqSetAttrs(w, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

void set_channel(nqidata *d, const NqTAG *entry)
{
    const char *name = entry ? (const char *)entry->value : nullptr;
    if (d->model) NqOWuSetString(d->model, NqNUA_DiameterChannel, name);
    show_radius_fields(d, name);
}

void refresh(nqidata *d, NqOBJ *list)
{
    NqOWuSetSelectedPoints(list, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
    double weight = d->setfromw;
    NqOWuSetSelectedWeights(list, d->gad_selected, d->gad_weight, &weight, &d->setpoint);
    d->setfromw = weight;
    NqOWuSetIntGad(list, d->gad_count, NqNUA_Count, NqGIA_Number);
    NqOWuSetIntGad(list, d->gad_param, NqNUA_Parametrization, NqMXGA_Active);
    NqOWuSetFloatGad(list, d->gad_diameter1, NqNUA_Diameter1);
    NqOWuSetFloatGad(list, d->gad_diameter2, NqNUA_Diameter2);
    NqOWuSetFloatGad(list, d->gad_min, NqNUA_Min);
    NqOWuSetFloatGad(list, d->gad_max, NqNUA_Max);
    NqOWuSetIntGad(list, d->gad_endcond, NqNUA_Ends, NqMXGA_Active);
    NqOWuSetIntGad(list, d->gad_quality, NqNUA_ScanLineQuality, NqGSLA_Level);
    NqOWuSetStringGad(list, d->gad_channel, NqNUA_DiameterChannel, NqCHANGA_ChannelName);
    NqOWuSetIntGad(list, d->gad_ray, NqNUA_RenderRaytrace, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->gad_scan, NqNUA_RenderScanline, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->gad_post, NqNUA_RenderPostProc, NqGCBA_Checked);
    NqOWuSetFloatGad(list, d->gad_disp, NqNUA_MaxDisplacement);
    const char *channel = nullptr;
    if (d->gad_channel) NqGetAttrs(d->gad_channel, NqCHANGA_ChannelName, &channel, NqTAG_END);
    show_radius_fields(d, channel);
    NqOWuSetTextIntGad(list, d->gad_order, NqNUA_Order, NqGTA_Text);
}

bool needs_update(NqINT what)
{
    static const NqINT watched[] = {0,
                                    NqNUA_Knots,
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
                                    NqPRIMM_TRANSFORM,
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
    for (NqINT tag : watched)
        if (tag == what) return true;
    return false;
}

void *nurbs_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    const NqINT event = NqWordToInt(p1);
    auto float_write = [&](NqINT attribute) {
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (d->model && p3) NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3);
        });
        return obj;
    };
    auto int_write = [&](NqINT attribute, NqINT value) {
        p3::chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, attribute, value);
        });
        return obj;
    };
    switch (method) {
    case NqRM_CREATE: return nurbs_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: nurbs_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return nurbs_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl != obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&nurbs_reg);
        param_labels.clear();
        end_labels.clear();
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) refresh(d, (NqOBJ *)p3); // without a select list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUGDM_REPARAM: reparam(d->model, NqWordToInt(p3)); return obj;
    case NqNUGDM_SELECTPOINT: p3::select_only_point(d->model, NqWordToInt(p3)); return obj;
    case NqNUGDM_SETPOINT: set_point(d, event, (NqVECTGVAL *)p3); return obj;
    case NqNUGDM_SETWEIGHT: set_weight(d, event, (const NqFLOATGVAL *)p3); return obj;
    case NqNUGDM_PARAM: {
        const NqINT position = NqWordToInt(p3);
        if (position < 0 || position >= (NqINT)(sizeof PARAM_CODES / sizeof PARAM_CODES[0])) return obj;
        return int_write(NqNUA_Parametrization, PARAM_CODES[position]);
    }
    case NqNUGDM_SETENDCONDITION: return int_write(NqNUA_Ends, NqWordToInt(p3));
    case NqNUGDM_SETRAYTRACE: return int_write(NqNUA_RenderRaytrace, NqWordToInt(p3));
    case NqNUGDM_SETSCANLINE: return int_write(NqNUA_RenderScanline, NqWordToInt(p3));
    case NqNUGDM_SETPOSTPR: return int_write(NqNUA_RenderPostProc, NqWordToInt(p3));
    case NqNUGDM_SETQUALITY: set_quality(d, event, NqWordToInt(p3)); return obj;
    case NqNUGDM_SETDIAMETER1: return float_write(NqNUA_Diameter1);
    case NqNUGDM_SETDIAMETER2: return float_write(NqNUA_Diameter2);
    case NqNUGDM_SETMIN: return float_write(NqNUA_Min);
    case NqNUGDM_SETMAX: return float_write(NqNUA_Max);
    case NqNUGDM_DISPLACEMENT: return float_write(NqNUA_MaxDisplacement);
    case NqNUGDM_CHANNEL: p3::chosen_write(d->model, p1, [&] { set_channel(d, (const NqTAG *)p3); }); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNurbsPropGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterVectorGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, nurbs_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    const bool fresh = nurbs_reg.cl == nullptr;
    if (!NqClassRegister(app, &def, &nurbs_reg)) return FALSE;
    if (fresh) {
        param_labels.fill(nurbs_reg);
        end_labels.fill(nurbs_reg);
        p3::install(CLASS_ID, NqCLID_NURBS, NqPRPGADT_SPECIFIC);
    }
    return TRUE;
}
