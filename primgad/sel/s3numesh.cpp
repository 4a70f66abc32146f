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

NqCLASSREG numesh_reg;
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

struct PopupMenu {
    std::vector<MenuItem> items;
    std::vector<NqNewMenu> built; // the localised description, ended by NqNM_END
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

void build_menu(PopupMenu &menu)
{
    menu.built.assign(menu.items.size() + 1, NqNewMenu{});
    for (size_t i = 0; i < menu.items.size(); i++) {
        menu.built[i].type = NqNM_ITEM;
        menu.built[i].text = (char *)(intptr_t)menu.items[i].entry;
        menu.built[i].mth = menu.items[i].method;
        menu.built[i].msg = NqIntToWord(menu.items[i].msg);
    }
    menu.built.back().type = NqNM_END;
    NqLocaleStructArray(menu.built.data(), numesh_reg.texts, (int)menu.items.size(), (int)sizeof(NqNewMenu),
                        (int)offsetof(NqNewMenu, text));
}

// ---- the buttons ----

struct ButtonSpec {
    NqOBJ *NqNUMESHTOOLDATA::*field;
    const IconData *icon;
    int label, tip, method;
    PopupMenu *menu;
    const char *help;
    bool drag;
};

const ButtonSpec buttons[] = {
    {&NqNUMESHTOOLDATA::gad_addcurve, &numeaddcurve_bits, 23, 24, NqNMTGM_ADDCURVE, &addcurve_menu, "Add", false},
    {&NqNUMESHTOOLDATA::gad_sharpen, &numesharpn_bits, 21, 22, NqNMTGM_SHARPEN, &sharpen_menu, "Sharpen", false},
    {&NqNUMESHTOOLDATA::gad_swapu, &numeswap_bits, 4, 5, NqNMTGM_SWAP, &swap_menu, "Swap", false},
    {&NqNUMESHTOOLDATA::gad_break, &numebreak_bits, 19, 20, NqNMTGM_BREAK, &break_menu, "Break", false},
    {&NqNUMESHTOOLDATA::gad_setstart, &numesetstart_bits, 71, 72, NqNMTGM_SETSTART, &setstart_menu, "SetStart", false},
    {&NqNUMESHTOOLDATA::gad_weight, &numeweight_bits, 91, 92, NqNMTGM_WEIGHT, nullptr, "Weight", true},
    {&NqNUMESHTOOLDATA::gad_close_u, &numecloseu_bits, 25, 27, NqNMTGM_OPENCLOSEU, &close_u_menu, "CloseU", true},
    {&NqNUMESHTOOLDATA::gad_close_v, &numeclosev_bits, 28, 30, NqNMTGM_OPENCLOSEV, &close_v_menu, "CloseV", true},
    {&NqNUMESHTOOLDATA::gad_eledeg_u, &numeeledegu_bits, 79, 80, NqNMTGM_DEGREEMTH_U, &elevatedegree_u_strip, "ElevU",
     true},
    {&NqNUMESHTOOLDATA::gad_redudeg_u, &numeredudegu_bits, 81, 82, NqNMTGM_REDUCEDEGREE_U, nullptr, "ReduceU", true},
    {&NqNUMESHTOOLDATA::gad_eledeg_v, &numeeledegv_bits, 83, 84, NqNMTGM_DEGREEMTH_V, &elevatedegree_v_strip, "ElevV",
     true},
    {&NqNUMESHTOOLDATA::gad_redudeg_v, &numeredudegv_bits, 85, 86, NqNMTGM_REDUCEDEGREE_V, nullptr, "ReduceV", true},
    {&NqNUMESHTOOLDATA::gad_concat, &numeconcat_bits, 0, 1, NqNMTGM_CONCATENATE, nullptr, "Concatenate", true},
    {&NqNUMESHTOOLDATA::gad_interp, &numeinterp_bits, 6, 7, NqNMTGM_INTERPOLATE, nullptr, "InvertTool", true},
    {&NqNUMESHTOOLDATA::gad_defuv, &numetextureuv_bits, 14, 15, NqNMTGM_DEFINETEXTUREUV, &defuv_menu, "DefineUV",
     false},
    {&NqNUMESHTOOLDATA::gad_tocurves, &numetocurves_bits, 64, 65, NqNMTGM_TOCURVES, &tocurves_menu, "Curves", false},
    {&NqNUMESHTOOLDATA::gad_swapuv, &numeswapuv_bits, 89, 5, NqNMTGM_SWAPUV, nullptr, "SwapUV", true},
    {nullptr, nullptr, 0, 0, 0, nullptr, nullptr, false}, // the separator goes here
    {&NqNUMESHTOOLDATA::gad_weld, &numeweld_bits, 10, 11, NqNMTGM_WELD, nullptr, "WeldMeshes", true},
    {&NqNUMESHTOOLDATA::gad_fillet, &numefillet_bits, 12, 13, NqNMTGM_FILLET, nullptr, "Fillet", true},
};

// A widget of the bar and the method it is mapped to.
struct Mapped {
    NqOBJ *NqNUMESHTOOLDATA::*field;
    int method;
};

// The order in which DELETE unmaps the widgets.
const Mapped unmap_order[] = {
    {&NqNUMESHTOOLDATA::gad_concat, NqNMTGM_CONCATENATE},
    {&NqNUMESHTOOLDATA::gad_weight, NqNMTGM_WEIGHT},
    {&NqNUMESHTOOLDATA::gad_addcurve, NqNMTGM_ADDCURVE},
    {&NqNUMESHTOOLDATA::gad_defuv, NqNMTGM_DEFINETEXTUREUV},
    {&NqNUMESHTOOLDATA::gad_break, NqNMTGM_BREAK},
    {&NqNUMESHTOOLDATA::gad_close_u, NqNMTGM_OPENCLOSEU},
    {&NqNUMESHTOOLDATA::gad_close_v, NqNMTGM_OPENCLOSEV},
    {&NqNUMESHTOOLDATA::gad_swapu, NqNMTGM_SWAP},
    {&NqNUMESHTOOLDATA::gad_interp, NqNMTGM_INTERPOLATE},
    {&NqNUMESHTOOLDATA::gad_weld, NqNMTGM_WELD},
    {&NqNUMESHTOOLDATA::gad_fillet, NqNMTGM_FILLET},
    {&NqNUMESHTOOLDATA::gad_sharpen, NqNMTGM_SHARPEN},
    {&NqNUMESHTOOLDATA::gad_resolution, NqNMTGM_RESOLUTIONCHANGE},
    {&NqNUMESHTOOLDATA::gad_tocurves, NqNMTGM_TOCURVES},
    {&NqNUMESHTOOLDATA::gad_setstart, NqNMTGM_SETSTART},
    {&NqNUMESHTOOLDATA::gad_eledeg_u, NqNMTGM_DEGREEMTH_U},
    {&NqNUMESHTOOLDATA::gad_redudeg_u, NqNMTGM_REDUCEDEGREE_U},
    {&NqNUMESHTOOLDATA::gad_eledeg_v, NqNMTGM_DEGREEMTH_V},
    {&NqNUMESHTOOLDATA::gad_redudeg_v, NqNMTGM_REDUCEDEGREE_V},
    {&NqNUMESHTOOLDATA::gad_swapuv, NqNMTGM_SWAPUV},
};

// The widgets a changed parent reaches, in order (the two close buttons keep theirs).
NqOBJ *NqNUMESHTOOLDATA::*const parent_order[] = {
    &NqNUMESHTOOLDATA::gad_separator, &NqNUMESHTOOLDATA::gad_addcurve,   &NqNUMESHTOOLDATA::gad_sharpen,
    &NqNUMESHTOOLDATA::gad_weight,    &NqNUMESHTOOLDATA::gad_break,      &NqNUMESHTOOLDATA::gad_weld,
    &NqNUMESHTOOLDATA::gad_fillet,    &NqNUMESHTOOLDATA::gad_concat,     &NqNUMESHTOOLDATA::gad_defuv,
    &NqNUMESHTOOLDATA::gad_interp,    &NqNUMESHTOOLDATA::gad_resolution, &NqNUMESHTOOLDATA::gad_swapu,
    &NqNUMESHTOOLDATA::gad_tocurves,  &NqNUMESHTOOLDATA::gad_setstart,   &NqNUMESHTOOLDATA::gad_eledeg_u,
    &NqNUMESHTOOLDATA::gad_redudeg_u, &NqNUMESHTOOLDATA::gad_eledeg_v,   &NqNUMESHTOOLDATA::gad_redudeg_v,
    &NqNUMESHTOOLDATA::gad_swapuv,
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

void set_help(NqOBJ *widget, const char *help)
{
    char url[128];
    snprintf(url, sizeof url, "tools/nurbs/numesh%s", help);
    NqSetAttrs(widget, NqWGA_HelpURL, url, NqTAG_END);
}

void set_drag_source(NqOBJ *bar, NqOBJ *button, int method)
{
    NqSetAttrs(button, NqWGA_DragSourceObj, bar, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceData,
               NqIntToWord(method), NqTAG_END);
}

// ---- creation ----

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation);

// What a failed creation made goes again: the bar's own widgets, the standard buttons and
// separators the base made for it, then the bar itself (whose deletion releases the packer).
void *fail_creation(NqOBJ *obj, NqNUMESHTOOLDATA *d)
{
    for (const Mapped &m : unmap_order) {
        NqOBJ *&widget = d->*m.field;
        if (!widget) continue;
        s3util::unmap(obj, widget, m.method);
        NqObjectDelete(widget);
        widget = nullptr;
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
    set_drag_source(o, del, NqPTGM_DELETESELECTED);
    set_help(del, "Delete");

    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);

    d->gad_resolution = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, d->window, NqGA_Text, text_of(T_EDIT), NqMXSPA_GadgetClass,
        NqIntToWord(NqCLID_MXBUTTON), NqMXILTGA_Labels, resolution_labels, NqMXILTGA_ToolTips, resolution_labels,
        NqMXILTGA_Icons, resolution_icons, NqMXILTGA_IconWidth, NqIntToWord(24), NqMXILTGA_IconHeight, NqIntToWord(24),
        NqMXILTGA_IconDepth, NqIntToWord(8), NqGA_ToolTip, text_of(T_EDIT_TIP), NqTAG_END);
    if (!d->gad_resolution) return fail_creation(o, d);
    set_help(d->gad_resolution, "Edit");
    NqSendMsg(d->gad_resolution, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqNMTGM_RESOLUTIONCHANGE), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_resolution, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);

    for (const ButtonSpec &b : buttons) {
        if (!b.field) { // a separator that cannot be made is simply absent
            d->gad_separator = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->window,
                                                       NqWGA_Orientation, NqIntToWord(orientation), NqTAG_END);
            if (d->gad_separator)
                NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_separator, NqPA_PackFlags, NqIntToWord(6),
                          NqTAG_END);
            continue;
        }
        NqOBJ *button = NqNewPrimgadButtonEx(o, d->window, d->packer, (void *)b.icon, 24, 24, 8, text_of(b.label),
                                             text_of(b.tip), b.method, b.menu ? b.menu->built.data() : NULL);
        if (!button) return fail_creation(o, d);
        d->*b.field = button;
        set_help(button, b.help);
        if (b.drag) set_drag_source(o, button, b.method);
    }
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

void *send_query(NqCLID clid, int method, int count, NqINT id, NqLIST *nodes)
{
    NqOBJ *cls = (NqOBJ *)NqClassFind(clid);
    return cls ? NqSendMsgA3(cls, method, NqIntToWord(count), NqIntToWord(id), nodes) : NULL;
}

void update(NqNUMESHTOOLDATA *d)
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

    const struct {
        NqOBJ *button;
        NqCLID clid;
        int method;
        NqINT id;
    } queried[] = {
        {d->gad_concat, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYCONCATENATE, 0},
        {d->gad_defuv, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYDEFINETEXTUREUV, 0},
        {d->gad_interp, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYINTERPOLATE, 0},
        {d->gad_weld, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYWELD, 0},
        {d->gad_fillet, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYFILLET, 0},
        {d->gad_swapu, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYSWAP, 0},
        {d->gad_setstart, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYSETSTART, 0},
        {d->gad_weight, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYWEIGHT, 0},
        {d->gad_eledeg_u, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYELEVATEDEGREE_U, NqNMTGCA_QueryElevateDegreeUId},
        {d->gad_eledeg_v, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYELEVATEDEGREE_V, NqNMTGCA_QueryElevateDegreeVId},
        {d->gad_redudeg_u, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYREDUCEDEGREE_U, NqNMTGCA_QueryReduceDegreeUId},
        {d->gad_redudeg_v, NqCLID_NURBSMESHTOOLGADGET, NqNMTGCM_QUERYREDUCEDEGREE_V, NqNMTGCA_QueryReduceDegreeVId},
    };
    for (const auto &q : queried)
        if (q.button)
            NqSetAttrs(q.button, NqGA_Disabled, NqIntToWord(!send_query(q.clid, q.method, count, q.id, nodes)),
                       NqTAG_END);
    // A button whose interactor the application has not installed would do nothing: it is off.
    const std::pair<NqOBJ *, NqCLID> interactors[] = {
        {d->gad_fillet, NqCLID_IAFILLET}, {d->gad_weight, NqCLID_IAWEIGHTS}, {d->gad_weld, NqCLID_IAWELD}};
    for (const auto &b : interactors)
        if (b.first && !NqClassFind(b.second)) NqSetAttrs(b.first, NqGA_Disabled, NqIntToWord(1), NqTAG_END);

    if (!editing) {
        shown = NqNUMSR_OBJECT;
        conflict = false;
    }
    if (d->gad_resolution)
        NqSetAttrs(d->gad_resolution, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active, NqIntToWord(shown),
                   NqTAG_END);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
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

// ---- handlers ----

// Starts an interactor of `clid` on the current layer and gives it the settings (tag 0: none).
void start_interactor(NqOBJ *layer, NqCLID clid, NqINT tag1, intptr_t value1, NqINT tag2 = 0, intptr_t value2 = 0)
{
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor(library_app, layer, clid);
    if (ia && tag1) s3record::set_interactor(library_app, ia, tag1, value1, tag2, value2);
}

enum Condition {
    ON_RELEASE,      // a release (GADGETUP) only
    ON_RELEASE_OR_1, // a release; other calls answer 1
    ON_PICK,         // a release or a menu pick (no event code); a press or other report changes nothing
};

enum Answer { ANSWER_OBJECT, ANSWER_ONE };

struct Handler {
    int method;
    Condition when;
    Answer answer;
    const char *ext1, *ext2; // run on the primitive layer (ext2 NULL: one method)
    bool with_param;         // the call's p3 is the parameter
    NqCLID interactor;       // or start an interactor
    NqINT direction;         // -1: no settings
    NqINT multiplicity;      // 0: none
};

const Handler handlers[] = {
    {NqNMTGM_CONCATENATE, ON_RELEASE, ANSWER_OBJECT, "NqNurbsMeshConcatenate", nullptr, false, 0, -1, 0},
    {NqNMTGM_INTERPOLATE, ON_RELEASE, ANSWER_OBJECT, "NqNurbsMeshInterpolate", nullptr, false, 0, -1, 0},
    {NqNMTGM_SWAP, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshSwapU", "NqNurbsMeshSwapV", false, 0, -1, 0},
    {NqNMTGM_SWAPU, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshSwapU", nullptr, false, 0, -1, 0},
    {NqNMTGM_SWAPV, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshSwapV", nullptr, false, 0, -1, 0},
    {NqNMTGM_SWAPUV, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshSwapUV", nullptr, false, 0, -1, 0},
    {NqNMTGM_DEFINETEXTUREUV, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshDefineTextureUV", nullptr, true, 0, -1, 0},
    {NqNMTGM_RESOLUTIONCHANGE, ON_PICK, ANSWER_OBJECT, "NqNuMeshResolutionChange", nullptr, true, 0, -1, 0},
    {NqNMTGM_OPENU, ON_PICK, ANSWER_OBJECT, "NqNuMeshOpenU", nullptr, false, 0, -1, 0},
    {NqNMTGM_CLOSEU, ON_PICK, ANSWER_OBJECT, "NqNuMeshCloseU", nullptr, false, 0, -1, 0},
    {NqNMTGM_OPENV, ON_PICK, ANSWER_OBJECT, "NqNuMeshOpenV", nullptr, false, 0, -1, 0},
    {NqNMTGM_CLOSEV, ON_PICK, ANSWER_OBJECT, "NqNuMeshCloseV", nullptr, false, 0, -1, 0},
    {NqNMTGM_OPENCLOSEU, ON_RELEASE_OR_1, ANSWER_OBJECT, "NqNuMeshToggleCloseU", nullptr, false, 0, -1, 0},
    {NqNMTGM_OPENCLOSEV, ON_RELEASE_OR_1, ANSWER_OBJECT, "NqNuMeshToggleCloseV", nullptr, false, 0, -1, 0},
    {NqNMTGM_TOCURVES, ON_RELEASE, ANSWER_ONE, "NqNuMeshToCurvesUV", nullptr, false, 0, -1, 0},
    {NqNMTGM_TOCURVESUV, ON_PICK, ANSWER_ONE, "NqNuMeshToCurvesUV", nullptr, false, 0, -1, 0},
    {NqNMTGM_TOCURVESU, ON_PICK, ANSWER_ONE, "NqNuMeshToCurvesU", nullptr, false, 0, -1, 0},
    {NqNMTGM_TOCURVESV, ON_PICK, ANSWER_ONE, "NqNuMeshToCurvesV", nullptr, false, 0, -1, 0},
    {NqNMTGM_DEGREEMTH_U, ON_RELEASE_OR_1, ANSWER_OBJECT, "NqNurbsMeshElevateDegreeU", nullptr, false, 0, -1, 0},
    {NqNMTGM_DEGREEMTH_V, ON_RELEASE_OR_1, ANSWER_OBJECT, "NqNurbsMeshElevateDegreeV", nullptr, false, 0, -1, 0},
    {NqNMTGM_ELEVATEDEGREE_U, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshElevateDegreeU", nullptr, false, 0, -1, 0},
    {NqNMTGM_ELEVATEDEGREE_V, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshElevateDegreeV", nullptr, false, 0, -1, 0},
    {NqNMTGM_INCREASEORDER_U, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshIncreaseOrderU", nullptr, false, 0, -1, 0},
    {NqNMTGM_INCREASEORDER_V, ON_PICK, ANSWER_OBJECT, "NqNurbsMeshIncreaseOrderV", nullptr, false, 0, -1, 0},
    {NqNMTGM_REDUCEDEGREE_U, ON_RELEASE, ANSWER_OBJECT, "NqNurbsMeshReduceDegreeU", nullptr, false, 0, -1, 0},
    {NqNMTGM_REDUCEDEGREE_V, ON_RELEASE, ANSWER_OBJECT, "NqNurbsMeshReduceDegreeV", nullptr, false, 0, -1, 0},
    {NqNMTGM_WELD, ON_RELEASE, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IAWELD, -1, 0},
    {NqNMTGM_FILLET, ON_RELEASE, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IAFILLET, -1, 0},
    {NqNMTGM_WEIGHT, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IAWEIGHTS, -1, 0},
    {NqNMTGM_BREAK, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHBREAK, 2, 0},
    {NqNMTGM_BREAKU, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHBREAK, 0, 0},
    {NqNMTGM_BREAKV, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHBREAK, 1, 0},
    {NqNMTGM_ADDCURVE, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 2, 1},
    {NqNMTGM_ADDCURVEU, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 0, 1},
    {NqNMTGM_ADDCURVEV, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 1, 1},
    {NqNMTGM_SHARPEN, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 2, 30},
    {NqNMTGM_SHARPENU, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 0, 30},
    {NqNMTGM_SHARPENV, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESHSHARPEN, 1, 30},
    {NqNMTGM_SETSTART, ON_RELEASE, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESETSTART, 2, 0},
    {NqNMTGM_SETSTARTU, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESETSTART, 0, 0},
    {NqNMTGM_SETSTARTV, ON_PICK, ANSWER_OBJECT, nullptr, nullptr, false, NqCLID_IANUMESETSTART, 1, 0},
};

const Handler *handler_for(int method)
{
    for (const Handler &h : handlers)
        if (h.method == method) return &h;
    return nullptr;
}

void *handle(NqOBJ *obj, NqNUMESHTOOLDATA *d, const Handler &h, void *p1, void *p3)
{
    const NqINT code = NqWordToInt(p1);
    const bool acts = code == NqOGM_GADGETUP || (h.when == ON_PICK && code == 0);
    void *answer = h.answer == ANSWER_ONE ? NqIntToWord(1) : (void *)obj;
    if (!acts) return h.when == ON_RELEASE_OR_1 ? NqIntToWord(1) : answer;
    if (h.ext1) {
        if (!d->prims) return answer;
        if (h.ext2)
            s3record::run_all_on_prims(library_app, d->prims, {h.ext1, h.ext2}, h.with_param ? p3 : NULL);
        else
            s3record::run_all_on_prims(library_app, d->prims, {h.ext1}, h.with_param ? p3 : NULL);
        if (h.method == NqNMTGM_RESOLUTIONCHANGE) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return answer;
    }
    if (!d->layer || !s3util::can_start_interactor(h.interactor, "s3numesh", NULL)) return answer;
    if (h.direction < 0)
        start_interactor(d->layer, h.interactor, 0, 0);
    else if (h.multiplicity)
        start_interactor(d->layer, h.interactor, NqIANUMESHSHARPENA_Multiplicity, h.multiplicity,
                         NqIANUMESPCA_Direction, h.direction);
    else
        start_interactor(d->layer, h.interactor, NqIANUMESPCA_Direction, h.direction);
    return answer;
}

// ---- drag: a macro object that repeats the operation ----

struct DragSpec {
    int method;
    int label;
    const char *extmethod;
    bool on_layer;
};

const DragSpec drags[] = {
    {NqPTGM_DELETESELECTED, 46, "NqPrimDeletePoints", false},
    {NqNMTGM_CONCATENATE, 43, "NqNurbsMeshConcatenate", false},
    {NqNMTGM_INTERPOLATE, 42, "NqNurbsMeshInterpolate", false},
    {NqNMTGM_WELD, 41, "NqNuMeshWeld", true},
    {NqNMTGM_FILLET, 40, "NqNuMeshFillet", true},
    {NqNMTGM_OPENCLOSEU, 44, "NqNuMeshToggleCloseU", false},
    {NqNMTGM_OPENCLOSEV, 45, "NqNuMeshToggleCloseV", false},
    {NqNMTGM_DEGREEMTH_U, 47, "NqNurbsMeshElevateDegreeU", false},
    {NqNMTGM_REDUCEDEGREE_U, 49, "NqNurbsMeshReduceDegreeU", false},
    {NqNMTGM_DEGREEMTH_V, 48, "NqNurbsMeshElevateDegreeV", false},
    {NqNMTGM_REDUCEDEGREE_V, 50, "NqNurbsMeshReduceDegreeV", false},
    {NqNMTGM_SWAPUV, 89, "NqNurbsMeshSwapUV", false},
    {NqNMTGM_WEIGHT, 91, "NqNurbsWeight", true},
};

void *drag(int method)
{
    const DragSpec *spec = nullptr;
    for (const DragSpec &s : drags)
        if (s.method == method) spec = &s;
    if (!spec) return NULL;
    const char *label = text_of(spec->label);
    if (method == NqPTGM_DELETESELECTED)
        return s3bar::named_macro(library_app, label, label, spec->extmethod,
                                  spec->on_layer ? s3bar::LAYER : s3bar::PRIMS);
    return s3bar::drag_macro(library_app, label, text_of(T_MACRO_PREFIX), spec->extmethod,
                             spec->on_layer ? s3bar::LAYER : s3bar::PRIMS);
}

void destroy(NqOBJ *obj, NqNUMESHTOOLDATA *d)
{
    for (const Mapped &m : unmap_order)
        if (d->*m.field) s3util::unmap(obj, d->*m.field, m.method);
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
        update(d);
        return obj;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (d->gad_separator) NqSendMsgA3(d->gad_separator, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    default: break;
    }
    if (const Handler *h = handler_for(method)) return handle(obj, d, *h, p1, p3);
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
    for (PopupMenu *menu : all_menus) build_menu(*menu);
    if (!numesh::add_extension_methods()) return 0;
    install_tools();
    return 1;
}
