// The tool bars of the light sources (2680-2683): one scheme, four rows. A bar is the base tool
// bar's buttons followed by the widgets of its row; each widget's change writes its light
// attribute to every selected object of the primitive layer through the host's event write,
// which keeps one undo bracket per drag in the bar's undo_active. A refresh shows the
// selection's common values; the point bar first decides which of its widgets apply.
#include "selgad/s3lights.h"

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "s3family.h"
#include "s3util.h"

namespace {

enum Kind { FLOAT_FIELD, CHOICE, CHECK, SLIDER };

// Which labels a choice list shows.
enum Labels { NO_LABELS, FALLOFF_LABELS, SHADOW_LABELS };

// How a float field shows its value.
enum Unit { ABSOLUTE_UNIT, DISTANCE_UNIT, ANGLE_UNIT };

struct WidgetRow {
    Kind kind;
    int text; // catalogue entry of the label
    int tip;  // catalogue entry of the tool tip, -1: none
    int method;
    NqINT attribute;
    Unit unit;      // float fields
    bool slider;    // float fields: with a slider
    Labels labels;  // choice lists
    NqINT maximum;  // sliders, from 0
    int refresh_at; // position in the refresh order
};

struct Member {
    const char *name;
    NqCLID clid;
    NqDISPATCHER dispatcher;
    NqLOCALE *texts;
    int textcount;
    const char *help;
    std::vector<WidgetRow> widgets;
    int falloff_first, shadow_first; // catalogue entries of the first label, -1: no such list
    std::vector<NqINT> watched;      // changes that need a refresh
    bool enabling_rules;             // the point light's rules for size and quality
};

enum { POINT, SPOT, DISTANT, SPECIAL, MEMBERS };

NqCLASSREG regs[MEMBERS];

// Label lists: entry numbers until the registration replaces them by the catalogue's texts.
char *falloff_labels[MEMBERS][5];
char *shadow_labels[MEMBERS][4];

NqLOCALE entry(const char *key, const char *text = nullptr) { return {(char *)key, (char *)(text ? text : key), 0}; }

#define S3_COMMON_TEXTS                                                                                                \
    entry("Intensity"), entry("Falloff"),                                                                              \
        entry("FalloffTip", "Defines the falloff distribution for light intensity reduction by distance"),             \
        entry("FalloffRadius", "Falloff radius"),                                                                      \
        entry("FalloffRadiusTip", "Defines how quickly light intensity is reduced by distance"), entry("Shadows")
#define S3_FALLOFF_TEXTS                                                                                               \
    entry("FalloffNone", "None"), entry("FalloffLocal", "Local"), entry("FalloffDistance", "Distance"),                \
        entry("FalloffDistanceSquared", "Distance squared")
#define S3_SHADOW_TEXTS entry("NoShadow", "No shadows"), entry("RTShadow", "Ray traced"), entry("MapShadow", "Mapped")

NqLOCALE point_texts[] = {S3_COMMON_TEXTS,
                          entry("Size"),
                          entry("SizeTip", "Light emitting radius of the light source"),
                          entry("Quality"),
                          entry("QualityTip", "If greater than zero, light source creates smooth ray traced shadows"),
                          S3_FALLOFF_TEXTS,
                          S3_SHADOW_TEXTS};
NqLOCALE spot_texts[] = {S3_COMMON_TEXTS,  entry("Angle1"),
                         entry("Angle2"),  entry("AngleTip", "Intensity falls to zero between these angles"),
                         S3_FALLOFF_TEXTS, S3_SHADOW_TEXTS};
NqLOCALE distant_texts[] = {entry("Intensity"), entry("Shadows")};
NqLOCALE special_texts[] = {S3_COMMON_TEXTS, entry("Quality"),
                            entry("QualityTip", "Light sampling rate. Higher value renders better quality"),
                            S3_FALLOFF_TEXTS};

#undef S3_COMMON_TEXTS
#undef S3_FALLOFF_TEXTS
#undef S3_SHADOW_TEXTS

void *dispatch_member(int m, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

template <int M>
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch_member(M, cl, obj, method, p1, p2, p3);
}

#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

// Rows of widgets: intensity, falloff and its radius, shadows are common to most lights.
WidgetRow intensity(int method, int refresh_at)
{
    return {FLOAT_FIELD, 0, -1, method, NqLSA_Intensity, ABSOLUTE_UNIT, true, NO_LABELS, 0, refresh_at};
}
WidgetRow falloff(int method, int refresh_at)
{
    return {CHOICE, 1, 2, method, NqLSA_Falloff, ABSOLUTE_UNIT, false, FALLOFF_LABELS, 0, refresh_at};
}
WidgetRow falloff_radius(int method, bool slider, int refresh_at)
{
    return {FLOAT_FIELD, 3, 4, method, NqLSA_FalloffRadius, DISTANCE_UNIT, slider, NO_LABELS, 0, refresh_at};
}
WidgetRow shadow_choice(int method, int refresh_at)
{
    return {CHOICE, 5, -1, method, NqLSA_CastShadow, ABSOLUTE_UNIT, false, SHADOW_LABELS, 0, refresh_at};
}
WidgetRow shadow_check(int text, int method, int refresh_at)
{
    return {CHECK, text, -1, method, NqLSA_CastShadow, ABSOLUTE_UNIT, false, NO_LABELS, 0, refresh_at};
}

const Member &member(int m)
{
    static const Member members[MEMBERS] = {
        {"s3lsp",
         NqCLID_POINTLIGHTTOOLGADGET,
         dispatch<POINT>,
         S3_TEXTS(point_texts),
         "models/geometrics/lights/PointLight",
         {intensity(NqPLTGM_INTENSITY, 3),
          falloff(NqPLTGM_FALLOFF, 1),
          falloff_radius(NqPLTGM_FALLOFFRADIUS, false, 4),
          shadow_choice(NqPLTGM_SHADOWCASTING, 0),
          {FLOAT_FIELD, 6, 7, NqPLTGM_SIZE, NqLSPA_Size, DISTANCE_UNIT, false, NO_LABELS, 0, 5},
          {SLIDER, 8, 9, NqPLTGM_QUALITY, NqLSPA_Quality, ABSOLUTE_UNIT, false, NO_LABELS, 1000, 2}},
         10,
         14,
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSPA_Size, NqLSPA_Quality, NqLSPA_Center, NqPRIMA_Points,
          NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         true},
        {"s3lss",
         NqCLID_SPOTLIGHTTOOLGADGET,
         dispatch<SPOT>,
         S3_TEXTS(spot_texts),
         "models/geometrics/lights/SpotLight",
         {intensity(NqSLTGM_INTENSITY, 2),
          falloff(NqSLTGM_FALLOFF, 1),
          falloff_radius(NqSLTGM_FALLOFFRADIUS, true, 3),
          shadow_choice(NqSLTGM_SHADOWCASTING, 0),
          {FLOAT_FIELD, 6, 8, NqSLTGM_ANGLE1, NqLSSA_Angle1, ANGLE_UNIT, true, NO_LABELS, 0, 4},
          {FLOAT_FIELD, 7, 8, NqSLTGM_ANGLE2, NqLSSA_Angle2, ANGLE_UNIT, true, NO_LABELS, 0, 5}},
         9,
         13,
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSSA_Angle1, NqLSSA_A1, NqLSSA_Angle2, NqLSSA_A2, NqLSSA_Ray,
          NqLSSA_Center, NqPRIMA_Points, NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         false},
        {"s3lsd",
         NqCLID_DISTANTLIGHTTOOLGADGET,
         dispatch<DISTANT>,
         S3_TEXTS(distant_texts),
         "models/geometrics/lights/DistantLight",
         {intensity(NqDLTGM_INTENSITY, 1), shadow_check(1, NqDLTGM_SHADOWS, 0)},
         -1,
         -1,
         {0, NqLSA_Intensity, NqLSA_CastShadow},
         false},
        {"s3lse",
         NqCLID_SPECIALLIGHTTOOLGADGET,
         dispatch<SPECIAL>,
         S3_TEXTS(special_texts),
         "models/geometrics/lights/SpecialLight",
         {intensity(NqSPELTGM_INTENSITY, 3),
          falloff(NqSPELTGM_FALLOFF, 1),
          falloff_radius(NqSPELTGM_FALLOFFRADIUS, false, 4),
          shadow_check(5, NqSPELTGM_SHADOWCASTING, 0),
          {SLIDER, 6, 7, NqSPELTGM_QUALITY, NqLSSPEA_Quality, ABSOLUTE_UNIT, false, NO_LABELS, 100, 2}},
         8,
         -1,
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSSPEA_Quality, NqLSA_CastShadow, NqLSA_Falloff},
         false},
    };
    return members[m];
}

#undef S3_TEXTS

// The point bar's widgets the enabling rules decide.
constexpr int POINT_SIZE = 4, POINT_QUALITY = 5;

NqLIGHTTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return s3family::data_of<NqLIGHTTOOLDATA>(cl, obj); }

const char *text(int m, int n) { return n < 0 ? NULL : NqClassRegText(&regs[m], n); }

// The float fields take the scene's unit converter.
NqINT converter_tag(const WidgetRow &w) { return w.kind == FLOAT_FIELD ? NqFLGA_UnitConverter : 0; }

// Hands the scene layer's unit converter to every float field.
void hand_unit_converter(int m, NqLIGHTTOOLDATA *d)
{
    if (!d->layer) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    s3family::hand_unit_converter(d, member(m).widgets, converter_tag, converter);
}

void *set_attrs(int m, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqLIGHTTOOLDATA *d = data_of(cl, obj);
    // The widgets keep their own disabled and conflict states: the refresh decides them.
    void *result = s3util::set_bar_attrs(cl, obj, tags, creation, d, s3family::widgets_of(d), {});
    if (NqTagFind(NqPTGA_Layer, tags)) hand_unit_converter(m, d);
    return result;
}

NqOBJ *make_widget(int m, NqOBJ *parent, const WidgetRow &w)
{
    const Member &mb = member(m);
    const char *label = text(m, w.text), *tip = text(m, w.tip);
    switch (w.kind) {
    case FLOAT_FIELD: {
        static const NqFLOAT lowest = 0.0, highest = 3.141592653589793;
        const NqINT unit = w.unit == ANGLE_UNIT ? NqUNIU_ANGLE : w.unit == ABSOLUTE_UNIT ? NqUNIU_ABSOLUTE : -1;
        NqTAG range[] = {{NqFLGA_Min, (void *)&lowest}, {NqFLGA_Max, (void *)&highest}, {NqTAG_END, NULL}};
        NqTAG tags[] = {{NqWGA_Parent, parent},
                        {NqGA_Text, (void *)label},
                        {NqWGA_HelpURL, (void *)mb.help},
                        {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                        {tip ? NqGA_ToolTip : NqTAG_IGNORE, (void *)tip},
                        {unit >= 0 ? NqFLGA_UnitType : NqTAG_IGNORE, NqIntToWord(unit)},
                        {w.slider ? NqTAG_IGNORE : NqFLGA_NoSlider, NqIntToWord(1)},
                        // A field without a slider reports no press of its own; the press
                        // opens the drag's undo step, so that one drag is one step.
                        {w.slider ? NqTAG_IGNORE : NqGA_ReportGadgetDown, NqIntToWord(1)},
                        {w.unit == ANGLE_UNIT ? NqTAG_MORE : NqTAG_END, range}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_FLOATGADGET, tags);
    }
    case CHOICE: {
        char **labels = w.labels == FALLOFF_LABELS ? falloff_labels[m] : shadow_labels[m];
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, parent, NqGA_Text, label, NqWGA_HelpURL, mb.help,
                                       tip ? NqGA_ToolTip : NqTAG_IGNORE, tip, NqMXILTGA_Labels, labels, NqTAG_END);
    }
    case CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, parent, NqGA_Text, label, NqWGA_HelpURL, mb.help,
                                       NqTAG_END);
    case SLIDER:
        return (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, parent, NqGA_Text, label, NqWGA_HelpURL, mb.help,
                                       NqGA_ToolTip, tip, NqGSLA_Min, NqIntToWord(0), NqGSLA_Max,
                                       NqIntToWord(w.maximum), NqGA_ReportActive, NqIntToWord(1), NqTAG_END);
    }
    return NULL;
}

void *create(int m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const std::vector<WidgetRow> &rows = member(m).widgets;
    NqOBJ *o = s3family::create<NqLIGHTTOOLDATA>(
        cl, obj, p1, p2, tags, rows, converter_tag, [](const WidgetRow &) { return (int)NqPAPF_FILLX; },
        [&](size_t i, NqOBJ *window) { return make_widget(m, window, rows[i]); });
    if (o) set_attrs(m, cl, o, tags, true);
    return o;
}

// The point light's rules: quality needs radial lights of a size with shadows that are not
// mapped; size needs radial lights. Selected objects that are not point lights take no part.
void apply_enabling_rules(NqLIGHTTOOLDATA *d, NqOBJ *list)
{
    bool quality_off = false, size_off = false;
    if (list && NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL)) {
        NqLIST *selected = NULL;
        NqGetAttrs(list, NqSLIA_List, &selected, NqTAG_END);
        for (NqNODE *n = selected ? selected->head : NULL; n && n->next; n = n->next) {
            NqOBJ *light = ((NqSELECTED *)n)->object;
            if (!light || !NqObjectIsOfKind(light, NqCLID_LIGHTPOINT)) continue;
            NqINT shadow = 0, type = NqLSPTYPE_RADIAL;
            NqFLOAT size = 0;
            NqGetAttrs(light, NqLSA_CastShadow, &shadow, NqLSPA_Type, &type, NqLSPA_Size, &size, NqTAG_END);
            if (type != NqLSPTYPE_RADIAL) size_off = quality_off = true;
            if (shadow == 2 || size < 1e-8) quality_off = true;
        }
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    if (d->gad[POINT_QUALITY]) s3util::set_one(d->gad[POINT_QUALITY], NqGA_Disabled, NqIntToWord(quality_off));
    if (d->gad[POINT_SIZE]) s3util::set_one(d->gad[POINT_SIZE], NqGA_Disabled, NqIntToWord(size_off));
}

void refresh_widget(NqOBJ *list, NqOBJ *widget, const WidgetRow &w)
{
    switch (w.kind) {
    case FLOAT_FIELD: NqOWuSetFloatGad(list, widget, w.attribute); break;
    case CHOICE: NqOWuSetIntGad(list, widget, w.attribute, NqMXGA_Active); break;
    case CHECK: NqOWuSetIntGad(list, widget, w.attribute, NqGCBA_Checked); break;
    case SLIDER: NqOWuSetIntGad(list, widget, w.attribute, NqGSLA_Level); break;
    }
}

void *update(int m, NqCLASS *cl, NqOBJ *obj, NqLIGHTTOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    const Member &mb = member(m);
    if (mb.enabling_rules) apply_enabling_rules(d, list);
    // A NULL list is safe here: the refreshes then leave the widgets as they are.
    for (size_t at = 0; at < mb.widgets.size(); at++)
        for (size_t i = 0; i < mb.widgets.size(); i++)
            if ((size_t)mb.widgets[i].refresh_at == at && d->gad[i]) refresh_widget(list, d->gad[i], mb.widgets[i]);
    return obj;
}

// A slider through the write guard: a click changes nothing, each move writes its level, a
// release without a press is a level typed in.
struct LevelWrite {
    NqLIGHTTOOLDATA *d;
    const WidgetRow &w;
    void *level;
    int event;
};
int write_level(void *context)
{
    const LevelWrite &l = *(const LevelWrite *)context;
    return NqSetModelAttributeFromGadgetEvent(NULL, l.d->prims, NULL, l.w.attribute, l.level, NqMCTP_INT, l.event, 0,
                                              NULL);
}
void slider_changed(NqLIGHTTOOLDATA *d, const WidgetRow &w, int event, void *level)
{
    LevelWrite l = {d, w, level, event};
    NqWriteGuardEvent(&d->undo_active, d->prims, event, NqWGK_LEVEL, level, write_level, &l);
}

// A widget's change; false when `method` is none of the bar's widget methods.
bool widget_changed(int m, NqLIGHTTOOLDATA *d, int method, void *p1, void *p3)
{
    for (const WidgetRow &w : member(m).widgets) {
        if (method != w.method) continue;
        if (!d->prims) return true;
        if (w.kind == SLIDER)
            slider_changed(d, w, NqWordToInt(p1), p3);
        else
            NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, w.attribute, p3,
                                               w.kind == FLOAT_FIELD ? NqMCTP_FLOAT : NqMCTP_INT, NqWordToInt(p1), 1,
                                               &d->undo_active);
        return true;
    }
    return false;
}

void *dispatch_member(int m, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    static const s3family::Hooks<NqLIGHTTOOLDATA> hooks = {create, set_attrs, update, widget_changed};
    const Member &mb = member(m);
    return s3family::dispatch(hooks, m, regs[m], mb.widgets, mb.watched, converter_tag, cl, obj, method, p1, p2, p3);
}

// Fills a label list with the texts of `count` catalogue entries from `first`.
void localise_labels(char **labels, int first, int count, NqLOCALE *texts)
{
    for (int i = 0; i < count; i++) labels[i] = (char *)NqIntToWord(first + i);
    labels[count] = NULL;
    NqLocaleStringArray(labels, texts, count);
}

int register_member(NqAPP *app, int m)
{
    if (regs[m].cl) return 1;
    const Member &mb = member(m);
    if (!s3family::register_member<NqLIGHTTOOLDATA>(app, regs[m], mb.clid, mb.dispatcher, mb.name, mb.texts,
                                                    mb.textcount))
        return 0;
    NqLOCALE *texts = regs[m].texts ? regs[m].texts : mb.texts;
    if (mb.falloff_first >= 0) localise_labels(falloff_labels[m], mb.falloff_first, 4, texts);
    if (mb.shadow_first >= 0) localise_labels(shadow_labels[m], mb.shadow_first, 3, texts);
    return 1;
}

} // namespace

int NqRegisterPointLightToolGadgetClass(NqAPP *app) { return register_member(app, POINT); }
int NqRegisterSpotLightToolGadgetClass(NqAPP *app) { return register_member(app, SPOT); }
int NqRegisterDistantLightToolGadgetClass(NqAPP *app) { return register_member(app, DISTANT); }
int NqRegisterSpecialLightToolGadgetClass(NqAPP *app) { return register_member(app, SPECIAL); }
