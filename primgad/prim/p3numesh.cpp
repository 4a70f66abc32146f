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
p3::Labels<3> selectresolution_labels = {{E_POINT, E_FACE, E_CURVE}, {}};
p3::Labels<3> boolean_labels = {{E_UNION, E_INTERSECTION, E_DIFFERENCE}, {}};
p3::Labels<6> param_labels = {{E_UNIFORM, E_CHORDLENGTH, E_CENTRIPETAL, E_BEZIER, E_CUSTOM, E_UNIFORMBEZIER}, {}};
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

struct nqidata {
    int setpoint; // index of the selected control point at the last refresh; negative: none
    NqOBJ *pack_main;
    NqOBJ *channels;
    NqOBJ *gad_countu, *gad_countv;
    NqOBJ *gad_selected;
    NqOBJ *gad_weight;
    NqOBJ *gad_type;
    NqOBJ *gad_position;
    NqOBJ *gad_boolean;
    NqOBJ *gad_triminvert;
    NqOBJ *gad_selectresolution;
    NqOBJ *gad_quality;
    NqOBJ *gad_paramu, *gad_paramv;
    NqOBJ *gad_disp;
    NqOBJ *gad_wu, *gad_wv;
    NqOBJ *gad_orderu, *gad_orderv;
    NqOBJ *channelframe, *pointframe, *structureframe, *trimframe, *renderframe;
    NqOBJ *window;
    NqOBJ *model;
    NqVECTOR4 setfrom;
    NqFLOAT setfromw;
    char *pen_labels[MAX_PENS + 1];
    char *pen_ids[MAX_PENS + 1];
    int numpens;
    NqUBYTE undo_active;
    // The "Vertex Channels" frame: the point-wise attribute table and its widgets.
    p3::PointwiseTable<MAX_TAGS + 1> pw;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// A class record is the one its own class id finds; an object's id finds its class.
bool is_class_record(NqOBJ *obj) { return (NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) == obj; }

bool has_current_tag(const nqidata *d) { return d->pw.tag_index >= 0 && d->pw.tag_index < d->pw.tag_count; }

// What the point-wise frame's handlers use of the gadget.
p3::PointwiseHost pointwise_host(NqOBJ *gadget, nqidata *d)
{
    return p3::PointwiseHost{gadget, d->model, d->window, d->channels, d->gad_selected, &d->undo_active};
}

// ---- building the widget tree ----

// Makes the widgets of one creation and remembers the packers that are not yet inserted, so
// that a creation failing part-way deletes exactly those (the window owns the frames and
// widgets, a packer's container owns the packer).
struct Builder {
    NqOBJ *gadget;
    std::vector<NqOBJ *> loose; // packers made but not inserted anywhere

    NqOBJ *widget(NqCLID clid, NqOBJ *parent, int text, int tip, NqTAG *extra = nullptr)
    {
        NqTAG none[1] = {{NqTAG_END, nullptr}};
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, parent, NqGA_Text, NqClassRegText(&numesh_reg, text),
                                       NqGA_ToolTip, tip >= 0 ? NqClassRegText(&numesh_reg, tip) : nullptr,
                                       NqWGA_HelpURL, HELP, NqTAG_MORE, extra ? extra : none);
    }

    NqOBJ *frame(NqOBJ *window, int text)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&numesh_reg, text),
                                       NqWGA_HelpURL, HELP, NqTAG_END);
    }

    // A packer laid out in `frame` (NULL: a plain one), kept loose until it is inserted.
    NqOBJ *packer(NqINT orientation, NqOBJ *frame = nullptr)
    {
        NqOBJ *p = frame
                       ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqGMA_Frame,
                                                 frame, NqTAG_END)
                       : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
        if (p) loose.push_back(p);
        return p;
    }

    // Inserts `slave` into `container` aligned, with the pack flags `flags` (0: none). A packer
    // inserted is no longer loose.
    bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags)
    {
        if (!container || !slave || !p3::insert_aligned(container, slave, flags)) return false;
        for (size_t i = 0; i < loose.size(); i++)
            if (loose[i] == slave) loose.erase(loose.begin() + (std::ptrdiff_t)i);
        return true;
    }

    void map(NqOBJ *widget, int method)
    {
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    }

    void drop_loose()
    {
        for (NqOBJ *p : loose) NqObjectDelete(p);
        loose.clear();
    }
};

constexpr NqINT FILLX = NqPAPF_FILLX;
constexpr NqINT ALIGN = 0;

// Rows of the "Vertex Channels" frame: the point-wise frame's widgets, then the wrap switches.
bool build_channels(Builder &b, nqidata *d)
{
    if (!(d->channelframe = b.frame(d->window, E_VERTEXCHANNELS))) return false;
    NqOBJ *pack1 = b.packer(NqPAOF_VERTICAL, d->channelframe);
    if (!b.insert(d->pack_main, pack1, FILLX)) return false;
    auto text = [](int entry) { return (const char *)NqClassRegText(&numesh_reg, entry); };
    const p3::PointwiseTexts texts = {text(E_ATTRIBUTE), text(E_ATTRIBUTETIP), text(E_CLEAR), text(E_CLEARTIP),
                                      text(E_FLOAT),     text(E_FLOATTIP),     text(E_COLOR), text(E_COLORTIP),
                                      text(E_VECTOR),    text(E_VECTORTIP)};
    if (!p3::pointwise_build(POINTWISE, d->pw, b.gadget, d->channelframe, pack1, true, HELP, texts)) return false;
    NqOBJ *pack3 = b.packer(NqPAOF_HORIZONTAL);
    if (!b.insert(pack1, pack3, ALIGN)) return false;
    d->gad_wu = b.widget(NqCLID_CHECKBOX, d->channelframe, E_WRAPU, E_WRAPTIP);
    if (!b.insert(pack3, d->gad_wu, ALIGN)) return false;
    d->gad_wv = b.widget(NqCLID_CHECKBOX, d->channelframe, E_WRAPV, E_WRAPTIP);
    return b.insert(pack3, d->gad_wv, ALIGN);
}

// Rows of the "Points" frame.
bool build_points(Builder &b, nqidata *d)
{
    if (!(d->pointframe = b.frame(d->window, E_POINTS))) return false;
    NqOBJ *pack4 = b.packer(NqPAOF_VERTICAL, d->pointframe);
    if (!b.insert(d->pack_main, pack4, FILLX)) return false;
    NqOBJ *pack5 = b.packer(NqPAOF_HORIZONTAL);
    if (!b.insert(pack4, pack5, ALIGN)) return false;
    d->gad_countu = b.widget(NqCLID_INTEGER, d->pointframe, E_COUNTU, E_COUNTUTIP);
    if (!b.insert(pack5, d->gad_countu, ALIGN)) return false;
    d->gad_countv = b.widget(NqCLID_INTEGER, d->pointframe, E_COUNTV, E_COUNTVTIP);
    if (!b.insert(pack5, d->gad_countv, ALIGN)) return false;
    d->gad_selected = b.widget(NqCLID_INTEGER, d->pointframe, E_SELECTED, E_SELECTEDTIP);
    if (!b.insert(pack4, d->gad_selected, ALIGN)) return false;
    NqTAG position_tags[2] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    d->gad_position = b.widget(NqCLID_VECTORGADGET, d->pointframe, E_POSITION, E_POSITIONTIP, position_tags);
    if (!b.insert(pack4, d->gad_position, ALIGN)) return false;
    NqTAG weight_tags[2] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    d->gad_weight = b.widget(NqCLID_FLOATGADGET, d->pointframe, E_WEIGHT, E_WEIGHTTIP, weight_tags);
    if (!b.insert(pack4, d->gad_weight, FILLX)) return false;
    b.map(d->gad_weight, NqNUMGDM_SETWEIGHT);
    return true;
}

// Rows of the "Evaluation" frame.
bool build_evaluation(Builder &b, nqidata *d)
{
    if (!(d->structureframe = b.frame(d->window, E_EVALUATION))) return false;
    NqOBJ *pack6 = b.packer(NqPAOF_VERTICAL, d->structureframe);
    if (!b.insert(d->pack_main, pack6, FILLX)) return false;
    NqTAG pens[2] = {{NqMXILTGA_Labels, d->pen_labels}, {NqTAG_END, nullptr}};
    d->gad_type = b.widget(NqCLID_CYCLE, d->structureframe, E_CONSTRUCTOR, E_CONSTRUCTORTIP, pens);
    if (!b.insert(pack6, d->gad_type, ALIGN)) return false;
    NqTAG resolutions[2] = {{NqMXILTGA_Labels, selectresolution_labels.slots}, {NqTAG_END, nullptr}};
    d->gad_selectresolution = b.widget(NqCLID_CYCLE, d->structureframe, E_SELECTION, E_SELECTIONTIP, resolutions);
    if (!b.insert(pack6, d->gad_selectresolution, ALIGN)) return false;
    NqTAG params[2] = {{NqMXILTGA_Labels, param_labels.slots}, {NqTAG_END, nullptr}};
    d->gad_paramu = b.widget(NqCLID_CYCLE, d->structureframe, E_PARAMU, E_PARAMUTIP, params);
    if (!b.insert(pack6, d->gad_paramu, ALIGN)) return false;
    b.map(d->gad_paramu, NqNUMGDM_PARAMU);
    d->gad_paramv = b.widget(NqCLID_CYCLE, d->structureframe, E_PARAMV, E_PARAMVTIP, params);
    if (!b.insert(pack6, d->gad_paramv, ALIGN)) return false;
    b.map(d->gad_paramv, NqNUMGDM_PARAMV);
    NqOBJ *pack7 = b.packer(NqPAOF_HORIZONTAL);
    if (!b.insert(pack6, pack7, ALIGN)) return false;
    // The orders are shown, not edited.
    NqTAG order_tags[4] = {{NqGTA_Columns, NqIntToWord(2)},
                           {NqOGA_UseModuleWidth, NqIntToWord(1)},
                           {NqGTA_Border, NqIntToWord(1)},
                           {NqTAG_END, nullptr}};
    d->gad_orderu = b.widget(NqCLID_TEXT, d->structureframe, E_UORDER, -1, order_tags);
    if (!b.insert(pack7, d->gad_orderu, ALIGN)) return false;
    d->gad_orderv = b.widget(NqCLID_TEXT, d->structureframe, E_VORDER, -1, order_tags);
    return b.insert(pack7, d->gad_orderv, ALIGN);
}

// Rows of the "Trimming" and "Rendering" frames.
bool build_trim_and_rendering(Builder &b, nqidata *d)
{
    if (!(d->trimframe = b.frame(d->window, E_TRIMMING))) return false;
    NqOBJ *pack8 = b.packer(NqPAOF_VERTICAL, d->trimframe);
    if (!b.insert(d->pack_main, pack8, FILLX)) return false;
    NqTAG booleans[2] = {{NqMXILTGA_Labels, boolean_labels.slots}, {NqTAG_END, nullptr}};
    d->gad_boolean = b.widget(NqCLID_CYCLE, d->trimframe, E_BOOLEAN, E_BOOLEANTIP, booleans);
    if (!b.insert(pack8, d->gad_boolean, ALIGN)) return false;
    d->gad_triminvert = b.widget(NqCLID_CHECKBOX, d->trimframe, E_INVERTTRIM, E_INVERTTRIMTIP);
    if (!b.insert(pack8, d->gad_triminvert, ALIGN)) return false;

    if (!(d->renderframe = b.frame(d->window, E_RENDERING))) return false;
    NqOBJ *pack9 = b.packer(NqPAOF_VERTICAL, d->renderframe);
    if (!b.insert(d->pack_main, pack9, FILLX)) return false;
    NqTAG quality_tags[4] = {{NqGSLA_Min, NqIntToWord(1)},
                             {NqGSLA_Max, NqIntToWord(4)},
                             {NqGA_ReportActive, NqIntToWord(1)},
                             {NqTAG_END, nullptr}};
    d->gad_quality = b.widget(NqCLID_SLIDER, d->renderframe, E_QUALITY, E_QUALITYTIP, quality_tags);
    if (!b.insert(pack9, d->gad_quality, FILLX)) return false;
    d->gad_disp = b.widget(NqCLID_FLOATGADGET, d->renderframe, E_DISPLACEMENT, E_DISPLACEMENTTIP);
    return b.insert(pack9, d->gad_disp, FILLX);
}

// The mappings made once the whole tree stands.
void map_late(Builder &b, nqidata *d)
{
    const struct {
        NqOBJ *widget;
        int method;
    } late[] = {
        {d->gad_quality, NqNUMGDM_QUALITY},
        {d->gad_disp, NqNUMGDM_DISPLACEMENT},
        {d->gad_countu, NqNUMGDM_REPARAMU},
        {d->gad_countv, NqNUMGDM_REPARAMV},
        {d->gad_selected, NqNUMGDM_SELECTPOINT},
        {d->gad_position, NqNUMGDM_SETPOINT},
        {d->gad_type, NqNUMGDM_TYPE},
        {d->gad_selectresolution, NqNUMGDM_SELECTRESOLUTION},
        {d->gad_boolean, NqNUMGDM_BOOLEAN},
        {d->gad_triminvert, NqNUMGDM_TRIMINVERT},
        {d->gad_wu, NqNUMGDM_WRAPU},
        {d->gad_wv, NqNUMGDM_WRAPV},
    };
    for (const auto &l : late) b.map(l.widget, l.method);
}

// ---- attributes ----

void set_unit_converter(nqidata *d, void *converter)
{
    if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, converter, NqTAG_END);
    if (d->gad_weight) NqSetAttrs(d->gad_weight, NqFLGA_UnitConverter, converter, NqTAG_END);
    p3::pointwise_set_converter(d->pw, converter);
    if (d->gad_disp) NqSetAttrs(d->gad_disp, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *numesh_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_up = [&](NqTAG *t) { return NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END); };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_Channels:
            if ((NqOBJ *)t->value != d->channels) d->channels = (NqOBJ *)t->value;
            if (!creating) pass_up(t);
            break;
        case NqPRPGADA_UnitConverter:
            if (!creating) pass_up(t);
            set_unit_converter(d, t->value);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating) pass_up(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *frame : {d->channelframe, d->pointframe, d->structureframe, d->trimframe, d->renderframe})
                p3::reparent(frame, d->window);
            pass_up(t);
            break;
        default:
            if (!creating && pass_up(t)) result = t;
            break;
        }
    }
    return result;
}

// ---- creation and deletion ----

void *numesh_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    d->numpens = 0;
    d->pw.bind();
    if (NqCLASS *mesh = NqClassFind(NqCLID_NUMESH))
        NqCL_DISPATCHER(mesh)(mesh, (NqOBJ *)mesh, NqNUMCM_ENUMCONSTRUCTORS, o, NULL, NqIntToWord(NqNUMGDM_INSTALLPEN));
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->pack_main, NqTAG_END);

    Builder b{o, {}};
    const bool ok = d->pack_main && build_channels(b, d) && build_points(b, d) && build_evaluation(b, d) &&
                    build_trim_and_rendering(b, d);
    if (!ok) {
        b.drop_loose();
        p3::fail_creation(o);
        return NULL;
    }
    map_late(b, d);
    d->setpoint = -1;
    numesh_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *numesh_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::close_bracket(d->model, d->undo_active);
    p3::pointwise_unmap(POINTWISE, d->pw, obj);
    set_unit_converter(d, nullptr);
    const struct {
        NqOBJ *widget;
        int method;
    } mapped[] = {
        {d->gad_paramu, NqNUMGDM_PARAMU},
        {d->gad_paramv, NqNUMGDM_PARAMV},
        {d->gad_weight, NqNUMGDM_SETWEIGHT},
        {d->gad_quality, NqNUMGDM_QUALITY},
        {d->gad_disp, NqNUMGDM_DISPLACEMENT},
        {d->gad_countu, NqNUMGDM_REPARAMU},
        {d->gad_countv, NqNUMGDM_REPARAMV},
        {d->gad_selected, NqNUMGDM_SELECTPOINT},
        {d->gad_position, NqNUMGDM_SETPOINT},
        {d->gad_type, NqNUMGDM_TYPE},
        {d->gad_selectresolution, NqNUMGDM_SELECTRESOLUTION},
        {d->gad_boolean, NqNUMGDM_BOOLEAN},
        {d->gad_triminvert, NqNUMGDM_TRIMINVERT},
        {d->gad_wu, NqNUMGDM_WRAPU},
        {d->gad_wv, NqNUMGDM_WRAPV},
    };
    for (const auto &m : mapped) p3::unmap_widget(m.widget, obj, m.method);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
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
void refresh_wrap(nqidata *d, NqOBJ *list, NqOBJ *box, int getter)
{
    if (!box) return;
    if (!has_current_tag(d)) {
        NqSetAttrs(box, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
        return;
    }
    NqSetAttrs(box, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    const NqINT tag = d->pw.tag_attribs[d->pw.tag_index];
    int state = 0, conflict = 0;
    bool first = true;
    walk_selection(list, [&](NqOBJ *o) {
        int own = 0;
        if (!NqSendMsgA3(o, getter, NqIntToWord(tag), NULL, &own)) {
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

// The constructor cycle: the position of the selected meshes' constructor in the gadget's list
// (0 for none or one not listed), in conflict when two meshes differ.
void refresh_constructor(nqidata *d, NqOBJ *list)
{
    if (!d->gad_type) return;
    int position = 0;
    bool first = true, conflict = false;
    walk_selection(list, [&](NqOBJ *o) {
        char *id = nullptr;
        NqGetAttrs(o, NqNUMA_Constructor, &id, NqTAG_END);
        int own = 0;
        for (int i = 0; id && i < d->numpens; i++)
            if (d->pen_ids[i] && strcmp(d->pen_ids[i], id) == 0) {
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
        NqSetAttrs(d->gad_type, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    else
        NqSetAttrs(d->gad_type, NqGA_Conflict, NqIntToWord(0), NqMXGA_Active, NqIntToWord(position), NqTAG_END);
}

// The gadget's own refresh steps (the superclass is not asked). Without a select list the
// widgets stay as they are.
void refresh(NqOBJ *gadget, nqidata *d, NqOBJ *list)
{
    if (!list) return;
    p3::pointwise_update(POINTWISE, d->pw, pointwise_host(gadget, d), list);
    refresh_wrap(d, list, d->gad_wu, NqNUMM_GETWRAPU);
    refresh_wrap(d, list, d->gad_wv, NqNUMM_GETWRAPV);
    NqOWuSetIntGad(list, d->gad_paramu, NqNUMA_ParametrizationU, NqMXGA_Active);
    NqOWuSetIntGad(list, d->gad_paramv, NqNUMA_ParametrizationV, NqMXGA_Active);
    NqOWuSetSelectedPoints(list, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
    NqOWuSetSelectedWeights(list, d->gad_selected, d->gad_weight, &d->setfromw, &d->setpoint);
    NqOWuSetTextIntGad(list, d->gad_orderu, NqNUMA_OrderU, NqGTA_Text);
    NqOWuSetTextIntGad(list, d->gad_orderv, NqNUMA_OrderV, NqGTA_Text);
    NqOWuSetIntGad(list, d->gad_countu, NqNUMA_CountU, NqGIA_Number);
    NqOWuSetIntGad(list, d->gad_countv, NqNUMA_CountV, NqGIA_Number);
    NqOWuSetIntGad(list, d->gad_selectresolution, NqNUMA_SelectResolution, NqMXGA_Active);
    NqOWuSetIntGad(list, d->gad_boolean, NqNUMA_TrimBoolean, NqMXGA_Active);
    NqOWuSetIntGad(list, d->gad_triminvert, NqNUMA_TrimInvert, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->gad_quality, NqNUMA_Quality, NqGSLA_Level);
    NqOWuSetFloatGad(list, d->gad_disp, NqNUMA_MaxDisplacement);
    refresh_constructor(d, list);
}

bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqNUMA_SelectResolution:
    case NqNUMA_ParametrizationU:
    case NqNUMA_ParametrizationV:
    case NqNUMA_Quality:
    case NqNUMA_MaxDisplacement:
    case NqNUMA_Constructor:
    case NqNUMA_TrimBoolean:
    case NqNUMA_TrimInvert:
    case NqNUMA_RemapUV:
    case NqNUMA_ClosedU:
    case NqNUMA_ClosedV:
    case NqNUMA_OrderU:
    case NqNUMA_OrderV:
    case NqPRIMA_CountU:
    case NqPRIMA_CountV:
    case NqNUMM_CHANGEWEIGHTS:
    case NqPRIMM_SETSELECTEDPOINTS:
    case NqPRIMM_DELSELECTEDPOINTS:
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM:
    case NqNUMM_DEFINETEXTUREUV:
    case NqNUMM_SWAPUV:
    case NqNUMM_SWAPDIRECTION:
    case NqPRIMM_INTERPOLATE:
    case NqNUMM_ELEVATEDEGREE:
    case NqOLAYM_INSERT:
    case NqNUMM_REMOVEPOINTWISEATTRIBUTE:
    case NqNUMM_ADDPOINTWISEATTRIBUTE:
    case NqNUMM_SETWRAPU:
    case NqNUMM_SETWRAPV: return true;
    default: return false;
    }
}

// ---- the handlers ----

// Re-parametrises every selected mesh to a new count in U or in V (the other count 0: kept).
void reparam(NqOBJ *model, NqINT countu, NqINT countv)
{
    p3::record_mesh_reparam(numesh_reg.app, model, countu, countv);
}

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
void set_point(nqidata *d, NqINT event, const NqVECTGVAL *value)
{
    if (!d->model) {
        if (d->gad_position) NqSetAttrs(d->gad_position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        if (!value) return;
        const NqINT mask = value->ordnum >= 0 ? 1 << value->ordnum : 0;
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, NqIntToWord(mask), (void *)value);
    });
}

// Changes the weight of the selected points by the difference between the typed weight and the
// selected point's weight, so that points of different weights keep their differences. Without
// a selected point the field shows that it edits nothing.
void set_weight(nqidata *d, NqINT event, const NqFLOATGVAL *value)
{
    if (d->setpoint < 0 || !d->model) {
        if (d->gad_weight) NqSetAttrs(d->gad_weight, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (!value) return;
        // A relative record is itself the step; an absolute one is measured from the selected
        // point's weight, which the step then becomes, so that the events of one drag add up
        // to the last value typed.
        NqFLOAT difference = value->relative ? value->f : value->f - d->setfromw;
        if (difference == 0) return;
        const NqFLOAT weight = d->setfromw + difference; // a refresh during the write reads it too
        perform(d->model, NqNUMM_CHANGEWEIGHTS, &difference, NULL);
        d->setfromw = weight;
    });
}

void set_wrap(nqidata *d, int method, NqINT state)
{
    if (!d->model || !has_current_tag(d)) return;
    perform(d->model, method, NqIntToWord(d->pw.tag_attribs[d->pw.tag_index]), NqIntToWord(state));
}

// Takes one more constructor into the gadget's lists; the lists end with NULL.
void install_pen(nqidata *d, char *name, char *id)
{
    if (d->numpens >= MAX_PENS) return;
    d->pen_labels[d->numpens] = name;
    d->pen_ids[d->numpens] = id;
    d->numpens++;
    d->pen_labels[d->numpens] = nullptr;
    d->pen_ids[d->numpens] = nullptr;
}

void *handle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    const NqINT event = NqWordToInt(p1), value = NqWordToInt(p3);
    switch (method) {
    case NqNUMGDM_PARAMU:
    case NqNUMGDM_PARAMV:
        if (d->model && value >= 0 && value < 6)
            p3::chosen_write(d->model, p1, [&] {
                NqOWuSetInt(d->model, method == NqNUMGDM_PARAMU ? NqNUMA_ParametrizationU : NqNUMA_ParametrizationV,
                            param_ids[value]);
            });
        break;
    case NqNUMGDM_TYPE:
        if (value >= 0 && value < d->numpens)
            p3::chosen_write(d->model, p1, [&] { NqOWuSetString(d->model, NqNUMA_Constructor, d->pen_ids[value]); });
        break;
    case NqNUMGDM_SELECTRESOLUTION:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqNUMA_SelectResolution, value); });
        break;
    case NqNUMGDM_BOOLEAN:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqNUMA_TrimBoolean, value); });
        break;
    case NqNUMGDM_TRIMINVERT:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqNUMA_TrimInvert, value); });
        break;
    case NqNUMGDM_QUALITY:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3,
                          [&] { NqOWuSetInt(d->model, NqNUMA_Quality, value); });
        break;
    case NqNUMGDM_DISPLACEMENT:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3,
                          [&] { NqOWuSetFloat(d->model, NqNUMA_MaxDisplacement, (const NqFLOATGVAL *)p3); });
        return NqIntToWord(1);
    case NqNUMGDM_REPARAMU: reparam(d->model, value, 0); break;
    case NqNUMGDM_REPARAMV: reparam(d->model, 0, value); break;
    case NqNUMGDM_SELECTPOINT: p3::select_only_point(d->model, value); break;
    case NqNUMGDM_SETPOINT: set_point(d, event, (const NqVECTGVAL *)p3); break;
    case NqNUMGDM_SETWEIGHT: set_weight(d, event, (const NqFLOATGVAL *)p3); break;
    case NqNUMGDM_WRAPU: set_wrap(d, NqNUMM_SETWRAPU, value); break;
    case NqNUMGDM_WRAPV: set_wrap(d, NqNUMM_SETWRAPV, value); break;
    default: break;
    }
    return obj;
}

void *numesh_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return numesh_create(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl != obj) break;
        selectresolution_labels.clear();
        boolean_labels.clear();
        param_labels.clear();
        NqClassRegFree(&numesh_reg);
        return NULL;
    default: break;
    }
    // A message to a class record (this class's or a subclass's on its way up) is no gadget's.
    if (is_class_record(obj)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    nqidata *d = idata(cl, obj);
    void *answer = nullptr;
    if (p3::pointwise_dispatch(POINTWISE, d->pw, pointwise_host(obj, d), method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return numesh_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return numesh_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE:
        if (d->pw.color_gad) NqSendMsgA3(d->pw.color_gad, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3)) || p3::pointwise_needs_update(POINTWISE, NqWordToInt(p3)))
            return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: refresh(obj, d, (NqOBJ *)p3); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUMGDM_INSTALLPEN: install_pen(d, (char *)p1, (char *)p2); return obj;
    case NqNUMGDM_REPARAMU:
    case NqNUMGDM_REPARAMV:
    case NqNUMGDM_SELECTPOINT:
    case NqNUMGDM_SETPOINT:
    case NqNUMGDM_TYPE:
    case NqNUMGDM_SELECTRESOLUTION:
    case NqNUMGDM_BOOLEAN:
    case NqNUMGDM_TRIMINVERT:
    case NqNUMGDM_SETWEIGHT:
    case NqNUMGDM_QUALITY:
    case NqNUMGDM_PARAMU:
    case NqNUMGDM_PARAMV:
    case NqNUMGDM_DISPLACEMENT:
    case NqNUMGDM_WRAPU:
    case NqNUMGDM_WRAPV: return handle(cl, obj, method, p1, p3);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The extension method of the primitive layer that adds a point-wise attribute to every
// selected mesh (recorded by the frame's edits, run by the macro object on replay).
void *add_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(POINTWISE, layer, (NqTAG *)tags);
}

} // namespace

int NqRegisterNuMeshPropgadgetClass(NqAPP *app)
{
    if (!NqRegisterLevelGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    const bool existed = NqClassFind(CLASS_ID) != nullptr;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, numesh_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &numesh_reg)) return FALSE;
    if (existed) return TRUE;
    selectresolution_labels.fill(numesh_reg);
    boolean_labels.fill(numesh_reg);
    param_labels.fill(numesh_reg);
    if (!p3::pointwise_register_extension(app, POINTWISE, add_channel)) return FALSE;
    p3::install(CLASS_ID, NqCLID_NUMESH, NqPRPGADT_SPECIFIC);
    return TRUE;
}
