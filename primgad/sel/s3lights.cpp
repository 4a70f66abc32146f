// The tool bars of the light sources (2680-2683): field bars of the bar scheme, one table each,
// answered by the scheme's one field-bar dispatcher. A bar is the base tool bar's buttons
// followed by its fields; each field's change is written into every selected object of the
// primitive layer through the write guard (a drag is one undo step). A refresh shows the
// selection's common values, in the order of the bar's table; the point bar first decides which
// of its widgets apply. A field's distance or angle unit and its bound come from the attribute
// record of the lights the bar edits; the intensity keeps its widget's absolute unit.
#include "selgad/s3lights.h"

#include <stddef.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"
#include "s3util.h"

namespace {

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

using s3bar::BarField;

#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

// The place of widget `i` in the bar's record.
size_t slot(int i) { return offsetof(NqLIGHTTOOLDATA, gad) + (size_t)i * sizeof(NqOBJ *); }

// A widget of a light bar: every one is packed filling its width; the float fields are drawn on
// the scale canvas and take the unit given (-1: the record's).
BarField widget(int i, p3page::Kind kind, int text, int tip, int method, NqINT attribute, NqINT unit = -1)
{
    BarField f = s3bar::bar_field(slot(i), kind, text, tip, method, attribute, unit);
    f.scale_canvas = kind == p3page::Kind::FLOAT;
    f.pack_flags = NqPAPF_FILLX;
    return f;
}
BarField with_slider(BarField f)
{
    f.slider = true;
    return f;
}
BarField intensity(int i, int method)
{
    return with_slider(widget(i, p3page::Kind::FLOAT, 0, -1, method, NqLSA_Intensity, NqUNIU_ABSOLUTE));
}
BarField choice(int i, int text, int tip, int method, NqINT attribute, char *const *labels)
{
    BarField f = widget(i, p3page::Kind::CYCLE, text, tip, method, attribute);
    f.labels = labels;
    return f;
}
BarField falloff(int m, int i, int method) { return choice(i, 1, 2, method, NqLSA_Falloff, falloff_labels[m]); }
BarField falloff_radius(int i, int method) { return widget(i, p3page::Kind::FLOAT, 3, 4, method, NqLSA_FalloffRadius); }
BarField shadow_choice(int m, int i, int method)
{
    return choice(i, 5, -1, method, NqLSA_CastShadow, shadow_labels[m]);
}
BarField shadow_check(int i, int text, int method)
{
    return widget(i, p3page::Kind::CHECK, text, -1, method, NqLSA_CastShadow);
}
BarField angle(int i, int text, int method, NqINT attribute)
{
    return with_slider(widget(i, p3page::Kind::FLOAT, text, 8, method, attribute));
}
BarField quality(int i, int text, int method, NqINT attribute, NqINT levels)
{
    BarField f = widget(i, p3page::Kind::INT, text, text + 1, method, attribute);
    f.levels = levels;
    return f;
}

struct Member {
    const char *name;
    NqCLID clid;
    NqCLID model; // the lights the bar edits, whose record describes the fields
    NqLOCALE *texts;
    int textcount;
    const char *help;
    std::vector<BarField> fields;
    std::vector<int> refresh_order;  // the fields in the order a refresh shows them
    int falloff_first, shadow_first; // catalogue entries of the first label, -1: no such list
    std::vector<NqINT> watched;      // changes that need a refresh
    bool enabling_rules;             // the point light's rules for size and quality
};

const Member &member(int m)
{
    using K = p3page::Kind;
    static const Member members[MEMBERS] = {
        {"s3lsp",
         NqCLID_POINTLIGHTTOOLGADGET,
         NqCLID_LIGHTPOINT,
         S3_TEXTS(point_texts),
         "models/geometrics/lights/PointLight",
         {intensity(0, NqPLTGM_INTENSITY), falloff(POINT, 1, NqPLTGM_FALLOFF), falloff_radius(2, NqPLTGM_FALLOFFRADIUS),
          shadow_choice(POINT, 3, NqPLTGM_SHADOWCASTING), widget(4, K::FLOAT, 6, 7, NqPLTGM_SIZE, NqLSPA_Size),
          quality(5, 8, NqPLTGM_QUALITY, NqLSPA_Quality, 1000)},
         {3, 1, 5, 0, 2, 4},
         10,
         14,
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSPA_Size, NqLSPA_Quality, NqLSPA_Center, NqPRIMA_Points,
          NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         true},
        {"s3lss",
         NqCLID_SPOTLIGHTTOOLGADGET,
         NqCLID_SPOTLIGHT,
         S3_TEXTS(spot_texts),
         "models/geometrics/lights/SpotLight",
         {intensity(0, NqSLTGM_INTENSITY), falloff(SPOT, 1, NqSLTGM_FALLOFF),
          with_slider(falloff_radius(2, NqSLTGM_FALLOFFRADIUS)), shadow_choice(SPOT, 3, NqSLTGM_SHADOWCASTING),
          angle(4, 6, NqSLTGM_ANGLE1, NqLSSA_Angle1), angle(5, 7, NqSLTGM_ANGLE2, NqLSSA_Angle2)},
         {3, 1, 0, 2, 4, 5},
         9,
         13,
         {0, NqLSA_Intensity, NqLSA_FalloffRadius, NqLSSA_Angle1, NqLSSA_A1, NqLSSA_Angle2, NqLSSA_A2, NqLSSA_Ray,
          NqLSSA_Center, NqPRIMA_Points, NqRM_TRANSFORM, NqLSA_CastShadow, NqLSA_Falloff, NqPRIMM_TRANSFORM},
         false},
        {"s3lsd",
         NqCLID_DISTANTLIGHTTOOLGADGET,
         NqCLID_DISTANTLIGHT,
         S3_TEXTS(distant_texts),
         "models/geometrics/lights/DistantLight",
         {intensity(0, NqDLTGM_INTENSITY), shadow_check(1, 1, NqDLTGM_SHADOWS)},
         {1, 0},
         -1,
         -1,
         {0, NqLSA_Intensity, NqLSA_CastShadow},
         false},
        {"s3lse",
         NqCLID_SPECIALLIGHTTOOLGADGET,
         NqCLID_SPECIALLIGHT,
         S3_TEXTS(special_texts),
         "models/geometrics/lights/SpecialLight",
         {intensity(0, NqSPELTGM_INTENSITY), falloff(SPECIAL, 1, NqSPELTGM_FALLOFF),
          falloff_radius(2, NqSPELTGM_FALLOFFRADIUS), shadow_check(3, 5, NqSPELTGM_SHADOWCASTING),
          quality(4, 6, NqSPELTGM_QUALITY, NqLSSPEA_Quality, 100)},
         {3, 1, 4, 0, 2},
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

// The point light's rules: quality needs radial lights of a size with shadows that are not
// mapped; size needs radial lights. Selected objects that are not point lights take no part.
// `list` is held under its shared lock.
void apply_enabling_rules(NqLIGHTTOOLDATA *d, NqOBJ *list)
{
    bool quality_off = false, size_off = false;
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
    if (d->gad[POINT_QUALITY]) s3util::set_one(d->gad[POINT_QUALITY], NqGA_Disabled, NqIntToWord(quality_off));
    if (d->gad[POINT_SIZE]) s3util::set_one(d->gad[POINT_SIZE], NqGA_Disabled, NqIntToWord(size_off));
}

// The refresh of member `m`: its rules, then its fields in its order.
void show_member(int m, void *rec, NqOBJ *list)
{
    const Member &mb = member(m);
    if (mb.enabling_rules) apply_enabling_rules((NqLIGHTTOOLDATA *)rec, list);
    for (int i : mb.refresh_order) s3bar::show_bar_field(mb.fields[i], s3bar::field_widget(mb.fields[i], rec), list);
}

template <int M>
void show(void *rec, NqOBJ *list)
{
    show_member(M, rec, list);
}

BarField field_of(const s3bar::FieldBar &bar, int i) { return ((const Member *)bar.table)->fields[i]; }

// Member `m` as a field bar of the scheme, behind the base tool bar's buttons.
s3bar::FieldBar scheme_of(int m)
{
    static void (*const updates[MEMBERS])(void *rec, NqOBJ *list) = {show<POINT>, show<SPOT>, show<DISTANT>,
                                                                     show<SPECIAL>};
    const Member &mb = member(m);
    s3bar::FieldBar bar = s3bar::toggled_field_bar<NqLIGHTTOOLDATA>(
        &regs[m], mb.help, (int)mb.fields.size(), field_of, &mb, mb.watched.data(), (int)mb.watched.size(), updates[m]);
    bar.model = mb.model;
    return bar;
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
    const Member &mb = member(m);
    const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, mb.clid, nullptr, (int)sizeof(NqLIGHTTOOLDATA), mb.name, "nqselgad", mb.texts,
        mb.textcount,          NULL,    NULL};
    if (regs[m].cl) return 1;
    if (!s3bar::register_field_bar(app, def, &regs[m], scheme_of(m))) return 0;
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
