// The sub-wall gadget 2656 ("p3subwall"): the property page of sub-walls. Thickness, side,
// snapping and the virtual flag in one frame; the roof fitting in a second.
#include "nqwallgad_util.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallgad.h"
#include "primgad/p3level.h"

namespace {

// Positions in texts, which is filled by order alone, so a new entry needs its row at the same
// place there: E_FITINTERVAL is 5 and texts[5] is the "FitInterval" row. A row left out at the end
// still compiles and leaves null strings.
enum Entry {
    E_DESC,
    E_WALL,
    E_ROOFFITTING,
    E_ROOFPENETRATION,
    E_ROOFPENETRATIONTIP,
    E_FITINTERVAL,
    E_FITINTERVALTIP,
    E_THICKNESS,
    E_THICKNESSTIP,
    E_EXPANDUP,
    E_EXPANDUPTIP,
    E_SNAPSTART,
    E_SNAPSTARTTIP,
    E_SNAPEND,
    E_SNAPENDTIP,
    E_SIDE,
    E_SIDETIP,
    E_RIGHT,
    E_LEFT,
    E_CENTER,
    E_VIRTUAL,
    E_VIRTUALTIP,
    E_COUNT
};

// The casts only drop const from string literals, so nothing may write through these pointers.
NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Wall Property Gadget", 0},
    {(char *)"Wall", (char *)"Wall Geometry", 0},
    {(char *)"RoofFitting", (char *)"Roof Fitting", 0},
    {(char *)"RoofPenetration", (char *)"Wall-Roof Penetration", 0},
    {(char *)"RoofPenetrationTip", (char *)"Height of wall area which penetrates roof", 0},
    {(char *)"FitInterval", (char *)"Fitting Interval", 0},
    {(char *)"FitIntervalTip", (char *)"Defines how densely wall is fitted to roof", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Thickness of the wall", 0},
    {(char *)"ExpandUp", (char *)"Extend to Roof", 0},
    {(char *)"ExpandUpTip", (char *)"Extends wall height to fit roof", 0},
    {(char *)"SnapStart", (char *)"Snap Start", 0},
    {(char *)"SnapStartTip", (char *)"Start of line is snapped to closest wall", 0},
    {(char *)"SnapEnd", (char *)"Snap End", 0},
    {(char *)"SnapEndTip", (char *)"End of line is snapped to closest wall", 0},
    {(char *)"Side", (char *)"Side", 0},
    {(char *)"SideTip", (char *)"Selects extrusion side", 0},
    {(char *)"Right", (char *)"Right", 0},
    {(char *)"Left", (char *)"Left", 0},
    {(char *)"Center", (char *)"Center", 0},
    {(char *)"Virtual", (char *)"Virtual", 0},
    {(char *)"VirtualTip", (char *)"The wall does not create visible geometry, it only divides the space", 0},
};

// The page's own registration, separate from the object class's variable of the same name, since
// each sits in an unnamed namespace.
NqCLASSREG subwall_reg;

// Listed in the order of the NqWALLSIDE_ values, like the tool bar's labels; reordering them would
// put the wrong name on a stored side.
const int side_entries[] = {E_RIGHT, E_LEFT, E_CENTER};
// One slot more than there are labels: static storage starts zeroed, so filling slots 0 to 2
// leaves a NULL behind the last label.
char *side_slots[4];
// The 3 is the length of side_entries written by hand; another side means changing both and
// enlarging side_slots.
const p3page::Choices side_labels = {side_entries, nullptr, 3, side_slots, nullptr};

// Positions in boxes, by which each row of fields names its frame.
enum BoxIndex { ROOT, HEIGHT };

// Positions in fields, to be kept in step with its rows. Swapping two rows there alone still
// compiles, but F_EXPANDUP (5), which greys the two roof sizes, could then point at another field.
enum FieldIndex {
    F_THICKNESS,
    F_SIDE,
    F_SNAPSTART,
    F_SNAPEND,
    F_VIRTUAL,
    F_EXPANDUP,
    F_PENETRATION,
    F_DENSITY,
    F_COUNT
};

// Each frame is given its title and the first field that lies in it: 0 for the wall, 5 for the
// roof fitting. The rows of one frame therefore stand together in fields.
constexpr p3page::Box boxes[] = {p3page::frame_box(E_WALL, F_THICKNESS), p3page::frame_box(E_ROOFFITTING, F_EXPANDUP)};

using p3page::Kind;
using wallgad::row;
// The roof fitting's sizes are greyed while the walls do not extend to the roof.
const p3page::Field fields[F_COUNT] = {
    row(Kind::FLOAT, ROOT, E_THICKNESS, E_THICKNESSTIP, NqSUWAGM_Thickness, NqSUWA_Thickness, NqUNIU_DISTANCE),
    p3page::choosing(row(Kind::CYCLE, ROOT, E_SIDE, E_SIDETIP, NqSUWAGM_Side, NqSUWA_Side), &side_labels),
    row(Kind::CHECK, ROOT, E_SNAPSTART, E_SNAPSTARTTIP, NqSUWAGM_SnapStart, NqSUWA_SnapStart),
    row(Kind::CHECK, ROOT, E_SNAPEND, E_SNAPENDTIP, NqSUWAGM_SnapEnd, NqSUWA_SnapEnd),
    row(Kind::CHECK, ROOT, E_VIRTUAL, E_VIRTUALTIP, NqSUWAGM_Virtual, NqSUWA_Virtual),
    row(Kind::CHECK, HEIGHT, E_EXPANDUP, E_EXPANDUPTIP, NqSUWAGM_ExpandUp, NqSUWA_ExpandUp),
    wallgad::gated_size(HEIGHT, E_ROOFPENETRATION, E_ROOFPENETRATIONTIP, NqSUWAGM_RoofPenetration,
                        NqSUWA_RoofPenetration, F_EXPANDUP, NqUNIU_DISTANCE),
    wallgad::gated_size(HEIGHT, E_FITINTERVAL, E_FITINTERVALTIP, NqSUWAGM_FitDensity, NqSUWA_FitDensity, F_EXPANDUP,
                        NqUNIU_DISTANCE),
};

// Ties the tables above to the sub-wall class, whose registration function is handed over along
// with them.
const p3page::Page page =
    wallgad::building_page(NqCLID_SUBWALLGADGET, "p3subwall", NqCLID_SUBWALL, "models/geometrics/primitives/wallobject",
                           texts, E_COUNT, &subwall_reg, wallgad::register_supers<NqRegisterSubWallClass>)
        .with_boxes(boxes)
        .with_fields(fields)
        .blind_to_transform(); // a sub-wall's page shows no geometry of its own

} // namespace

int NqRegisterSubWallGadgetClass(NqAPP *app) { return wallgad::register_page(app, page); }
