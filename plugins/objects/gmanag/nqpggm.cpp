// The geometry-manager property gadget "nqpggm": a page of the page scheme (primgad/p3page.h)
// with two frames that open and close.
#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "oops/nqvaltype.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqpggm.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The casts drop const because the record takes plain char pointers; the strings are still
// literals, so nothing may write through them.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The array bound makes a surplus entry a compile error, but a shortfall would pass silently and
// leave zeroed records at the end, so change this number along with the table.
constexpr int ENTRIES = 63;
// Entries are addressed by position: the frames, fields and label lists below hold plain indexes
// into this table. An entry inserted in the middle shifts every later one, and all those numbers
// must follow. Entries 2 to 37 alternate label and tip; from 38 on come the cycle labels. Equal
// texts such as "X" or "None" appear under different keys, which keeps their entries distinct.
NqLOCALE locale[ENTRIES] = {
    T("SnappingFrame", "Drag and Drop Snapping"),
    T("ManagingFrame", "Geometry Managing"),
    T("Space", "Space"),
    T("SpaceTip", "Orientation where directions are defined"),
    T("Dir1", "Dir1"),
    T("Dir1Tip", "Primary Snapping Directions"),
    T("Dir2", "Dir2"),
    T("Dir2Tip", "Secondary Snapping Directions"),
    T("Dir3", "Dir3"),
    T("Dir3Tip", "Third Snapping Direction"),
    T("Rotate", "Rotate"),
    T("RotateTip", "Rotation route"),
    T("Axis", "Axis"),
    T("AxisTip", "The axis which is rotated to match the normal in the snapped position"),
    T("Fit", "Fit"),
    T("FitTip", "Selects what is fitted in snapping"),
    T("Range", "Range"),
    T("RangeTip", "Distance threshold of snapping"),
    T("Sampling", "Sampling"),
    T("SamplingTip", "Defines how densely the scene is examined for finding the optimal snapping point"),
    T("Width", "Width"),
    T("WidthTip", "Length of X dimension of the managed space"),
    T("Height", "Height"),
    T("HeightTip", "Length of Y dimension of the managed space"),
    T("Depth", "Depth"),
    T("DepthTip", "Length of Z dimension of the managed space"),
    T("MinWidth", "Min. Width"),
    T("MinWidthTip", "Minimum Width of the managed space"),
    T("MinHeight", "Min. Height"),
    T("MinHeightTip", "Minimum Height of the managed space"),
    T("MinDepth", "Min. Depth"),
    T("MinDepthTip", "Minimum Depth of the managed space"),
    T("ModuloWidth", "X modulo"),
    T("ModuloWidthTip", "Width modulo rounds width to a multiply of this value"),
    T("ModuloHeight", "Y modulo"),
    T("ModuloHeightTip", "Height modulo"),
    T("ModuloDepth", "Z modulo"),
    T("ModuloDepthTip", "Depth modulo"),
    // Snap space.
    T("Object", "Object"),
    T("World", "World"),
    T("IPlane", "IPlane"),
    // Snap directions.
    T("All", "All"),
    T("X", "X"),
    T("Y", "Y"),
    T("Z", "Z"),
    T("XY", "XY"),
    T("YZ", "YZ"),
    T("XZ", "XZ"),
    T("None", "None"),
    // Rotation routes.
    T("Direct", "Direct"),
    T("HP", "H, P"),
    T("H", "H"),
    T("NoRotation", "None"),
    // Rotated axes.
    T("Any", "Any"),
    T("AxisX", "X"),
    T("AxisXNeg", "X-"),
    T("AxisY", "Y"),
    T("AxisYNeg", "Y-"),
    T("AxisZ", "Z"),
    T("AxisZNeg", "Z-"),
    // What is fitted.
    T("BBox", "BBox"),
    T("Pivot", "Pivot"),
    T("Surface", "Surface"),
};
#undef T

NqCLASSREG gm_reg;

// Indexes into locale, in cycle order. A cycle works with the position of its active label, not
// with the entry number: "World" is entry 39 but position 1.
const int space_labels[] = {38, 39, 40};
// Shared by the three direction cycles; position 0 is "All" and position 7, entry 48, is "None".
const int dir_labels[] = {41, 42, 43, 44, 45, 46, 47, 48};
const int rotate_labels[] = {49, 50, 51, 52};
// After "Any" at position 0, each axis is followed by its negative, so "Z-" is position 6, entry
// 59.
const int axis_labels[] = {53, 54, 55, 56, 57, 58, 59};
const int contact_labels[] = {60, 61, 62};
// Each array has one slot more than its cycle has labels, for example 9 for the 8 directions.
// Static storage starts zeroed, so the spare last slot is a null end as long as only the labels
// are filled in.
char *space_slots[4], *dir_slots[9], *rotate_slots[5], *axis_slots[8], *contact_slots[4];
const Choices spaces = {space_labels, nullptr, 3, space_slots, nullptr};
// Each direction cycle has its own Choices: a table's labels are filled per field.
char *dir2_slots[9], *dir3_slots[9];
const Choices dirs1 = {dir_labels, nullptr, 8, dir_slots, nullptr};
const Choices dirs2 = {dir_labels, nullptr, 8, dir2_slots, nullptr};
const Choices dirs3 = {dir_labels, nullptr, 8, dir3_slots, nullptr};
const Choices rotations = {rotate_labels, nullptr, 4, rotate_slots, nullptr};
const Choices axes = {axis_labels, nullptr, 7, axis_slots, nullptr};
const Choices contacts = {contact_labels, nullptr, 3, contact_slots, nullptr};

// Both frames start closed; a click opens or closes them for every gadget made after it.
NqINT snap_open = 0;
NqINT manag_open = 0;

// The ids are the ones the folds below use, which gives each frame's open state a named class
// attribute. The empty record ends the list.
NqTAGNAME class_attr_names[] = {
    NqTagDescr("ManagTabState", NqGMPGCA_ManagFrameState, NqTID_BOOLEAN),
    NqTagDescr("SnapTabState", NqGMPGCA_SnapFrameState, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG class_tags[] = {{NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, nullptr}};

// The range field reports its press: a drag over it is one undo step.
NqTAG range_tags[] = {{NqFLGA_NoSlider, (void *)1}, {NqGA_ReportGadgetDown, (void *)1}, {NqTAG_END, nullptr}};
// Initial tags for the sampling slider, which is made at level 1.
NqTAG sampling_tags[] = {{NqGSLA_Level, (void *)1}, {NqTAG_END, nullptr}};

// These values index boxes and are also passed as the box of each field, so they must keep the
// order of that array.
enum { SNAP, MANAG };
// The first number is the frame's title in locale, the second the index in fields where the frame
// takes its place. The managing frame stands at 9 because seven cycles, the range and the sampling
// come before it; adding a snapping field means raising that 9.
constexpr Box boxes[] = {frame_box(0, 0), frame_box(1, 9)};

// Each frame has its own state variable, so opening one leaves the other as it is. The variables
// are static, hence shared by all gadgets of the class.
constexpr Fold folds[] = {{SNAP, SNAP, NqGMPGCA_SnapFrameState, NqGMPGM_OpenSnapFrame, &snap_open, true},
                          {MANAG, MANAG, NqGMPGCA_ManagFrameState, NqGMPGM_OpenManagFrame, &manag_open, true}};

// Relies on the tip directly following its label in locale: text 4 is "Dir1" and its tip is entry
// 5.
constexpr Field snap_cycle(int text, const Choices *c, NqINT attribute, int method)
{
    return with_tip(stretched(choosing(cycle_field(text, SNAP, SNAP, attribute, method), c)), text + 1);
}
// The same label and tip pairing for a distance in the managing frame: text 20 gives "Width" with
// tip 21.
constexpr Field managed(int text, NqINT attribute, int method)
{
    return no_help(with_tip(float_field(text, MANAG, MANAG, FILLX, NqUNIU_DISTANCE, attribute, method), text + 1));
}

// The order matters beyond appearance, since boxes refers to positions here: 0 to 8 belong to the
// snapping frame, 9 to 17 to the managing frame.
constexpr Field fields[] = {
    snap_cycle(2, &spaces, NqGMA_Orientation, NqGMPGM_Orientation),
    snap_cycle(4, &dirs1, NqGMA_PrimarySnapDir, NqGMPGM_PrimarySnapDir),
    snap_cycle(6, &dirs2, NqGMA_SecondSnapDir, NqGMPGM_SecondSnapDir),
    snap_cycle(8, &dirs3, NqGMA_ThirdSnapDir, NqGMPGM_ThirdSnapDir),
    snap_cycle(10, &rotations, NqGMA_RotateType, NqGMPGM_RotateType),
    snap_cycle(12, &axes, NqGMA_RotateAxis, NqGMPGM_RotateAxis),
    snap_cycle(14, &contacts, NqGMA_SnapContact, NqGMPGM_SnapContact),
    with_tip(
        with_tags(float_field(16, SNAP, SNAP, FILLX, NqUNIU_DISTANCE, NqGMA_SnapRange, NqGMPGM_SnapRange), range_tags),
        17),
    with_tip(counted(with_tags(as_widget(stretched(int_field(18, SNAP, SNAP, NqGMA_Sampling, NqGMPGM_Sampling)),
                                         NqCLID_SLIDER, NqGSLA_Level),
                               sampling_tags),
                     1, 10),
             19),
    managed(20, NqGMA_Width, NqGMPGM_SETWIDTH),
    managed(22, NqGMA_Height, NqGMPGM_SETHEIGHT),
    managed(24, NqGMA_Depth, NqGMPGM_SETDEPTH),
    managed(26, NqGMA_MinWidth, NqGMPGM_SETMINWIDTH),
    managed(28, NqGMA_MinHeight, NqGMPGM_SETMINHEIGHT),
    managed(30, NqGMA_MinDepth, NqGMPGM_SETMINDEPTH),
    managed(32, NqGMA_ModuloWidth, NqGMPGM_SETMODULOWIDTH),
    managed(34, NqGMA_ModuloHeight, NqGMPGM_SETMODULOHEIGHT),
    managed(36, NqGMA_ModuloDepth, NqGMPGM_SETMODULODEPTH),
};

// Each pair is the first and last tag of a span, so coverage depends on the numeric order of the
// attribute ids. A field added with an attribute outside these spans needs a span of its own.
constexpr TagRange shown[] = {
    {NqGMA_Width, NqGMA_Depth}, {NqGMA_MinWidth, NqGMA_ModuloDepth}, {NqGMA_Sampling, NqGMA_SnapContact}};
// Watched as messages, in addition to the attribute spans above.
constexpr NqINT shown_methods[] = {NqGMM_UPDATEMINSIZE, NqGMM_FIT};

// The packer page names this class as its superclass, so changes to these fields and frames reach
// that gadget too.
const Page page = define(NqCLID_GMPROPGAD, NqCLID_LEVELGADGET, "nqpggm", 0, "models/geometrics/geometrics/packerobject",
                         locale, ENTRIES, &gm_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(shown)
                      .watching(shown_methods)
                      .folding(folds)
                      .registering_super(NqRegisterLevelGadgetClass)
                      .registering_with(class_tags)
                      .from_library("nqgmanag");

} // namespace

// Also called by the packer page to register its superclass, so the result must stay zero on
// failure and nonzero on success.
int NqRegisterGmPropGadgetClass(NqAPP *app) { return page_register(page, app); }
