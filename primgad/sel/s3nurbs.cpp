// The NURBS curve tool bar (608, "s3nurbs"): the buttons the selection window shows for selected
// NURBS curves. A push button acts on its release: it sends the macro recorder the events of a
// curve operation on "NqCurrentPrims" (lock, the operation, release) or the one event that
// starts a NURBS interactor on "NqCurrentLayer"; the recorder runs what it records. A refresh
// only enables and disables the buttons. A dragged button becomes a named macro of the same
// events, recorded once.
#include "selgad/s3nurbs.h"

#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqianurbs.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3nurbsops.h"
#include "s3util.h"

namespace {

enum { T_MACRONURBS = 48, T_SIMPLIFY = 89, T_COUNT = 91 };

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

NqCLASSREG nurbstool_reg;
NqAPP *library_app = nullptr;

const char *text(int n) { return NqClassRegText(&nurbstool_reg, n); }

// ---- menus ----

// A menu item whose text is the catalogue number `n` until the registration localises it.
constexpr NqNewMenu item(int n, NqINT method, intptr_t message)
{
    return NqNewMenu{NqNM_ITEM, (char *)(intptr_t)n, nullptr, 0, 0, nullptr, method, (void *)message, nullptr, 0};
}
constexpr NqNewMenu menu_end() { return NqNewMenu{NqNM_END, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr, 0}; }

// The descriptions with catalogue numbers, and the localised copies the buttons are made from
// (made again at every registration: the catalogue of an earlier one is gone).
const NqNewMenu close_numbers[] = {item(6, NqNTGM_OPEN, 0), item(69, NqNTGM_OPENEXACT, 0), item(8, NqNTGM_CLOSE, 0),
                                   menu_end()};
const NqNewMenu param_numbers[] = {item(67, NqNTGM_SETPARAM, 0), item(72, NqNTGM_SETPARAM, 1),
                                   item(73, NqNTGM_SETPARAM, 2), menu_end()};
const NqNewMenu elevate_numbers[] = {item(70, NqNTGM_ELEVATEDEGREE, 0), item(71, NqNTGM_INCREASEORDER, 0), menu_end()};
NqNewMenu close_menu[4], param_menu[4], elevate_menu[3];

template <size_t N>
void localise(NqNewMenu (&menu)[N], const NqNewMenu (&numbers)[N])
{
    for (size_t i = 0; i < N; i++) menu[i] = numbers[i];
    NqLocaleStructArray(menu, nurbstool_reg.texts, (int)N - 1, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
}

// ---- icons: 24 x 24, one character a pixel, a frame with a mark of its own ----

#define S3_NURBS_ICON(mark)                                                                                            \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", mark, mark, mark, mark, "#......................#",    \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "########################"

struct IconData {
    const char *name;
    const char *xpm[27];
};

const IconData icons[] = {
    {"nqselgad/nuaddpnt", {S3_NURBS_ICON("#..........##..........#")}},
    {"nqselgad/nusharpn", {S3_NURBS_ICON("#.........####.........#")}},
    {"nqselgad/nubreak", {S3_NURBS_ICON("#..######......######..#")}},
    {"nqselgad/nusetstart", {S3_NURBS_ICON("#..##..................#")}},
    {"nqselgad/nuinvkin", {S3_NURBS_ICON("#..##...##...##...##...#")}},
    {"nqselgad/nuweight", {S3_NURBS_ICON("#.......##########.....#")}},
    {"nqselgad/nuinterp", {S3_NURBS_ICON("#..#.#.#.#.#.#.#.#.#.#.#")}},
    {"nqselgad/nuclose", {S3_NURBS_ICON("#..##################..#")}},
    {"nqselgad/nuparam", {S3_NURBS_ICON("#..#..#..#..#..#..#....#")}},
    {"nqselgad/nubezier", {S3_NURBS_ICON("#...####........####...#")}},
    {"nqselgad/nueledeg", {S3_NURBS_ICON("#.............#######..#")}},
    {"nqselgad/nuredudeg", {S3_NURBS_ICON("#..#######.............#")}},
    {"nqselgad/numapto2", {S3_NURBS_ICON("#..###..###..###..###..#")}},
    {"nqselgad/nuswapdir", {S3_NURBS_ICON("#..##..............##..#")}},
    {"nqselgad/nuconcat", {S3_NURBS_ICON("#..########.########...#")}},
    {"nqselgad/numeasure", {S3_NURBS_ICON("#..#...#...#...#...#...#")}},
    {"nqselgad/nudistr", {S3_NURBS_ICON("#...#....#....#....#...#")}},
    {"nqselgad/nuparcur", {S3_NURBS_ICON("#..###.###.###.###.##..#")}},
    {"nqselgad/nuround", {S3_NURBS_ICON("#.....############.....#")}},
    {"nqselgad/nusimplify", {S3_NURBS_ICON("#..#........#.......#..#")}},
    {"nqselgad/nusweep", {S3_NURBS_ICON("#......##.....##.....#.#")}},
    {"nqselgad/nurotate", {S3_NURBS_ICON("#....##....##....##....#")}},
    {"nqselgad/nuxsect", {S3_NURBS_ICON("#..##.##.##.##.##.##...#")}},
    {"nqselgad/nuextrud", {S3_NURBS_ICON("#...################...#")}},
};

// ---- the buttons ----

enum Action { ON_PRIMS, INTERACTOR };
enum Mode { ALWAYS, NOT_IN_TRIM_MODE };

struct Button {
    NqOBJ *NqNURBSTOOLDATA::*slot;
    int icon, label, tip, method;
    const char *help;
    const NqNewMenu *menu; // the localised menu, or NULL
    Mode mode;
    bool separator_after;
};

// In packer order after the delete (and invert-selection) button.
const Button buttons[] = {
    {&NqNURBSTOOLDATA::gad_addpnt, 0, 26, 27, NqNTGM_ADDPOINT, "editcurveNewPoint", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_sharpn, 1, 14, 15, NqNTGM_SHARPEN, "editcurveSharpen", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_break, 2, 16, 17, NqNTGM_BREAK, "editcurveBreak", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_setstart, 3, 74, 75, NqNTGM_SETSTART, "editcurveStart", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_invkin, 4, 30, 31, NqNTGM_INVKIN, "editcurveInvKin", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_weight, 5, 32, 33, NqNTGM_WEIGHT, "editcurveWeight", NULL, ALWAYS, true},
    {&NqNURBSTOOLDATA::gad_interp, 6, 10, 11, NqNTGM_INTERPOLATE, "editcurveInvert", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_close, 7, 8, 43, NqNTGM_OPENCLOSE, "editcurveClose", close_menu, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_param, 8, 44, 45, NqNTGM_PARAMMTH, "editcurveParam", param_menu, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_bezier, 9, 18, 19, NqNTGM_TOBEZIER, "editcurveToBezier", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_eledeg, 10, 22, 23, NqNTGM_DEGREEMTH, "editcurveElevate", elevate_menu, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_redudeg, 11, 24, 25, NqNTGM_REDUCEDEGREE, "editcurveReduce", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_maptouv, 12, 12, 13, NqNTGM_MAPTOUV, "editcurveTrim", NULL, NOT_IN_TRIM_MODE, false},
    {&NqNURBSTOOLDATA::gad_swapdir, 13, 28, 29, NqNTGM_SWAPDIRECTION, "editcurveSwap", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_concat, 14, 4, 5, NqNTGM_CONCATENATE, "editcurveConcatenate", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_measure, 15, 76, 77, NqNTGM_MEASURE, "editcurveMeasure", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_distr, 16, 80, 81, NqNTGM_DISTRIBUTE, "editcurveDistribute", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_parallel, 17, 83, 84, NqNTGM_PARALLEL, "editcurveParallel", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_round, 18, 86, 87, NqNTGM_ROUND, "editcurveRound", NULL, ALWAYS, false},
    {&NqNURBSTOOLDATA::gad_simplify, 19, 89, 90, NqNTGM_SIMPLIFY, "editcurveSimplify", NULL, ALWAYS, true},
    {&NqNURBSTOOLDATA::gad_sweep, 20, 34, 35, NqNTGM_SWEEP, "editcurveSweep", NULL, NOT_IN_TRIM_MODE, false},
    {&NqNURBSTOOLDATA::gad_rotate, 21, 36, 37, NqNTGM_ROTATE, "editcurveRotate", NULL, NOT_IN_TRIM_MODE, false},
    {&NqNURBSTOOLDATA::gad_crossect, 22, 38, 39, NqNTGM_CROSSECT, "editcurveXSect", NULL, NOT_IN_TRIM_MODE, false},
    {&NqNURBSTOOLDATA::gad_extrude, 23, 40, 41, NqNTGM_EXTRUDE, "editcurveExtrude", NULL, NOT_IN_TRIM_MODE, false},
};

// What a press (or a menu item) runs, and the label and recording of its dragged macro.
struct Operation {
    int method;
    Action action;
    const char *extmethod;
    NqCLID interactor; // INTERACTOR: the class started
    intptr_t param;    // ON_PRIMS: the parameter of a press
    int macro_label;   // -1: no drag
};

const Operation operations[] = {
    {NqPTGM_DELETESELECTED, ON_PRIMS, "NqPrimDeletePoints", 0, 0, 49},
    {NqNTGM_ADDPOINT, INTERACTOR, "NqNurbsAddPoint", NqCLID_IANURBSADDPOINT, 0, 50},
    {NqNTGM_SHARPEN, INTERACTOR, "NqNurbsSharpen", NqCLID_IANURBSSHARP, 0, 51},
    {NqNTGM_BREAK, INTERACTOR, "NqNurbsBreak", NqCLID_IANURBSBREAK, 0, 52},
    {NqNTGM_SETSTART, INTERACTOR, "NqNurbsSetStart", NqCLID_IANURBSSETSTART, 0, 74},
    {NqNTGM_INVKIN, INTERACTOR, "NqNurbsInvKin", NqCLID_IAINVKINEM, 0, 53},
    {NqNTGM_WEIGHT, INTERACTOR, "NqNurbsWeight", NqCLID_IAWEIGHTS, 0, 54},
    {NqNTGM_INTERPOLATE, ON_PRIMS, "NqNurbsInvert", 0, 1, 57}, // the macro records 0; it is not read
    {NqNTGM_OPENCLOSE, ON_PRIMS, "NqNurbsToggleClose", 0, 0, 66},
    {NqNTGM_PARAMMTH, ON_PRIMS, "NqNurbsParametrization", 0, 0, 67},
    {NqNTGM_TOBEZIER, ON_PRIMS, "NqNurbsConvertToBezier", 0, 0, 58},
    {NqNTGM_DEGREEMTH, ON_PRIMS, "NqNurbsElevateDegree", 0, 0, 68},
    {NqNTGM_REDUCEDEGREE, ON_PRIMS, "NqNurbsReduceDegree", 0, 0, 59},
    {NqNTGM_MAPTOUV, ON_PRIMS, "NqNurbsTrimParentMesh", 0, 0, 60},
    {NqNTGM_SWAPDIRECTION, ON_PRIMS, "NqNurbsSwapDirection", 0, 0, 61},
    {NqNTGM_CONCATENATE, ON_PRIMS, "NqNurbsConcatenate", 0, 0, 62},
    {NqNTGM_UNIFY, ON_PRIMS, "NqNurbsUnify", 0, 0, 63},
    {NqNTGM_MEASURE, ON_PRIMS, "NqNurbsMeasure", 0, 0, 79},
    {NqNTGM_DISTRIBUTE, ON_PRIMS, "NqNurbsDistribute", 0, 0, 82},
    {NqNTGM_PARALLEL, INTERACTOR, "NqNurbsParallel", NqCLID_IAPARALLELCURVE, 0, 85},
    {NqNTGM_ROUND, INTERACTOR, "NqNurbsRound", NqCLID_IANUROUND, 0, 88},
    {NqNTGM_SIMPLIFY, ON_PRIMS, "NqNurbsSimplify", 0, 0, T_SIMPLIFY},
    {NqNTGM_SWEEP, INTERACTOR, "NqNurbsSweep", NqCLID_IASWEEP, 0, 55},
    {NqNTGM_ROTATE, INTERACTOR, "NqNurbsRotate", NqCLID_IAROTATECONSTRUCTOR, 0, 56},
    {NqNTGM_CROSSECT, INTERACTOR, "NqNurbsCrossSection", NqCLID_IAXSECTCONSTRUCTOR, 0, 64},
    {NqNTGM_EXTRUDE, INTERACTOR, "NqNurbsExtrude", NqCLID_IAEXTRUDECONSTRUCTOR, 0, 65},
    // menu items: run when chosen, never dragged
    {NqNTGM_OPEN, ON_PRIMS, "NqNurbsOpen", 0, 0, -1},
    {NqNTGM_OPENEXACT, ON_PRIMS, "NqNurbsOpenExact", 0, 0, -1},
    {NqNTGM_CLOSE, ON_PRIMS, "NqNurbsClose", 0, 0, -1},
    {NqNTGM_SETPARAM, ON_PRIMS, "NqNurbsParametrization", 0, 0, -1},
    {NqNTGM_ELEVATEDEGREE, ON_PRIMS, "NqNurbsElevateDegree", 0, 0, -1},
    {NqNTGM_INCREASEORDER, ON_PRIMS, "NqNurbsIncreaseOrder", 0, 0, -1},
};

const Operation *operation_of(int method)
{
    for (const Operation &op : operations)
        if (op.method == method) return &op;
    return nullptr;
}

bool is_menu_item(int method)
{
    return method == NqNTGM_OPEN || method == NqNTGM_OPENEXACT || method == NqNTGM_CLOSE || method == NqNTGM_SETPARAM ||
           method == NqNTGM_ELEVATEDEGREE || method == NqNTGM_INCREASEORDER;
}

NqNURBSTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqNURBSTOOLDATA *)NqCL_IADDR(cl, obj); }

// The buttons of the bar that exist, with the method each is mapped to.
std::vector<std::pair<NqOBJ *, int>> made_buttons(NqNURBSTOOLDATA *d)
{
    std::vector<std::pair<NqOBJ *, int>> out;
    for (const Button &b : buttons)
        if (d->*b.slot) out.push_back({d->*b.slot, b.method});
    return out;
}

using s3util::set_one;

void *super_one(NqCLASS *cl, NqOBJ *obj, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
}

void give_drag_source_and_help(NqOBJ *bar, NqOBJ *button, int method, const char *help)
{
    char url[128];
    snprintf(url, sizeof url, "tools/nurbs/%s", help);
    NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(method), NqWGA_HelpURL, url, NqTAG_END);
}

// ---- what a press sends ----

void run(NqNURBSTOOLDATA *d, const Operation &op, void *param)
{
    if (!library_app || !NqAppMacros(library_app)) return;
    if (op.action == INTERACTOR) {
        // A press never starts what the application cannot make: it says so instead.
        if (!s3util::can_start_interactor(op.interactor, "s3nurbs", text(op.macro_label))) return;
        s3record::start_interactor(library_app, d->layer, op.interactor);
        return;
    }
    s3record::run_on_prims(library_app, d->prims, op.extmethod, param);
}

// A button's method: push buttons act on their release only, so that one click (a press and a
// release) runs once and a refresh runs nothing; a menu item acts when it is chosen.
void *press(NqOBJ *obj, NqNURBSTOOLDATA *d, int method, void *p1, void *p3)
{
    const Operation *op = operation_of(method);
    if (!op) return NULL;
    if (is_menu_item(method))
        run(d, *op, method == NqNTGM_SETPARAM ? p3 : NqIntToWord(0));
    else if (NqWordToInt(p1) == NqOGM_GADGETUP)
        run(d, *op, NqIntToWord(op->param));
    return obj;
}

// ---- drag ----

void *drag(int method)
{
    const Operation *op = operation_of(method);
    if (!op || op->macro_label < 0 || !library_app) return NULL;
    return s3bar::drag_macro(library_app, text(op->macro_label),
                             text(method == NqNTGM_SIMPLIFY ? T_SIMPLIFY : T_MACRONURBS), op->extmethod,
                             op->action == INTERACTOR ? s3bar::INTERACTOR : s3bar::PRIMS);
}

// ---- attributes ----

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqNURBSTOOLDATA *d = data_of(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass_on = !creation;
        switch (t->ident) {
        case NqPTGA_Layer: d->layer = (NqOBJ *)t->value; break;
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqNTGA_IsTrimCurveGadget:
            d->is_trimcurvegadget = NqWordToInt(t->value);
            pass_on = false;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass_on = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (!creation)
                for (const auto &b : made_buttons(d)) set_one(b.first, NqWGA_Parent, d->window);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (const auto &b : made_buttons(d)) set_one(b.first, t->ident, t->value);
            break;
        case NqGA_Text: pass_on = false; break;
        default: break;
        }
        if (pass_on && super_one(cl, obj, t)) result = t;
    }
    return result;
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqNURBSTOOLDATA *d = data_of(cl, obj);
    return s3util::get_own_or_super(cl, obj, tags, [d](NqTAG *t) {
        if (t->ident != NqPTGA_PrimLayer) return false;
        if (t->value) *(NqOBJ **)t->value = d->prims;
        return true;
    });
}

// ---- create, update, delete ----

// Unmaps the buttons (they outlive the bar in the window; each holds its own pop-up menu).
void destroy(NqOBJ *obj, NqNURBSTOOLDATA *d)
{
    for (const auto &b : made_buttons(d)) s3util::unmap(obj, b.first, b.second);
}

// A creation that fails deletes the buttons and separators made so far and the bar itself.
void *fail_creation(NqOBJ *obj, NqNURBSTOOLDATA *d)
{
    destroy(obj, d);
    for (const Button &b : buttons)
        if (d->*b.slot) {
            NqObjectDelete(d->*b.slot);
            d->*b.slot = nullptr;
        }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj); // the base releases its packer
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqNURBSTOOLDATA *d = data_of(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    if ((t = NqTagFind(NqNTGA_IsTrimCurveGadget, tags)) != NULL) d->is_trimcurvegadget = NqWordToInt(t->value);
    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);

    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, (void *)text(0), NULL, (void *)text(1));
    if (!del) return fail_creation(o, d);
    give_drag_source_and_help(o, del, NqPTGM_DELETESELECTED, "editcurveDelete");
    if (d->is_trimcurvegadget && !NqSendMsgA3(o, NqPTGM_MAKEINVERTSELECTED, NULL, NULL, NULL))
        return fail_creation(o, d);

    for (const Button &b : buttons) {
        if (b.mode == NOT_IN_TRIM_MODE && d->is_trimcurvegadget) continue;
        const IconData *icon = &icons[b.icon];
        NqOBJ *button = NqNewPrimgadButtonEx(o, d->window, d->packer, (void *)icon, 24, 24, 8, (char *)text(b.label),
                                             (char *)text(b.tip), b.method, (NqNewMenu *)b.menu);
        if (!button) return fail_creation(o, d);
        d->*b.slot = button;
        give_drag_source_and_help(o, button, b.method, b.help);
        if (b.separator_after) NqSendMsgA3(o, NqPTGM_ADDSEPARATOR, d->packer, d->window, NqIntToWord(orientation));
    }
    set_attrs(cl, o, tags, true);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqNURBSTOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    // The queries go to the bar's own class, so that a subclass may answer them.
    NqOBJ *own_class = (NqOBJ *)((NqOBJECT *)obj)->nqclass;
    auto enable = [&](NqOBJ *button, int query) {
        if (button)
            set_one(button, NqGA_Disabled,
                    NqIntToWord(!NqSendMsgA3(own_class, query, NqIntToWord(count), NULL, nodes)));
    };
    enable(d->gad_maptouv, NqNTGCM_QUERYMAPTOUV);
    const bool selected = NqSendMsgA3(own_class, NqNTGCM_QUERYISSELECTED, NqIntToWord(count), NULL, nodes) != NULL;
    for (NqOBJ *button : {d->gad_interp, d->gad_close, d->gad_bezier, d->gad_simplify})
        if (button) set_one(button, NqGA_Disabled, NqIntToWord(!selected));
    const std::pair<NqOBJ *, int> queried[] = {
        {d->gad_eledeg, NqNTGCM_QUERYELEVATEDEGREE}, {d->gad_redudeg, NqNTGCM_QUERYREDUCEDEGREE},
        {d->gad_concat, NqNTGCM_QUERYCONCATENATE},   {d->gad_sharpn, NqNTGCM_QUERYSHARPEN},
        {d->gad_measure, NqNTGCM_QUERYMEASURE},      {d->gad_distr, NqNTGCM_QUERYDISTRIBUTE},
        {d->gad_break, NqNTGCM_QUERYBREAK},          {d->gad_parallel, NqNTGCM_QUERYPARALLEL},
        {d->gad_round, NqNTGCM_QUERYROUND},          {d->gad_swapdir, NqNTGCM_QUERYSWAPDIRECTION},
        {d->gad_invkin, NqNTGCM_QUERYINVKIN},        {d->gad_weight, NqNTGCM_QUERYWEIGHT},
        {d->gad_sweep, NqNTGCM_QUERYSWEEP},          {d->gad_rotate, NqNTGCM_QUERYROTATE},
        {d->gad_crossect, NqNTGCM_QUERYCROSSECT},    {d->gad_extrude, NqNTGCM_QUERYEXTRUDE},
        {d->gad_setstart, NqNTGCM_QUERYSETSTART},
    };
    for (const auto &q : queried) enable(q.first, q.second);
    // A button whose interactor the application has not installed would do nothing: it is off.
    for (const Button &b : buttons) {
        const Operation *op = operation_of(b.method);
        if (op && op->action == INTERACTOR && !NqClassFind(op->interactor) && d->*b.slot)
            set_one(d->*b.slot, NqGA_Disabled, NqIntToWord(1));
    }
    return obj;
}

bool needs_update(NqINT tag)
{
    return tag == NqNUA_Order || tag == NqNUM_ELEVATEDEGREE || tag == NqNUA_Parametrization ||
           tag == NqNUM_SWAPDIRECTION || tag == NqNUM_CHANGEORDER || tag == NqNUA_Closed;
}

void *nurbstool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&nurbstool_reg);
            library_app = nullptr;
            s3nurbs::set_operations_app(nullptr);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
        }
        bool handled = false;
        void *answer = s3nurbs::query(method, NqWordToInt(p1), (NqLIST *)p3, &handled);
        return handled ? answer : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqNURBSTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default:
        if (method != NqPTGM_DELETESELECTED && method != NqPTGM_INVERTSELECTED && operation_of(method))
            return press(obj, d, method, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNurbsToolGadgetClass(NqAPP *app)
{
    if (nurbstool_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static int (*const interactors[])(NqAPP *) = {
        NqRegisterIaNurbsAddPointClass, NqRegisterIaNurbsSetStartClass, NqRegisterIaNurbsBreakClass,
        NqRegisterIaParallelCurveClass, NqRegisterIaNurbsRoundClass,    NqRegisterIaNurbsSharpClass,
    };
    for (auto *registration : interactors)
        if (!registration(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_NURBSTOOLGADGET,
                                   nurbstool_dispatch,
                                   (int)sizeof(NqNURBSTOOLDATA),
                                   "s3nurbs",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &nurbstool_reg)) return 0;
    library_app = app;
    localise(elevate_menu, elevate_numbers);
    localise(param_menu, param_numbers);
    localise(close_menu, close_numbers);
    s3nurbs::set_operations_app(app);
    s3nurbs::install_operations(text);
    return 1;
}
