// The trajectory settings panel (2893, plugins/objects/traject/nqtrajectg.h).
#include "plugins/objects/traject/nqtrajectg.h"

#include "nqgad/nqvalgad.h"
#include "nqtrajectclass.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/traject/nqtrajectia.h"

namespace {

// Indices into texts, so a new entry goes at the same place in both lists: T_STEP is 9 and
// texts[9] is the "Min. Interval" row. T_COUNT stays last because it sizes the array.
enum {
    T_MODE,
    T_MODETIP,
    T_TYPE,
    T_TYPETIP,
    T_OBJECT,
    T_POINT,
    T_CONTINUOUS,
    T_DOT,
    T_DASH,
    T_STEP,
    T_STEPTIP,
    T_WIDTH,
    T_WIDTHTIP,
    T_MAXCOUNT,
    T_MAXCOUNTTIP,
    T_COUNT
};
// A row too many does not compile, but a missing one does and leaves null strings at the end.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Mode", (char *)"Mode", 0},
    {(char *)"ModeTip", (char *)"Trajectory per object or per point", 0},
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Line Type", 0},
    {(char *)"Object", (char *)"Object", 0},
    {(char *)"Point", (char *)"Point", 0},
    {(char *)"Continuous", (char *)"Continuous", 0},
    {(char *)"Dot", (char *)"Dot", 0},
    {(char *)"Dash", (char *)"Dash", 0},
    {(char *)"Step", (char *)"Min. Interval", 0},
    {(char *)"StepTip", (char *)"Points closer than this limit will be skipped", 0},
    {(char *)"Width", (char *)"Line Width", 0},
    {(char *)"WidthTip", (char *)"Thickness of generated geometry in ray tracing", 0},
    {(char *)"MaxCount", (char *)"Max Count", 0},
    {(char *)"MaxCountTip", (char *)"Maximum number of points per curve", 0},
};
// Two labels because the tracker accepts modes 0 to 1; the count passed to labelled() must change
// with the list.
const int mode_labels[] = {T_OBJECT, T_POINT};
// Three labels for the tracker's line types, 0 to 2.
const int type_labels[] = {T_CONTINUOUS, T_DOT, T_DASH};
// Shared by the width and step widgets, so a change here affects both.
const NqTAG width_tags[] = {
    {NqFLGA_UseFixedUnit, NqIntToWord(1)}, {NqFLGA_FixedUnit, NqIntToWord(1)}, {NqTAG_END, NULL}};

using s3cgad::Kind;
// Setting mode or line type on a tracker deletes its recorded curves, while the other three leave
// them in place. Width is read when a curve is created, so existing curves keep theirs. With a
// step of 0.5, a point 0.3 from the last is skipped; a step of 0 skips none. A max count of 0
// means no limit, and lowering it does not trim: a curve of 10 points under a limit of 4 stays at
// 10, each new point replacing the oldest.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::CYCLE, T_MODE, T_MODETIP, NqTRAJECTGM_MODE, NqTRAJECTGA_Mode, NqTRAJECTA_Mode)
        .sets(NqTRAJECTIAA_Mode)
        .labelled(mode_labels, 2),
    s3cgad::widget(Kind::CYCLE, T_TYPE, T_TYPETIP, NqTRAJECTGM_TYPE, NqTRAJECTGA_LineType, NqTRAJECTA_LineType)
        .sets(NqTRAJECTIAA_LineType)
        .labelled(type_labels, 3)
        .keeping_no_state(),
    s3cgad::widget(Kind::FLOAT, T_WIDTH, T_WIDTHTIP, NqTRAJECTGM_WIDTH, NqTRAJECTGA_LineWidth, NqTRAJECTA_LineWidth)
        .sets(NqTRAJECTIAA_LineWidth)
        .in_group(1)
        .unit_unrecorded(NqUNIU_DISTANCE)
        .keeping_no_state()
        .tagged(width_tags),
    s3cgad::widget(Kind::FLOAT, T_STEP, T_STEPTIP, NqTRAJECTGM_STEP, NqTRAJECTGA_Step, NqTRAJECTA_Step)
        .sets(NqTRAJECTIAA_Step)
        .in_group(1)
        .unit_unrecorded(NqUNIU_ANGLE)
        .keeping_no_state()
        .tagged(width_tags),
    s3cgad::widget(Kind::INTVALUE, T_MAXCOUNT, T_MAXCOUNTTIP, NqTRAJECTGM_MAXCOUNT, NqTRAJECTGA_MaxCount,
                   NqTRAJECTA_MaxCount)
        .sets(NqTRAJECTIAA_MaxCount)
        .in_group(2)
        .keeping_no_state(),
};

} // namespace

// Defined outside the unnamed namespace because the tool bar in nqtrajectcg.cpp links to it by
// name. The 5 after widgets is that array's length and must change with it.
s3cgad::Panel nqtraject::settings_panel = {NqCLID_TRAJECTGADGET,
                                           "nqtrajectg",
                                           "nqtraject",
                                           "Traject gadget",
                                           "tools/construction/trajecttool",
                                           texts,
                                           T_COUNT,
                                           widgets,
                                           5,
                                           3,
                                           NqTRAJECTGA_UnitConverter,
                                           0};

int NqRegisterTrajectGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqtraject::settings_panel); }
