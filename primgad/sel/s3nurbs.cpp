// The NURBS curve tool bar (608, "s3nurbs"): the buttons the selection window shows for selected
// NURBS curves. A push button acts on its release: it sends the macro recorder the events of a
// curve operation on "NqCurrentPrims" (lock, the operation, release) or the one event that
// starts a NURBS interactor on "NqCurrentLayer"; the recorder runs what it records. A refresh
// only enables and disables the buttons. A dragged button becomes a named macro of the same
// events, recorded once.
#include "selgad/s3nurbs.h"

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqianurbs.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3nurbsops.h"
#include "s3util.h"

namespace {

// Only the entries that code below refers to by name have a constant; the rows and menus use plain
// numbers. T_COUNT is the last index plus one: SimplifyTip is entry 90, so 91. Simplify has no
// macro name entry of its own, so its row uses entry 89, the button label, for the dragged macro
// too.
enum { T_MACRONURBS = 48, T_SIMPLIFY = 89, T_COUNT = 91 };

// The position in this table is the number by which rows and menus refer to a text, so an entry
// put in the middle shifts every later one away from its users. The New Point row, for example,
// takes 26 as its label, 27 as its tip and 50 as the name of its dragged macro. Append new texts
// at the end and raise T_COUNT with them: too many entries do not compile, too few leave empty
// ones behind.
NqLOCALE texts[T_COUNT] = {
    {(char *)"DeletePoints", (char *)"Delete", 0},
    {(char *)"DeletePointsTip", (char *)"Delete selected points or curves", 0},
    {(char *)"InvertPoints", (char *)"Invert Selection", 0},
    {(char *)"InvertPointsTip", (char *)"Invert selected points or curves", 0},
    {(char *)"Concatenate", (char *)"Concatenate", 0},
    {(char *)"ConcatenateTip", (char *)"Concate two or more nurbs curves", 0},
    {(char *)"Open", (char *)"Open", 0},
    {(char *)"OpenTip", (char *)"Open nurbs curve", 0},
    {(char *)"Close", (char *)"Close", 0},
    {(char *)"CloseTip", (char *)"Close nurbs curve", 0},
    {(char *)"Invert", (char *)"Invert", 0},
    {(char *)"InvertTip", (char *)"Make curve to pass through its knot points", 0},
    {(char *)"MapToParamSpace", (char *)"Trim", 0},
    {(char *)"MapToParamSpaceTip", (char *)"Trim the parent mesh", 0},
    {(char *)"Sharpen", (char *)"Sharpen", 0},
    {(char *)"SharpenTip", (char *)"Add a sharp point on the selected curve", 0},
    {(char *)"Break", (char *)"Break", 0},
    {(char *)"BreakTip", (char *)"Break the curve at a specified point", 0},
    {(char *)"Bezier", (char *)"To Bezier", 0},
    {(char *)"BezierTip", (char *)"Convert to Bezier curve", 0},
    {(char *)"IncreaseOrder", (char *)"Increase Order", 0},
    {(char *)"IncreaseOrderTip", (char *)"Elevate Degree and use the increased power to smooth the curve", 0},
    {(char *)"ElevateDegree", (char *)"Elev", 0},
    {(char *)"ElevateDegreeTip", (char *)"Degree elevation", 0},
    {(char *)"ReduceDegree", (char *)"Reduce", 0},
    {(char *)"ReduceDegreeTip", (char *)"Reduce Degree", 0},
    {(char *)"AddPoint", (char *)"New Point", 0},
    {(char *)"AddPointTip", (char *)"Insert new point to a curve, the shape of the curve is not changed", 0},
    {(char *)"SwapDirection", (char *)"Swap", 0},
    {(char *)"SwapDIrectionTip", (char *)"Swap the direction of the selected curves", 0},
    {(char *)"InverseKinematics", (char *)"I.K", 0},
    {(char *)"InverseKinematicsTip", (char *)"Apply Inverse Kinematics to the selected point", 0},
    {(char *)"ChangeWeight", (char *)"Weight", 0},
    {(char *)"ChangeWeightTip", (char *)"Modify the 'weight' of the selected points", 0},
    {(char *)"Sweep", (char *)"Sweep", 0},
    {(char *)"SweepTip", (char *)"Create a surface by sweeping a curve along another curve", 0},
    {(char *)"Rotate", (char *)"Rotate", 0},
    {(char *)"RotateTip", (char *)"Rotate the second 'profile' curve about the first 'axis' curve", 0},
    {(char *)"Crossection", (char *)"X-Sect", 0},
    {(char *)"CrossectionTip",
     (char *)"Crossection tool. Create a mesh passing through the selected crossection curves", 0},
    {(char *)"Extrude", (char *)"Extrude", 0},
    {(char *)"ExtrudeTip", (char *)"Extrude the selected curves with desired beveling", 0},
    {(char *)"OpenClose", (char *)"Open/Close", 0},
    {(char *)"OpenCloseTip", (char *)"Make open curves closed and closed curves open", 0},
    {(char *)"Parametrization", (char *)"Param", 0},
    {(char *)"ParametrizationTip", (char *)"Set curve parametrization", 0},
    {(char *)"Unify", (char *)"Unify", 0},
    {(char *)"UnifyTip", (char *)"Unify the knot sequence of the select curves", 0},
    {(char *)"MacroNameNurbs", (char *)"NURBS", 0},
    {(char *)"MacroNameDelete", (char *)"Delete", 0},
    {(char *)"MacroNameNewPoint", (char *)"New Point", 0},
    {(char *)"MacroNameSharpen", (char *)"Sharpen", 0},
    {(char *)"MacroNameBreak", (char *)"Break", 0},
    {(char *)"MacroNameIK", (char *)"I.K.", 0},
    {(char *)"MacroNameWeight", (char *)"Weight", 0},
    {(char *)"MacroNameSweep", (char *)"Sweep", 0},
    {(char *)"MacroNameRotate", (char *)"Rotate", 0},
    {(char *)"MacroNameInvert", (char *)"Invert", 0},
    {(char *)"MacroNameToBezier", (char *)"To Bezier", 0},
    {(char *)"MacroNameReduce", (char *)"Reduce", 0},
    {(char *)"MacroNameTrim", (char *)"Trim", 0},
    {(char *)"MacroNameSwap", (char *)"Swap", 0},
    {(char *)"MacroNameConcatenate", (char *)"Concatenate", 0},
    {(char *)"MacroNameUnify", (char *)"Unify", 0},
    {(char *)"MacroNameXSect", (char *)"X-Sect", 0},
    {(char *)"MacroNameExtrude", (char *)"Extrude", 0},
    {(char *)"MacroNameOpenClose", (char *)"Open/Close", 0},
    {(char *)"Uniform", (char *)"Uniform", 0},
    {(char *)"MacroNameElev", (char *)"Elev", 0},
    {(char *)"OpenExact", (char *)"Open Exact", 0},
    {(char *)"ElevateFixed", (char *)"Elevate with Fixed Shape", 0},
    {(char *)"ElevateSmooth", (char *)"Elevate by Smoothing the Shape", 0},
    {(char *)"Chordlength", (char *)"Chordlength", 0},
    {(char *)"Centripetal", (char *)"Centripetal", 0},
    {(char *)"SetStart", (char *)"Start", 0},
    {(char *)"SetStartTip", (char *)"Set Curve Start Point", 0},
    {(char *)"Measure", (char *)"Measure", 0},
    {(char *)"MeasureTip", (char *)"Measures the length of the curve", 0},
    {(char *)"CurveLength", (char *)"Length of the curve = ", 0},
    {(char *)"MacroNameMeasure", (char *)"Measure", 0},
    {(char *)"Distribute", (char *)"Distribute", 0},
    {(char *)"DistributeTip", (char *)"Redistributes points evenly along the curve", 0},
    {(char *)"MacroNameDistribute", (char *)"Distribute", 0},
    {(char *)"Parallel", (char *)"Parallel", 0},
    {(char *)"ParallelTip", (char *)"Create Parallel Curve", 0},
    {(char *)"MacroNameParallel", (char *)"Parallel", 0},
    {(char *)"Round", (char *)"Round", 0},
    {(char *)"RoundTip", (char *)"Round control polygon along a circle arc at selected points", 0},
    {(char *)"MacroNameRound", (char *)"Round", 0},
    {(char *)"Simplify", (char *)"Simplify", 0},
    {(char *)"SimplifyTip", (char *)"Remove points with minimal impact to the shape", 0},
};

// Set when the registration has succeeded and put back to null when this very class is released;
// the release of a subclass leaves it alone.
NqAPP *library_app = nullptr;

// ---- menus ----

// A menu item whose text is the catalogue number `n` until the registration localises it.
NqNewMenu item(int n, NqINT method, intptr_t message)
{
    // The number travels in the text pointer itself: item(6, ...) stores the pointer value 6,
    // which is not an address. Such an item must not reach a menu before localise has replaced the
    // number with a string.
    return NqNewMenu{NqNM_ITEM, (char *)(intptr_t)n, nullptr, 0, 0, nullptr, method, (void *)message, nullptr, 0};
}
// This one can be constexpr because it holds only nulls and zeros; item cannot, since it casts
// integers to pointers.
constexpr NqNewMenu menu_end() { return NqNewMenu{NqNM_END, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr, 0}; }

// The descriptions with catalogue numbers, and the localised copies the buttons are made from
// (made again at every registration: the catalogue of an earlier one is gone).
const NqNewMenu close_numbers[] = {item(6, NqNTGM_OPEN, 0), item(69, NqNTGM_OPENEXACT, 0), item(8, NqNTGM_CLOSE, 0),
                                   menu_end()};
// All three items send the same method and differ only in their message: 0 for Uniform, 1 for
// Chordlength, 2 for Centripetal. The NqNTGM_SETPARAM row is therefore the one marked
// message_param(), while the items of the other two menus have a method each and leave the message
// at 0.
const NqNewMenu param_numbers[] = {item(67, NqNTGM_SETPARAM, 0), item(72, NqNTGM_SETPARAM, 1),
                                   item(73, NqNTGM_SETPARAM, 2), menu_end()};
// Entry 70 keeps the shape and runs "NqNurbsElevateDegree", the same operation as a click on the
// button itself; entry 71 smooths the curve and runs "NqNurbsIncreaseOrder". A method named here
// needs its own row further down, as both of these have, or the item has no operation to run.
const NqNewMenu elevate_numbers[] = {item(70, NqNTGM_ELEVATEDEGREE, 0), item(71, NqNTGM_INCREASEORDER, 0), menu_end()};
// The rows are given these arrays during static initialisation, while they are still zeroed, so
// the registration has to fill these same arrays and not build others. The sizes count the end
// entry: three items and the end make 4, two items and the end make 3.
NqNewMenu close_menu[4], param_menu[4], elevate_menu[3];
// Declared ahead because localise needs the registration's texts, while the bar that contains the
// record can only be defined after the rows. The definition follows nurbs_bar below.
extern NqCLASSREG &nurbstool_reg;

// Both parameters share N, so a menu and its description of different lengths fail to compile; an
// item added to one of the descriptions must also be counted in the size of its menu. Call this
// only after the bar is registered, since it reads the texts of the registration.
template <size_t N>
void localise(NqNewMenu (&menu)[N], const NqNewMenu (&numbers)[N])
{
    // The copy starts from the numbers each time. After an earlier registration the menu holds
    // string pointers, and these would be taken for catalogue numbers if they were localised a
    // second time.
    for (size_t i = 0; i < N; i++) menu[i] = numbers[i];
    // The call walks the array by the size of an item and finds the number at the offset of its
    // text field. For close_menu N is 4, so three items are handled: 6 becomes "Open", 69 "Open
    // Exact" and 8 "Close", or the catalogue's words for them. N - 1 leaves out the end entry,
    // whose null text would otherwise count as entry 0, the "Delete" label.
    NqLocaleStructArray(menu, nurbstool_reg.texts, (int)N - 1, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
}

// ---- icons: 24 x 24, one character a pixel, a frame with a mark of its own ----

using IconData = s3util::FramedIcon;

// The rows point at these by index, from icons[0] for New Point to icons[23] for Extrude, so the
// order here must follow the indexes used there. A new icon belongs at the end; one put in between
// gives every later button its neighbour's picture.
const IconData icons[] = {
    {"nqselgad/nuaddpnt", {S3_FRAME_ICON("#..........##..........#")}},
    {"nqselgad/nusharpn", {S3_FRAME_ICON("#.........####.........#")}},
    {"nqselgad/nubreak", {S3_FRAME_ICON("#..######......######..#")}},
    {"nqselgad/nusetstart", {S3_FRAME_ICON("#..##..................#")}},
    {"nqselgad/nuinvkin", {S3_FRAME_ICON("#..##...##...##...##...#")}},
    {"nqselgad/nuweight", {S3_FRAME_ICON("#.......##########.....#")}},
    {"nqselgad/nuinterp", {S3_FRAME_ICON("#..#.#.#.#.#.#.#.#.#.#.#")}},
    {"nqselgad/nuclose", {S3_FRAME_ICON("#..##################..#")}},
    {"nqselgad/nuparam", {S3_FRAME_ICON("#..#..#..#..#..#..#....#")}},
    {"nqselgad/nubezier", {S3_FRAME_ICON("#...####........####...#")}},
    {"nqselgad/nueledeg", {S3_FRAME_ICON("#.............#######..#")}},
    {"nqselgad/nuredudeg", {S3_FRAME_ICON("#..#######.............#")}},
    {"nqselgad/numapto2", {S3_FRAME_ICON("#..###..###..###..###..#")}},
    {"nqselgad/nuswapdir", {S3_FRAME_ICON("#..##..............##..#")}},
    {"nqselgad/nuconcat", {S3_FRAME_ICON("#..########.########...#")}},
    {"nqselgad/numeasure", {S3_FRAME_ICON("#..#...#...#...#...#...#")}},
    {"nqselgad/nudistr", {S3_FRAME_ICON("#...#....#....#....#...#")}},
    {"nqselgad/nuparcur", {S3_FRAME_ICON("#..###.###.###.###.##..#")}},
    {"nqselgad/nuround", {S3_FRAME_ICON("#.....############.....#")}},
    {"nqselgad/nusimplify", {S3_FRAME_ICON("#..#........#.......#..#")}},
    {"nqselgad/nusweep", {S3_FRAME_ICON("#......##.....##.....#.#")}},
    {"nqselgad/nurotate", {S3_FRAME_ICON("#....##....##....##....#")}},
    {"nqselgad/nuxsect", {S3_FRAME_ICON("#..##.##.##.##.##.##...#")}},
    {"nqselgad/nuextrud", {S3_FRAME_ICON("#...################...#")}},
};

// ---- the rows ----

// Every operation checks the selection itself (a curve method skips what it cannot change, an
// interactor that is not installed says so): a click runs even on a disabled button.

#define S3_SLOT(name) offsetof(NqNURBSTOOLDATA, name)

// In trim-curve mode (given at the bar's creation) the bar shows the base's invert-selection
// button and leaves out the buttons that make other objects of a curve.
bool in_trim_mode(const void *rec, NqTAG *) { return ((const NqNURBSTOOLDATA *)rec)->is_trimcurvegadget != 0; }
// made_when takes a function, so the opposite condition needs one of its own. It guards the Trim
// button and the four that build other objects: Sweep, Rotate, X-Sect and Extrude. Like
// in_trim_mode it looks at the record and not at the tags, so the record's flag must be set before
// the buttons are made.
bool not_in_trim_mode(const void *rec, NqTAG *tags) { return !in_trim_mode(rec, tags); }

// The buttons in packer order: the base's delete (and invert-selection) button, the bar's own,
// then the rows without a widget of their own.
const s3bar::Row rows[] = {
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED, 0, 1)
        .help_at("tools/nurbs/editcurveDelete")
        .on_prims("NqPrimDeletePoints")
        .dragged_as(49)
        .self_checked(),
    s3bar::base_button(NqPTGM_INVERTSELECTED, NqPTGM_MAKEINVERTSELECTED).made_when(in_trim_mode),
    s3bar::button(NqNTGM_ADDPOINT, 26, 27)
        .showing(&icons[0])
        .help_at("tools/nurbs/editcurveNewPoint")
        .kept_at(S3_SLOT(gad_addpnt))
        .starting(NqCLID_IANURBSADDPOINT, "NqNurbsAddPoint")
        .dragged_as(50)
        .self_checked(),
    s3bar::button(NqNTGM_SHARPEN, 14, 15)
        .showing(&icons[1])
        .help_at("tools/nurbs/editcurveSharpen")
        .kept_at(S3_SLOT(gad_sharpn))
        .starting(NqCLID_IANURBSSHARP, "NqNurbsSharpen")
        .dragged_as(51)
        .asking(NqNTGCM_QUERYSHARPEN)
        .self_checked(),
    s3bar::button(NqNTGM_BREAK, 16, 17)
        .showing(&icons[2])
        .help_at("tools/nurbs/editcurveBreak")
        .kept_at(S3_SLOT(gad_break))
        .starting(NqCLID_IANURBSBREAK, "NqNurbsBreak")
        .dragged_as(52)
        .asking(NqNTGCM_QUERYBREAK)
        .self_checked(),
    s3bar::button(NqNTGM_SETSTART, 74, 75)
        .showing(&icons[3])
        .help_at("tools/nurbs/editcurveStart")
        .kept_at(S3_SLOT(gad_setstart))
        .starting(NqCLID_IANURBSSETSTART, "NqNurbsSetStart")
        .dragged_as(74)
        .asking(NqNTGCM_QUERYSETSTART)
        .self_checked(),
    s3bar::button(NqNTGM_INVKIN, 30, 31)
        .showing(&icons[4])
        .help_at("tools/nurbs/editcurveInvKin")
        .kept_at(S3_SLOT(gad_invkin))
        .starting(NqCLID_IAINVKINEM, "NqNurbsInvKin")
        .dragged_as(53)
        .asking(NqNTGCM_QUERYINVKIN)
        .self_checked(),
    s3bar::button(NqNTGM_WEIGHT, 32, 33)
        .showing(&icons[5])
        .help_at("tools/nurbs/editcurveWeight")
        .kept_at(S3_SLOT(gad_weight))
        .starting(NqCLID_IAWEIGHTS, "NqNurbsWeight")
        .dragged_as(54)
        .asking(NqNTGCM_QUERYWEIGHT)
        .separated()
        .self_checked(),
    // A press runs with 1; the dragged macro records 0 (the method does not read it).
    s3bar::button(NqNTGM_INTERPOLATE, 10, 11)
        .showing(&icons[6])
        .help_at("tools/nurbs/editcurveInvert")
        .kept_at(S3_SLOT(gad_interp))
        .on_prims("NqNurbsInvert", 1)
        .dragged_as(57)
        .recording(0)
        .asking(NqNTGCM_QUERYISSELECTED)
        .self_checked(),
    s3bar::button(NqNTGM_OPENCLOSE, 8, 43)
        .showing(&icons[7])
        .help_at("tools/nurbs/editcurveClose")
        .with_menu(close_menu)
        .kept_at(S3_SLOT(gad_close))
        .on_prims("NqNurbsToggleClose")
        .dragged_as(66)
        .asking(NqNTGCM_QUERYISSELECTED)
        .self_checked(),
    s3bar::button(NqNTGM_PARAMMTH, 44, 45)
        .showing(&icons[8])
        .help_at("tools/nurbs/editcurveParam")
        .with_menu(param_menu)
        .kept_at(S3_SLOT(gad_param))
        .on_prims("NqNurbsParametrization")
        .dragged_as(67)
        .self_checked(),
    s3bar::button(NqNTGM_TOBEZIER, 18, 19)
        .showing(&icons[9])
        .help_at("tools/nurbs/editcurveToBezier")
        .kept_at(S3_SLOT(gad_bezier))
        .on_prims("NqNurbsConvertToBezier")
        .dragged_as(58)
        .asking(NqNTGCM_QUERYISSELECTED)
        .self_checked(),
    s3bar::button(NqNTGM_DEGREEMTH, 22, 23)
        .showing(&icons[10])
        .help_at("tools/nurbs/editcurveElevate")
        .with_menu(elevate_menu)
        .kept_at(S3_SLOT(gad_eledeg))
        .on_prims("NqNurbsElevateDegree")
        .dragged_as(68)
        .asking(NqNTGCM_QUERYELEVATEDEGREE)
        .self_checked(),
    s3bar::button(NqNTGM_REDUCEDEGREE, 24, 25)
        .showing(&icons[11])
        .help_at("tools/nurbs/editcurveReduce")
        .kept_at(S3_SLOT(gad_redudeg))
        .on_prims("NqNurbsReduceDegree")
        .dragged_as(59)
        .asking(NqNTGCM_QUERYREDUCEDEGREE)
        .self_checked(),
    s3bar::button(NqNTGM_MAPTOUV, 12, 13)
        .showing(&icons[12])
        .help_at("tools/nurbs/editcurveTrim")
        .kept_at(S3_SLOT(gad_maptouv))
        .made_when(not_in_trim_mode)
        .on_prims("NqNurbsTrimParentMesh")
        .dragged_as(60)
        .asking(NqNTGCM_QUERYMAPTOUV)
        .self_checked(),
    s3bar::button(NqNTGM_SWAPDIRECTION, 28, 29)
        .showing(&icons[13])
        .help_at("tools/nurbs/editcurveSwap")
        .kept_at(S3_SLOT(gad_swapdir))
        .on_prims("NqNurbsSwapDirection")
        .dragged_as(61)
        .asking(NqNTGCM_QUERYSWAPDIRECTION)
        .self_checked(),
    s3bar::button(NqNTGM_CONCATENATE, 4, 5)
        .showing(&icons[14])
        .help_at("tools/nurbs/editcurveConcatenate")
        .kept_at(S3_SLOT(gad_concat))
        .on_prims("NqNurbsConcatenate")
        .dragged_as(62)
        .asking(NqNTGCM_QUERYCONCATENATE)
        .self_checked(),
    s3bar::button(NqNTGM_MEASURE, 76, 77)
        .showing(&icons[15])
        .help_at("tools/nurbs/editcurveMeasure")
        .kept_at(S3_SLOT(gad_measure))
        .on_prims("NqNurbsMeasure")
        .dragged_as(79)
        .asking(NqNTGCM_QUERYMEASURE)
        .self_checked(),
    s3bar::button(NqNTGM_DISTRIBUTE, 80, 81)
        .showing(&icons[16])
        .help_at("tools/nurbs/editcurveDistribute")
        .kept_at(S3_SLOT(gad_distr))
        .on_prims("NqNurbsDistribute")
        .dragged_as(82)
        .asking(NqNTGCM_QUERYDISTRIBUTE)
        .self_checked(),
    s3bar::button(NqNTGM_PARALLEL, 83, 84)
        .showing(&icons[17])
        .help_at("tools/nurbs/editcurveParallel")
        .kept_at(S3_SLOT(gad_parallel))
        .starting(NqCLID_IAPARALLELCURVE, "NqNurbsParallel")
        .dragged_as(85)
        .asking(NqNTGCM_QUERYPARALLEL)
        .self_checked(),
    s3bar::button(NqNTGM_ROUND, 86, 87)
        .showing(&icons[18])
        .help_at("tools/nurbs/editcurveRound")
        .kept_at(S3_SLOT(gad_round))
        .starting(NqCLID_IANUROUND, "NqNurbsRound")
        .dragged_as(88)
        .asking(NqNTGCM_QUERYROUND)
        .self_checked(),
    s3bar::button(NqNTGM_SIMPLIFY, 89, 90)
        .showing(&icons[19])
        .help_at("tools/nurbs/editcurveSimplify")
        .kept_at(S3_SLOT(gad_simplify))
        .on_prims("NqNurbsSimplify")
        .dragged_as(T_SIMPLIFY)
        .prefixed(T_SIMPLIFY)
        .asking(NqNTGCM_QUERYISSELECTED)
        .separated()
        .self_checked(),
    // not in trim mode from here on
    s3bar::button(NqNTGM_SWEEP, 34, 35)
        .showing(&icons[20])
        .help_at("tools/nurbs/editcurveSweep")
        .kept_at(S3_SLOT(gad_sweep))
        .made_when(not_in_trim_mode)
        .starting(NqCLID_IASWEEP, "NqNurbsSweep")
        .dragged_as(55)
        .asking(NqNTGCM_QUERYSWEEP)
        .self_checked(),
    s3bar::button(NqNTGM_ROTATE, 36, 37)
        .showing(&icons[21])
        .help_at("tools/nurbs/editcurveRotate")
        .kept_at(S3_SLOT(gad_rotate))
        .made_when(not_in_trim_mode)
        .starting(NqCLID_IAROTATECONSTRUCTOR, "NqNurbsRotate")
        .dragged_as(56)
        .asking(NqNTGCM_QUERYROTATE)
        .self_checked(),
    s3bar::button(NqNTGM_CROSSECT, 38, 39)
        .showing(&icons[22])
        .help_at("tools/nurbs/editcurveXSect")
        .kept_at(S3_SLOT(gad_crossect))
        .made_when(not_in_trim_mode)
        .starting(NqCLID_IAXSECTCONSTRUCTOR, "NqNurbsCrossSection")
        .dragged_as(64)
        .asking(NqNTGCM_QUERYCROSSECT)
        .self_checked(),
    s3bar::button(NqNTGM_EXTRUDE, 40, 41)
        .showing(&icons[23])
        .help_at("tools/nurbs/editcurveExtrude")
        .kept_at(S3_SLOT(gad_extrude))
        .made_when(not_in_trim_mode)
        .starting(NqCLID_IAEXTRUDECONSTRUCTOR, "NqNurbsExtrude")
        .dragged_as(65)
        .asking(NqNTGCM_QUERYEXTRUDE)
        .self_checked(),
    // Unify has no button; its method acts on a release like one
    s3bar::button(NqNTGM_UNIFY, 46, 47).on_prims("NqNurbsUnify").dragged_as(63).self_checked(),
    s3bar::item(NqNTGM_OPEN).on_prims("NqNurbsOpen").self_checked(),
    s3bar::item(NqNTGM_OPENEXACT).on_prims("NqNurbsOpenExact").self_checked(),
    s3bar::item(NqNTGM_CLOSE).on_prims("NqNurbsClose").self_checked(),
    s3bar::item(NqNTGM_SETPARAM).on_prims("NqNurbsParametrization").message_param().self_checked(),
    s3bar::item(NqNTGM_ELEVATEDEGREE).on_prims("NqNurbsElevateDegree").self_checked(),
    s3bar::item(NqNTGM_INCREASEORDER).on_prims("NqNurbsIncreaseOrder").self_checked(),
};

#undef S3_SLOT

// The offsets from S3_SLOT, this layout and the record size handed to the bar all describe
// NqNURBSTOOLDATA. If the bar ever gets another record type, the three have to change together, or
// widgets would be stored at offsets of the wrong structure.
const s3bar::Layout layout = s3bar::record_layout<NqNURBSTOOLDATA>();

// The bar keeps whether it is the trim-curve bar (given at its creation); the rest is the
// scheme's.
const NqTAGNAME own_rows[] = {
    NqField("IsTrimCurveGadget", NqNTGA_IsTrimCurveGadget, NqTID_INTEGER, NqIN(NqNURBSTOOLDATA, is_trimcurvegadget)),
    NqTAGNAME{},
};

// The changed tags that refresh the bar.
const NqINT watched[] = {NqNUA_Order,         NqNUM_ELEVATEDEGREE, NqNUA_Parametrization,
                         NqNUM_SWAPDIRECTION, NqNUM_CHANGEORDER,   NqNUA_Closed};

// The class's queries, asked of this class or of a subclass's (the trim-curve bar passes the
// queries it does not answer on); this class's own release forgets the application.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *, void *p3, void **answer)
{
    // Looking up the class id of a class object gives back that object, while for an instance it
    // gives the instance's class, a different pointer. Messages to instances leave here, before
    // their parameters could be read as the count and list of a query.
    if ((NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) != obj) return false; // an instance
    // The release is dealt with before the queries, because its parameters are not a count and a
    // list.
    if (method == NqRCM_FREECLASS) {
        // A subclass's release arrives here too, with obj being the subclass and cl this class.
        // This class is still registered then, and its operations still need their application, so
        // nothing may be cleared.
        if ((NqOBJ *)cl != obj) return false; // a subclass's release
        library_app = nullptr;
        // The counterpart of the call in the registration: the operations must not keep an
        // application after the class that gave it to them is gone. A new registration sets it
        // again.
        s3nurbs::set_operations_app(nullptr);
        // Returning false although work was done is deliberate: it reports the message as not
        // answered here, so that the release is not cut short by this hook.
        return false;
    }
    // It starts as false so that a method the query function does not know counts as unanswered.
    // For a query p1 carries the number of selected objects and p3 the list of them; p2 is not
    // used.
    bool handled = false;
    *answer = s3nurbs::query(method, NqWordToInt(p1), (NqLIST *)p3, &handled);
    // The answer has been stored by now whether or not the method was a query, so a caller may use
    // it only when this is true. The answer itself can be null for a query that was handled, which
    // means that the operation does not apply.
    return handled;
}

// Built by a function called on the spot, since two of the members are set by name after the
// positional ones. The bar is not const: the registration works on it and on the record inside it.
s3bar::Bar nurbs_bar = [] {
    // These values are matched to the members of s3bar::Bar by position, so a change in the order
    // of its fields must be repeated here. The counts of rows and watched tags come from sizeof
    // and follow the tables by themselves; only T_COUNT is kept by hand. No count goes with
    // own_rows, which ends with an empty entry instead.
    s3bar::Bar b = {"s3nurbs",
                    NqCLID_NURBSTOOLGADGET,
                    NqCLID_NURBS,
                    rows,
                    (int)(sizeof rows / sizeof rows[0]),
                    texts,
                    T_COUNT,
                    T_MACRONURBS,
                    watched,
                    (int)(sizeof watched / sizeof watched[0]),
                    NULL,
                    {},
                    &layout,
                    (int)sizeof(NqNURBSTOOLDATA)};
    // The hook by which the bar answers the curve queries. Without it the conditions that the rows
    // name with asking() would not reach s3nurbs::query from here.
    b.own = own;
    b.attrs = own_rows;
    return b;
}();
// A second name for the record inside nurbs_bar, not a copy. What register_bar does to the bar's
// record is therefore what the registration check, localise and text see.
NqCLASSREG &nurbstool_reg = nurbs_bar.reg;

// It looks the entry up at each call and keeps no string, so the operations that receive this
// function follow the catalogue of the current registration. They also need not know the bar's
// registration record. The number is an index into texts: 78, for instance, is "Length of the
// curve = ".
const char *text(int n) { return NqClassRegText(&nurbstool_reg, n); }

} // namespace

// Gives 1 when the class is ready, also when it already was, and 0 as soon as one step fails. The
// steps depend on each other: base class, interactors and bar first, then the menus, which need
// the bar's texts, and at last the operations.
int NqRegisterNurbsToolGadgetClass(NqAPP *app)
{
    // A repeated call ends here, so the menus in use are not rewritten and the operations are not
    // installed twice.
    if (nurbstool_reg.cl) return 1;
    // The base tool bar comes first because this bar builds on it: its first two rows are buttons
    // that the base makes.
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    // Six of the twelve interactors that the rows start are registered here. The others, those for
    // inverse kinematics, weights, sweep, rotate, cross-section and extrude, are not, so a
    // successful return says nothing about whether they are installed.
    static int (*const interactors[])(NqAPP *) = {
        NqRegisterIaNurbsAddPointClass, NqRegisterIaNurbsSetStartClass, NqRegisterIaNurbsBreakClass,
        NqRegisterIaParallelCurveClass, NqRegisterIaNurbsRoundClass,    NqRegisterIaNurbsSharpClass,
    };
    // The first failure ends the registration without undoing the earlier ones. The bar's own
    // class is still unregistered then, so a later call goes through the base and this whole list
    // again.
    for (auto *registration : interactors)
        if (!registration(app)) return 0;
    // Any result other than 1 counts as a failure. Nothing below has run at that point, so the
    // menus and the operations' application stay as they were.
    if (s3bar::register_bar(app, &nurbs_bar) != 1) return 0;
    library_app = app;
    // The menus can be filled only now, when the registration has its texts, and must be filled
    // before the first bar is created, because its buttons are made from them. The order among the
    // three does not matter.
    localise(elevate_menu, elevate_numbers);
    localise(param_menu, param_numbers);
    localise(close_menu, close_numbers);
    // The operations get their application before they are installed, so that none of them can be
    // run without it. The release of the class takes it away again in own.
    s3nurbs::set_operations_app(app);
    s3nurbs::install_operations(text);
    return 1;
}
