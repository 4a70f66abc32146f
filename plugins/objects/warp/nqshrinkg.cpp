// The shrink-wrap attribute panel (2861, plugins/objects/warp/nqshrinkg.h).
#include "plugins/objects/warp/nqshrinkg.h"

#include "nqgad/nqvalgad.h"
#include "nqobj/nqshrink.h"
#include "nqwarpclass.h"
#include "plugins/objects/warp/nqshrinkia.h"

namespace {

// Describes the shrink attribute panel as tables and registers it through s3cgad. The constants
// here index the texts, each widget names its label and tip by them, and the panel record at the
// end gathers texts and widgets. That record lies in nqwarp rather than in the unnamed namespace,
// so that the shrink tool bar can point at the same panel.
enum {
    T_WEIGHT,
    T_WEIGHTTIP,
    T_TYPE,
    T_TYPETIP,
    T_PARALLEL,
    T_CYLINDER,
    T_SPHERICAL,
    T_START,
    T_STARTTIP,
    T_END,
    T_ENDTIP,
    T_COUNT
};
// The entries stand in the order of the constants above, so a new text needs its constant at the
// same position.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Weight", (char *)"Weight", 0},           {(char *)"WeightTip", (char *)"Strength of the modifier", 0},
    {(char *)"Type", (char *)"Projection", 0},         {(char *)"TypeTip", (char *)"Shrink wrapping projection", 0},
    {(char *)"TypeParallel", (char *)"Parallel", 0},   {(char *)"TypeCylinder", (char *)"Cylinder", 0},
    {(char *)"TypeSpherical", (char *)"Spherical", 0}, {(char *)"Start", (char *)"Start", 0},
    {(char *)"StartTip", (char *)"Center point", 0},   {(char *)"End", (char *)"End", 0},
    {(char *)"EndTip", (char *)"End point", 0},
};
// The projections by position: 0 parallel, 1 spherical, 2 cylinder.
const int type_labels[] = {T_PARALLEL, T_SPHERICAL, T_CYLINDER};

using s3cgad::Kind;
// Each row ties one widget to its panel method, its panel attribute and the shrink object's
// attribute, and sets() adds the matching attribute of the interactor. The cycle's position is the
// stored type: value 2 shows type_labels[2], "Cylinder", although T_CYLINDER comes before
// T_SPHERICAL among the texts.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::FLOAT, T_WEIGHT, T_WEIGHTTIP, NqSHRINKGM_WEIGHT, NqSHRINKGA_Weight, NqSHRINKA_Weight)
        .sets(NqSHRINKIAA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(Kind::CYCLE, T_TYPE, T_TYPETIP, NqSHRINKGM_TYPE, NqSHRINKGA_Type, NqSHRINKA_Type)
        .sets(NqSHRINKIAA_Type)
        .labelled(type_labels, 3)
        .keeping_no_state(),
    s3cgad::widget(Kind::VECTOR, T_START, T_STARTTIP, NqSHRINKGM_P0, NqSHRINKGA_P0Vector, NqSHRINKA_P0)
        .sets(NqSHRINKIAA_P0)
        .in_group(1)
        .unit_unrecorded(NqUNIU_ABSOLUTE)
        .left_out_when_lean(),
    s3cgad::widget(Kind::VECTOR, T_END, T_ENDTIP, NqSHRINKGM_P1, NqSHRINKGA_P1Vector, NqSHRINKA_P1)
        .sets(NqSHRINKIAA_P1)
        .in_group(1)
        .unit_unrecorded(NqUNIU_ABSOLUTE)
        .left_out_when_lean(),
};

} // namespace

// The 4 is the number of rows in widgets and has to change with that table.
s3cgad::Panel nqwarp::shrink_panel = {NqCLID_SHRINKGADGET,
                                      "nqshrinkg",
                                      "nqwarp",
                                      "Shrink gadget",
                                      "tools/construction/shrinktool",
                                      texts,
                                      T_COUNT,
                                      widgets,
                                      4,
                                      2,
                                      NqSHRINKGA_UnitConverter,
                                      NqSHRINKGA_NoNumeric};

int NqRegisterShrinkGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqwarp::shrink_panel); }
