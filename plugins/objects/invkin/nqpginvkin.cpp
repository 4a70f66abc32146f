// The inverse-kinematics handle's attribute panel (2471, "nqginvkin": position, radius,
// weight and snap-to) and its property page (2468, "nqpginvkin") in the host's properties
// window, on the constructor page; both are tables of the constructor gadget scheme.
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "nqinvkingad.h"
#include "selgad/s3cgad.h"

namespace {

// Describes the handle's panel and property page as data and hands them to the gadget scheme,
// which does the work. The enumerators index panel_texts, so both lists must keep the same order;
// T_COUNT, being last, sizes that table. The widgets name their label and tip by these indexes,
// the panel collects texts and widgets, and the page points to the panel and adds the watched
// changes. Registration passes on the page alone.
enum { T_POSITION, T_POSITIONTIP, T_RADIUS, T_RADIUSTIP, T_SNAPTO, T_SNAPTOTIP, T_WEIGHT, T_WEIGHTTIP, T_COUNT };
NqLOCALE panel_texts[T_COUNT] = {
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Radius for binding", 0},
    {(char *)"Snapto", (char *)"Snap To", 0},
    {(char *)"SnaptoTip", (char *)"Snap to the center of the I.K object", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"The strenght of the I.K object", 0},
};

// Each row ties a label and a tip to a method of the page, an attribute of the panel and the
// handle's attribute behind it. Snap-to is a plain switch and so names no unit.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::VECTOR, T_POSITION, T_POSITIONTIP, NqINVKINGADM_SETPOSITION, NqGINVKINA_Position,
                   NqINVKINA_Position)
        .unit_unrecorded(NqUNIU_DISTANCE),
    s3cgad::widget(s3cgad::Kind::FLOAT, T_RADIUS, T_RADIUSTIP, NqINVKINGADM_SETRADIUS, NqGINVKINA_Radius,
                   NqINVKINA_Radius)
        .unit_unrecorded(NqUNIU_DISTANCE),
    s3cgad::widget(s3cgad::Kind::FLOAT, T_WEIGHT, T_WEIGHTTIP, NqINVKINGADM_SETWEIGHT, NqGINVKINA_Weight,
                   NqINVKINA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(s3cgad::Kind::CHECK, T_SNAPTO, T_SNAPTOTIP, NqINVKINGADM_SETSNAPTO, NqGINVKINA_Snapto,
                   NqINVKINA_Snapto),
};

} // namespace

// The 4 is the number of rows in widgets, written by hand, so it must change with that table;
// T_COUNT follows the enum by itself.
s3cgad::Panel nqinvkin::panel = {NqCLID_INVKINPANEL,
                                 "nqginvkin",
                                 "nqinvkin",
                                 "IK Gadget",
                                 "tools/construction/InvKin",
                                 panel_texts,
                                 T_COUNT,
                                 widgets,
                                 4,
                                 1,
                                 NqGINVKINA_UnitConverter,
                                 0,
                                 {},
                                 {}};

namespace {

// The direction point and moves of the handle's whole space also change what the page shows.
const NqINT watched[] = {NqINVKINA_Direction, NqPRIMM_TRANSFORM};

// The 2 is the length of watched and has to be kept in step with it.
s3cgad::Page page = {NqCLID_INVKINGADGET,
                     "nqpginvkin",
                     NqCLID_INVKIN,
                     "tools/construction/InvKin",
                     "nqinvkin",
                     NULL,
                     0,
                     -1,
                     &nqinvkin::panel,
                     NqINVKINGADM_EDIT,
                     watched,
                     2,
                     {},
                     {},
                     {}};

} // namespace

int NqRegisterInvKinGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
