// The tool bars of the distant gravity, the fan and the input plane (2693, 2694, 2696): one
// scheme, three rows. A bar is the base tool bar's two visibility toggles followed by the
// widgets of its row; each widget's change writes its attribute to every selected object of
// the primitive layer through the host's event write, which keeps one undo bracket per drag
// in the bar's undo_active. A refresh shows the selection's common values.
#include "selgad/s3forces.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3family.h"
#include "s3util.h"

namespace {

enum Kind { FLOAT_FIELD, VECTOR_FIELD, CHOICE, CHECK };

// The catalogue entries of a choice list's labels.
struct LabelRange {
    int first, count;
};

struct WidgetRow {
    Kind kind;
    int text;   // catalogue entry of the label
    int tip;    // catalogue entry of the tool tip, -1: none
    int method; // the bar's method the widget's changes go to
    NqINT attribute;
    NqINT unit;        // float and vector fields: NqUNIU_*
    bool half_turn;    // float fields: values from -pi to pi
    int pack_flags;    // NqPA_PackFlags, -1: packed without parameters
    LabelRange labels; // choice lists
};

struct Member {
    const char *name;
    NqCLID clid;
    NqDISPATCHER dispatcher;
    NqLOCALE *texts;
    int textcount;
    const char *help;
    std::vector<WidgetRow> widgets;
    std::vector<NqINT> watched; // changes that need a refresh
};

enum { GRAVITY, FAN, IPLANE, MEMBERS };

NqCLASSREG regs[MEMBERS];

// Label lists of the choices: entry numbers until the registration replaces them by the
// catalogue's texts. Each bar has at most two choices of at most three labels.
constexpr int MAX_CHOICES = 2, MAX_LABELS = 3;
char *choice_labels[MEMBERS][MAX_CHOICES][MAX_LABELS + 1];

NqLOCALE entry(const char *key, const char *text = nullptr) { return {(char *)key, (char *)(text ? text : key), 0}; }

NqLOCALE gravity_texts[] = {entry("Strength")};
NqLOCALE fan_texts[] = {
    entry("Velocity"),
    entry("VelocityTip", "Fluid velocity"),
    entry("Turbulence"),
    entry("TurbulenceTip", "Specifies turbulence factor (0.0 ... 1.0)"),
    entry("Radius"),
    entry("RadiusTip", "Radius of the fan"),
    entry("RadialFallof", "Radial falloff"),
    entry("RadialFallofTip", "Defines how flow weakens by the distance from axis"),
    entry("AxisFallof", "Axis falloff"),
    entry("AxisFallofTip", "Defines how flow weakens along the axis"),
    entry("FanradConstant", "Constant"),
    entry("FanradLinear", "Linear"),
    entry("FanradQuadric", "Quadric"),
    entry("FanaxConstant", "Constant"),
    entry("FanaxLinear", "Linear"),
};
NqLOCALE iplane_texts[] = {
    entry("Current"),  entry("CurrentTip", "Make the input plane object the current input plane"),
    entry("Origin"),   entry("OriginTip", "Control postion of the input plane"),
    entry("Heading"),  entry("HeadingTip", "Control heading angle"),
    entry("Pitching"), entry("PitchingTip", "Control pitching angle"),
    entry("Banking"),  entry("BankingTip", "Banking angle"),
};

void *dispatch_member(int m, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

template <int M>
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch_member(M, cl, obj, method, p1, p2, p3);
}

#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

WidgetRow float_field(int text, int tip, int method, NqINT attribute, NqINT unit, int pack_flags)
{
    return {FLOAT_FIELD, text, tip, method, attribute, unit, false, pack_flags, {0, 0}};
}
WidgetRow angle_field(int text, int method, NqINT attribute)
{
    return {FLOAT_FIELD, text, text + 1, method, attribute, NqUNIU_ANGLE, true, -1, {0, 0}};
}
WidgetRow choice(int text, int method, NqINT attribute, LabelRange labels)
{
    return {CHOICE, text, text + 1, method, attribute, 0, false, -1, labels};
}

const Member &member(int m)
{
    constexpr int FILLX = NqPAPF_FILLX, FILLXY = NqPAPF_FILLX | NqPAPF_FILLY;
    static const Member members[MEMBERS] = {
        {"s3dgrav",
         NqCLID_GRAVITYTOOLGADGET,
         dispatch<GRAVITY>,
         S3_TEXTS(gravity_texts),
         "models/geometrics/primitives/gravityobject",
         {float_field(0, -1, NqDGRAVTGM_STRENGTH, NqDGRAVA_Strength, NqUNIU_ABSOLUTE, FILLXY)},
         {0, NqDGRAVA_Strength}},
        {"s3fan",
         NqCLID_FANTOOLGADGET,
         dispatch<FAN>,
         S3_TEXTS(fan_texts),
         "models/geometrics/primitives/fanobject",
         {float_field(0, 1, NqFANTGM_SETVELOCITY, NqPRIMA_FluidVelocity, NqUNIU_ABSOLUTE, FILLX),
          float_field(2, 3, NqFANTGM_SETTURBULENCE, NqFANA_Turbulence, NqUNIU_ABSOLUTE, FILLX),
          float_field(4, 5, NqFANTGM_SETRADIUS, NqFANA_Radius, NqUNIU_DISTANCE, FILLX),
          choice(6, NqFANTGM_SETRADFALLOFF, NqFANA_RadiusFalloff, {10, 3}),
          choice(8, NqFANTGM_SETAXFALLOFF, NqFANA_AxisFalloff, {13, 2})},
         {0, NqPRIMA_FluidVelocity, NqFANA_Turbulence, NqFANA_Radius, NqFANA_RadiusFalloff, NqFANA_AxisFalloff}},
        {"s3iplane",
         NqCLID_IPLANETOOLGADGET,
         dispatch<IPLANE>,
         S3_TEXTS(iplane_texts),
         "models/geometrics/primitives/inputplaneobject",
         {{CHECK, 0, 1, NqIPLTGM_CURRENT, NqIPLANEA_Current, 0, false, -1, {0, 0}},
          {VECTOR_FIELD, 2, 3, NqIPLTGM_ORIGIN, NqPRIMA_TotalTranslate, NqUNIU_DISTANCE, false, -1, {0, 0}},
          angle_field(4, NqIPLTGM_HEADING, NqIPLANEA_Heading),
          angle_field(6, NqIPLTGM_PITCHING, NqIPLANEA_Pitching),
          angle_field(8, NqIPLTGM_BANKING, NqIPLANEA_Banking)},
         {0, NqRECTA_P0, NqRECTA_P1, NqRECTA_P2, NqRECTA_Width, NqRECTA_Height, NqPRIMM_TRANSFORM,
          NqPRIMA_TotalTranslate, NqIPLANEA_Heading, NqIPLANEA_Pitching, NqIPLANEA_Banking, NqIPLANEA_Current}},
    };
    return members[m];
}

#undef S3_TEXTS

NqFORCETOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return s3family::data_of<NqFORCETOOLDATA>(cl, obj); }

const char *text(int m, int n) { return n < 0 ? NULL : NqClassRegText(&regs[m], n); }

// The label list of the choice at row `row` of member `m` (the bar's first or second choice).
char **labels_of(int m, size_t row)
{
    int nth = 0;
    const Member &mb = member(m);
    for (size_t i = 0; i < row; i++)
        if (mb.widgets[i].kind == CHOICE) nth++;
    return choice_labels[m][nth];
}

// The unit-converter attribute of a row's widget; 0 for widgets that take none.
NqINT converter_tag(const WidgetRow &w)
{
    return w.kind == FLOAT_FIELD ? NqFLGA_UnitConverter : w.kind == VECTOR_FIELD ? NqVCGA_UnitConverter : 0;
}

void *set_attrs(int m, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqFORCETOOLDATA *d = data_of(cl, obj);
    // The widgets keep their own disabled and conflict states: the refresh decides them.
    void *result = s3util::set_bar_attrs(cl, obj, tags, creation, d, s3family::widgets_of(d), {});
    NqTAG *layer = NqTagFind(NqPTGA_Layer, tags);
    if (layer && layer->value) {
        NqOBJ *converter = NULL;
        NqGetAttrs((NqOBJ *)layer->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
        s3family::hand_unit_converter(d, member(m).widgets, converter_tag, converter);
    }
    return result;
}

NqOBJ *make_widget(int m, NqOBJ *parent, const WidgetRow &w, size_t row)
{
    const Member &mb = member(m);
    const char *label = text(m, w.text), *tip = text(m, w.tip);
    NqTAG common[] = {{NqWGA_Parent, parent},
                      {NqGA_Text, (void *)label},
                      {NqWGA_HelpURL, (void *)mb.help},
                      {tip ? NqGA_ToolTip : NqTAG_IGNORE, (void *)tip},
                      {NqTAG_END, NULL}};
    switch (w.kind) {
    case FLOAT_FIELD: {
        static const NqFLOAT lowest = -3.141592653589793, highest = 3.141592653589793;
        NqTAG tags[] = {{NqFLGA_UnitType, NqIntToWord(w.unit)},
                        {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                        {w.half_turn ? NqFLGA_Min : NqTAG_IGNORE, (void *)&lowest},
                        {w.half_turn ? NqFLGA_Max : NqTAG_IGNORE, (void *)&highest},
                        {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_FLOATGADGET, tags);
    }
    case VECTOR_FIELD: {
        NqTAG tags[] = {{NqVCGA_UnitType, NqIntToWord(w.unit)}, {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_VECTORGADGET, tags);
    }
    case CHOICE: {
        NqTAG tags[] = {{NqMXILTGA_Labels, labels_of(m, row)}, {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_CYCLE, tags);
    }
    case CHECK: return (NqOBJ *)NqObjectCreateA(NqCLID_CHECKBOX, common);
    }
    return NULL;
}

void *create(int m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const std::vector<WidgetRow> &rows = member(m).widgets;
    NqOBJ *o = s3family::create<NqFORCETOOLDATA>(
        cl, obj, p1, p2, tags, rows, converter_tag, [](const WidgetRow &w) { return w.pack_flags; },
        [&](size_t i, NqOBJ *window) { return make_widget(m, window, rows[i], i); });
    if (o) set_attrs(m, cl, o, tags, true);
    return o;
}

void refresh_widget(NqOBJ *list, NqOBJ *widget, const WidgetRow &w)
{
    switch (w.kind) {
    case FLOAT_FIELD: NqOWuSetFloatGad(list, widget, w.attribute); break;
    case VECTOR_FIELD: NqOWuSetVectorGad(list, widget, w.attribute); break;
    case CHOICE: NqOWuSetIntGad(list, widget, w.attribute, NqMXGA_Active); break;
    case CHECK: NqOWuSetIntGad(list, widget, w.attribute, NqGCBA_Checked); break;
    }
}

void *update(int m, NqCLASS *cl, NqOBJ *obj, NqFORCETOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // A NULL list is safe here: the refreshes then leave the widgets as they are.
    const Member &mb = member(m);
    for (size_t i = 0; i < mb.widgets.size(); i++)
        if (d->gad[i]) refresh_widget(list, d->gad[i], mb.widgets[i]);
    return obj;
}

int value_kind(const WidgetRow &w)
{
    return w.kind == FLOAT_FIELD ? NqMCTP_FLOAT : w.kind == VECTOR_FIELD ? NqMCTP_VECTOR : NqMCTP_INT;
}

// A widget's change; false when `method` is none of the bar's widget methods.
bool widget_changed(int m, NqFORCETOOLDATA *d, int method, void *p1, void *p3)
{
    for (const WidgetRow &w : member(m).widgets) {
        if (method != w.method) continue;
        if (d->prims)
            NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, w.attribute, p3, value_kind(w), NqWordToInt(p1), 1,
                                               &d->undo_active);
        return true;
    }
    return false;
}

void *dispatch_member(int m, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    static const s3family::Hooks<NqFORCETOOLDATA> hooks = {create, set_attrs, update, widget_changed};
    const Member &mb = member(m);
    return s3family::dispatch(hooks, m, regs[m], mb.widgets, mb.watched, converter_tag, cl, obj, method, p1, p2, p3);
}

// Fills the label lists of the member's choices with the texts of their catalogue entries.
void localise_labels(int m, NqLOCALE *texts)
{
    int nth = 0;
    for (const WidgetRow &w : member(m).widgets) {
        if (w.kind != CHOICE) continue;
        char **labels = choice_labels[m][nth++];
        for (int i = 0; i < w.labels.count; i++) labels[i] = (char *)NqIntToWord(w.labels.first + i);
        labels[w.labels.count] = NULL;
        NqLocaleStringArray(labels, texts, w.labels.count);
    }
}

int register_member(NqAPP *app, int m)
{
    if (regs[m].cl) return 1;
    const Member &mb = member(m);
    if (!s3family::register_member<NqFORCETOOLDATA>(app, regs[m], mb.clid, mb.dispatcher, mb.name, mb.texts,
                                                    mb.textcount))
        return 0;
    localise_labels(m, regs[m].texts ? regs[m].texts : mb.texts);
    return 1;
}

} // namespace

int NqRegisterGravityToolGadgetClass(NqAPP *app) { return register_member(app, GRAVITY); }
int NqRegisterFanToolGadgetClass(NqAPP *app) { return register_member(app, FAN); }
int NqRegisterInputPlaneToolGadgetClass(NqAPP *app) { return register_member(app, IPLANE); }
