// The NURBS-mesh tool bar (624, "s3numesh", a tool bar 609): a table of the bar scheme
// (primgad/s3bar.h), made, set, refreshed, dragged and deleted by the scheme's one dispatcher.
// Its controls edit nothing themselves: each records and runs, through the macro recorder, an
// operation of s3numeshops.cpp on "NqCurrentPrims" (lock, extension methods, release), or starts
// an interactor on "NqCurrentLayer" and sets it up on "NqCurrentInteractor".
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

// Entries are addressed by position: menus, rows, icon labels and tool specs hold plain numbers
// into this table. An entry inserted in the middle shifts every later number, so a new one belongs
// at the end, with the count raised by one. Entry 94 is the last; a count above the initialisers
// would leave zeroed entries with null texts.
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
    // Entry 8 is "SelectResol", shown as "Edit". These constants are positions too and have to
    // follow the table if entries before them move; the selector row takes its label and tip from
    // them.
    T_EDIT = 8,
    // The tip stands right behind its label, as for most buttons, but the pairing is not computed:
    // each row names both numbers itself.
    T_EDIT_TIP = 9,
    T_MACRO_PREFIX = 39,
};

// Set once the bar's class is registered and cleared by own() when that class is freed. Together
// with the class pointer in numesh_reg it tells the registration function whether its work is
// already done.
NqAPP *library_app = nullptr;

// ---- icons: 24 x 24 pictures, one character a pixel ----

#define NUMESH_ICON(mark)                                                                                              \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", "#......................#", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, mark, mark, "#......................#",                        \
        "#......................#", "#......................#", "#......................#", "########################"

using s3util::IconData;

// One use defines two objects from a single name. DEFINE_ICON(numeswap, ...) gives numeswap_xpm,
// the built-in picture, and numeswap_bits, which pairs the name "nqselgad/numeswap" with that
// picture. The rows refer to the _bits object, so renaming an icon changes both its identifier and
// its resource name.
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

// The edit-resolution selector: labels (its tool tips too) and icons, in the order of the
// resolutions point, face, curve, object.
const int resolution_entries[4] = {16, 93, 17, 18};
// Runs parallel to resolution_entries: position 1 is the face icon and entry 93, "Face". The two
// arrays have to be reordered together, or an icon would stand beside another resolution's label.
const s3bar::Icon *const resolution_icons[4] = {&numeselpoints_bits, &numeselfaces_bits, &numeselcurves_bits,
                                                &numeselobjects_bits};
// The same entry list is passed twice, for the labels and for the tool tips, so the face choice
// shows entry 93 in both places.
const s3bar::Entries resolutions = {4, resolution_icons, resolution_entries, resolution_entries};

// The selector shows the selected meshes' common edit resolution while one of them is being
// edited (a conflict where they differ), else the object resolution.
int show_resolution(NqOBJ *list, NqOBJ *widget)
{
    // The list is locked before its nodes are fetched and stays locked for the whole walk, since
    // the loop follows raw node pointers that a change to the selection could invalidate. A shared
    // lock is enough because nothing is written to the list.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    // Starts as NULL so that a list which does not deliver the attribute is treated as empty by
    // the loop condition below.
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    bool editing = false, first = true, conflict = false;
    // The initial 0 is never compared with a mesh: the first mesh overwrites it, and without a
    // mesh the object resolution replaces it after the loop.
    NqINT shown = 0;
    // The list ends in a sentinel node whose next pointer is NULL, so the test on n->next stops
    // before that node is taken for a selection entry. An empty list has only the sentinel at its
    // head and gives no pass.
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        // Selections can mix kinds of objects. Those that are not NURBS meshes neither set the
        // shown resolution nor cause a conflict.
        if (!o || !NqObjectIsOfKind(o, NqCLID_NUMESH)) continue;
        // One edited mesh is enough, so the question is dropped after the first yes. The
        // resolutions are still collected from all the meshes, as a later one can differ.
        if (!editing) editing = NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL;
        // Reset for each mesh, so a value left from the previous one cannot pass for this mesh's
        // answer if the attribute is not delivered.
        NqINT resolution = 0;
        NqGetAttrs(o, NqNUMA_SelectResolution, &resolution, NqTAG_END);
        // The first mesh sets the reference value. Comparing it with the initial 0 instead would
        // report a conflict for a single mesh whose resolution is not 0.
        if (first) {
            shown = resolution;
            first = false;
        } else if (resolution != shown) {
            // The flag is never taken back within the loop: with resolutions point, curve, point
            // the third mesh matches the first, yet the conflict remains. The shown value stays
            // that of the first mesh.
            conflict = true;
        }
    }
    // Pairs with the lock above. The loop has no early return, so every path gets here; an exit
    // added inside it would need its own release. The widget is updated only after the list is
    // free again.
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    // Covers both an empty selection and meshes of which none is being edited. Two meshes set to
    // point and curve, neither in editing, therefore show the object resolution and no conflict,
    // although the loop had found one.
    if (!editing) {
        shown = NqNUMSR_OBJECT;
        conflict = false;
    }
    // The resolution value itself is used as the index of the active choice, which works only as
    // long as the entries and icons of the selector keep the numeric order of the resolution
    // constants. Both attributes go in one call, so the widget gets the choice and its conflict
    // state together.
    NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active, NqIntToWord(shown), NqTAG_END);
    return 1;
}

// ---- popup menus: built from these at registration, their texts localised there ----

struct MenuItem {
    // Position of the item's text in the catalogue, turned into a localised string by build_menu.
    int entry;
    // The method sent when the item is picked. It has to have a row of its own marked as picked,
    // either a menu item row or, as with the texture UV menu, the button's row.
    int method;
    // Parameter that goes with the method; 0 where the method alone says what to do. Wide enough
    // for a pointer because the menu description stores it as one word.
    intptr_t msg;
};

// At most three items; `built` is the localised description, ended by NqNM_END.
struct PopupMenu {
    // The unlocalised source, which build_menu only reads, so the same menu can be built again
    // after the class was freed and registered anew.
    std::vector<MenuItem> items;
    // The rows hold this array's address before it is filled, so it has to stay in place: it is a
    // plain array in a static object and is rewritten, not reallocated. Four places hold three
    // items and the end mark.
    NqNewMenu built[4];
};

// Picking "Add U directed curve" (entry 60) sends NqNMTGM_ADDCURVEU, whose row starts the sharpen
// interactor and then sets multiplicity 1 and direction 0. The trailing empty braces leave the
// built part zeroed until registration.
PopupMenu addcurve_menu = {{{60, NqNMTGM_ADDCURVEU, 0}, {61, NqNMTGM_ADDCURVEV, 0}}, {}};
// These items start the same interactor class as the add-curve menu; their rows differ from that
// menu's in the multiplicity, 30 instead of 1.
PopupMenu sharpen_menu = {{{62, NqNMTGM_SHARPENU, 0}, {63, NqNMTGM_SHARPENV, 0}}, {}};
// The items each swap one direction, whereas a click on the button itself runs the U swap and then
// the V swap.
PopupMenu swap_menu = {{{54, NqNMTGM_SWAPU, 0}, {55, NqNMTGM_SWAPV, 0}}, {}};
// The items fix the break direction to 0 or 1; a click on the button leaves it at 2, so that
// either direction can be chosen in the interactor.
PopupMenu break_menu = {{{56, NqNMTGM_BREAKU, 0}, {57, NqNMTGM_BREAKV, 0}}, {}};
// As with breaking, an item fixes direction 0 or 1 and the plain button starts the same interactor
// with 2.
PopupMenu setstart_menu = {{{73, NqNMTGM_SETSTARTU, 0}, {74, NqNMTGM_SETSTARTV, 0}}, {}};
// Opening and closing are separate commands here, while a click on the button runs the toggle
// operation. The labels are entries 31 and 33; the entries between them are tips and are not used
// by the menu.
PopupMenu close_u_menu = {{{31, NqNMTGM_OPENU, 0}, {33, NqNMTGM_CLOSEU, 0}}, {}};
PopupMenu close_v_menu = {{{35, NqNMTGM_OPENV, 0}, {37, NqNMTGM_CLOSEV, 0}}, {}};
// Shares its texts, entries 87 and 88, with the V strip below. They name no direction, which
// follows from the button the strip is opened from; only the methods differ.
PopupMenu elevatedegree_u_strip = {{{87, NqNMTGM_ELEVATEDEGREE_U, 0}, {88, NqNMTGM_INCREASEORDER_U, 0}}, {}};
PopupMenu elevatedegree_v_strip = {{{87, NqNMTGM_ELEVATEDEGREE_V, 0}, {88, NqNMTGM_INCREASEORDER_V, 0}}, {}};
// The three items send one and the same method and differ only in the parameter, which the
// button's row hands on to the operation through message_param(). A further parametrisation would
// need a larger built array as well as an item here.
PopupMenu defuv_menu = {{{51, NqNMTGM_DEFINETEXTUREUV, NqNUPC_UNIFORM},
                         {52, NqNMTGM_DEFINETEXTUREUV, NqNUPC_CHORDLENGTH},
                         {53, NqNMTGM_DEFINETEXTUREUV, NqNUPC_CENTRIPETAL}},
                        {}};
// The first item runs the same operation as a click on the button, the conversion in both
// directions. With three items this menu fills the built array completely.
PopupMenu tocurves_menu = {{{66, NqNMTGM_TOCURVESUV, 0}, {67, NqNMTGM_TOCURVESU, 0}, {68, NqNMTGM_TOCURVESV, 0}}, {}};

// Registration builds exactly the menus listed here. One that is attached to a row but missing
// from this list would stay zeroed and reach the widget without items.
PopupMenu *const all_menus[] = {&addcurve_menu,         &sharpen_menu, &swap_menu,    &break_menu,
                                &setstart_menu,         &close_u_menu, &close_v_menu, &elevatedegree_u_strip,
                                &elevatedegree_v_strip, &defuv_menu,   &tocurves_menu};

// Fills the description in two passes: first every text field gets a catalogue number in place of
// a pointer, then NqLocaleStructArray replaces those numbers with strings. The fields are not
// usable as text in between.
void build_menu(PopupMenu &menu, NqLOCALE *catalogue)
{
    // Anything beyond three items is dropped, which keeps one place of the four for the end mark.
    // A menu of five items would be shown with its first three.
    const size_t count = menu.items.size() < 3 ? menu.items.size() : 3;
    // Clears what an earlier registration left behind: old string pointers, and fields such as
    // shortcuts or flags that are not set below.
    for (NqNewMenu &m : menu.built) m = NqNewMenu{};
    for (size_t i = 0; i < count; i++) {
        menu.built[i].type = NqNM_ITEM;
        // Not a string yet but a number stored in the pointer field; 54 in the swap menu becomes
        // "Swap U direction" in its localised form.
        menu.built[i].text = (char *)(intptr_t)menu.items[i].entry;
        menu.built[i].mth = menu.items[i].method;
        menu.built[i].msg = NqIntToWord(menu.items[i].msg);
    }
    // Goes straight after the last item used: a menu of two items is ended at index 2 and leaves
    // index 3 cleared.
    menu.built[count].type = NqNM_END;
    // The structure size is the stride and the offset points at the text field, so the call
    // converts one field in each of the first count elements. The end mark is left out of the
    // count, having no entry number to convert.
    NqLocaleStructArray(menu.built, catalogue, (int)count, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
}

// ---- the rows: every button and menu item, what it runs and what its drag records ----

// The settings of an interactor a click started: the direction (0 U, 1 V, 2 either) and the
// sharpen interactor's multiplicity.
template <NqINT Direction>
void directed(NqAPP *app, NqOBJ *ia)
{
    // The direction is a template argument because the scheme calls back with only the application
    // and the interactor. Each value thus yields a separate function that a row can store, such as
    // directed<0> for "break U".
    s3record::set_interactor(app, ia, NqIANUMESPCA_Direction, Direction);
}
// Adding a curve and adding a crease are the same interactor at different multiplicities. The
// arguments stand in the order multiplicity, direction: sharpened<30, 1> is the crease in V, and
// exchanging them would still compile.
template <NqINT Multiplicity, NqINT Direction>
void sharpened(NqAPP *app, NqOBJ *ia)
{
    s3record::set_interactor(app, ia, NqIANUMESHSHARPENA_Multiplicity, Multiplicity, NqIANUMESPCA_Direction, Direction);
}

// Every row's operation checks the selection itself (a click runs it even where the row is
// disabled: it skips what it cannot change); a menu pick runs the rows that are `picked`. The
// refresh follows the rows' queries; the add, sharpen and break buttons, which ask none, it
// never disables; the close and degree buttons keep their own disabled and conflict state.

#define S3_SLOT(name) offsetof(NqNUMESHTOOLDATA, name)

// Short names for the table below. The conversions to curves use the first, on the button and on
// its menu items; the open/close and elevate buttons use the second, while the items of their
// menus name neither.
constexpr s3bar::Answer ONE = s3bar::ANSWER_ONE, ONE_UNLESS_RUN = s3bar::ANSWER_ONE_UNLESS_RUN;

// The widgets in packer order: the base's delete button (only its drag is the bar's, a macro
// under its own label), the resolution selector, the buttons, a separator and the last two
// buttons; then the rows without a widget of their own.
const s3bar::Row rows[] = {
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED)
        .help_at("tools/nurbs/numeshDelete")
        .on_prims("NqPrimDeletePoints")
        .dragged_named(46, 46),
    // a pick runs the resolution's change and shows it at once
    s3bar::selector(NqNMTGM_RESOLUTIONCHANGE, T_EDIT, T_EDIT_TIP, &resolutions)
        .help_at("tools/nurbs/numeshEdit")
        .packed_with(6)
        .kept_at(S3_SLOT(gad_resolution))
        .showing_attr(NqNUMA_SelectResolution)
        .shown_with(show_resolution)
        .on_prims("NqNuMeshResolutionChange")
        .message_param()
        .refreshing()
        .picked()
        .self_checked(),
    s3bar::button(NqNMTGM_ADDCURVE, 23, 24)
        .showing(&numeaddcurve_bits)
        .help_at("tools/nurbs/numeshAdd")
        .with_menu(addcurve_menu.built)
        .kept_at(S3_SLOT(gad_addcurve))
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<1, 2>)
        .picked()
        .never_disabled()
        .self_checked(),
    s3bar::button(NqNMTGM_SHARPEN, 21, 22)
        .showing(&numesharpn_bits)
        .help_at("tools/nurbs/numeshSharpen")
        .with_menu(sharpen_menu.built)
        .kept_at(S3_SLOT(gad_sharpen))
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<30, 2>)
        .picked()
        .never_disabled()
        .self_checked(),
    s3bar::button(NqNMTGM_SWAP, 4, 5)
        .showing(&numeswap_bits)
        .help_at("tools/nurbs/numeshSwap")
        .with_menu(swap_menu.built)
        .kept_at(S3_SLOT(gad_swapu))
        .on_prims("NqNurbsMeshSwapU")
        .then_runs("NqNurbsMeshSwapV")
        .asking(NqNMTGCM_QUERYSWAP)
        .picked()
        .self_checked(),
    s3bar::button(NqNMTGM_BREAK, 19, 20)
        .showing(&numebreak_bits)
        .help_at("tools/nurbs/numeshBreak")
        .with_menu(break_menu.built)
        .kept_at(S3_SLOT(gad_break))
        .starting(NqCLID_IANUMESHBREAK)
        .after_start(directed<2>)
        .picked()
        .never_disabled()
        .self_checked(),
    s3bar::button(NqNMTGM_SETSTART, 71, 72)
        .showing(&numesetstart_bits)
        .help_at("tools/nurbs/numeshSetStart")
        .with_menu(setstart_menu.built)
        .kept_at(S3_SLOT(gad_setstart))
        .starting(NqCLID_IANUMESETSTART)
        .after_start(directed<2>)
        .asking(NqNMTGCM_QUERYSETSTART)
        .self_checked(),
    s3bar::button(NqNMTGM_WEIGHT, 91, 92)
        .showing(&numeweight_bits)
        .help_at("tools/nurbs/numeshWeight")
        .kept_at(S3_SLOT(gad_weight))
        .starting(NqCLID_IAWEIGHTS, "NqNurbsWeight")
        .asking(NqNTGCM_QUERYWEIGHT, 0, NqCLID_NURBSTOOLGADGET)
        .dragged_as(91)
        .picked()
        .self_checked(),
    s3bar::button(NqNMTGM_OPENCLOSEU, 25, 27)
        .showing(&numecloseu_bits)
        .help_at("tools/nurbs/numeshCloseU")
        .with_menu(close_u_menu.built)
        .kept_at(S3_SLOT(gad_close_u))
        .on_prims("NqNuMeshToggleCloseU")
        .dragged_as(44)
        .answering(ONE_UNLESS_RUN)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_OPENCLOSEV, 28, 30)
        .showing(&numeclosev_bits)
        .help_at("tools/nurbs/numeshCloseV")
        .with_menu(close_v_menu.built)
        .kept_at(S3_SLOT(gad_close_v))
        .on_prims("NqNuMeshToggleCloseV")
        .dragged_as(45)
        .answering(ONE_UNLESS_RUN)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_DEGREEMTH_U, 79, 80)
        .showing(&numeeledegu_bits)
        .help_at("tools/nurbs/numeshElevU")
        .with_menu(elevatedegree_u_strip.built)
        .kept_at(S3_SLOT(gad_eledeg_u))
        .on_prims("NqNurbsMeshElevateDegreeU")
        .asking(NqNMTGCM_QUERYELEVATEDEGREE_U, NqNMTGCA_QueryElevateDegreeUId)
        .dragged_as(47)
        .answering(ONE_UNLESS_RUN)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_REDUCEDEGREE_U, 81, 82)
        .showing(&numeredudegu_bits)
        .help_at("tools/nurbs/numeshReduceU")
        .kept_at(S3_SLOT(gad_redudeg_u))
        .on_prims("NqNurbsMeshReduceDegreeU")
        .asking(NqNMTGCM_QUERYREDUCEDEGREE_U, NqNMTGCA_QueryReduceDegreeUId)
        .dragged_as(49)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_DEGREEMTH_V, 83, 84)
        .showing(&numeeledegv_bits)
        .help_at("tools/nurbs/numeshElevV")
        .with_menu(elevatedegree_v_strip.built)
        .kept_at(S3_SLOT(gad_eledeg_v))
        .on_prims("NqNurbsMeshElevateDegreeV")
        .asking(NqNMTGCM_QUERYELEVATEDEGREE_V, NqNMTGCA_QueryElevateDegreeVId)
        .dragged_as(48)
        .answering(ONE_UNLESS_RUN)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_REDUCEDEGREE_V, 85, 86)
        .showing(&numeredudegv_bits)
        .help_at("tools/nurbs/numeshReduceV")
        .kept_at(S3_SLOT(gad_redudeg_v))
        .on_prims("NqNurbsMeshReduceDegreeV")
        .asking(NqNMTGCM_QUERYREDUCEDEGREE_V, NqNMTGCA_QueryReduceDegreeVId)
        .dragged_as(50)
        .own_state()
        .self_checked(),
    s3bar::button(NqNMTGM_CONCATENATE, 0, 1)
        .showing(&numeconcat_bits)
        .help_at("tools/nurbs/numeshConcatenate")
        .kept_at(S3_SLOT(gad_concat))
        .on_prims("NqNurbsMeshConcatenate")
        .asking(NqNMTGCM_QUERYCONCATENATE)
        .dragged_as(43)
        .self_checked(),
    s3bar::button(NqNMTGM_INTERPOLATE, 6, 7)
        .showing(&numeinterp_bits)
        .help_at("tools/nurbs/numeshInvertTool")
        .kept_at(S3_SLOT(gad_interp))
        .on_prims("NqNurbsMeshInterpolate")
        .asking(NqNMTGCM_QUERYINTERPOLATE)
        .dragged_as(42)
        .self_checked(),
    s3bar::button(NqNMTGM_DEFINETEXTUREUV, 14, 15)
        .showing(&numetextureuv_bits)
        .help_at("tools/nurbs/numeshDefineUV")
        .with_menu(defuv_menu.built)
        .kept_at(S3_SLOT(gad_defuv))
        .on_prims("NqNurbsMeshDefineTextureUV")
        .message_param()
        .asking(NqNMTGCM_QUERYDEFINETEXTUREUV)
        .picked()
        .self_checked(),
    s3bar::button(NqNMTGM_TOCURVES, 64, 65)
        .showing(&numetocurves_bits)
        .help_at("tools/nurbs/numeshCurves")
        .with_menu(tocurves_menu.built)
        .kept_at(S3_SLOT(gad_tocurves))
        .on_prims("NqNuMeshToCurvesUV")
        .answering(ONE)
        .self_checked(),
    s3bar::button(NqNMTGM_SWAPUV, 89, 5)
        .showing(&numeswapuv_bits)
        .help_at("tools/nurbs/numeshSwapUV")
        .kept_at(S3_SLOT(gad_swapuv))
        .on_prims("NqNurbsMeshSwapUV")
        .dragged_as(89)
        .picked()
        .self_checked(),
    s3bar::separator().kept_at(S3_SLOT(gad_separator)),
    s3bar::button(NqNMTGM_WELD, 10, 11)
        .showing(&numeweld_bits)
        .help_at("tools/nurbs/numeshWeldMeshes")
        .kept_at(S3_SLOT(gad_weld))
        .starting(NqCLID_IAWELD, "NqNuMeshWeld")
        .asking(NqNMTGCM_QUERYWELD)
        .dragged_as(41)
        .self_checked(),
    s3bar::button(NqNMTGM_FILLET, 12, 13)
        .showing(&numefillet_bits)
        .help_at("tools/nurbs/numeshFillet")
        .kept_at(S3_SLOT(gad_fillet))
        .starting(NqCLID_IAFILLET, "NqNuMeshFillet")
        .asking(NqNMTGCM_QUERYFILLET)
        .dragged_as(40)
        .self_checked(),
    // the menu items
    s3bar::item(NqNMTGM_SWAPU).on_prims("NqNurbsMeshSwapU").picked().self_checked(),
    s3bar::item(NqNMTGM_SWAPV).on_prims("NqNurbsMeshSwapV").picked().self_checked(),
    s3bar::item(NqNMTGM_OPENU).on_prims("NqNuMeshOpenU").picked().self_checked(),
    s3bar::item(NqNMTGM_CLOSEU).on_prims("NqNuMeshCloseU").picked().self_checked(),
    s3bar::item(NqNMTGM_OPENV).on_prims("NqNuMeshOpenV").picked().self_checked(),
    s3bar::item(NqNMTGM_CLOSEV).on_prims("NqNuMeshCloseV").picked().self_checked(),
    s3bar::item(NqNMTGM_TOCURVESUV).on_prims("NqNuMeshToCurvesUV").answering(ONE).picked().self_checked(),
    s3bar::item(NqNMTGM_TOCURVESU).on_prims("NqNuMeshToCurvesU").answering(ONE).picked().self_checked(),
    s3bar::item(NqNMTGM_TOCURVESV).on_prims("NqNuMeshToCurvesV").answering(ONE).picked().self_checked(),
    s3bar::item(NqNMTGM_ELEVATEDEGREE_U).on_prims("NqNurbsMeshElevateDegreeU").picked().self_checked(),
    s3bar::item(NqNMTGM_ELEVATEDEGREE_V).on_prims("NqNurbsMeshElevateDegreeV").picked().self_checked(),
    s3bar::item(NqNMTGM_INCREASEORDER_U).on_prims("NqNurbsMeshIncreaseOrderU").picked().self_checked(),
    s3bar::item(NqNMTGM_INCREASEORDER_V).on_prims("NqNurbsMeshIncreaseOrderV").picked().self_checked(),
    s3bar::item(NqNMTGM_BREAKU).starting(NqCLID_IANUMESHBREAK).after_start(directed<0>).picked().self_checked(),
    s3bar::item(NqNMTGM_BREAKV).starting(NqCLID_IANUMESHBREAK).after_start(directed<1>).picked().self_checked(),
    s3bar::item(NqNMTGM_ADDCURVEU)
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<1, 0>)
        .picked()
        .self_checked(),
    s3bar::item(NqNMTGM_ADDCURVEV)
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<1, 1>)
        .picked()
        .self_checked(),
    s3bar::item(NqNMTGM_SHARPENU)
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<30, 0>)
        .picked()
        .self_checked(),
    s3bar::item(NqNMTGM_SHARPENV)
        .starting(NqCLID_IANUMESHSHARPEN)
        .after_start(sharpened<30, 1>)
        .picked()
        .self_checked(),
    s3bar::item(NqNMTGM_SETSTARTU).starting(NqCLID_IANUMESETSTART).after_start(directed<0>).picked().self_checked(),
    s3bar::item(NqNMTGM_SETSTARTV).starting(NqCLID_IANUMESETSTART).after_start(directed<1>).picked().self_checked(),
};

#undef S3_SLOT

// Taken from the same record type as the slot offsets in the rows. Both have to describe
// NqNUMESHTOOLDATA, or the widget pointers would be written to wrong places in the instance.
const s3bar::Layout layout = s3bar::record_layout<NqNUMESHTOOLDATA>();

// The changed tags that refresh the bar.
const NqINT watched[] = {NqNUMA_OrderU,  NqNUMA_OrderV,           NqNUMA_CountU,   NqNUMA_CountV,       NqNUMA_ClosedU,
                         NqNUMA_ClosedV, NqNUMA_SelectResolution, NqPRIMM_SETEDIT, NqNUMM_ELEVATEDEGREE};

// The query class methods, asked of the class and of its bars; the class's release forgets the
// application.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    // The release has to be noticed here because the class pointer and the texts go with it. It is
    // not claimed as handled: false is returned so that the scheme still does its own part.
    if (method == NqRCM_FREECLASS) {
        // The method can also arrive for another class object, such as a subclass being freed.
        // Only the release of this very class clears the application and lets a later registration
        // run in full.
        if ((NqOBJ *)cl == obj) library_app = nullptr;
        return false;
    }
    // The return value of the query cannot say whether the method was known, since 0 is also a
    // valid answer. The separate flag does that, and the answer counts only when it is set.
    bool handled = false;
    *answer = numesh::query(method, NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3, &handled);
    return handled;
}

// Built by a lambda during static initialisation, so that the fields set after record_bar are in
// place before the registration uses it. It stores addresses of the rows, texts, layout and tag
// list, all of which therefore have static lifetime and are defined above.
s3bar::Bar numesh_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqNUMESHTOOLDATA>("s3numesh", NqCLID_NURBSMESHTOOLGADGET, NqCLID_NUMESH, rows,
                                                       texts, &layout, watched, s3bar::count_of(watched));
    // Entry 39, "NUMESH"; the names of the single macros, entries 40 to 50, follow it in the
    // catalogue and are chosen by the rows.
    b.macro_prefix = T_MACRO_PREFIX;
    // Hooks the query methods and the class release into the common dispatcher, which otherwise
    // works from the table alone.
    b.own = own;
    b.own_drags_only = true; // the base's other buttons are not dragged out of this bar
    b.own_edit_mode = true;
    return b;
}();
// An alias into the bar and not a copy: the class pointer and catalogue stored by register_bar
// become visible here at once, which the early return, numesh::text() and install_tools() depend
// on.
NqCLASSREG &numesh_reg = numesh_bar.reg;

// Meant for code that runs after register_bar, as it has no range check and no fallback.
// numesh::text() is the variant for callers that cannot be sure of either.
char *text_of(int entry) { return NqClassRegText(&numesh_reg, entry); }

// ---- registration ----

struct ToolSpec {
    // Catalogue position of the tool's name. It can differ from the button's label: the U toggle
    // is 26, "Open/Close U", here and 25, "Close U", on the bar.
    int label;
    // Has to match the name of an extension method exactly; it is the same string the row of that
    // operation uses.
    const char *extmethod;
    // The primitive layer for operations run on the selected primitives, the current layer for
    // weld, fillet and weight, which the rows run by starting an interactor.
    NqINT target;
    // Class method that is asked whether the tool applies. Several tools can share one, as both
    // swap directions do.
    int querymethod;
    // Tells tools apart that share a query method: NqNMTGCM_QUERYISSELECTED serves swapping U and
    // V, opening, closing and the curve conversions under different ids.
    NqINT queryid;
    // Needed only where another class answers the query, as for the weight tool.
    NqCLID queryclass; // 0: this bar's class
};

// Makes the operations available as tools outside the bar. The increase-order tools ask the
// elevate query of their direction, since they raise the degree as well. A query method named here
// has to be one that numesh::query, or the class given in the last field, answers.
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

// Runs last in the registration: it needs the localised texts and the class pointer that
// register_bar provides, and the NURBS tool class has to be registered for its lookup by id to
// succeed.
void install_tools()
{
    // One message installs one tool for the NURBS mesh class. A query class of 0 selects this
    // bar's own class; it cannot be stored in the table, because the pointer does not exist yet
    // when the table is initialised.
    for (const ToolSpec &t : tools)
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_NUMESH), text_of(t.label),
                        NqPTGA_ExtensionMethod, t.extmethod, NqPTGA_ExtensionTarget, NqIntToWord(t.target),
                        NqPTGA_QueryObject, t.queryclass ? NqClassFind(t.queryclass) : numesh_reg.cl,
                        NqPTGA_QueryMethod, NqIntToWord(t.querymethod), NqPTGA_QueryId, NqIntToWord(t.queryid),
                        NqTAG_END);
}

} // namespace

// Can be called at any time: after registration it gives the localised text, before it the
// built-in default. Entry 69, for example, is "U Curve %d" until a catalogue is there, and is a
// format string that the caller has to fill in.
const char *numesh::text(int entry)
{
    // Both ends are checked because the number indexes the table directly; -1 and 95 give an empty
    // string, never a null pointer.
    if (entry < 0 || entry >= T_COUNT) return "";
    return numesh_reg.texts ? NqClassRegText(&numesh_reg, entry) : texts[entry].value;
}

// Returns 1 on success and 0 on failure. The steps build on one another: the classes the bar
// relies on, the bar itself, its menus, the extension methods, and finally the tools that name
// those methods.
int NqRegisterNurbsMeshToolGadgetClass(NqAPP *app)
{
    // Repeated calls are harmless and do not install the tools twice. Both conditions are needed:
    // the application is forgotten when the class is freed, and the class pointer shows that there
    // is a class at all.
    if (library_app && numesh_reg.cl) return 1;
    // The base class comes first because the bar is derived from it, followed by the interactors
    // that the rows start by class id. The chain stops at the first one that fails, and the bar is
    // then not registered.
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaNuMeshBreakClass(app) ||
        !NqRegisterIaNuMeshSharpenClass(app) || !NqRegisterIaNuMeshSetStartClass(app) ||
        !NqRegisterNurbsToolGadgetClass(app)) // whose weight query and tool the bar uses
        return 0;
    if (s3bar::register_bar(app, &numesh_bar) != 1) return 0;
    library_app = app;
    // Has to come after register_bar, which supplies the catalogue. The rows already point at the
    // built arrays, so filling them in place is enough and no row is touched.
    for (PopupMenu *menu : all_menus) build_menu(*menu, numesh_reg.texts);
    // Adds the operations under the names used by the rows and the tool table, so it precedes the
    // installation of the tools that refer to them.
    if (!numesh::add_extension_methods()) return 0;
    install_tools();
    return 1;
}
