// The inverse-kinematics control gadget (2473, "nqcginvkin"): the weight of the selected
// handles in the selection tool bar, on the constructor tool bar; its panel (2472,
// "nqgikweight") holds the weight field alone. Both are tables of the constructor gadget
// scheme: every weight edit is one recorded action on the selected objects (the attribute
// typed INT, the weight FLOAT), a drag one undo step.
#include "nqgad/nqvalgad.h"
#include "nqinvkingad.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "selgad/s3cgad.h"

namespace {

enum { T_WEIGHT, T_WEIGHTTIP, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Strength of the I.K object", 0},
};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::FLOAT, T_WEIGHT, T_WEIGHTTIP, NqGIKWEIGHTM_WEIGHT, NqGIKWEIGHTA_Weight,
                   NqINVKINA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
};

s3cgad::Panel panel = {NqCLID_INVKINWEIGHTPANEL,
                       "nqgikweight",
                       "nqinvkin",
                       "I.K Weight",
                       "models/geometrics/geometrics/geometricsinvkin",
                       texts,
                       T_COUNT,
                       widgets,
                       1,
                       1,
                       0,
                       0,
                       {},
                       {}};

const NqINT watched[] = {NqINVKINA_Weight};

s3cgad::Bar bar = {NqCLID_INVKINCONTROLGADGET,
                   "nqcginvkin",
                   "nqinvkin",
                   "I.K Control Gadget",
                   "models/geometrics/geometrics/geometricsinvkin",
                   &panel,
                   NqIKCGM_WEIGHT,
                   watched,
                   1,
                   {}};

} // namespace

int NqRegisterInvKinControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
