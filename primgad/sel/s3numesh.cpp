// The NURBS-mesh tool bar (624, "s3numesh", a tool bar 609). Its controls edit nothing
// themselves: each records and runs, through the macro recorder, an operation of
// s3numeshops.cpp on "NqCurrentPrims" (lock, extension methods, release), or starts an
// interactor on "NqCurrentLayer" and sets it up on "NqCurrentInteractor".
//
// Handlers that act on any call (menu picks arrive without an event code) act on a release or
// a pick only: a press, or whatever else a widget reports, changes nothing.
#include "selgad/s3numesh.h"

#include <stddef.h>
#include <stdio.h>

#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqia/nqiamesh.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3numeshops.h"
#include "selgad/s3nurbs.h"
#include "s3util.h"

namespace {

constexpr int T_COUNT = 95;

// The catalogue: key and default text of each entry, in entry order.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Concatenate", (char *)"Concatenate", 0},
    {(char *)"ConcatenateTip", (char *)"Concatenate the selected two meshes", 0},
    {(char *)"SwapU", (char *)"Swap U", 0},
    {(char *)"SwapV", (char *)"Swap V", 0},
    {(char *)"Swap", (char *)"Swap", 0},
    {(char *)"SwapTip", (char *)"Swap direction of the mesh", 0},
    {(char *)"Invert", (char *)"Invert", 0},
    {(char *)"InvertTip", (char *)"Make the surface to interpolate through the control points", 0},
    {(char *)"SelectResol", (char *)"Edit", 0},
    {(char *)"SelectResolTip", (char *)"Edit by points, faces, curves or objects", 0},
    {(char *)"Weld", (char *)"Weld", 0},
    {(char *)"WeldTip", (char *)"Weld two meshes with each others", 0},
    {(char *)"Fillet", (char *)"Fillet", 0},
    {(char *)"FilletTip", (char *)"Create a fillet between two meshes", 0},
    {(char *)"DefineTextureUV", (char *)"Define UV", 0},
    {(char *)"DefineTextureUVTip", (char *)"Allocates and defines editable texture UV coordinates for the mesh", 0},
    {(char *)"Point", (char *)"Point", 0},
    {(char *)"Curve", (char *)"Curve", 0},
    {(char *)"Object", (char *)"Object", 0},
    {(char *)"Break", (char *)"Break", 0},
    {(char *)"BreakTip", (char *)"Break the nurbs mesh from the given point", 0},
    {(char *)"Sharpen", (char *)"Sharpen", 0},
    {(char *)"SharpenTip", (char *)"Insert sharp edge (crease) to the mesh", 0},
    {(char *)"AddCurve", (char *)"Add", 0},
    {(char *)"AddCurveTip", (char *)"Insert new curve to the mesh", 0},
    {(char *)"OpenCloseUButton", (char *)"Close U", 0},
    {(char *)"OpenCloseU", (char *)"Open/Close U", 0},
    {(char *)"OpenCloseUTip", (char *)"Make open meshes closed and closed meshes open in the U direction", 0},
    {(char *)"OpenCloseVButton", (char *)"Close V", 0},
    {(char *)"OpenCloseV", (char *)"Open/Close V", 0},
    {(char *)"OpenCloseVTip", (char *)"Make open meshes closed and closed meshes open in the V direction", 0},
    {(char *)"OpenU", (char *)"Open in U direction", 0},
    {(char *)"OpenUTip", (char *)"Open nurbs mesh in U direction", 0},
    {(char *)"CloseU", (char *)"Close in U direction", 0},
    {(char *)"CloseUTip", (char *)"Close nurbs mesh in U direction", 0},
    {(char *)"OpenV", (char *)"Open in V direction", 0},
    {(char *)"OpenVTip", (char *)"Open nurbs mesh in V direction", 0},
    {(char *)"CloseV", (char *)"Close in V direction", 0},
    {(char *)"CloseVTip", (char *)"Close nurbs mesh in V direction", 0},
    {(char *)"MacroNameNUMESH", (char *)"NUMESH", 0},
    {(char *)"MacroNameFillet", (char *)"Fillet", 0},
    {(char *)"MacroNameWeld", (char *)"Weld", 0},
    {(char *)"MacroNameInterpolate", (char *)"Interpolate", 0},
    {(char *)"MacroNameConcatenate", (char *)"Concatenate", 0},
    {(char *)"MacroNameOpenCloseU", (char *)"OpenCloseU", 0},
    {(char *)"MacroNameOpenCloseV", (char *)"OpenCloseV", 0},
    {(char *)"MacroNameDeleteSelected", (char *)"Delete selected", 0},
    {(char *)"MacroNameElevateDegreeU", (char *)"ElevateU", 0},
    {(char *)"MacroNameElevateDegreeV", (char *)"ElevateV", 0},
    {(char *)"MacroNameReduceDegreeU", (char *)"ReduceU", 0},
    {(char *)"MacroNameReduceDegreeV", (char *)"ReduceV", 0},
    {(char *)"MenuUniform", (char *)"Uniform", 0},
    {(char *)"MenuChordLength", (char *)"Chord Length", 0},
    {(char *)"MenuCentripetal", (char *)"Centripetal", 0},
    {(char *)"MenuSwapUDirection", (char *)"Swap U direction", 0},
    {(char *)"MenuSwapVDirection", (char *)"Swap V direction", 0},
    {(char *)"MenuBreakInUDirection", (char *)"Break by U directed curve", 0},
    {(char *)"MenuBreakInVDirection", (char *)"Break by V directed curve", 0},
    {(char *)"MenuSelectPoints", (char *)"Select Points", 0},
    {(char *)"MenuSelectCurves", (char *)"Select Curves", 0},
    {(char *)"MenuAddUDirectedCurve", (char *)"Add U directed curve", 0},
    {(char *)"MenuAddVDirectedCurve", (char *)"Add V directed curve", 0},
    {(char *)"MenuAddUDirectedCrease", (char *)"Add U directed crease", 0},
    {(char *)"MenuAddVDirectedCrease", (char *)"Add V directed crease", 0},
    {(char *)"ToCurves", (char *)"ToCurves", 0},
    {(char *)"ToCurvesTip", (char *)"Convert mesh to NURBS curves", 0},
    {(char *)"ToCurvesBoth", (char *)"U and V Curves", 0},
    {(char *)"ToCurvesU", (char *)"U Curves", 0},
    {(char *)"ToCurvesV", (char *)"V Curves", 0},
    {(char *)"UCurveName", (char *)"U Curve %d", 0},
    {(char *)"VCurveName", (char *)"V Curve %d", 0},
    {(char *)"SetStart", (char *)"Set Start", 0},
    {(char *)"SetStartTip", (char *)"Set starting point for the selected closed surface", 0},
    {(char *)"SetStartU", (char *)"Set Start in 'u' direction", 0},
    {(char *)"SetStartV", (char *)"Set Start in 'v' direction", 0},
    {(char *)"IncreaseOrderU", (char *)"Increase Order U", 0},
    {(char *)"IncreaseOrderUTip",
     (char *)"Elevate Degree and use the increased power to smooth the curve in U direction", 0},
    {(char *)"IncreaseOrderV", (char *)"Increase Order V", 0},
    {(char *)"IncreaseOrderVTip",
     (char *)"Elevate Degree and use the increased power to smooth the curve in V direction", 0},
    {(char *)"ElevateDegreeU", (char *)"Elev U", 0},
    {(char *)"ElevateDegreeUTip", (char *)"Degree elevation in U direction", 0},
    {(char *)"ReduceDegreeU", (char *)"Reduce U", 0},
    {(char *)"ReduceDegreeUTip", (char *)"Reduce Degree in U direction", 0},
    {(char *)"ElevateDegreeV", (char *)"Elev V", 0},
    {(char *)"ElevateDegreeVTip", (char *)"Degree elevation in V direction", 0},
    {(char *)"ReduceDegreeV", (char *)"Reduce V", 0},
    {(char *)"ReduceDegreeVTip", (char *)"Reduce Degree in V direction", 0},
    {(char *)"ElevateFixed", (char *)"Elevate with Fixed Shape", 0},
    {(char *)"ElevateSmooth", (char *)"Elevate by Smoothing the Shape", 0},
    {(char *)"SwapUV", (char *)"Swap UV", 0},
    {(char *)"SwapUVTip", (char *)"Swap U and V", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Modify the weight of the selected control points", 0},
    {(char *)"Face", (char *)"Face", 0},
    {(char *)"MenuSelectFaces", (char *)"Select Faces", 0},
};

// Entries named in the code.
enum {
    T_EDIT = 8,
    T_EDIT_TIP = 9,
    T_MACRO_PREFIX = 39,
};

NqAPP *library_app = nullptr;

// ---- icons: 24 x 24 pictures, one character a pixel ----

#define NUMESH_ICON(mark)                                                                                              \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", "#......................#", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, mark, mark, "#......................#",                        \
        "#......................#", "#......................#", "#......................#", "########################"

using s3util::IconData;

#define DEFINE_ICON(id, mark)                                                                                          \
    const char *id##_xpm[] = {NUMESH_ICON(mark)};                                                                      \
    const IconData id##_bits = {"nqselgad/" #id, id##_xpm};

DEFINE_ICON(numeaddcurve, "#...#......#......#...#")
DEFINE_ICON(numesharpn, "#....#....###....#....#")
DEFINE_ICON(numeswap, "#..####........####...#")
DEFINE_ICON(numebreak, "#..#####.....#####....#")
DEFINE_ICON(numesetstart, "#.##..................#")
DEFINE_ICON(numeweight, "#........####........#")
DEFINE_ICON(numecloseu, "#.####################")
DEFINE_ICON(numeclosev, "#.#.#.#.#.#.#.#.#.#.#.#")
DEFINE_ICON(numeeledegu, "#.....##.......##.....#")
DEFINE_ICON(numeredudegu, "#......#.......#......#")
DEFINE_ICON(numeeledegv, "#....###.......###....#")
DEFINE_ICON(numeredudegv, "#.....#.........#.....#")
DEFINE_ICON(numeconcat, "#.######....######....#")
DEFINE_ICON(numeinterp, "#.#..#..#..#..#..#..#.#")
DEFINE_ICON(numetextureuv, "#.##.##.##.##.##.##.#.#")
DEFINE_ICON(numetocurves, "#......##########.....#")
DEFINE_ICON(numeswapuv, "#..##..##..##..##..##.#")
DEFINE_ICON(numeweld, "#.......######.......#")
DEFINE_ICON(numefillet, "#...##############...#")
DEFINE_ICON(numeselpoints, "#..#...#...#...#...#..#")
DEFINE_ICON(numeselfaces, "#..################...#")
DEFINE_ICON(numeselcurves, "#....##....##....##...#")
DEFINE_ICON(numeselobjects, "#..##################.#")

#undef DEFINE_ICON
#undef NUMESH_ICON

// The edit-resolution selector: labels (entry numbers until registration localises them) and
// icons, in the order of the resolutions point, face, curve, object.
const int resolution_entries[4] = {16, 93, 17, 18};
char *resolution_labels[5];
void *resolution_icons[5] = {(void *)&numeselpoints_bits, (void *)&numeselfaces_bits, (void *)&numeselcurves_bits,
                             (void *)&numeselobjects_bits, NULL};

// ---- popup menus: built from these at registration, their texts localised there ----

struct MenuItem {
    int entry;
    int method;
    intptr_t msg;
};

// At most three items; `built` is the localised description, ended by NqNM_END.
struct PopupMenu {
    std::vector<MenuItem> items;
    NqNewMenu built[4];
};

PopupMenu addcurve_menu = {{{60, NqNMTGM_ADDCURVEU, 0}, {61, NqNMTGM_ADDCURVEV, 0}}, {}};
PopupMenu sharpen_menu = {{{62, NqNMTGM_SHARPENU, 0}, {63, NqNMTGM_SHARPENV, 0}}, {}};
PopupMenu swap_menu = {{{54, NqNMTGM_SWAPU, 0}, {55, NqNMTGM_SWAPV, 0}}, {}};
PopupMenu break_menu = {{{56, NqNMTGM_BREAKU, 0}, {57, NqNMTGM_BREAKV, 0}}, {}};
PopupMenu setstart_menu = {{{73, NqNMTGM_SETSTARTU, 0}, {74, NqNMTGM_SETSTARTV, 0}}, {}};
PopupMenu close_u_menu = {{{31, NqNMTGM_OPENU, 0}, {33, NqNMTGM_CLOSEU, 0}}, {}};
PopupMenu close_v_menu = {{{35, NqNMTGM_OPENV, 0}, {37, NqNMTGM_CLOSEV, 0}}, {}};
PopupMenu elevatedegree_u_strip = {{{87, NqNMTGM_ELEVATEDEGREE_U, 0}, {88, NqNMTGM_INCREASEORDER_U, 0}}, {}};
PopupMenu elevatedegree_v_strip = {{{87, NqNMTGM_ELEVATEDEGREE_V, 0}, {88, NqNMTGM_INCREASEORDER_V, 0}}, {}};
PopupMenu defuv_menu = {{{51, NqNMTGM_DEFINETEXTUREUV, NqNUPC_UNIFORM},
                         {52, NqNMTGM_DEFINETEXTUREUV, NqNUPC_CHORDLENGTH},
                         {53, NqNMTGM_DEFINETEXTUREUV, NqNUPC_CENTRIPETAL}},
                        {}};
PopupMenu tocurves_menu = {{{66, NqNMTGM_TOCURVESUV, 0}, {67, NqNMTGM_TOCURVESU, 0}, {68, NqNMTGM_TOCURVESV, 0}}, {}};

PopupMenu *const all_menus[] = {&addcurve_menu,         &sharpen_menu, &swap_menu,    &break_menu,
                                &setstart_menu,         &close_u_menu, &close_v_menu, &elevatedegree_u_strip,
                                &elevatedegree_v_strip, &defuv_menu,   &tocurves_menu};

void build_menu(PopupMenu &menu, NqLOCALE *catalogue)
{
    const size_t count = menu.items.size() < 3 ? menu.items.size() : 3;
    for (NqNewMenu &m : menu.built) m = NqNewMenu{};
    for (size_t i = 0; i < count; i++) {
        menu.built[i].type = NqNM_ITEM;
        menu.built[i].text = (char *)(intptr_t)menu.items[i].entry;
        menu.built[i].mth = menu.items[i].method;
        menu.built[i].msg = NqIntToWord(menu.items[i].msg);
    }
    menu.built[count].type = NqNM_END;
    NqLocaleStructArray(menu.built, catalogue, (int)count, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
}

// ---- the rows: every button and menu item, what it runs and what its drag records ----

// The settings of an interactor a click started: the direction (0 U, 1 V, 2 either) and the
// sharpen interactor's multiplicity.
template <NqINT Direction>
void directed(NqAPP *app, NqOBJ *ia)
{
    s3record::set_interactor(app, ia, NqIANUMESPCA_Direction, Direction);
}
template <NqINT Multiplicity, NqINT Direction>
void sharpened(NqAPP *app, NqOBJ *ia)
{
    s3record::set_interactor(app, ia, NqIANUMESHSHARPENA_Multiplicity, Multiplicity, NqIANUMESPCA_Direction, Direction);
}

// An operation on the selected meshes (lock, extension method, release: one undo step), run on
// a release and, with `on_pick`, on a menu pick. Nothing checks the enabling at a click: an
// operation skips what it cannot change.
s3bar::Row operation(int method, const char *extmethod, bool on_pick)
{
    s3bar::Row r = s3bar::item(method).on_prims(extmethod);
    r.on_pick = on_pick;
    r.checks_itself = true;
    return r;
}
// The start of an interactor on the current layer, set up by `started`; its drag records the
// layer's `extmethod`.
s3bar::Row interactor(int method, NqCLID clid, bool on_pick, void (*started)(NqAPP *, NqOBJ *) = NULL,
                      const char *extmethod = NULL)
{
    s3bar::Row r = operation(method, extmethod, on_pick);
    r.target = s3bar::INTERACTOR;
    r.interactor = clid;
    r.started = started;
    return r;
}
// The row as a button of the bar (a menu pick of one of its items calls its method too).
s3bar::Row button(s3bar::Row r, size_t slot, const IconData &icon, int label, int tip, const char *help,
                  const PopupMenu *menu = NULL)
{
    r.kind = s3bar::BUTTON;
    r.slot = slot;
    r.icon = &icon;
    r.label = label;
    r.tip = tip;
    r.help = help;
    r.menu = menu ? menu->built : NULL;
    return r;
}
s3bar::Row dragged(s3bar::Row r, int macro_label)
{
    r.macro_label = macro_label;
    return r;
}
s3bar::Row queried(s3bar::Row r, int query, NqINT id = 0, NqCLID by = 0)
{
    r.query = query;
    r.query_id = id;
    r.query_class = by;
    return r;
}
s3bar::Row answering(s3bar::Row r, s3bar::Answer answer)
{
    r.answer = answer;
    return r;
}
s3bar::Row also(s3bar::Row r, const char *then)
{
    r.then = then;
    return r;
}
s3bar::Row with_message(s3bar::Row r)
{
    r.param_from_message = true;
    return r;
}

s3bar::Row delete_row()
{
    s3bar::Row r = operation(NqPTGM_DELETESELECTED, "NqPrimDeletePoints", false);
    r.label = r.macro_label = r.macro_name = 46;
    return r;
}

#define S3_SLOT(name) offsetof(NqNUMESHTOOLDATA, name)

constexpr bool ON_PICK = true, ON_RELEASE = false;
constexpr s3bar::Answer ONE = s3bar::ANSWER_ONE, ONE_UNLESS_RUN = s3bar::ANSWER_ONE_UNLESS_RUN;

// The buttons in packer order after the delete button and the resolution selector (the last
// two after a separator), then the rows without a widget of their own.
const s3bar::Row rows[] = {
    button(interactor(NqNMTGM_ADDCURVE, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<1, 2>), S3_SLOT(gad_addcurve),
           numeaddcurve_bits, 23, 24, "tools/nurbs/numeshAdd", &addcurve_menu),
    button(interactor(NqNMTGM_SHARPEN, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<30, 2>), S3_SLOT(gad_sharpen),
           numesharpn_bits, 21, 22, "tools/nurbs/numeshSharpen", &sharpen_menu),
    button(queried(also(operation(NqNMTGM_SWAP, "NqNurbsMeshSwapU", ON_PICK), "NqNurbsMeshSwapV"), NqNMTGCM_QUERYSWAP),
           S3_SLOT(gad_swapu), numeswap_bits, 4, 5, "tools/nurbs/numeshSwap", &swap_menu),
    button(interactor(NqNMTGM_BREAK, NqCLID_IANUMESHBREAK, ON_PICK, directed<2>), S3_SLOT(gad_break), numebreak_bits,
           19, 20, "tools/nurbs/numeshBreak", &break_menu),
    button(
        queried(interactor(NqNMTGM_SETSTART, NqCLID_IANUMESETSTART, ON_RELEASE, directed<2>), NqNMTGCM_QUERYSETSTART),
        S3_SLOT(gad_setstart), numesetstart_bits, 71, 72, "tools/nurbs/numeshSetStart", &setstart_menu),
    button(dragged(queried(interactor(NqNMTGM_WEIGHT, NqCLID_IAWEIGHTS, ON_PICK, NULL, "NqNurbsWeight"),
                           NqNTGCM_QUERYWEIGHT, 0, NqCLID_NURBSTOOLGADGET),
                   91),
           S3_SLOT(gad_weight), numeweight_bits, 91, 92, "tools/nurbs/numeshWeight"),
    button(dragged(answering(operation(NqNMTGM_OPENCLOSEU, "NqNuMeshToggleCloseU", ON_RELEASE), ONE_UNLESS_RUN), 44),
           S3_SLOT(gad_close_u), numecloseu_bits, 25, 27, "tools/nurbs/numeshCloseU", &close_u_menu),
    button(dragged(answering(operation(NqNMTGM_OPENCLOSEV, "NqNuMeshToggleCloseV", ON_RELEASE), ONE_UNLESS_RUN), 45),
           S3_SLOT(gad_close_v), numeclosev_bits, 28, 30, "tools/nurbs/numeshCloseV", &close_v_menu),
    button(dragged(queried(answering(operation(NqNMTGM_DEGREEMTH_U, "NqNurbsMeshElevateDegreeU", ON_RELEASE),
                                     ONE_UNLESS_RUN),
                           NqNMTGCM_QUERYELEVATEDEGREE_U, NqNMTGCA_QueryElevateDegreeUId),
                   47),
           S3_SLOT(gad_eledeg_u), numeeledegu_bits, 79, 80, "tools/nurbs/numeshElevU", &elevatedegree_u_strip),
    button(dragged(queried(operation(NqNMTGM_REDUCEDEGREE_U, "NqNurbsMeshReduceDegreeU", ON_RELEASE),
                           NqNMTGCM_QUERYREDUCEDEGREE_U, NqNMTGCA_QueryReduceDegreeUId),
                   49),
           S3_SLOT(gad_redudeg_u), numeredudegu_bits, 81, 82, "tools/nurbs/numeshReduceU"),
    button(dragged(queried(answering(operation(NqNMTGM_DEGREEMTH_V, "NqNurbsMeshElevateDegreeV", ON_RELEASE),
                                     ONE_UNLESS_RUN),
                           NqNMTGCM_QUERYELEVATEDEGREE_V, NqNMTGCA_QueryElevateDegreeVId),
                   48),
           S3_SLOT(gad_eledeg_v), numeeledegv_bits, 83, 84, "tools/nurbs/numeshElevV", &elevatedegree_v_strip),
    button(dragged(queried(operation(NqNMTGM_REDUCEDEGREE_V, "NqNurbsMeshReduceDegreeV", ON_RELEASE),
                           NqNMTGCM_QUERYREDUCEDEGREE_V, NqNMTGCA_QueryReduceDegreeVId),
                   50),
           S3_SLOT(gad_redudeg_v), numeredudegv_bits, 85, 86, "tools/nurbs/numeshReduceV"),
    button(dragged(
               queried(operation(NqNMTGM_CONCATENATE, "NqNurbsMeshConcatenate", ON_RELEASE), NqNMTGCM_QUERYCONCATENATE),
               43),
           S3_SLOT(gad_concat), numeconcat_bits, 0, 1, "tools/nurbs/numeshConcatenate"),
    button(dragged(
               queried(operation(NqNMTGM_INTERPOLATE, "NqNurbsMeshInterpolate", ON_RELEASE), NqNMTGCM_QUERYINTERPOLATE),
               42),
           S3_SLOT(gad_interp), numeinterp_bits, 6, 7, "tools/nurbs/numeshInvertTool"),
    button(queried(with_message(operation(NqNMTGM_DEFINETEXTUREUV, "NqNurbsMeshDefineTextureUV", ON_PICK)),
                   NqNMTGCM_QUERYDEFINETEXTUREUV),
           S3_SLOT(gad_defuv), numetextureuv_bits, 14, 15, "tools/nurbs/numeshDefineUV", &defuv_menu),
    button(answering(operation(NqNMTGM_TOCURVES, "NqNuMeshToCurvesUV", ON_RELEASE), ONE), S3_SLOT(gad_tocurves),
           numetocurves_bits, 64, 65, "tools/nurbs/numeshCurves", &tocurves_menu),
    button(dragged(operation(NqNMTGM_SWAPUV, "NqNurbsMeshSwapUV", ON_PICK), 89), S3_SLOT(gad_swapuv), numeswapuv_bits,
           89, 5, "tools/nurbs/numeshSwapUV"),
    // after the separator
    button(
        dragged(queried(interactor(NqNMTGM_WELD, NqCLID_IAWELD, ON_RELEASE, NULL, "NqNuMeshWeld"), NqNMTGCM_QUERYWELD),
                41),
        S3_SLOT(gad_weld), numeweld_bits, 10, 11, "tools/nurbs/numeshWeldMeshes"),
    button(dragged(queried(interactor(NqNMTGM_FILLET, NqCLID_IAFILLET, ON_RELEASE, NULL, "NqNuMeshFillet"),
                           NqNMTGCM_QUERYFILLET),
                   40),
           S3_SLOT(gad_fillet), numefillet_bits, 12, 13, "tools/nurbs/numeshFillet"),
    // the menu items and the resolution selector's picks
    operation(NqNMTGM_SWAPU, "NqNurbsMeshSwapU", ON_PICK),
    operation(NqNMTGM_SWAPV, "NqNurbsMeshSwapV", ON_PICK),
    with_message(operation(NqNMTGM_RESOLUTIONCHANGE, "NqNuMeshResolutionChange", ON_PICK)),
    operation(NqNMTGM_OPENU, "NqNuMeshOpenU", ON_PICK),
    operation(NqNMTGM_CLOSEU, "NqNuMeshCloseU", ON_PICK),
    operation(NqNMTGM_OPENV, "NqNuMeshOpenV", ON_PICK),
    operation(NqNMTGM_CLOSEV, "NqNuMeshCloseV", ON_PICK),
    answering(operation(NqNMTGM_TOCURVESUV, "NqNuMeshToCurvesUV", ON_PICK), ONE),
    answering(operation(NqNMTGM_TOCURVESU, "NqNuMeshToCurvesU", ON_PICK), ONE),
    answering(operation(NqNMTGM_TOCURVESV, "NqNuMeshToCurvesV", ON_PICK), ONE),
    operation(NqNMTGM_ELEVATEDEGREE_U, "NqNurbsMeshElevateDegreeU", ON_PICK),
    operation(NqNMTGM_ELEVATEDEGREE_V, "NqNurbsMeshElevateDegreeV", ON_PICK),
    operation(NqNMTGM_INCREASEORDER_U, "NqNurbsMeshIncreaseOrderU", ON_PICK),
    operation(NqNMTGM_INCREASEORDER_V, "NqNurbsMeshIncreaseOrderV", ON_PICK),
    interactor(NqNMTGM_BREAKU, NqCLID_IANUMESHBREAK, ON_PICK, directed<0>),
    interactor(NqNMTGM_BREAKV, NqCLID_IANUMESHBREAK, ON_PICK, directed<1>),
    interactor(NqNMTGM_ADDCURVEU, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<1, 0>),
    interactor(NqNMTGM_ADDCURVEV, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<1, 1>),
    interactor(NqNMTGM_SHARPENU, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<30, 0>),
    interactor(NqNMTGM_SHARPENV, NqCLID_IANUMESHSHARPEN, ON_PICK, sharpened<30, 1>),
    interactor(NqNMTGM_SETSTARTU, NqCLID_IANUMESETSTART, ON_PICK, directed<0>),
    interactor(NqNMTGM_SETSTARTV, NqCLID_IANUMESETSTART, ON_PICK, directed<1>),
    // the base's delete button: only its drag, a macro under its own label
    delete_row(),
};

#undef S3_SLOT

const s3bar::Layout layout = s3bar::record_layout<NqNUMESHTOOLDATA>();

s3bar::Bar numesh_bar = {"s3numesh",
                         NqCLID_NURBSMESHTOOLGADGET,
                         NqCLID_NUMESH,
                         rows,
                         (int)(sizeof rows / sizeof rows[0]),
                         texts,
                         T_COUNT,
                         T_MACRO_PREFIX,
                         NULL,
                         0,
                         NULL,
                         {},
                         &layout};
NqCLASSREG &numesh_reg = numesh_bar.reg;

// The widgets a changed parent reaches, in order: every widget of the bar (a widget left in the
// old window would go with it while the bar still holds it).
NqOBJ *NqNUMESHTOOLDATA::*const parent_order[] = {
    &NqNUMESHTOOLDATA::gad_separator, &NqNUMESHTOOLDATA::gad_addcurve,   &NqNUMESHTOOLDATA::gad_sharpen,
    &NqNUMESHTOOLDATA::gad_weight,    &NqNUMESHTOOLDATA::gad_break,      &NqNUMESHTOOLDATA::gad_weld,
    &NqNUMESHTOOLDATA::gad_fillet,    &NqNUMESHTOOLDATA::gad_concat,     &NqNUMESHTOOLDATA::gad_defuv,
    &NqNUMESHTOOLDATA::gad_interp,    &NqNUMESHTOOLDATA::gad_resolution, &NqNUMESHTOOLDATA::gad_swapu,
    &NqNUMESHTOOLDATA::gad_tocurves,  &NqNUMESHTOOLDATA::gad_setstart,   &NqNUMESHTOOLDATA::gad_eledeg_u,
    &NqNUMESHTOOLDATA::gad_redudeg_u, &NqNUMESHTOOLDATA::gad_eledeg_v,   &NqNUMESHTOOLDATA::gad_redudeg_v,
    &NqNUMESHTOOLDATA::gad_swapuv,    &NqNUMESHTOOLDATA::gad_close_u,    &NqNUMESHTOOLDATA::gad_close_v,
};

// The widgets that show the bar's disabled and conflict marks (the close and degree buttons
// keep their own state).
NqOBJ *NqNUMESHTOOLDATA::*const state_order[] = {
    &NqNUMESHTOOLDATA::gad_addcurve, &NqNUMESHTOOLDATA::gad_sharpen,    &NqNUMESHTOOLDATA::gad_weight,
    &NqNUMESHTOOLDATA::gad_break,    &NqNUMESHTOOLDATA::gad_weld,       &NqNUMESHTOOLDATA::gad_fillet,
    &NqNUMESHTOOLDATA::gad_swapu,    &NqNUMESHTOOLDATA::gad_defuv,      &NqNUMESHTOOLDATA::gad_concat,
    &NqNUMESHTOOLDATA::gad_interp,   &NqNUMESHTOOLDATA::gad_resolution, &NqNUMESHTOOLDATA::gad_swapuv,
    &NqNUMESHTOOLDATA::gad_tocurves, &NqNUMESHTOOLDATA::gad_setstart,
};

NqNUMESHTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqNUMESHTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text_of(int entry) { return NqClassRegText(&numesh_reg, entry); }

using s3util::super_one;

// The two buttons after the separator.
bool after_separator(const s3bar::Row &r, const void *)
{
    return r.method == NqNMTGM_WELD || r.method == NqNMTGM_FILLET;
}
bool before_separator(const s3bar::Row &r, const void *rec) { return !after_separator(r, rec); }

// ---- creation ----

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation);

// What a failed creation made goes again: the bar's own widgets, the standard buttons and
// separators the base made for it, then the bar itself (whose deletion releases the packer).
void *fail_creation(NqOBJ *obj, NqNUMESHTOOLDATA *d)
{
    s3bar::delete_rows(&numesh_bar, obj, d);
    if (d->gad_resolution) {
        s3util::unmap(obj, d->gad_resolution, NqNMTGM_RESOLUTIONCHANGE);
        NqObjectDelete(d->gad_resolution);
        d->gad_resolution = nullptr;
    }
    if (d->gad_separator) NqObjectDelete(d->gad_separator);
    d->gad_separator = nullptr;
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqNUMESHTOOLDATA *d = data_of(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;

    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, NULL, NULL, NULL);
    if (!del) return fail_creation(o, d);
    NqSetAttrs(del, NqWGA_DragSourceObj, o, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceData,
               NqIntToWord(NqPTGM_DELETESELECTED), NqWGA_HelpURL, "tools/nurbs/numeshDelete", NqTAG_END);

    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);

    d->gad_resolution = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, d->window, NqGA_Text, text_of(T_EDIT), NqMXSPA_GadgetClass,
        NqIntToWord(NqCLID_MXBUTTON), NqMXILTGA_Labels, resolution_labels, NqMXILTGA_ToolTips, resolution_labels,
        NqMXILTGA_Icons, resolution_icons, NqMXILTGA_IconWidth, NqIntToWord(24), NqMXILTGA_IconHeight, NqIntToWord(24),
        NqMXILTGA_IconDepth, NqIntToWord(8), NqGA_ToolTip, text_of(T_EDIT_TIP), NqWGA_HelpURL, "tools/nurbs/numeshEdit",
        NqTAG_END);
    if (!d->gad_resolution) return fail_creation(o, d);
    NqSendMsg(d->gad_resolution, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqNMTGM_RESOLUTIONCHANGE), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_resolution, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);

    if (!s3bar::create_rows_where(&numesh_bar, o, d, before_separator)) return fail_creation(o, d);
    // A separator that cannot be made is simply absent.
    d->gad_separator = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->window, NqWGA_Orientation,
                                               NqIntToWord(orientation), NqTAG_END);
    if (d->gad_separator)
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_separator, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
    if (!s3bar::create_rows_where(&numesh_bar, o, d, after_separator)) return fail_creation(o, d);
    set_attrs(cl, o, tags, true);
    return o;
}

// ---- attributes ----

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqNUMESHTOOLDATA *d = data_of(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_Layer:
        case NqPTGA_PrimLayer:
            (t->ident == NqPTGA_Layer ? d->layer : d->prims) = (NqOBJ *)t->value;
            if (!creation && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creation) break;
            for (NqOBJ *NqNUMESHTOOLDATA::*field : parent_order)
                if (d->*field) NqSetAttrs(d->*field, NqWGA_Parent, t->value, NqTAG_END);
            if (super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            if (!creation && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            for (NqOBJ *NqNUMESHTOOLDATA::*field : state_order)
                if (d->*field) NqSetAttrs(d->*field, t->ident, t->value, NqTAG_END);
            break;
        case NqGA_Text: break;
        default:
            if (!creation && super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
        }
    }
    return result;
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqNUMESHTOOLDATA *d = data_of(cl, obj);
    return s3util::get_own_or_super(cl, obj, tags, [d](NqTAG *t) {
        if (!t->value) return false;
        if (t->ident == NqPTGA_PrimLayer)
            *(NqOBJ **)t->value = d->prims;
        else if (t->ident == NqPTGA_ShowEdit)
            *(NqINT *)t->value = 0;
        else
            return false;
        return true;
    });
}

// ---- update ----

void update(NqOBJ *obj, NqNUMESHTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (!d->prims) return;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);

    bool editing = false, first = true, conflict = false;
    NqINT shown = 0;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o || !NqObjectIsOfKind(o, NqCLID_NUMESH)) continue;
        if (!editing) editing = NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL;
        NqINT resolution = 0;
        NqGetAttrs(o, NqNUMA_SelectResolution, &resolution, NqTAG_END);
        if (first) {
            shown = resolution;
            first = false;
        } else if (resolution != shown) {
            conflict = true;
        }
    }

    if (!editing) {
        shown = NqNUMSR_OBJECT;
        conflict = false;
    }
    if (d->gad_resolution)
        NqSetAttrs(d->gad_resolution, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active, NqIntToWord(shown),
                   NqTAG_END);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    // The buttons with an enabling query follow it (an interactor button is off where the
    // application has not installed its interactor); the others keep the bar's state.
    for (int i = 0; i < numesh_bar.row_count; i++) {
        const s3bar::Row &r = numesh_bar.rows[i];
        if (NqOBJ *w = r.query ? s3bar::widget_of(&numesh_bar, d, i) : NULL)
            NqSetAttrs(w, NqGA_Disabled, NqIntToWord(!s3bar::enabled(&numesh_bar, obj, d->prims, r)), NqTAG_END);
    }
}

bool needs_update(NqINT tag)
{
    switch (tag) {
    case NqNUMA_OrderU:
    case NqNUMA_OrderV:
    case NqNUMA_CountU:
    case NqNUMA_CountV:
    case NqNUMA_ClosedU:
    case NqNUMA_ClosedV:
    case NqNUMA_SelectResolution:
    case NqPRIMM_SETEDIT:
    case NqNUMM_ELEVATEDEGREE: return true;
    default: return false;
    }
}

void destroy(NqOBJ *obj, NqNUMESHTOOLDATA *d)
{
    s3bar::unmap_rows(&numesh_bar, obj, d);
    if (d->gad_resolution) s3util::unmap(obj, d->gad_resolution, NqNMTGM_RESOLUTIONCHANGE);
}

// ---- registration ----

struct ToolSpec {
    int label;
    const char *extmethod;
    NqINT target;
    int querymethod;
    NqINT queryid;
    NqCLID queryclass; // 0: this bar's class
};

const ToolSpec tools[] = {
    {0, "NqNurbsMeshConcatenate", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYCONCATENATE, NqNMTGCA_QueryConcatenateId, 0},
    {14, "NqNurbsMeshDefineTextureUV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYDEFINETEXTUREUV, NqNMTGCA_QueryDefineTextureUVId,
     0},
    {2, "NqNurbsMeshSwapU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYSWAP, NqNMTGCA_QuerySwapUId, 0},
    {3, "NqNurbsMeshSwapV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYSWAP, NqNMTGCA_QuerySwapVId, 0},
    {6, "NqNurbsMeshInterpolate", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYINTERPOLATE, NqNMTGCA_QueryInterpolateId, 0},
    {89, "NqNurbsMeshSwapUV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QuerySwapUVId, 0},
    {10, "NqNuMeshWeld", NqPTGT_CURRENTLAYER, NqNMTGCM_QUERYWELD, NqNMTGCA_QueryWeldId, 0},
    {12, "NqNuMeshFillet", NqPTGT_CURRENTLAYER, NqNMTGCM_QUERYFILLET, NqNMTGCA_QueryFilletId, 0},
    {31, "NqNuMeshOpenU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryOpenUId, 0},
    {26, "NqNuMeshToggleCloseU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryOpenUId, 0},
    {33, "NqNuMeshCloseU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryCloseUId, 0},
    {35, "NqNuMeshOpenV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryOpenVId, 0},
    {29, "NqNuMeshToggleCloseV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryOpenVId, 0},
    {37, "NqNuMeshCloseV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryCloseVId, 0},
    {67, "NqNuMeshToCurvesU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryToCurvesUId, 0},
    {68, "NqNuMeshToCurvesV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryToCurvesVId, 0},
    {66, "NqNuMeshToCurvesUV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYISSELECTED, NqNMTGCA_QueryToCurvesUVId, 0},
    {79, "NqNurbsMeshElevateDegreeU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYELEVATEDEGREE_U, NqNMTGCA_QueryElevateDegreeUId,
     0},
    {83, "NqNurbsMeshElevateDegreeV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYELEVATEDEGREE_V, NqNMTGCA_QueryElevateDegreeVId,
     0},
    {75, "NqNurbsMeshIncreaseOrderU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYELEVATEDEGREE_U, NqNMTGCA_QueryElevateDegreeUId,
     0},
    {77, "NqNurbsMeshIncreaseOrderV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYELEVATEDEGREE_V, NqNMTGCA_QueryElevateDegreeVId,
     0},
    {81, "NqNurbsMeshReduceDegreeU", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYREDUCEDEGREE_U, NqNMTGCA_QueryReduceDegreeUId, 0},
    {85, "NqNurbsMeshReduceDegreeV", NqPTGT_PRIMLAYER, NqNMTGCM_QUERYREDUCEDEGREE_V, NqNMTGCA_QueryReduceDegreeVId, 0},
    {91, "NqNurbsWeight", NqPTGT_CURRENTLAYER, NqNTGCM_QUERYWEIGHT, NqNTGCA_QueryWeightId, NqCLID_NURBSTOOLGADGET},
};

void install_tools()
{
    for (const ToolSpec &t : tools)
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_NUMESH), text_of(t.label),
                        NqPTGA_ExtensionMethod, t.extmethod, NqPTGA_ExtensionTarget, NqIntToWord(t.target),
                        NqPTGA_QueryObject, t.queryclass ? NqClassFind(t.queryclass) : numesh_reg.cl,
                        NqPTGA_QueryMethod, NqIntToWord(t.querymethod), NqPTGA_QueryId, NqIntToWord(t.queryid),
                        NqTAG_END);
}

} // namespace

const char *numesh::text(int entry)
{
    if (entry < 0 || entry >= T_COUNT) return "";
    return numesh_reg.texts ? NqClassRegText(&numesh_reg, entry) : texts[entry].value;
}

static void *numesh_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&numesh_reg);
            library_app = nullptr;
            return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
        }
        bool handled = false;
        void *answer = numesh::query(method, NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3, &handled);
        return handled ? answer : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqNUMESHTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update(obj, d);
        return obj;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (d->gad_separator) NqSendMsgA3(d->gad_separator, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return s3bar::drag_row(&numesh_bar, NqWordToInt(p3));
    default: break;
    }
    // The base's delete button is the base's; its row gives only the drag.
    const s3bar::Row *r = method != NqPTGM_DELETESELECTED ? s3bar::row_of(&numesh_bar, method) : NULL;
    if (r) {
        void *answer = s3bar::press(&numesh_bar, obj, d, *r, p1, p3);
        // A new resolution is shown at once.
        const NqINT code = NqWordToInt(p1);
        if (method == NqNMTGM_RESOLUTIONCHANGE && d->prims && (code == NqOGM_GADGETUP || code == 0))
            NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return answer;
    }
    bool handled = false;
    void *answer = numesh::query(method, NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3, &handled);
    return handled ? answer : NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterNurbsMeshToolGadgetClass(NqAPP *app)
{
    if (library_app && numesh_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaNuMeshBreakClass(app) ||
        !NqRegisterIaNuMeshSharpenClass(app) || !NqRegisterIaNuMeshSetStartClass(app) ||
        !NqRegisterNurbsToolGadgetClass(app)) // whose weight query and tool the bar uses
        return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_NURBSMESHTOOLGADGET,
                                   numesh_dispatch,
                                   (int)sizeof(NqNUMESHTOOLDATA),
                                   "s3numesh",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &numesh_reg)) return 0;
    library_app = app;
    for (int i = 0; i < 4; i++) resolution_labels[i] = (char *)(intptr_t)resolution_entries[i];
    resolution_labels[4] = NULL;
    NqLocaleStringArray(resolution_labels, numesh_reg.texts, 4);
    for (PopupMenu *menu : all_menus) build_menu(*menu, numesh_reg.texts);
    if (!numesh::add_extension_methods()) return 0;
    install_tools();
    return 1;
}
