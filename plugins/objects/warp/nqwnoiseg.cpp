// The noise attribute panel (2853, plugins/objects/warp/nqwnoiseg.h).
#include "plugins/objects/warp/nqwnoiseg.h"

#include "nqgad/nqvalgad.h"
#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwnoise.h"

namespace {

// Describes the noise attribute panel as data: a text table, a widget table that refers to the
// texts by index, and the panel row that joins them. The panel is a single object in nqwarp, and
// the control gadget and the property page both point at it, so a change here shows in both.
enum { T_WEIGHT, T_WEIGHTTIP, T_2D, T_2DTIP, T_COUNT };
// The enumerators above serve as indices into this table, so a new text needs its enumerator at
// the same position, before T_COUNT.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Strength of the effect", 0},
    {(char *)"2D", (char *)"2D", 0},
    {(char *)"2DTip", (char *)"Disable Z deformation", 0},
};

using s3cgad::Kind;
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::FLOAT, T_WEIGHT, T_WEIGHTTIP, NqWNOISEGM_WEIGHT, NqWNOISEGA_Weight, NqWNOISEA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(Kind::CHECK, T_2D, T_2DTIP, NqWNOISEGM_2D, NqWNOISEGA_2D, NqWNOISEA_2D),
};

} // namespace

s3cgad::Panel nqwarp::wnoise_panel = {NqCLID_WNOISEGADGET,
                                      "nqwnoiseg",
                                      "nqwarp",
                                      "Noise gadget",
                                      "tools/construction/wnoisetool",
                                      texts,
                                      T_COUNT,
                                      widgets,
                                      2,
                                      1,
                                      NqWNOISEGA_UnitConverter,
                                      0};

int NqRegisterWnoiseGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqwarp::wnoise_panel); }
