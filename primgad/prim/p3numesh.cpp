// The mesh property gadget "p3numesh": five frames below the level gadget's widgets, whose
// fields write to every selected NURBS mesh. Value drags are one undo step each; a new count is
// recorded on the selection so that it replays; the point and weight fields act on the
// selected control points through the layer.
#include "primgad/p3numesh.h"

#include <string.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqmx.h"
#include "p3handles.h"
#include "p3pointwise.h"
#include "p3util.h"
#include "primgad/p3level.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_NUMESHPROPGADGET;
constexpr const char *CLASS_NAME = "p3numesh";
constexpr const char *HELP = "models/geometrics/primitives/nurbssurfaceobject";
constexpr const char *ADD_CHANNEL = "NqNumeshAddPointwiseChannel";

enum Entry {
    E_COUNTU,
    E_COUNTUTIP,
    E_COUNTV,
    E_COUNTVTIP,
    E_SELECTED,
    E_SELECTEDTIP,
    E_POSITION,
    E_POSITIONTIP,
    E_WEIGHT,
    E_WEIGHTTIP,
    E_UV,
    E_UVTIP,
    E_CONSTRUCTOR,
    E_CONSTRUCTORTIP,
    E_SELECTION,
    E_SELECTIONTIP,
    E_BOOLEAN,
    E_BOOLEANTIP,
    E_INVERTTRIM,
    E_INVERTTRIMTIP,
    E_POINT,
    E_CURVE,
    E_UNION,
    E_INTERSECTION,
    E_DIFFERENCE,
    E_QUALITY,
    E_QUALITYTIP,
    E_PARAMU,
    E_PARAMUTIP,
    E_PARAMV,
    E_PARAMVTIP,
    E_UNIFORM,
    E_CHORDLENGTH,
    E_CENTRIPETAL,
    E_BEZIER,
    E_CUSTOM,
    E_UNIFORMBEZIER,
    E_VECTOR,
    E_VECTORTIP,
    E_FLOAT,
    E_FLOATTIP,
    E_COLOR,
    E_COLORTIP,
    E_ATTRIBUTE,
    E_ATTRIBUTETIP,
    E_CLEAR,
    E_CLEARTIP,
    E_DISPLACEMENT,
    E_DISPLACEMENTTIP,
    E_WRAPU,
    E_WRAPV,
    E_WRAPTIP,
    E_FACE,
    E_VERTEXCHANNELS,
    E_POINTS,
    E_EVALUATION,
    E_TRIMMING,
    E_RENDERING,
    E_UORDER,
    E_VORDER,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"CountU", (char *)"Count U", 0},
    {(char *)"CountUTip",
     (char *)"Number of control points in the 'u' direction. Modify this to make the mesh more/less dense", 0},
    {(char *)"CountV", (char *)"V", 0},
    {(char *)"CountVTip",
     (char *)"Number of control points in the 'v' direction. Modify this to make the mesh more/less dense", 0},
    {(char *)"Selected", (char *)"Selected", 0},
    {(char *)"SelectedTip", (char *)"The index of the currently selected control point(s)", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position of the currently selected control point(s)", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Weigh of the currently selected control point(s)", 0},
    {(char *)"Uv", (char *)"UV", 0},
    {(char *)"UvTip", (char *)"UV Texture coordinates of the currently selected control point", 0},
    {(char *)"Constructor", (char *)"Constructor", 0},
    {(char *)"ConstructorTip", (char *)"Type of the constructor used for managing the shape of the mesh", 0},
    {(char *)"Selection", (char *)"Selection", 0},
    {(char *)"SelectionTip",
     (char *)"Controls whether control points or isoparametric curves are selected in the Edit mode", 0},
    {(char *)"Boolean", (char *)"Boolean", 0},
    {(char *)"BooleanTip", (char *)"Specifies the boolean operation to be used for combining trim curves", 0},
    {(char *)"InvertTrim", (char *)"Invert Boolean", 0},
    {(char *)"InvertTrimTip", (char *)"Inverts trimming i.e. inside becomes outside and vise versa", 0},
    {(char *)"Point", (char *)"Point", 0},
    {(char *)"Curve", (char *)"Curve", 0},
    {(char *)"Union", (char *)"Union (OR)", 0},
    {(char *)"Intersection", (char *)"Intersection (AND)", 0},
    {(char *)"Difference", (char *)"Difference (XOR)", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Rendering quality", 0},
    {(char *)"ParametrizationU", (char *)"U Parametrization", 0},
    {(char *)"ParametrizationUTip", (char *)"Parametrization method for U direction of the mesh", 0},
    {(char *)"ParametrizationV", (char *)"V Parametrization", 0},
    {(char *)"ParametrizationVTip", (char *)"Parametrization method for V direction of the mesh", 0},
    {(char *)"Uniform", (char *)"Uniform", 0},
    {(char *)"ChordLength", (char *)"Chord Length", 0},
    {(char *)"Centripetal", (char *)"Centripetal", 0},
    {(char *)"Bezier", (char *)"Bezier", 0},
    {(char *)"Custom", (char *)"Custom", 0},
    {(char *)"UniformBezier", (char *)"Uniform Bezier", 0},
    {(char *)"Vector", (char *)"Value", 0},
    {(char *)"VectorTip", (char *)"Define property for the selected points", 0},
    {(char *)"Float", (char *)"Value", 0},
    {(char *)"FloatTip", (char *)"Define property for the selected points", 0},
    {(char *)"Color", (char *)"Value", 0},
    {(char *)"ColorTip", (char *)"Define property for the selected points", 0},
    {(char *)"Attribute", (char *)"Attribute", 0},
    {(char *)"AttributeTip", (char *)"Select property to be set", 0},
    {(char *)"Clear", (char *)"Clear", 0},
    {(char *)"ClearTip", (char *)"Remove the selected property from the object", 0},
    {(char *)"Displacement", (char *)"Max. Displacement", 0},
    {(char *)"DisplacementTip", (char *)"If greater than 0, surface geometry shaders displace surface in rendering", 0},
    {(char *)"Wrap U", (char *)"Wrap U", 0},
    {(char *)"Wrap V", (char *)"Wrap V", 0},
    {(char *)"WrapTip", (char *)"Activates modulo wrapping into 0-1 interval for the selected channel", 0},
    {(char *)"Face", (char *)"Face", 0},
    {(char *)"VertexChannels", (char *)"Vertex Channels", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Evaluation", (char *)"Evaluation", 0},
    {(char *)"Trimming", (char *)"Trimming", 0},
    {(char *)"Rendering", (char *)"Rendering", 0},
    {(char *)"UOrder", (char *)"Order U", 0},
    {(char *)"VOrder", (char *)"V", 0},
};

NqCLASSREG numesh_reg;

using namespace p3page;

const int selectresolution_entries[] = {E_POINT, E_FACE, E_CURVE};
char *selectresolution_slots[4];
const Choices selectresolution_labels = {selectresolution_entries, nullptr, 3, selectresolution_slots, nullptr};
const int boolean_entries[] = {E_UNION, E_INTERSECTION, E_DIFFERENCE};
char *boolean_slots[4];
const Choices boolean_labels = {boolean_entries, nullptr, 3, boolean_slots, nullptr};
const int param_entries[] = {E_UNIFORM, E_CHORDLENGTH, E_CENTRIPETAL, E_BEZIER, E_CUSTOM, E_UNIFORMBEZIER};
char *param_slots[7];
const Choices param_labels = {param_entries, nullptr, 6, param_slots, nullptr};
// The parametrisation code written for each position of the parametrisation cycles.
const NqINT param_ids[6] = {0, 1, 2, 3, 4, 5};

// The constructor lists hold this many entries beside their closing NULL.
constexpr int MAX_PENS = 49;
// The point-wise attribute table holds this many entries beside its closing NULL label.
constexpr int MAX_TAGS = 99;

const p3::PointwiseScheme POINTWISE = {NqNUMGDM_TAGS,
                                       NqNUMGDM_CLEARTAG,
                                       NqNUMGDM_FLOAT,
                                       NqNUMGDM_COLOR,
                                       NqNUMGDM_VECTOR,
                                       NqNUMGDM_ADDTAGPROP,
                                       NqNUMGDM_ADDUSERTAG,
                                       NqNUMM_SETPOINTWISEVALUE,
                                       NqNUMM_GETPOINTWISEVALUE,
                                       NqNUMM_ADDPOINTWISEATTRIBUTE,
                                       NqNUMM_REMOVEPOINTWISEATTRIBUTE,
                                       NqNUMA_PointwiseID,
                                       NqNUMA_PointwiseChannel,
                                       NqNUMA_PointwiseType,
                                       NqNUMA_PointwiseName,
                                       ADD_CHANNEL,
                                       {NqPRIMA_CountU, NqPRIMA_CountV, 0}};

// The page's own record: the point-wise frame of "Vertex Channels", the constructor cycle and
// its lists, and the selected point the last refresh showed.
struct Own {
    int setpoint; // index of the selected control point at the last refresh; negative: none
    NqVECTOR4 setfrom;
    NqFLOAT setfromw;
    NqOBJ *channels;
    NqOBJ *gad_type; // the constructor cycle, made with this page's own list
    char *pen_labels[MAX_PENS + 1];
    char *pen_ids[MAX_PENS + 1];
    int numpens;
    p3::PointwiseTable<MAX_TAGS + 1> pw;
};

Own *own_rec(Data *d) { return own_of<Own>(d); }

bool has_current_tag(const Own *o) { return o->pw.tag_index >= 0 && o->pw.tag_index < o->pw.tag_count; }

enum Field_ {
    F_WRAPU,
    F_WRAPV,
    F_COUNTU,
    F_COUNTV,
    F_SELECTED,
    F_POSITION,
    F_WEIGHT,
    F_SELRES,
    F_PARAMU,
    F_PARAMV,
    F_ORDERU,
    F_ORDERV,
    F_BOOLEAN,
    F_TRIMINVERT,
    F_QUALITY,
    F_DISP,
    F_COUNT
};

// What the point-wise frame's handlers use of the gadget.
p3::PointwiseHost pointwise_host(NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    return p3::PointwiseHost{gadget,  d->model,       d->window, o->channels, d->widgets[F_SELECTED],
                             nullptr, &d->undo_active};
}

// The point-wise frame's widgets open "Vertex Channels".
bool fill_channels(const Page &p, NqOBJ *gadget, Data *d);
// The constructor cycle opens "Evaluation", listing the constructors the mesh class names.
bool fill_evaluation(const Page &p, NqOBJ *gadget, Data *d);

enum { CHANNELS, WRAPROW, POINTS, COUNTROW, EVALUATION, ORDERROW, TRIMMING, RENDERING };
constexpr Box boxes[] = {filled_by(frame_box(E_VERTEXCHANNELS, F_WRAPU), fill_channels),
                         packer_box(NqPAOF_HORIZONTAL, CHANNELS, 0, F_WRAPU),
                         frame_box(E_POINTS, F_COUNTU),
                         packer_box(NqPAOF_HORIZONTAL, POINTS, 0, F_COUNTU),
                         filled_by(frame_box(E_EVALUATION, F_SELRES), fill_evaluation),
                         packer_box(NqPAOF_HORIZONTAL, EVALUATION, 0, F_ORDERU),
                         frame_box(E_TRIMMING, F_BOOLEAN),
                         frame_box(E_RENDERING, F_QUALITY)};

// The orders are shown, not edited.
const NqTAG order_tags[] = {{NqGTA_Columns, NqIntToWord(2)},
                            {NqOGA_UseModuleWidth, NqIntToWord(1)},
                            {NqGTA_Border, NqIntToWord(1)},
                            {NqTAG_END, nullptr}};

constexpr Field handled(Field f) { return routed(f, Route::HANDLER); }

constexpr Field fields[] = {
    shown_by_hook(handled(with_tip(check_field(E_WRAPU, CHANNELS, WRAPROW, 0, NqNUMGDM_WRAPU), E_WRAPTIP))),
    shown_by_hook(handled(with_tip(check_field(E_WRAPV, CHANNELS, WRAPROW, 0, NqNUMGDM_WRAPV), E_WRAPTIP))),
    handled(with_tip(int_field(E_COUNTU, POINTS, COUNTROW, NqNUMA_CountU, NqNUMGDM_REPARAMU), E_COUNTUTIP)),
    handled(with_tip(int_field(E_COUNTV, POINTS, COUNTROW, NqNUMA_CountV, NqNUMGDM_REPARAMV), E_COUNTVTIP)),
    shown_by_hook(handled(with_tip(int_field(E_SELECTED, POINTS, POINTS, 0, NqNUMGDM_SELECTPOINT), E_SELECTEDTIP))),
    shown_by_hook(handled(with_tip(vector_field(E_POSITION, POINTS, POINTS, 0, NqNUMGDM_SETPOINT), E_POSITIONTIP))),
    shown_by_hook(handled(
        with_tip(float_field(E_WEIGHT, POINTS, POINTS, FILLX, NqUNIU_ABSOLUTE, 0, NqNUMGDM_SETWEIGHT), E_WEIGHTTIP))),
    // The resolutions a mesh is edited in: point, face and curve, not the object.
    with_tip(ranged(choosing(cycle_field(E_SELECTION, EVALUATION, EVALUATION, NqNUMA_SelectResolution,
                                         NqNUMGDM_SELECTRESOLUTION),
                             &selectresolution_labels),
                    NqNUMSR_POINT, NqNUMSR_CURVE),
             E_SELECTIONTIP),
    handled(with_tip(choosing(cycle_field(E_PARAMU, EVALUATION, EVALUATION, NqNUMA_ParametrizationU, NqNUMGDM_PARAMU),
                              &param_labels),
                     E_PARAMUTIP)),
    handled(with_tip(choosing(cycle_field(E_PARAMV, EVALUATION, EVALUATION, NqNUMA_ParametrizationV, NqNUMGDM_PARAMV),
                              &param_labels),
                     E_PARAMVTIP)),
    with_tags(count_field(E_UORDER, EVALUATION, ORDERROW, NqNUMA_OrderU), order_tags),
    with_tags(count_field(E_VORDER, EVALUATION, ORDERROW, NqNUMA_OrderV), order_tags),
    with_tip(
        choosing(cycle_field(E_BOOLEAN, TRIMMING, TRIMMING, NqNUMA_TrimBoolean, NqNUMGDM_BOOLEAN), &boolean_labels),
        E_BOOLEANTIP),
    with_tip(check_field(E_INVERTTRIM, TRIMMING, TRIMMING, NqNUMA_TrimInvert, NqNUMGDM_TRIMINVERT), E_INVERTTRIMTIP),
    with_tip(stretched(counted(as_widget(int_field(E_QUALITY, RENDERING, RENDERING, NqNUMA_Quality, NqNUMGDM_QUALITY),
                                         NqCLID_SLIDER, NqGSLA_Level),
                               1, 4)),
             E_QUALITYTIP),
    handled(with_tip(
        float_field(E_DISPLACEMENT, RENDERING, RENDERING, FILLX, -1, NqNUMA_MaxDisplacement, NqNUMGDM_DISPLACEMENT),
        E_DISPLACEMENTTIP))};
static_assert(countof(fields) == F_COUNT, "one field per entry");

constexpr NqINT watched[] = {NqNUMA_SelectResolution,
                             NqNUMA_ParametrizationU,
                             NqNUMA_ParametrizationV,
                             NqNUMA_Quality,
                             NqNUMA_MaxDisplacement,
                             NqNUMA_Constructor,
                             NqNUMA_TrimBoolean,
                             NqNUMA_TrimInvert,
                             NqNUMA_RemapUV,
                             NqNUMA_ClosedU,
                             NqNUMA_ClosedV,
                             NqNUMA_OrderU,
                             NqNUMA_OrderV,
                             NqPRIMA_CountU,
                             NqPRIMA_CountV,
                             NqNUMM_CHANGEWEIGHTS,
                             NqPRIMM_SETSELECTEDPOINTS,
                             NqPRIMM_DELSELECTEDPOINTS,
                             NqRM_TRANSFORM,
                             NqNUMM_DEFINETEXTUREUV,
                             NqNUMM_SWAPUV,
                             NqNUMM_SWAPDIRECTION,
                             NqPRIMM_INTERPOLATE,
                             NqNUMM_ELEVATEDEGREE,
                             NqOLAYM_INSERT,
                             NqNUMM_REMOVEPOINTWISEATTRIBUTE,
                             NqNUMM_ADDPOINTWISEATTRIBUTE,
                             NqNUMM_SETWRAPU,
                             NqNUMM_SETWRAPV};

// ---- the widgets of the page's own ----

bool fill_channels(const Page &p, NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    o->pw.bind();
    o->setpoint = -1;
    const int texts[10] = {E_ATTRIBUTE, E_ATTRIBUTETIP, E_CLEAR,    E_CLEARTIP, E_FLOAT,
                           E_FLOATTIP,  E_COLOR,        E_COLORTIP, E_VECTOR,   E_VECTORTIP};
    return p3::pointwise_build(POINTWISE, o->pw, gadget, d->frames[CHANNELS], d->packers[CHANNELS], true, HELP,
                               p3::pointwise_texts(p.reg, texts));
}

bool fill_evaluation(const Page &p, NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    o->numpens = 0;
    if (NqCLASS *mesh = NqClassFind(NqCLID_NUMESH))
        NqCL_DISPATCHER(mesh)(mesh, (NqOBJ *)mesh, NqNUMCM_ENUMCONSTRUCTORS, gadget, NULL,
                              NqIntToWord(NqNUMGDM_INSTALLPEN));
    NqTAG pens[2] = {{NqMXILTGA_Labels, o->pen_labels}, {NqTAG_END, nullptr}};
    o->gad_type = p3::add_widget(gadget, d->frames[EVALUATION], d->packers[EVALUATION],
                                 {NqCLID_CYCLE, NqClassRegText(p.reg, E_CONSTRUCTOR),
                                  NqClassRegText(p.reg, E_CONSTRUCTORTIP), HELP, NqNUMGDM_TYPE, pens});
    return o->gad_type != nullptr;
}

// Takes one more constructor into the page's lists; the lists end with NULL.
void install_pen(Own *o, char *name, char *id)
{
    if (o->numpens >= MAX_PENS) return;
    o->pen_labels[o->numpens] = name;
    o->pen_ids[o->numpens] = id;
    o->numpens++;
    o->pen_labels[o->numpens] = nullptr;
    o->pen_ids[o->numpens] = nullptr;
}

// The channels and the unit converter reach the point-wise frame (the scheme then takes them as
// every page does).
bool own_tags(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool creating)
{
    Own *o = own_rec(d);
    p3::pointwise_page_tag(o->pw, t, creating, nullptr, &o->channels); // its widgets move with their frame
    return false;
}

// ---- the refresh ----

// The objects named by the nodes of a select list, read under its shared lock.
template <typename Visit>
void walk_selection(NqOBJ *list, Visit visit)
{
    if (!list) return;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && !visit(o)) break;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
}

// A wrap check box shows the current point-wise attribute's wrap state of the selected meshes;
// it is disabled while no attribute is current.
void refresh_wrap(Own *o, NqOBJ *list, NqOBJ *box, int getter)
{
    if (!box) return;
    if (!has_current_tag(o)) {
        NqSetAttrs(box, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
        return;
    }
    NqSetAttrs(box, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    const NqINT tag = o->pw.tag_attribs[o->pw.tag_index];
    int state = 0, conflict = 0;
    bool first = true;
    walk_selection(list, [&](NqOBJ *obj) {
        int own = 0;
        if (!NqSendMsgA3(obj, getter, NqIntToWord(tag), NULL, &own)) {
            conflict = 1;
            return false;
        }
        if (first) {
            state = own;
            first = false;
        } else if (own != state) {
            conflict = 1;
            return false;
        }
        return true;
    });
    NqSetAttrs(box, NqGA_Conflict, NqIntToWord(conflict), NqGCBA_Checked, NqIntToWord(state), NqTAG_END);
}

// The constructor cycle: the position of the selected meshes' constructor in the page's list
// (0 for none or one not listed), in conflict when two meshes differ.
void refresh_constructor(Own *o, NqOBJ *list)
{
    if (!o->gad_type) return;
    int position = 0;
    bool first = true, conflict = false;
    walk_selection(list, [&](NqOBJ *obj) {
        char *id = nullptr;
        NqGetAttrs(obj, NqNUMA_Constructor, &id, NqTAG_END);
        int own = 0;
        for (int i = 0; id && i < o->numpens; i++)
            if (o->pen_ids[i] && strcmp(o->pen_ids[i], id) == 0) {
                own = i;
                break;
            }
        if (first) {
            position = own;
            first = false;
        } else if (own != position) {
            conflict = true;
            return false;
        }
        return true;
    });
    if (conflict)
        NqSetAttrs(o->gad_type, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    else
        NqSetAttrs(o->gad_type, NqGA_Conflict, NqIntToWord(0), NqMXGA_Active, NqIntToWord(position), NqTAG_END);
}

// What the table does not show, after the point-wise frame's refresh: its wraps, the selected
// point and its weight, the constructor.
void refresh(const Page &, Data *d, NqOBJ *list)
{
    Own *o = own_rec(d);
    refresh_wrap(o, list, d->widgets[F_WRAPU], NqNUMM_GETWRAPU);
    refresh_wrap(o, list, d->widgets[F_WRAPV], NqNUMM_GETWRAPV);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &o->setfrom, &o->setpoint);
    NqOWuSetSelectedWeights(list, d->widgets[F_SELECTED], d->widgets[F_WEIGHT], &o->setfromw, &o->setpoint);
    refresh_constructor(o, list);
}

// ---- the handlers ----

// One method performed on every selected mesh under the layer's exclusive lock.
void perform(NqOBJ *model, int method, void *msg, void *msg2)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Moves the selected points of every selected mesh, only in the component the record names
// (all three for a record naming none); a drag is one undo step.
void set_point(Data *d, NqINT event, const NqVECTGVAL *value)
{
    NqOBJ *position = d->widgets[F_POSITION];
    if (!d->model) {
        if (position) NqSetAttrs(position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        if (!value) return;
        const NqINT mask = value->ordnum >= 0 ? 1 << value->ordnum : 0;
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, NqIntToWord(mask), (void *)value);
    });
}

// Changes the weight of the selected points by the difference between the typed weight and the
// selected point's weight, so that points of different weights keep their differences. Without
// a selected point the field shows that it edits nothing.
void set_weight(Data *d, NqINT event, const NqFLOATGVAL *value)
{
    Own *o = own_rec(d);
    NqOBJ *weight_field = d->widgets[F_WEIGHT];
    if (o->setpoint < 0 || !d->model) {
        if (weight_field) NqSetAttrs(weight_field, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (!value) return;
        // A relative record is itself the step; an absolute one is measured from the selected
        // point's weight, which the step then becomes, so that the events of one drag add up
        // to the last value typed.
        NqFLOAT difference = value->relative ? value->f : value->f - o->setfromw;
        if (difference == 0) return;
        const NqFLOAT weight = o->setfromw + difference; // a refresh during the write reads it too
        perform(d->model, NqNUMM_CHANGEWEIGHTS, &difference, NULL);
        o->setfromw = weight;
    });
}

// The wrap of the current point-wise attribute, chosen by the check box's click.
void set_wrap(Data *d, void *event, int method, NqINT state)
{
    Own *o = own_rec(d);
    if (!d->model || !has_current_tag(o)) return;
    chosen_write(d->model, event, [&] {
        perform(d->model, method, NqIntToWord(o->pw.tag_attribs[o->pw.tag_index]), NqIntToWord(state));
    });
}

// A new count entered re-parametrises every selected mesh to it in U or in V (the other count
// 0: kept), recorded on the selection so that it replays; a click into the field enters nothing.
void reparam(Data *d, void *event, void *value, NqINT countu, NqINT countv)
{
    guarded_write(d->model, NqWordToInt(event), d->undo_active, NqWGK_LEVEL, value,
                  [&] { p3::record_mesh_reparam(numesh_reg.app, d->model, countu, countv); });
}

void *handle(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1), value = NqWordToInt(p3);
    switch (f.method) {
    case NqNUMGDM_PARAMU:
    case NqNUMGDM_PARAMV:
        if (d->model && value >= 0 && value < 6)
            chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, f.attribute, param_ids[value]); });
        break;
    case NqNUMGDM_DISPLACEMENT:
        guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3,
                      [&] { NqOWuSetFloat(d->model, NqNUMA_MaxDisplacement, (const NqFLOATGVAL *)p3); });
        return NqIntToWord(1);
    case NqNUMGDM_REPARAMU: reparam(d, p1, p3, value, 0); break;
    case NqNUMGDM_REPARAMV: reparam(d, p1, p3, 0, value); break;
    case NqNUMGDM_SELECTPOINT: p3::select_only_point(d->model, value); break;
    case NqNUMGDM_SETPOINT: set_point(d, event, (const NqVECTGVAL *)p3); break;
    case NqNUMGDM_SETWEIGHT: set_weight(d, event, (const NqFLOATGVAL *)p3); break;
    case NqNUMGDM_WRAPU: set_wrap(d, p1, NqNUMM_SETWRAPU, value); break;
    case NqNUMGDM_WRAPV: set_wrap(d, p1, NqNUMM_SETWRAPV, value); break;
    default: break;
    }
    return obj;
}

// The messages of the page's own widgets and lists, the point-wise frame's part of the update,
// the realize and the deletion.
bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Own *o = own_rec(d);
    // Without a select list the frame's widgets stay as they are.
    if (p3::pointwise_page_methods(POINTWISE, o->pw, pointwise_host(obj, d), method, p1, p2, p3, result, false))
        return true;
    switch (method) {
    case NqRM_DELETE: p3::unmap_widget(o->gad_type, obj, NqNUMGDM_TYPE); return false;
    case NqWGM_REALIZE:
        if (o->pw.color_gad) NqSendMsgA3(o->pw.color_gad, NqWGM_REALIZE, NULL, NULL, NULL);
        return false;
    case NqNUMGDM_INSTALLPEN:
        install_pen(o, (char *)p1, (char *)p2);
        *result = obj;
        return true;
    case NqNUMGDM_TYPE: {
        const NqINT value = NqWordToInt(p3);
        if (value >= 0 && value < o->numpens)
            chosen_write(d->model, p1, [&] { NqOWuSetString(d->model, NqNUMA_Constructor, o->pen_ids[value]); });
        *result = obj;
        return true;
    }
    default: return false;
    }
}

// The extension method of the primitive layer that adds a point-wise attribute to every
// selected mesh (recorded by the frame's edits, run by the macro object on replay).
void *add_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(POINTWISE, layer, (NqTAG *)tags);
}

const Page page = define(CLASS_ID, NqCLID_LEVELGADGET, CLASS_NAME, NqCLID_NUMESH, HELP, locale, E_COUNT, &numesh_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .registering_super(NqRegisterLevelGadgetClass)
                      .taking(own_tags)
                      .refreshing_first(refresh)
                      .handled_by(handle)
                      .answering(methods)
                      .keeping_own((int)sizeof(Own));

} // namespace

int NqRegisterNuMeshPropgadgetClass(NqAPP *app)
{
    const bool existed = NqClassFind(CLASS_ID) != nullptr;
    if (!page_register(page, app)) return FALSE;
    return existed || p3::pointwise_register_extension(app, POINTWISE, add_channel);
}
