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

NqAPP *library_app = nullptr;

// ---- menus ----

// A menu item whose text is the catalogue number `n` until the registration localises it.
NqNewMenu item(int n, NqINT method, intptr_t message)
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
extern NqCLASSREG &nurbstool_reg;

template <size_t N>
void localise(NqNewMenu (&menu)[N], const NqNewMenu (&numbers)[N])
{
    for (size_t i = 0; i < N; i++) menu[i] = numbers[i];
    NqLocaleStructArray(menu, nurbstool_reg.texts, (int)N - 1, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
}

// ---- icons: 24 x 24, one character a pixel, a frame with a mark of its own ----

using IconData = s3util::FramedIcon;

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
s3bar::Row row(s3bar::Kind kind, size_t slot, const void *icon, int label, int tip, int method, const char *help,
               const NqNewMenu *menu, s3bar::Target target, const char *extmethod, NqCLID interactor, intptr_t param,
               int macro_label, int query, bool separator_after, bool param_from_message = false)
{
    s3bar::Row r = {kind,
                    method,
                    label,
                    tip,
                    help,
                    icon,
                    menu,
                    target,
                    extmethod,
                    interactor,
                    param,
                    macro_label,
                    query,
                    0,
                    -1,
                    separator_after,
                    param_from_message};
    r.slot = slot;
    r.checks_itself = true;
    return r;
}

#define S3_SLOT(name) offsetof(NqNURBSTOOLDATA, name)

s3bar::Row button(size_t slot, int icon, int label, int tip, int method, const char *help, const NqNewMenu *menu,
                  s3bar::Target target, const char *extmethod, NqCLID interactor, intptr_t param, int macro_label,
                  int query, bool separator_after = false)
{
    return row(s3bar::BUTTON, slot, &icons[icon], label, tip, method, help, menu, target, extmethod, interactor, param,
               macro_label, query, separator_after);
}

// A menu item: runs when chosen, never dragged.
s3bar::Row menu_item(int method, const char *extmethod, bool param_from_message = false)
{
    return row(s3bar::ITEM, s3bar::NO_SLOT, NULL, -1, -1, method, NULL, NULL, s3bar::PRIMS, extmethod, 0, 0, -1, 0,
               false, param_from_message);
}

using s3bar::INTERACTOR;
using s3bar::PRIMS;

// The buttons in packer order after the delete (and invert-selection) button, then the rows
// without a widget of their own.
const s3bar::Row rows[] = {
    button(S3_SLOT(gad_addpnt), 0, 26, 27, NqNTGM_ADDPOINT, "tools/nurbs/editcurveNewPoint", NULL, INTERACTOR,
           "NqNurbsAddPoint", NqCLID_IANURBSADDPOINT, 0, 50, 0),
    button(S3_SLOT(gad_sharpn), 1, 14, 15, NqNTGM_SHARPEN, "tools/nurbs/editcurveSharpen", NULL, INTERACTOR,
           "NqNurbsSharpen", NqCLID_IANURBSSHARP, 0, 51, NqNTGCM_QUERYSHARPEN),
    button(S3_SLOT(gad_break), 2, 16, 17, NqNTGM_BREAK, "tools/nurbs/editcurveBreak", NULL, INTERACTOR, "NqNurbsBreak",
           NqCLID_IANURBSBREAK, 0, 52, NqNTGCM_QUERYBREAK),
    button(S3_SLOT(gad_setstart), 3, 74, 75, NqNTGM_SETSTART, "tools/nurbs/editcurveStart", NULL, INTERACTOR,
           "NqNurbsSetStart", NqCLID_IANURBSSETSTART, 0, 74, NqNTGCM_QUERYSETSTART),
    button(S3_SLOT(gad_invkin), 4, 30, 31, NqNTGM_INVKIN, "tools/nurbs/editcurveInvKin", NULL, INTERACTOR,
           "NqNurbsInvKin", NqCLID_IAINVKINEM, 0, 53, NqNTGCM_QUERYINVKIN),
    button(S3_SLOT(gad_weight), 5, 32, 33, NqNTGM_WEIGHT, "tools/nurbs/editcurveWeight", NULL, INTERACTOR,
           "NqNurbsWeight", NqCLID_IAWEIGHTS, 0, 54, NqNTGCM_QUERYWEIGHT, true),
    // A press runs with 1; the dragged macro records 0 (the method does not read it).
    button(S3_SLOT(gad_interp), 6, 10, 11, NqNTGM_INTERPOLATE, "tools/nurbs/editcurveInvert", NULL, PRIMS,
           "NqNurbsInvert", 0, 1, 57, NqNTGCM_QUERYISSELECTED),
    button(S3_SLOT(gad_close), 7, 8, 43, NqNTGM_OPENCLOSE, "tools/nurbs/editcurveClose", close_menu, PRIMS,
           "NqNurbsToggleClose", 0, 0, 66, NqNTGCM_QUERYISSELECTED),
    button(S3_SLOT(gad_param), 8, 44, 45, NqNTGM_PARAMMTH, "tools/nurbs/editcurveParam", param_menu, PRIMS,
           "NqNurbsParametrization", 0, 0, 67, 0),
    button(S3_SLOT(gad_bezier), 9, 18, 19, NqNTGM_TOBEZIER, "tools/nurbs/editcurveToBezier", NULL, PRIMS,
           "NqNurbsConvertToBezier", 0, 0, 58, NqNTGCM_QUERYISSELECTED),
    button(S3_SLOT(gad_eledeg), 10, 22, 23, NqNTGM_DEGREEMTH, "tools/nurbs/editcurveElevate", elevate_menu, PRIMS,
           "NqNurbsElevateDegree", 0, 0, 68, NqNTGCM_QUERYELEVATEDEGREE),
    button(S3_SLOT(gad_redudeg), 11, 24, 25, NqNTGM_REDUCEDEGREE, "tools/nurbs/editcurveReduce", NULL, PRIMS,
           "NqNurbsReduceDegree", 0, 0, 59, NqNTGCM_QUERYREDUCEDEGREE),
    button(S3_SLOT(gad_maptouv), 12, 12, 13, NqNTGM_MAPTOUV, "tools/nurbs/editcurveTrim", NULL, PRIMS,
           "NqNurbsTrimParentMesh", 0, 0, 60, NqNTGCM_QUERYMAPTOUV),
    button(S3_SLOT(gad_swapdir), 13, 28, 29, NqNTGM_SWAPDIRECTION, "tools/nurbs/editcurveSwap", NULL, PRIMS,
           "NqNurbsSwapDirection", 0, 0, 61, NqNTGCM_QUERYSWAPDIRECTION),
    button(S3_SLOT(gad_concat), 14, 4, 5, NqNTGM_CONCATENATE, "tools/nurbs/editcurveConcatenate", NULL, PRIMS,
           "NqNurbsConcatenate", 0, 0, 62, NqNTGCM_QUERYCONCATENATE),
    button(S3_SLOT(gad_measure), 15, 76, 77, NqNTGM_MEASURE, "tools/nurbs/editcurveMeasure", NULL, PRIMS,
           "NqNurbsMeasure", 0, 0, 79, NqNTGCM_QUERYMEASURE),
    button(S3_SLOT(gad_distr), 16, 80, 81, NqNTGM_DISTRIBUTE, "tools/nurbs/editcurveDistribute", NULL, PRIMS,
           "NqNurbsDistribute", 0, 0, 82, NqNTGCM_QUERYDISTRIBUTE),
    button(S3_SLOT(gad_parallel), 17, 83, 84, NqNTGM_PARALLEL, "tools/nurbs/editcurveParallel", NULL, INTERACTOR,
           "NqNurbsParallel", NqCLID_IAPARALLELCURVE, 0, 85, NqNTGCM_QUERYPARALLEL),
    button(S3_SLOT(gad_round), 18, 86, 87, NqNTGM_ROUND, "tools/nurbs/editcurveRound", NULL, INTERACTOR, "NqNurbsRound",
           NqCLID_IANUROUND, 0, 88, NqNTGCM_QUERYROUND),
    button(S3_SLOT(gad_simplify), 19, 89, 90, NqNTGM_SIMPLIFY, "tools/nurbs/editcurveSimplify", NULL, PRIMS,
           "NqNurbsSimplify", 0, 0, T_SIMPLIFY, NqNTGCM_QUERYISSELECTED, true),
    // not in trim mode from here on
    button(S3_SLOT(gad_sweep), 20, 34, 35, NqNTGM_SWEEP, "tools/nurbs/editcurveSweep", NULL, INTERACTOR, "NqNurbsSweep",
           NqCLID_IASWEEP, 0, 55, NqNTGCM_QUERYSWEEP),
    button(S3_SLOT(gad_rotate), 21, 36, 37, NqNTGM_ROTATE, "tools/nurbs/editcurveRotate", NULL, INTERACTOR,
           "NqNurbsRotate", NqCLID_IAROTATECONSTRUCTOR, 0, 56, NqNTGCM_QUERYROTATE),
    button(S3_SLOT(gad_crossect), 22, 38, 39, NqNTGM_CROSSECT, "tools/nurbs/editcurveXSect", NULL, INTERACTOR,
           "NqNurbsCrossSection", NqCLID_IAXSECTCONSTRUCTOR, 0, 64, NqNTGCM_QUERYCROSSECT),
    button(S3_SLOT(gad_extrude), 23, 40, 41, NqNTGM_EXTRUDE, "tools/nurbs/editcurveExtrude", NULL, INTERACTOR,
           "NqNurbsExtrude", NqCLID_IAEXTRUDECONSTRUCTOR, 0, 65, NqNTGCM_QUERYEXTRUDE),
    // the base's delete button: only its drag
    row(s3bar::ITEM, s3bar::NO_SLOT, NULL, 0, -1, NqPTGM_DELETESELECTED, NULL, NULL, PRIMS, "NqPrimDeletePoints", 0, 0,
        49, 0, false),
    // Unify has no button; its method acts on a release like one
    row(s3bar::BUTTON, s3bar::NO_SLOT, NULL, 46, 47, NqNTGM_UNIFY, NULL, NULL, PRIMS, "NqNurbsUnify", 0, 0, 63, 0,
        false),
    menu_item(NqNTGM_OPEN, "NqNurbsOpen"),
    menu_item(NqNTGM_OPENEXACT, "NqNurbsOpenExact"),
    menu_item(NqNTGM_CLOSE, "NqNurbsClose"),
    menu_item(NqNTGM_SETPARAM, "NqNurbsParametrization", true),
    menu_item(NqNTGM_ELEVATEDEGREE, "NqNurbsElevateDegree"),
    menu_item(NqNTGM_INCREASEORDER, "NqNurbsIncreaseOrder"),
};

#undef S3_SLOT

const s3bar::Layout layout = s3bar::record_layout<NqNURBSTOOLDATA>();

s3bar::Bar nurbs_bar = {"s3nurbs",
                        NqCLID_NURBSTOOLGADGET,
                        NqCLID_NURBS,
                        rows,
                        (int)(sizeof rows / sizeof rows[0]),
                        texts,
                        T_COUNT,
                        T_MACRONURBS,
                        NULL,
                        0,
                        NULL,
                        {},
                        &layout};
NqCLASSREG &nurbstool_reg = nurbs_bar.reg;

const char *text(int n) { return NqClassRegText(&nurbstool_reg, n); }

// In trim-curve mode the bar leaves out the buttons that make other objects of a curve.
bool in_trim_mode_bar(const s3bar::Row &r, const void *rec)
{
    if (!((const NqNURBSTOOLDATA *)rec)->is_trimcurvegadget) return true;
    switch (r.method) {
    case NqNTGM_MAPTOUV:
    case NqNTGM_SWEEP:
    case NqNTGM_ROTATE:
    case NqNTGM_CROSSECT:
    case NqNTGM_EXTRUDE: return false;
    default: return true;
    }
}

NqNURBSTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqNURBSTOOLDATA *)NqCL_IADDR(cl, obj); }

using s3util::set_one;

void *super_one(NqCLASS *cl, NqOBJ *obj, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
}

// ---- drag ----

// Simplify's macro is named after itself, and Invert's records 0; the others are their rows'.
void *drag(int method)
{
    const s3bar::Row *r = s3bar::row_of(&nurbs_bar, method);
    if (!r || r->macro_label < 0 || !library_app) return NULL;
    if (method == NqNTGM_SIMPLIFY || method == NqNTGM_INTERPOLATE)
        return s3bar::drag_macro(library_app, text(r->macro_label),
                                 text(method == NqNTGM_SIMPLIFY ? T_SIMPLIFY : T_MACRONURBS), r->extmethod);
    return s3bar::drag_row(&nurbs_bar, method);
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
                for (NqOBJ *w : s3bar::widgets_of(&nurbs_bar, d)) set_one(w, NqWGA_Parent, d->window);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (NqOBJ *w : s3bar::widgets_of(&nurbs_bar, d)) set_one(w, t->ident, t->value);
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
void destroy(NqOBJ *obj, NqNURBSTOOLDATA *d) { s3bar::unmap_rows(&nurbs_bar, obj, d); }

// A creation that fails deletes the buttons and separators made so far and the bar itself.
void *fail_creation(NqOBJ *obj, NqNURBSTOOLDATA *d)
{
    s3bar::delete_rows(&nurbs_bar, obj, d);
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
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);

    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, (void *)text(0), NULL, (void *)text(1));
    if (!del) return fail_creation(o, d);
    NqSetAttrs(del, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, o, NqWGA_DragSourceData,
               NqIntToWord(NqPTGM_DELETESELECTED), NqWGA_HelpURL, "tools/nurbs/editcurveDelete", NqTAG_END);
    if (d->is_trimcurvegadget && !NqSendMsgA3(o, NqPTGM_MAKEINVERTSELECTED, NULL, NULL, NULL))
        return fail_creation(o, d);
    if (!s3bar::create_rows_where(&nurbs_bar, o, d, in_trim_mode_bar)) return fail_creation(o, d);
    set_attrs(cl, o, tags, true);
    return o;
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
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        s3bar::update_rows(&nurbs_bar, obj, d);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default:
        if (method != NqPTGM_DELETESELECTED)
            if (const s3bar::Row *r = s3bar::row_of(&nurbs_bar, method))
                return s3bar::press(&nurbs_bar, obj, d, *r, p1, p3);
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
