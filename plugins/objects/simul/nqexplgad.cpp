// The explosion gadgets, on the constructor plug-ins' gadget scheme (selgad/s3cgad.h): the
// panel of ten widgets (2887, "nqexplg"), the constructor's property page (2886, "nqexplpg"), its
// selection tool bar (2885, "nqexplcg") and the interactor's control-bar gadget (2888,
// "nqexplig").
#include "nqgad/nqvalgad.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/objects/simul/nqexplgad.h"
#include "selgad/s3cgad.h"

namespace {

// Describes the explosion gadgets as static data and hands it to the s3cgad scheme, which does the
// registering and the widget lookup. A single panel description, built from the text table and the
// widget table, is shared by address among the panel class, the property page, the tool bar and
// the control gadget, so a change to a widget reaches all four. The enumerators are indices into
// the text table and have to keep its order. Each register function passes its own description on
// and returns the scheme's answer unchanged.
enum {
    T_LIFETIME,
    T_LIFETIMETIP,
    T_EXPLODETIME,
    T_EXPLODETIMETIP,
    T_EXPLODEATIMPACT,
    T_EXPLODEATIMPACTTIP,
    T_PARTCOUNT,
    T_PARTCOUNTTIP,
    T_VOLUME,
    T_VOLUMETIP,
    T_SYMMETRIC,
    T_PROPAGATED,
    T_MODE,
    T_MODETIP,
    T_VELOCITY,
    T_VELOCITYTIP,
    T_SPIN,
    T_SPINTIP,
    T_MAXCOUNT,
    T_MAXCOUNTTIP,
    T_GENERATIONS,
    T_GENERATIONSTIP,
    T_TYPE,
    T_TYPETIP,
    T_BOOLEAN,
    T_CUBE,
    T_SPHERE,
    T_MESH,
    T_DURATION,
    T_DURATIONTIP,
    T_RANDOMNESS,
    T_RANDOMNESSTIP,
    T_COUNT
};

// Entries are found by position, so a text and its enumerator must be added or removed at the same
// place in both lists. T_TYPE, for example, is 22 and picks the "Type" row, with its tip at 23. A
// row missing at the end would compile and leave a zeroed entry, because the size is fixed by
// T_COUNT.
NqLOCALE panel_texts[T_COUNT] = {
    {(char *)"LifeTime", (char *)"Life Time", 0},
    {(char *)"LifeTimeTip", (char *)"Life time of explosion parts", 0},
    {(char *)"ExplodeTime", (char *)"Explode Time", 0},
    {(char *)"ExplodeTimeTip", (char *)"The time the object explodes", 0},
    {(char *)"ExplodoeAtImpact", (char *)"Explode on Impact", 0},
    {(char *)"ExplodeAtImpactTip", (char *)"Explode when object collides", 0},
    {(char *)"PartCount", (char *)"Part Density", 0},
    {(char *)"PartCountTip", (char *)"Controls the number of explosion parts", 0},
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"VolumeTip", (char *)"Deform points inside only", 0},
    {(char *)"Symmetric", (char *)"Symmetric", 0},
    {(char *)"Propagated", (char *)"Propagated", 0},
    {(char *)"Mode", (char *)"Mode", 0},
    {(char *)"ModeTip", (char *)"Explode, replace or just nurnize", 0},
    {(char *)"Velocity", (char *)"Velocity", 0},
    {(char *)"VelocityTip", (char *)"Default velocity for explision parts", 0},
    {(char *)"Spin", (char *)"Spin", 0},
    {(char *)"SpinTip", (char *)"Default spin for explision parts", 0},
    {(char *)"MaxCount", (char *)"Maximum", 0},
    {(char *)"MaxCountTip", (char *)"Maximum number of explosion parts allowed", 0},
    {(char *)"Generations", (char *)"Generations", 0},
    {(char *)"GenerationsTip", (char *)"Explosion parts explode over this many generations", 0},
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Type of explosion parts", 0},
    {(char *)"Boolean", (char *)"Boolean", 0},
    {(char *)"Cube", (char *)"Cube", 0},
    {(char *)"Sphere", (char *)"Sphere", 0},
    {(char *)"Mesh", (char *)"Mesh", 0},
    {(char *)"Duration", (char *)"Duration", 0},
    {(char *)"DurationTip", (char *)"Duration of the explosion", 0},
    {(char *)"Randomness", (char *)"Randomness", 0},
    {(char *)"RandomnessTip", (char *)"Randomize time specific attributes", 0},
};

// The order matches the part type values 0 to 3 that the interactor accepts for its Type
// attribute: value 2 is the third label, T_SPHERE. The widget table states the length 4 by hand,
// so a new type needs that number, this array and the interactor's range changed together.
const int type_labels[] = {T_BOOLEAN, T_CUBE, T_SPHERE, T_MESH};
// The values are separate bits, and each of the three FLOAT widgets takes one of them: spin the
// angle, velocity the velocity and randomness the absolute one.
const NqINT UNIT_ANGLE = 1, UNIT_VELOCITY = 2, UNIT_ABSOLUTE = 4;

using s3cgad::Kind;
// In the order they are made, two to a group.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::CYCLE, T_TYPE, T_TYPETIP, NqEXPLGM_TYPE, NqEXPLGA_Type, NqEXPLA_PartType)
        .sets(NqEXPLIAA_Type)
        .labelled(type_labels, 4),
    s3cgad::widget(Kind::FLOAT, T_RANDOMNESS, T_RANDOMNESSTIP, NqEXPLGM_RANDOMNESS, NqEXPLGA_Randomness,
                   NqEXPLA_Randomness)
        .sets(NqEXPLIAA_Randomness)
        .unit_unrecorded(UNIT_ABSOLUTE),
    s3cgad::widget(Kind::INTVALUE, T_PARTCOUNT, T_PARTCOUNTTIP, NqEXPLGM_PARTCOUNT, NqEXPLGA_PartCount,
                   NqEXPLA_PartCount)
        .sets(NqEXPLIAA_PartCount)
        .in_group(1),
    s3cgad::widget(Kind::INTVALUE, T_GENERATIONS, T_GENERATIONSTIP, NqEXPLGM_GENERATIONS, NqEXPLGA_MaxGenerations,
                   NqEXPLA_MaxGenerations)
        .sets(NqEXPLIAA_MaxGenerations)
        .in_group(1),
    s3cgad::widget(Kind::INTVALUE, T_MAXCOUNT, T_MAXCOUNTTIP, NqEXPLGM_MAXCOUNT, NqEXPLGA_MaxCount, NqEXPLA_MaxCount)
        .sets(NqEXPLIAA_MaxCount)
        .in_group(2),
    s3cgad::widget(Kind::CHECK, T_EXPLODEATIMPACT, T_EXPLODEATIMPACTTIP, NqEXPLGM_EXPLODEATIMPACT,
                   NqEXPLGA_ExplodeAtImpact, NqEXPLA_ExplodeAtImpact)
        .sets(NqEXPLIAA_ExplodeAtImpact)
        .in_group(2),
    s3cgad::widget(Kind::TIME, T_LIFETIME, T_LIFETIMETIP, NqEXPLGM_LIFETIME, NqEXPLGA_LifeTime, NqEXPLA_LifeTime)
        .sets(NqEXPLIAA_LifeTime)
        .in_group(3),
    s3cgad::widget(Kind::TIME, T_EXPLODETIME, T_EXPLODETIMETIP, NqEXPLGM_EXPLODETIME, NqEXPLGA_ExplodeTime,
                   NqEXPLA_ExplodeTime)
        .sets(NqEXPLIAA_ExplodeTime)
        .in_group(3),
    s3cgad::widget(Kind::FLOAT, T_VELOCITY, T_VELOCITYTIP, NqEXPLGM_VELOCITY, NqEXPLGA_Velocity, NqEXPLA_Velocity)
        .sets(NqEXPLIAA_Velocity)
        .in_group(4)
        .unit_unrecorded(UNIT_VELOCITY),
    s3cgad::widget(Kind::FLOAT, T_SPIN, T_SPINTIP, NqEXPLGM_SPIN, NqEXPLGA_Spin, NqEXPLA_Spin)
        .sets(NqEXPLIAA_Spin)
        .in_group(4)
        .unit_unrecorded(UNIT_ANGLE),
};

// Both table lengths follow the tables themselves, T_COUNT for the texts and the sizeof quotient
// for the widgets, so a further widget row is picked up without editing a number here. The object
// is not const and its address is kept by the three descriptions below, so it has to live as long
// as they do.
s3cgad::Panel panel = {NqCLID_EXPLGADGET,
                       "nqexplg",
                       "nqsimul",
                       "Expl gadget",
                       "tools/simulation/simexplodetool",
                       panel_texts,
                       T_COUNT,
                       widgets,
                       (int)(sizeof widgets / sizeof widgets[0]),
                       5,
                       NqEXPLGA_UnitConverter,
                       0,
                       {},
                       {},
                       NqEXPLGA_Animator};

NqLOCALE page_texts[] = {{(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0}};
// Unlike the panel, the page gives the length of its text table as a literal 1, which must grow
// with page_texts. It is tied to the constructor class through NqCLID_EXPL.
s3cgad::Page page = {NqCLID_EXPLPROPGADGET,
                     "nqexplpg",
                     NqCLID_EXPL,
                     "models/geometrics/expl",
                     "nqsimul",
                     page_texts,
                     1,
                     0,
                     &panel,
                     NqEXPLPGM_EXPL,
                     nullptr,
                     0};

// The bar brings its own class and member ids but no widgets; what it shows comes from the shared
// panel.
s3cgad::Bar bar = {NqCLID_EXPLCONTROLGADGET, "nqexplcg", "nqsimul", "Expl gadget", "models/geometrics/expl", &panel,
                   NqEXPLCGM_EXPL,           nullptr,    0};

// The control gadget shows the explosion interactor's settings, as its record describes them.
s3cgad::Control make_control()
{
    // Members after the last initializer take their defaults, which is why the interactor is
    // assigned by name afterwards and does not depend on its position in the structure.
    s3cgad::Control c = {NqCLID_EXPLIAGADGET, "nqexplig", "nqsimul", "tools/simulation/simexplodetool", &panel,
                         NqEXPLTGM_SETEXPL,   false};
    // This is the class whose NqEXPLIAA_ attributes the widgets name in sets(). Ten of its twelve
    // attributes have a widget; Mode and Duration have none and can be set only through the
    // attributes.
    c.interactor = NqCLID_EXPLIA;
    return c;
}

// Kept at namespace scope because registration receives its address, not a copy.
s3cgad::Control control = make_control();

} // namespace

int NqRegisterExplGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &panel); }
int NqRegisterExplPropGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
int NqRegisterExplControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
int NqRegisterExplIaGadgetClass(NqAPP *app) { return s3cgad::register_control(app, &control); }

// The panel description is supplied here because it is private to this source; the meaning and
// range of entry are those of s3cgad::widget_of.
NqOBJ *NqExplPanelWidget(NqOBJ *gadget, int entry) { return s3cgad::widget_of(&panel, gadget, entry); }
