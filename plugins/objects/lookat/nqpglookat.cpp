// The look-at's attribute panel (2435, "nqglookat": position, direction, pitching, banking)
// and its property page (2440, "nqpglookat") in the host's properties window, on the
// constructor page; both are tables of the constructor gadget scheme. The heading flag has no
// widget.
#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "selgad/s3cgad.h"

namespace {

// Describes the look-at's panel and page purely as data, with one call that registers them. Each
// row of widgets ties a label, a tip, a gadget method and a widget id to one look-at attribute;
// panel joins these rows with the texts, and page joins panel with the list of watched changes.
// Counts and text indexes are written by hand, so a change to one table usually needs one in
// another.
const NqCLID PANEL = 2435;
// The ids run on from the first, so A_DIRECTION is 2435501 and A_UNITS 2435504; a new entry in the
// middle shifts those after it.
enum : NqINT {
    A_POSITION = 2435500,
    A_DIRECTION,
    A_PITCHING,
    A_BANKING,
    A_UNITS,
};
const int PAGE_EDIT = 2440010;

// Indexes into texts, in the same order: T_PITCHING is 6 and names the seventh row. An id added
// without its row leaves an empty entry at the end, which the compiler accepts.
enum {
    T_POSITION,
    T_POSITIONTIP,
    T_DIRECTION,
    T_DIRECTIONTIP,
    T_HEADING,
    T_HEADINGTIP,
    T_PITCHING,
    T_PITCHINGTIP,
    T_BANKING,
    T_BANKINGTIP,
    T_COUNT
};
NqLOCALE texts[T_COUNT] = {
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position", 0},
    {(char *)"Direction", (char *)"Direction", 0},
    {(char *)"DirectionTip", (char *)"Direction", 0},
    {(char *)"Heading", (char *)"Heading", 0},
    {(char *)"HeadingTip", (char *)"Enable / disable heading rotation", 0},
    {(char *)"Pitching", (char *)"Pitching", 0},
    {(char *)"PitchingTip", (char *)"Enable / disable pitching rotation", 0},
    {(char *)"Banking", (char *)"Banking", 0},
    {(char *)"BankingTip", (char *)"Enable / disable banking rotation", 0},
};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::VECTOR, T_POSITION, T_POSITIONTIP, NqLOOKATGADM_SETPOSITION, A_POSITION,
                   NqLOOKATA_Position)
        .unit_unrecorded(NqUNIU_DISTANCE),
    s3cgad::widget(s3cgad::Kind::VECTOR, T_DIRECTION, T_DIRECTIONTIP, NqLOOKATGADM_SETDIRECTION, A_DIRECTION,
                   NqLOOKATA_Direction)
        .unit_unrecorded(NqUNIU_DISTANCE),
    s3cgad::widget(s3cgad::Kind::CHECK, T_PITCHING, T_PITCHINGTIP, NqLOOKATGADM_SETPITCHING, A_PITCHING,
                   NqLOOKATA_Pitching),
    s3cgad::widget(s3cgad::Kind::CHECK, T_BANKING, T_BANKINGTIP, NqLOOKATGADM_SETBANKING, A_BANKING, NqLOOKATA_Banking),
};

// The 4 after widgets has to match the number of its rows.
s3cgad::Panel panel = {PANEL,
                       "nqglookat",
                       "nqlookat",
                       "Look At Gadget",
                       "tools/construction/LookAt",
                       texts,
                       T_COUNT,
                       widgets,
                       4,
                       1,
                       A_UNITS,
                       0,
                       {},
                       {}};

// Changes to watch beyond the widgets' own attributes: the heading flag and a transform of the
// object. The 2 in page must match the length of this list.
const NqINT watched[] = {NqLOOKATA_Heading, NqPRIMM_TRANSFORM};

s3cgad::Page page = {NqCLID_LOOKATGADGET,
                     "nqpglookat",
                     NqCLID_LOOKAT,
                     "tools/construction/LookAt",
                     "nqlookat",
                     NULL,
                     0,
                     -1,
                     &panel,
                     PAGE_EDIT,
                     watched,
                     2,
                     {},
                     {},
                     {}};

} // namespace

int NqRegisterLookAtGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
