// The warp attribute panel (2847, plugins/objects/warp/nqwarpg.h).
#include "plugins/objects/warp/nqwarpg.h"

#include "nqgad/nqvalgad.h"
#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwarp.h"

namespace {

// Describes an attribute panel of four widgets as tables and registers it through
// s3cgad::register_panel. These values index texts, and the widgets refer to their label and tip
// by them, so the enum and the table must keep the same order. The tool bar and the property page
// point to the same panel object, so a change here shows in both.
enum { T_WEIGHT, T_WEIGHTTIP, T_2D, T_2DTIP, T_PERIODIC, T_PERIODICTIP, T_VOLUME, T_VOLUMETIP, T_COUNT };
// Labels and tips alternate: T_2D is 2, so texts[2] is its label and texts[3] its tip.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Strength of the I.K object", 0},
    {(char *)"2D", (char *)"2D", 0},
    {(char *)"2DTip", (char *)"Disable Z deformation (deformation on surface normal)", 0},
    {(char *)"Periodic", (char *)"Periodic", 0},
    {(char *)"PeriodicTip", (char *)"Periodic evaluation", 0},
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"VolumeTip", (char *)"Deform points inside only", 0},
};

using s3cgad::Kind;
// Each row ties a label and tip to a panel message, a panel attribute and the warp attribute it
// stands for.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::CHECK, T_2D, T_2DTIP, NqWARPGM_2D, NqWARPGA_2D, NqWARPA_2D),
    s3cgad::widget(Kind::CHECK, T_PERIODIC, T_PERIODICTIP, NqWARPGM_PERIODIC, NqWARPGA_Periodic, NqWARPA_Periodic),
    s3cgad::widget(Kind::CHECK, T_VOLUME, T_VOLUMETIP, NqWARPGM_VOLUME, NqWARPGA_Volume, NqWARPA_Volume).in_group(1),
    s3cgad::widget(Kind::FLOAT, T_WEIGHT, T_WEIGHTTIP, NqWARPGM_WEIGHT, NqWARPGA_Weight, NqWARPA_Weight)
        .in_group(1)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
};

} // namespace

// The 4 is the number of rows in widgets and must change with them.
s3cgad::Panel nqwarp::warp_panel = {NqCLID_WARPGADGET,
                                    "nqwarpg",
                                    "nqwarp",
                                    "Warp gadget",
                                    "tools/construction/warptool",
                                    texts,
                                    T_COUNT,
                                    widgets,
                                    4,
                                    2,
                                    NqWARPGA_UnitConverter,
                                    0};

int NqRegisterWarpGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqwarp::warp_panel); }
