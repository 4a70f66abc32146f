// The tool bars of the distant gravity, the fan and the input plane (2693, 2694, 2696): field
// bars of the bar scheme, one table each, answered by the scheme's one field-bar dispatcher. A
// bar is the base tool bar's two visibility toggles followed by its fields; each field's change
// is written into every selected object of the primitive layer through the write guard (a drag
// is one undo step). A refresh shows the selection's common values. A field's distance or angle
// unit and its bound come from the attribute record of the objects the bar edits; what stays
// on a field is its widget's: an absolute (unconverted) unit, the angle fields' half turn.
#include "selgad/s3forces.h"

#include <stddef.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

namespace {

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

using s3bar::BarField;

#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

// The place of widget `i` in the bar's record.
size_t slot(int i) { return offsetof(NqFORCETOOLDATA, gad) + (size_t)i * sizeof(NqOBJ *); }

// The catalogue entries of a choice list's labels.
struct LabelRange {
    int first, count;
};

// A widget of a force bar: float fields keep their slider and are drawn on the scale canvas;
// `pack_flags` -1 packs without parameters.
BarField widget(int i, p3page::Kind kind, int text, int tip, int method, NqINT attribute, NqINT unit, int pack_flags)
{
    BarField f = s3bar::bar_field(slot(i), kind, text, tip, method, attribute, unit);
    f.filled = pack_flags >= 0;
    f.slider = f.scale_canvas = kind == p3page::Kind::FLOAT;
    f.pack_flags = pack_flags;
    return f;
}
BarField float_field(int i, int text, int tip, int method, NqINT attribute, NqINT unit, int pack_flags)
{
    return widget(i, p3page::Kind::FLOAT, text, tip, method, attribute, unit, pack_flags);
}
BarField angle_field(int i, int text, int method, NqINT attribute)
{
    BarField f = widget(i, p3page::Kind::FLOAT, text, text + 1, method, attribute, -1, -1);
    f.span = {true, -3.141592653589793, 3.141592653589793};
    return f;
}
BarField choice(int m, int i, int nth, int text, int method, NqINT attribute)
{
    BarField f = widget(i, p3page::Kind::CYCLE, text, text + 1, method, attribute, -1, -1);
    f.labels = choice_labels[m][nth];
    return f;
}

struct Member {
    const char *name;
    NqCLID clid;
    NqCLID model; // the objects the bar edits, whose record describes the fields
    NqLOCALE *texts;
    int textcount;
    const char *help;
    std::vector<BarField> fields;
    std::vector<LabelRange> choices; // the labels of its choices, in the order of the fields
    std::vector<NqINT> watched;      // changes that need a refresh
};

const Member &member(int m)
{
    constexpr int FILLX = NqPAPF_FILLX, FILLXY = NqPAPF_FILLX | NqPAPF_FILLY;
    static const Member members[MEMBERS] = {
        {"s3dgrav",
         NqCLID_GRAVITYTOOLGADGET,
         NqCLID_DISTANTGRAVITY,
         S3_TEXTS(gravity_texts),
         "models/geometrics/primitives/gravityobject",
         {float_field(0, 0, -1, NqDGRAVTGM_STRENGTH, NqDGRAVA_Strength, NqUNIU_ABSOLUTE, FILLXY)},
         {},
         {0, NqDGRAVA_Strength}},
        {"s3fan",
         NqCLID_FANTOOLGADGET,
         NqCLID_FAN,
         S3_TEXTS(fan_texts),
         "models/geometrics/primitives/fanobject",
         {float_field(0, 0, 1, NqFANTGM_SETVELOCITY, NqPRIMA_FluidVelocity, NqUNIU_ABSOLUTE, FILLX),
          float_field(1, 2, 3, NqFANTGM_SETTURBULENCE, NqFANA_Turbulence, NqUNIU_ABSOLUTE, FILLX),
          float_field(2, 4, 5, NqFANTGM_SETRADIUS, NqFANA_Radius, -1, FILLX),
          choice(FAN, 3, 0, 6, NqFANTGM_SETRADFALLOFF, NqFANA_RadiusFalloff),
          choice(FAN, 4, 1, 8, NqFANTGM_SETAXFALLOFF, NqFANA_AxisFalloff)},
         {{10, 3}, {13, 2}},
         {0, NqPRIMA_FluidVelocity, NqFANA_Turbulence, NqFANA_Radius, NqFANA_RadiusFalloff, NqFANA_AxisFalloff}},
        {"s3iplane",
         NqCLID_IPLANETOOLGADGET,
         NqCLID_INPUTPLANEOBJECT,
         S3_TEXTS(iplane_texts),
         "models/geometrics/primitives/inputplaneobject",
         {widget(0, p3page::Kind::CHECK, 0, 1, NqIPLTGM_CURRENT, NqIPLANEA_Current, -1, -1),
          widget(1, p3page::Kind::VECTOR, 2, 3, NqIPLTGM_ORIGIN, NqPRIMA_TotalTranslate, NqUNIU_DISTANCE, -1),
          angle_field(2, 4, NqIPLTGM_HEADING, NqIPLANEA_Heading),
          angle_field(3, 6, NqIPLTGM_PITCHING, NqIPLANEA_Pitching),
          angle_field(4, 8, NqIPLTGM_BANKING, NqIPLANEA_Banking)},
         {},
         {0, NqRECTA_P0, NqRECTA_P1, NqRECTA_P2, NqRECTA_Width, NqRECTA_Height, NqPRIMM_TRANSFORM,
          NqPRIMA_TotalTranslate, NqIPLANEA_Heading, NqIPLANEA_Pitching, NqIPLANEA_Banking, NqIPLANEA_Current}},
    };
    return members[m];
}

#undef S3_TEXTS

BarField field_of(const s3bar::FieldBar &bar, int i) { return ((const Member *)bar.table)->fields[i]; }

// Member `m` as a field bar of the scheme, behind the base tool bar's toggles.
s3bar::FieldBar scheme_of(int m)
{
    const Member &mb = member(m);
    s3bar::FieldBar bar = s3bar::toggled_field_bar<NqFORCETOOLDATA>(&regs[m], mb.help, (int)mb.fields.size(), field_of,
                                                                    &mb, mb.watched.data(), (int)mb.watched.size());
    bar.model = mb.model;
    return bar;
}

// Fills the label lists of the member's choices with the texts of their catalogue entries.
void localise_labels(int m, NqLOCALE *texts)
{
    int nth = 0;
    for (const LabelRange &r : member(m).choices) {
        char **labels = choice_labels[m][nth++];
        for (int i = 0; i < r.count; i++) labels[i] = (char *)NqIntToWord(r.first + i);
        labels[r.count] = NULL;
        NqLocaleStringArray(labels, texts, r.count);
    }
}

int register_member(NqAPP *app, int m)
{
    if (regs[m].cl) return 1;
    const Member &mb = member(m);
    const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, mb.clid, nullptr, (int)sizeof(NqFORCETOOLDATA), mb.name, "nqselgad", mb.texts,
        mb.textcount,          NULL,    NULL};
    if (!s3bar::register_field_bar(app, def, &regs[m], scheme_of(m))) return 0;
    localise_labels(m, regs[m].texts ? regs[m].texts : mb.texts);
    return 1;
}

} // namespace

int NqRegisterGravityToolGadgetClass(NqAPP *app) { return register_member(app, GRAVITY); }
int NqRegisterFanToolGadgetClass(NqAPP *app) { return register_member(app, FAN); }
int NqRegisterInputPlaneToolGadgetClass(NqAPP *app) { return register_member(app, IPLANE); }
