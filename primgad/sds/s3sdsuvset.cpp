// The UV-set tool bar (2284, "s3sdsuvset"): the widgets the selection window shows for selected
// UV sets of subdivision surfaces, after the base's RT- and WF-invisible toggles. It is built from
// the scheme it shares with the subdivision-surface bar (s3sdsbar.h): the tables below describe
// its widgets, menus and enabling groups, and its buttons, menu items and cycles as rows of the
// tool-bar scheme (what a click runs and a drag records). A button edits nothing itself: it
// sends the macro recorder the events of an operation (the subdivision-surface bar's extension
// methods, or one of the four the UV set adds, s3sdsuv.h), which the recorder runs.
//
// The pop-up menus share 12 icon objects, made by the first bar and released on NqRCM_FREECACHE
// (the next bar makes them again).
#include "sdsgad/s3sdsuvset.h"

#include <stddef.h>

#include <vector>

#include "nqia/nqiasubdiv.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "primgad/s3record.h"
#include "s3sdsbar.h"
#include "s3sdsquery.h"
#include "s3sdsuv.h"
#include "sdsgad/s3subdiv.h"

namespace {

// Numbers of the texts of the class's catalogue ("nqsdsgad", "s3sdsuvset") the bar uses.
enum uvset_text {
    // Each number is an index into the texts table below, so the two must stay in step. Rows 1 to
    // 3 (Edge, Face, Object) have no enumerator of their own: resolution_labels reaches them as
    // UVS_POINT + 1 to UVS_POINT + 3, which holds while the four rows stay consecutive.
    UVS_POINT = 0,
    UVS_ADD = 4,
    UVS_ADDFACE_TIP = 5,
    UVS_CONNECTEDGES_TIP = 6,
    UVS_ADDEDGE_TIP = 7,
    // The joint tip of the Add button. It names adding a face and adding an edge together, and the
    // add row of groups passes it beside the three tips of the single operations.
    UVS_ADDBOTH_TIP = 8,
    UVS_DESTROYFACE = 9,
    UVS_DESTROYFACE_TIP = 10,
    UVS_MERGE = 11,
    UVS_MERGEFACES_TIP = 12,
    UVS_MERGEEDGES_TIP = 13,
    UVS_MERGEVERTICES_TIP = 14,
    UVS_RESOLUTION = 15,
    UVS_RESOLUTION_TIP = 16,
    UVS_SPLITEDGE = 17,
    UVS_SPLITEDGE_TIP = 18,
    UVS_SEPARATEFACES = 19,
    UVS_SEPARATEFACES_TIP = 20,
    UVS_DELETE = 21,
    UVS_DELETESELECTED_TIP = 22,
    UVS_DELETEORPHANVERTICES_TIP = 23,
    UVS_MERGEOBJECTS = 24,
    UVS_MERGEOBJECTS_TIP = 25,
    UVS_HIDESHOW = 26,
    UVS_HIDESELECTEDFACES_TIP = 27,
    UVS_SHOWALLFACES_TIP = 28,
    // Used twice: as the tip the Hide/Show button is created with, and as the joint tip of its row
    // in groups. The Add button differs, being created with the tip of its first operation.
    UVS_HIDEORSHOW_TIP = 29,
    UVS_FLIPFACE = 30,
    UVS_FLIPFACE_TIP = 31,
    UVS_FLIPREGIONS_TIP = 32,
    UVS_SHARPNESS = 33,
    UVS_SHARPNESS_TIP = 34,
    // First of four consecutive rows: 35 Rounded, 36 SemiSharp, 37 Sharp, 38 Free. rounding_labels
    // counts on from this number and bar_class passes it on as well, so the four rows have to move
    // together.
    UVS_ROUNDED = 35,
    UVS_JOINFACES = 39,
    UVS_JOINFACES_TIP = 40,
    // The numbering jumps from 40 to 43 because rows 41 and 42 hold the label and tip of Fill
    // Holes, which has no widget on this bar. The rows still have to exist, or the numbers from
    // here on would point at the wrong text.
    UVS_UNWRAPUV = 43,
    UVS_UNWRAPUV_TIP = 44,
    UVS_DEFAULTUV = 45,
    UVS_DEFAULTUV_TIP = 46,
    UVS_CONNECT = 47,
    UVS_CONNECT_TIP = 48,
    UVS_UVFROMVIEW = 49,
    UVS_UVFROMVIEW_TIP = 50,
    UVS_TOFACEMATERIAL = 53,
    UVS_TOFACEMATERIAL_TIP = 54,
    UVS_MENUMERGEFACES = 55,
    UVS_MENUMERGEEDGES = 56,
    UVS_MENUMERGEVERTICES = 57,
    UVS_MENUADDFACE = 58,
    UVS_MENUADDFACEBYCONNECTINGEDGES = 59,
    UVS_MENUADDEDGE = 60,
    UVS_MENUHIDESELECTEDFACES = 61,
    UVS_MENUSHOWALLFACES = 62,
    UVS_MENUMERGEOBJECTS = 63,
    UVS_MENUMERGEOBJECTSSELECTEDFACES = 64,
    UVS_MENUDESTROYFACE = 67,
    UVS_MENUDESTROYFACEKEEPVERTICES = 68,
    UVS_MENUFLIPSEPARATELY = 69,
    UVS_MENUFLIPREGIONS = 70,
    UVS_MENUDELETESELECTED = 71,
    UVS_MENUDELETEORPHANVERTICES = 72,
    // Rows 73 to 94 and row 96 name methods that the tools table does not list, so they get no
    // enumerator. The four UVS_METHOD_ numbers kept here are the ones the tools table gives to the
    // UV set's own extension methods.
    UVS_METHOD_UNWRAPUV = 95,
    UVS_METHOD_CONNECT = 97,
    UVS_METHOD_UVFROMVIEW = 98,
    UVS_METHOD_TOFACEMATERIAL = 99,
    // Goes to scheme_bar as the macro prefix of the bar as a whole. A row that calls prefixed()
    // replaces it for its own macro.
    UVS_MACRONAME_SDS = 100,
    // The prefix of the Unwrap UV and From View rows, which keeps their macros apart from those
    // the subdivision-surface bar records under the same labels.
    UVS_MACRONAME_SDSUVSET = 101,
    UVS_MACRONAME_DELETESELECTED = 102,
    UVS_MACRONAME_DELETEORPHANVERTICES = 103,
    UVS_MACRONAME_DESTROYFACEANDVERTICES = 104,
    UVS_MACRONAME_DESTROYFACEKEEPVERTICES = 105,
    UVS_MACRONAME_SPLITEDGE = 106,
    UVS_MACRONAME_SEPARATEFACES = 107,
    UVS_MACRONAME_FLIPFACES = 108,
    UVS_MACRONAME_FLIPREGIONS = 109,
    UVS_MACRONAME_ADDFACE = 111,
    UVS_MACRONAME_ADDFACEBETWEENEDGES = 112,
    UVS_MACRONAME_ADDEDGE = 113,
    UVS_MACRONAME_MERGEFACES = 114,
    UVS_MACRONAME_MERGEEDGES = 115,
    UVS_MACRONAME_MERGEVERTICES = 116,
    UVS_MACRONAME_MERGEOBJECTS = 119,
    UVS_MACRONAME_MERGEOBJECTSSELECTEDFACES = 120,
    UVS_MACRONAME_HIDEFACES = 121,
    UVS_MACRONAME_SHOWALLFACES = 122,
    UVS_MACRONAME_JOINFACES = 123,
    UVS_MACRONAME_FILLHOLES = 124,
    UVS_MACRONAME_UNWRAPUV = 125,
    UVS_MACRONAME_DEFAULTUV = 126,
    UVS_MACRONAME_CONNECT = 127,
    UVS_MACRONAME_UVFROMVIEW = 128,
    UVS_MACRONAME_TOFACEMATERIAL = 129,
    // Size of the texts table and the count handed to scheme_bar. It has to be one more than the
    // last number, here 129 + 1 = 130. With a larger value the table would end in zero-filled
    // rows, and with a smaller one the initialiser would not compile.
    UVS_TEXTCOUNT = 130
};

// Each row is a catalogue key, the built-in English text and a zero. The position of a row is its
// number in uvset_text, so a row put in the middle shifts the ones after it: a new row before
// "Merge" would make UVS_MERGE, 11, show the tip of Destroy Face. Add rows at the end, or renumber
// the enumeration with them.
NqLOCALE texts[UVS_TEXTCOUNT] = {
    {(char *)"SelectResolutionPoint", (char *)"Point", 0},
    {(char *)"SelectResolutionEdge", (char *)"Edge", 0},
    {(char *)"SelectResolutionFace", (char *)"Face", 0},
    {(char *)"SelectResolutionObject", (char *)"Object", 0},
    {(char *)"Add", (char *)"Add", 0},
    {(char *)"AddFaceTip", (char *)"Add face to selected points", 0},
    {(char *)"ConnectEdgesTip", (char *)"Creates a new face between two selected edges", 0},
    {(char *)"AddEdgeTip", (char *)"Add edge between two selected points of a face", 0},
    {(char *)"AddBothTip", (char *)"Add face to selected points or edge between selected points", 0},
    {(char *)"DestroyFace", (char *)"Destroy F", 0},
    {(char *)"DestroyFaceTip", (char *)"Destroy face", 0},
    {(char *)"Merge", (char *)"Merge", 0},
    {(char *)"MergeFacesTip", (char *)"Merge selected faces", 0},
    {(char *)"MergeEdgesTip", (char *)"Merge selected edges", 0},
    {(char *)"MergeVerticesTip", (char *)"Merge selected vertices", 0},
    {(char *)"SelectResolution", (char *)"Edit", 0},
    {(char *)"SelectResolutionTip", (char *)"Edit by vertices, edges, faces or objects", 0},
    {(char *)"SplitEdge", (char *)"Split E", 0},
    {(char *)"SplitEdgeTip", (char *)"Split the selected edge", 0},
    {(char *)"SeparateFaces", (char *)"Separate F", 0},
    {(char *)"SeparateFacesTip", (char *)"Separate selected faces from the other faces", 0},
    {(char *)"Delete", (char *)"Delete", 0},
    {(char *)"DeleteSelectedTip", (char *)"Delete selected faces, edges, or vertices creating larger faces", 0},
    {(char *)"DeleteOrphanVertices", (char *)"Delete vertices that are not part of any face", 0},
    {(char *)"MergeOhjects", (char *)"Merge O", 0},
    {(char *)"MergeTip", (char *)"Merge Selected Subdivision objects", 0},
    {(char *)"HideShow", (char *)"Hide/Show", 0},
    {(char *)"HideFacesTip", (char *)"Hide the selected faces from selection", 0},
    {(char *)"ShowAllFacesTip", (char *)"Show all hidden faces", 0},
    {(char *)"HideOrShowTip", (char *)"Hide the selected faces or show all hidden faces", 0},
    {(char *)"Flip", (char *)"Flip", 0},
    {(char *)"FlipTip", (char *)"Flip the normals of the selected faces", 0},
    {(char *)"FlipRegionsTip", (char *)"Flip the normals so that each selected region has normals correctly flipped",
     0},
    {(char *)"Rounding", (char *)"Rounding", 0},
    {(char *)"RoundingTip", (char *)"Rounding of the selected edges", 0},
    {(char *)"Rounded", (char *)"Rounded", 0},
    {(char *)"SemiSharp", (char *)"SemiSharp", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Free", (char *)"Free", 0},
    {(char *)"JoinFaces", (char *)"Join F", 0},
    {(char *)"JoinFacesTip", (char *)"Join faces that have edges near enough", 0},
    {(char *)"FillHoles", (char *)"Fill", 0},
    {(char *)"FillHolesTip", (char *)"Fill holes", 0},
    {(char *)"UnwrapUV", (char *)"Unwrap UV", 0},
    {(char *)"UnwrapUVTip", (char *)"Unwrap current UV coordinates", 0},
    {(char *)"DefaultUV", (char *)"Default UV", 0},
    {(char *)"DefaultUVTip", (char *)"Calculate default values for current UV coordinates", 0},
    {(char *)"ConnectUV", (char *)"Connect", 0},
    {(char *)"ConnectUVTip", (char *)"Connect selected areas by parent topology", 0},
    {(char *)"UVFromView", (char *)"From View", 0},
    {(char *)"UVFromViewTip", (char *)"Define UV by position on 3D View", 0},
    {(char *)"UVFromViewSet", (char *)"UV coordinates set from view", 0},
    {(char *)"UVFromViewUnset", (char *)"NO UV coordinates set. Recheck object/point selection before using the tool!",
     0},
    {(char *)"ToFaceMaterial", (char *)"To Face Material", 0},
    {(char *)"ToFaceMaterialTip", (char *)"Copy to parent SDS as a face material", 0},
    {(char *)"MenuMergeFaces", (char *)"Merge Faces", 0},
    {(char *)"MenuMergeEdges", (char *)"Merge Edges", 0},
    {(char *)"MenuMergeVertices", (char *)"Merge Vertices", 0},
    {(char *)"MenuAddFace", (char *)"Add Face", 0},
    {(char *)"MenuAddFaceByConnectingEdges", (char *)"Add Face by Connecting Edges", 0},
    {(char *)"MenuAddEdge", (char *)"Add Edge", 0},
    {(char *)"MenuHideSelectedFaces", (char *)"Hide selected Faces", 0},
    {(char *)"MenuShowAllFaces", (char *)"Show all Faces", 0},
    {(char *)"MenuMergeObjects", (char *)"Merge Objects", 0},
    {(char *)"MenuMergeObjectsSelected Faces", (char *)"Merge Objects, Selected Faces", 0},
    {(char *)"MenuWholeObject", (char *)"Whole Object", 0},
    {(char *)"MenuLocally", (char *)"Locally", 0},
    {(char *)"MenuDestroyFace", (char *)"Destroy Faces", 0},
    {(char *)"MenuDestroyFaceKeepVertices", (char *)"Destroy Faces, keep orphan vertices", 0},
    {(char *)"MenuFlipSeparately", (char *)"Separately", 0},
    {(char *)"MenuFlipRegions", (char *)"Regions", 0},
    {(char *)"MenuDeleteSelected", (char *)"Selected", 0},
    {(char *)"MenuDeleteOrphanVertices", (char *)"Orphan Vertices", 0},
    {(char *)"MethodAddFace", (char *)"Add Face", 0},
    {(char *)"MethodDestroyFacesAndVertices", (char *)"Destroy Faces and vertices", 0},
    {(char *)"MethodDestroyFacesKeepVertices", (char *)"Destroy Faces, keep vertices", 0},
    {(char *)"MethodMergeVertices", (char *)"Merge Vertices", 0},
    {(char *)"MethodSplitEdge", (char *)"Split Edge", 0},
    {(char *)"MethodAddEdge", (char *)"Add Edge", 0},
    {(char *)"MethodMergeFaces", (char *)"Merge Faces", 0},
    {(char *)"MethodMergeEdges", (char *)"Merge Edges", 0},
    {(char *)"MethodSeparateFaces", (char *)"Separate Faces", 0},
    {(char *)"MethodDelete", (char *)"Delete", 0},
    {(char *)"MethodDeleteOrphanVertices", (char *)"Delete Orphan Vertices", 0},
    {(char *)"MethodMergeObjects", (char *)"Merge Objects", 0},
    {(char *)"MethodMergeObjectsSelectedFaces", (char *)"Merge Objects, Selected Faces", 0},
    {(char *)"MethodHideSelectedFaces", (char *)"Hide Selected Faces", 0},
    {(char *)"MethodShowAllFaces", (char *)"Show All Faces", 0},
    {(char *)"MethodConnectSelectedEdges", (char *)"Connect Selected Edges", 0},
    {(char *)"MethodFlipFace", (char *)"Flip Face", 0},
    {(char *)"MethodFlipRegions", (char *)"Flip Regions", 0},
    {(char *)"MethodSelectInvalidFaces", (char *)"Select Invalid Faces", 0},
    {(char *)"MethodRounding", (char *)"Rounding", 0},
    {(char *)"MethodJoinFaces", (char *)"Join Faces", 0},
    {(char *)"MethodFillHoles", (char *)"Fill Holes", 0},
    {(char *)"MethodUnwrapUV", (char *)"Unwrap UV", 0},
    {(char *)"MethodDefaultUV", (char *)"Create Default UV", 0},
    {(char *)"MethodConnect", (char *)"Connect by parent topology", 0},
    {(char *)"MethodUVFromView", (char *)"UV From View", 0},
    {(char *)"MethodToFaceMaterial", (char *)"To Face Material", 0},
    {(char *)"MacroNameSDS", (char *)"SDS", 0},
    {(char *)"MacroNameSDSUVSet", (char *)"SDSUVSet", 0},
    {(char *)"MacroNameDelete", (char *)"Delete", 0},
    {(char *)"MacroNameDeleteOrphanVertices", (char *)"Delete Orphan Vertices", 0},
    {(char *)"MacroNameDestroyFaceAndVertices", (char *)"Destroy Face", 0},
    {(char *)"MacroNameDestroyFaceKeepVertices", (char *)"Destroy Face, keep vertices", 0},
    {(char *)"MacroNameSplitEdge", (char *)"Split Edge", 0},
    {(char *)"MacroNameSeparateFaces", (char *)"Separate Faces", 0},
    {(char *)"MacroNameFlipFaces", (char *)"Flip Faces", 0},
    {(char *)"MacroNameFlipRegions", (char *)"Flip Regions", 0},
    {(char *)"MacroNameTriToQuad", (char *)"Tri->Quad", 0},
    {(char *)"MacroNameAddFace", (char *)"Add Face", 0},
    {(char *)"MacroNameAddFaceBetweenEdges", (char *)"Add Face between Edges", 0},
    {(char *)"MacroNameAddEdge", (char *)"Add Edge", 0},
    {(char *)"MacroNameMergeFaces", (char *)"Merge Faces", 0},
    {(char *)"MacroNameMergeEdges", (char *)"Merge Edges", 0},
    {(char *)"MacroNameMergeVertices", (char *)"Merge Vertices", 0},
    {(char *)"MacroNameSmooth", (char *)"Smooth", 0},
    {(char *)"MacroNameSmoothLocally", (char *)"Smooth Locally", 0},
    {(char *)"MacroNameMergeObjects", (char *)"Merge Objects", 0},
    {(char *)"MacroNameMergeObjectsSelectedFaces)", (char *)"Merge Objects (selected faces)", 0},
    {(char *)"MacroNameHideFaces", (char *)"Hide Faces", 0},
    {(char *)"MacroNameShowAllFaces", (char *)"Show All Faces", 0},
    {(char *)"MacroNameJoinFaces", (char *)"JoinFaces", 0},
    {(char *)"MacroNameFillHoles", (char *)"Fill Holes", 0},
    {(char *)"MacroNameUnwrapUV", (char *)"UnwrapUV", 0},
    {(char *)"MacroNameDefaultUV", (char *)"Default UV", 0},
    {(char *)"MacroNameConnect", (char *)"Connect", 0},
    {(char *)"MacroNameUVFromView", (char *)"UV From View", 0},
    {(char *)"MacroNameToFaceMaterial", (char *)"To Face Material", 0},
};

// Declared ahead of its definition because that needs the class registration, which is itself
// built from the tables that follow.
const char *text(int n);

// The operation a multi-operation button runs when pressed (its action field).
enum { ADDACTION_FACE = 0, ADDACTION_CONNECTEDGES = 1, ADDACTION_EDGE = 2 };
// The values are the positions of the two methods in destroyface_choice and of the two entries in
// destroyface_menu. With KEEPVERTICES = 1, the second method,
// NqSDSUVSETTGM_DESTROYFACEKEEPVERTICES, is the one meant.
enum { DESTROYFACEACTION_DESTROYVERTICES = 0, DESTROYFACEACTION_KEEPVERTICES = 1 };
// Same order as merge_choice, merge_menu and the merge row of groups: faces 0, edges 1, vertices
// 2. Reordering one of them means reordering the others.
enum { MERGEACTION_FACES = 0, MERGEACTION_EDGES = 1, MERGEACTION_VERTICES = 2 };
enum { DELETEACTION_DELETESELECTED = 0, DELETEACTION_DELETEORPHANVERTICES = 1 };
enum { HIDESHOWACTION_HIDESELECTEDFACES = 0, HIDESHOWACTION_SHOWALLFACES = 1 };
// SEPARATELY stands for NqSDSUVSETTGM_FLIPFACE and REGIONS for NqSDSUVSETTGM_FLIPREGIONS, the
// order in which flip_choice lists them.
enum { FLIPACTION_SEPARATELY = 0, FLIPACTION_REGIONS = 1 };

// The instance record of a bar, after the base's.
struct UVSetToolData {
    NqOBJ *window; // the parent window given at creation
    NqOBJ *packer; // the base's packer: every widget of the bar is in it
    // The gad_ fields are reached in two ways: the rows give their byte offsets, so that the
    // scheme can store the gadget it makes, and the refresh tables give member pointers to the
    // same fields. A new button therefore needs a field here, a row, and an entry in the refresh
    // tables if it is to be enabled and disabled.
    NqOBJ *gad_add;
    NqOBJ *gad_destroyface;
    NqOBJ *gad_merge;
    NqOBJ *gad_resolution; // the edit-resolution cycle
    NqOBJ *gad_splitedge;
    NqOBJ *gad_separatefaces;
    NqOBJ *gad_delete;
    NqOBJ *gad_mergeobjects;
    NqOBJ *gad_hide_show;
    NqOBJ *gad_flipface;
    NqOBJ *gad_joinfaces;
    NqOBJ *prims; // the primitive layer: target of the recorded operations
    NqOBJ *layer; // the current layer: target of the interactive operations
    // An _action field holds the position of the button's current operation in the matching
    // Choice. The Choice finds the field through offsetof, so it must stay an int of this record:
    // merge_action 2 stands for the third method of merge_choice, Merge Vertices.
    int merge_action;
    int add_action;
    int hideshow_action;
    // The room for separators is taken from this array by sizeof in the separators descriptor
    // below, so changing the 10 here is enough to change the limit given there.
    NqOBJ *gad_separators[10];
    int sepcount;         // separators made
    NqOBJ *gad_sharpness; // the rounding cycle
    int mergeobjects_action;
    int destroyface_action;
    NqOBJ *gad_unwrapuv;
    NqOBJ *gad_defaultuv;
    int flip_action;
    int delete_action;
    NqOBJ *gad_connect;
    NqOBJ *gad_uvfromview;
    NqOBJ *gad_tofacematerial;
};
// The short name serves the offsetof and member-pointer tables below. offsetof needs a
// standard-layout type, which the record is as long as it holds plain pointers and ints and gains
// no virtual functions or mixed access.
typedef UVSetToolData D;

// ---- label arrays of the cycles (catalogue numbers until the registration localises them) ----

s3sdsbar::CycleLabels cycle_labels;

// ---- pop-up menus ----

using s3sdsbar::Menu;
using s3sdsbar::MenuItem;
using s3sdsbar::NO_ICON;

// The bar's methods of the menu items both bars offer, the labels of their dragged macros and
// the texts of their menu items.
const s3sdsbar::ItemIds surface_ids[s3sdsbar::SURFACE_ITEM_COUNT] = {
    {NqSDSUVSETTGM_ADDFACE, UVS_MACRONAME_ADDFACE, UVS_MENUADDFACE},
    {NqSDSUVSETTGM_CONNECTEDGES, UVS_MACRONAME_ADDFACEBETWEENEDGES, UVS_MENUADDFACEBYCONNECTINGEDGES},
    {NqSDSUVSETTGM_ADDEDGE, UVS_MACRONAME_ADDEDGE, UVS_MENUADDEDGE},
    {NqSDSUVSETTGM_DELETESELECTED, UVS_MACRONAME_DELETESELECTED, UVS_MENUDELETESELECTED},
    {NqSDSUVSETTGM_DELETEORPHANVERTICES, UVS_MACRONAME_DELETEORPHANVERTICES, UVS_MENUDELETEORPHANVERTICES},
    {NqSDSUVSETTGM_DESTROYFACEANDVERTICES, UVS_MACRONAME_DESTROYFACEANDVERTICES, UVS_MENUDESTROYFACE},
    {NqSDSUVSETTGM_DESTROYFACEKEEPVERTICES, UVS_MACRONAME_DESTROYFACEKEEPVERTICES, UVS_MENUDESTROYFACEKEEPVERTICES},
    {NqSDSUVSETTGM_MERGEFACES, UVS_MACRONAME_MERGEFACES, UVS_MENUMERGEFACES},
    {NqSDSUVSETTGM_MERGEEDGES, UVS_MACRONAME_MERGEEDGES, UVS_MENUMERGEEDGES},
    {NqSDSUVSETTGM_MERGEVERTICES, UVS_MACRONAME_MERGEVERTICES, UVS_MENUMERGEVERTICES},
    {NqSDSUVSETTGM_MERGEOBJECTSALL, UVS_MACRONAME_MERGEOBJECTS, UVS_MENUMERGEOBJECTS},
    {NqSDSUVSETTGM_MERGEOBJECTSSELECTED, UVS_MACRONAME_MERGEOBJECTSSELECTEDFACES, UVS_MENUMERGEOBJECTSSELECTEDFACES},
    {NqSDSUVSETTGM_HIDESELECTEDFACES, UVS_MACRONAME_HIDEFACES, UVS_MENUHIDESELECTEDFACES},
    {NqSDSUVSETTGM_SHOWALLFACES, UVS_MACRONAME_SHOWALLFACES, UVS_MENUSHOWALLFACES},
    {NqSDSUVSETTGM_FLIPFACE, UVS_MACRONAME_FLIPFACES, UVS_MENUFLIPSEPARATELY},
    {NqSDSUVSETTGM_FLIPREGIONS, UVS_MACRONAME_FLIPREGIONS, UVS_MENUFLIPREGIONS},
};

using s3sdsbar::surface_menu;

// Menus are built when the program starts, in the order they are defined in. They must stay above
// rows, whose initialiser reads them: defined after it, they would still be unbuilt at that point.
Menu merge_menu =
    surface_menu(surface_ids, {s3sdsbar::SI_MERGEFACES, s3sdsbar::SI_MERGEEDGES, s3sdsbar::SI_MERGEVERTICES});
// Entries are in the order of add_choice: face, face between edges, edge. The position of an entry
// then means the same operation as the value of add_action, for example 1 for connecting edges.
Menu add_menu = surface_menu(surface_ids, {s3sdsbar::SI_ADDFACE, s3sdsbar::SI_CONNECTEDGES, s3sdsbar::SI_ADDEDGE});
Menu delete_menu = surface_menu(surface_ids, {s3sdsbar::SI_DELETESELECTED, s3sdsbar::SI_DELETEORPHANVERTICES});
Menu hideshow_menu = surface_menu(surface_ids, {s3sdsbar::SI_HIDESELECTEDFACES, s3sdsbar::SI_SHOWALLFACES});
Menu mergeobjects_menu = surface_menu(surface_ids, {s3sdsbar::SI_MERGEOBJECTSALL, s3sdsbar::SI_MERGEOBJECTSSELECTED});
Menu destroyface_menu =
    surface_menu(surface_ids, {s3sdsbar::SI_DESTROYFACEANDVERTICES, s3sdsbar::SI_DESTROYFACEKEEPVERTICES});
Menu flip_menu = surface_menu(surface_ids, {s3sdsbar::SI_FLIPFACE, s3sdsbar::SI_FLIPREGIONS});

// The list behind menu_set, and so behind the shared icons. A new menu has to be entered here too,
// or make_icons would not reach it through the set.
Menu *const menus[] = {&merge_menu,        &add_menu,         &delete_menu, &hideshow_menu,
                       &mergeobjects_menu, &destroyface_menu, &flip_menu};

// The count comes from the array, seven pointers now, so a menu added to the list is counted
// without a change here.
s3sdsbar::MenuSet menu_set(menus, (int)(sizeof menus / sizeof menus[0]));

// ---- the bar ----

// ---- the operations ----

// What each multi-operation button stands for, in the order of its menu.
const s3bar::Choice add_choice = {
    offsetof(D, add_action), false, 3, {NqSDSUVSETTGM_ADDFACE, NqSDSUVSETTGM_CONNECTEDGES, NqSDSUVSETTGM_ADDEDGE}};
// The number 2 is written by hand and has to agree with the length of the method list after it.
// The field is given as an offset because the scheme knows the record as untyped memory.
const s3bar::Choice delete_choice = {
    offsetof(D, delete_action), false, 2, {NqSDSUVSETTGM_DELETESELECTED, NqSDSUVSETTGM_DELETEORPHANVERTICES}};
const s3bar::Choice destroyface_choice = {
    offsetof(D, destroyface_action),
    false,
    2,
    {NqSDSUVSETTGM_DESTROYFACEANDVERTICES, NqSDSUVSETTGM_DESTROYFACEKEEPVERTICES}};
// Merge stands for three methods, so the count is 3. The gadget row, the menu and the refresh
// group of the button all refer to this one object or repeat its order.
const s3bar::Choice merge_choice = {offsetof(D, merge_action),
                                    false,
                                    3,
                                    {NqSDSUVSETTGM_MERGEFACES, NqSDSUVSETTGM_MERGEEDGES, NqSDSUVSETTGM_MERGEVERTICES}};
// This button has two operations but one enabling query, NqSDSUVSETTGCM_QUERYMERGEOBJECTS, so it
// stands in any_singles and not among the groups.
const s3bar::Choice mergeobjects_choice = {
    offsetof(D, mergeobjects_action), false, 2, {NqSDSUVSETTGM_MERGEOBJECTSALL, NqSDSUVSETTGM_MERGEOBJECTSSELECTED}};
const s3bar::Choice hideshow_choice = {
    offsetof(D, hideshow_action), false, 2, {NqSDSUVSETTGM_HIDESELECTEDFACES, NqSDSUVSETTGM_SHOWALLFACES}};
// The order here is also that of the queries and tips in the flip row of groups: entry 0 flips the
// selected faces, entry 1 flips by regions.
const s3bar::Choice flip_choice = {
    offsetof(D, flip_action), false, 2, {NqSDSUVSETTGM_FLIPFACE, NqSDSUVSETTGM_FLIPREGIONS}};

// The menu items (dragged only as what their button stands for) and Fill Holes, which no widget
// of the bar shows (its method runs on a release and its drag is answered).
const s3bar::Row fill_holes = s3bar::button(NqSDSUVSETTGM_FILLHOLES, -1)
                                  .starting(NqCLID_IASDSFILLHOLES, "NqSubdivFillHoles")
                                  .dragged_as(UVS_MACRONAME_FILLHOLES)
                                  .refreshing();
// Rows without a gadget of their own on the bar: those of the shared menu items, made from
// surface_ids, and Fill Holes. The list has to be defined before rows, which takes it as its
// second argument.
const std::vector<s3bar::Row> items = s3sdsbar::surface_items(surface_ids, {fill_holes});

// The entries of the two cycles: the four resolutions and the four roundings.
const int resolution_labels[] = {UVS_POINT, UVS_POINT + 1, UVS_POINT + 2, UVS_POINT + 3};
// Icons and label numbers run in parallel, so entry 2 pairs the third icon with text 2, "Face".
// The 4 must match the length of the label array.
const s3bar::Entries resolution_entries = {4, s3sdsbar::resolution_icons, resolution_labels, resolution_labels};
// The numbers come out as 35, 36, 37 and 38. They follow the order of sharpness_icons, so a
// reordering of the texts would put a label beside another rounding's icon.
const int rounding_labels[] = {UVS_ROUNDED, UVS_ROUNDED + 1, UVS_ROUNDED + 2, UVS_ROUNDED + 3};
// Four entries like the resolution cycle, but with NULL in the last place, where that cycle passes
// its label numbers a second time.
const s3bar::Entries rounding_entries = {4, s3sdsbar::sharpness_icons, rounding_labels, NULL};

// Gives the byte offset of a record field, in which kept_at and the button helpers take the place
// to store a gadget. The macro is removed right after the table so that so short a name does not
// leak into the code below.
#define AT(f) offsetof(D, f)

// The bar in packing order, then the menu items. Every widget but the edit cycle shows the same
// help page. The macros of the UV set's own Unwrap UV and From View are named after the UV set:
// the subdivision-surface bar records its own operations of the same labels under "SDS ...", and
// the two must not replay each other's macro.
const std::vector<s3bar::Row> rows = s3sdsbar::rows_of(
    {
        s3sdsbar::resolution_cycle(NqSDSUVSETTGM_RESOLUTIONCHANGE, UVS_RESOLUTION, UVS_RESOLUTION_TIP,
                                   &resolution_entries)
            .kept_at(AT(gad_resolution)),
        s3bar::separator(),
        s3sdsbar::choice_button(NqSDSUVSETTGM_ADD, UVS_ADD, UVS_ADDFACE_TIP, s3sdsbar::BI_SDIVADD, "tools/sds/sdstools",
                                AT(gad_add), add_menu, &add_choice),
        s3sdsbar::bar_button(NqSDSUVSETTGM_DELETE, UVS_DELETE, UVS_DELETESELECTED_TIP, s3sdsbar::BI_SDIVDELETE,
                             "tools/sds/sdstools", AT(gad_delete))
            .with_menu(delete_menu.built)
            .choosing(&delete_choice),
        s3sdsbar::choice_button(NqSDSUVSETTGM_DESTROYFACE, UVS_DESTROYFACE, UVS_DESTROYFACE_TIP,
                                s3sdsbar::BI_SDIVDESTROY, "tools/sds/sdstools", AT(gad_destroyface), destroyface_menu,
                                &destroyface_choice),
        s3sdsbar::choice_button(NqSDSUVSETTGM_MERGE, UVS_MERGE, UVS_MERGEFACES_TIP, s3sdsbar::BI_SDIVMERGE,
                                "tools/sds/sdstools", AT(gad_merge), merge_menu, &merge_choice),
        s3sdsbar::bar_button(NqSDSUVSETTGM_SPLITEDGE, UVS_SPLITEDGE, UVS_SPLITEDGE_TIP, s3sdsbar::BI_SDIVSPLITEDGE,
                             "tools/sds/sdstools", AT(gad_splitedge))
            .starting(NqCLID_IASDSSPLITEDGES, "NqSubdivSplitEdge")
            .dragged_as(UVS_MACRONAME_SPLITEDGE)
            .refreshing(),
        s3sdsbar::bar_button(NqSDSUVSETTGM_SEPARATEFACES, UVS_SEPARATEFACES, UVS_SEPARATEFACES_TIP,
                             s3sdsbar::BI_SDIVSEPARATEFACES, "tools/sds/sdstools", AT(gad_separatefaces))
            .on_prims("NqSubdivSeparateFaces")
            .dragged_as(UVS_MACRONAME_SEPARATEFACES),
        s3sdsbar::choice_button(NqSDSUVSETTGM_MERGEOBJECTS, UVS_MERGEOBJECTS, UVS_MERGEOBJECTS_TIP,
                                s3sdsbar::BI_SDIVMERGEOBJECTS, "tools/sds/sdstools", AT(gad_mergeobjects),
                                mergeobjects_menu, &mergeobjects_choice),
        s3sdsbar::choice_button(NqSDSUVSETTGM_HIDESHOW, UVS_HIDESHOW, UVS_HIDEORSHOW_TIP, s3sdsbar::BI_SDIVHIDESHOW,
                                "tools/sds/sdstools", AT(gad_hide_show), hideshow_menu, &hideshow_choice),
        s3sdsbar::choice_button(NqSDSUVSETTGM_FLIP, UVS_FLIPFACE, UVS_FLIPFACE_TIP, s3sdsbar::BI_SDIVFLIPFACE,
                                "tools/sds/sdstools", AT(gad_flipface), flip_menu, &flip_choice),
        s3sdsbar::bar_button(NqSDSUVSETTGM_JOINFACES, UVS_JOINFACES, UVS_JOINFACES_TIP, s3sdsbar::BI_SDIVJOINFACES,
                             "tools/sds/sdstools", AT(gad_joinfaces))
            .starting(NqCLID_IASUBDIVJOINFACES, "NqSubdivJoinFaces")
            .dragged_as(UVS_MACRONAME_JOINFACES)
            .refreshing(),
        s3sdsbar::bar_button(NqSDSUVSETTGM_UNWRAPUV, UVS_UNWRAPUV, UVS_UNWRAPUV_TIP, s3sdsbar::BI_SDIVUNWRAPUV,
                             "tools/sds/sdstools", AT(gad_unwrapuv))
            .on_prims("NqSDSUVSetUnwrapUV")
            .dragged_as(UVS_MACRONAME_UNWRAPUV)
            .prefixed(UVS_MACRONAME_SDSUVSET),
        s3sdsbar::bar_button(NqSDSUVSETTGM_DEFAULTUV, UVS_DEFAULTUV, UVS_DEFAULTUV_TIP, s3sdsbar::BI_SDIVDEFAULTUV,
                             "tools/sds/sdstools", AT(gad_defaultuv))
            .on_prims("NqSubdivDefaultUV")
            .dragged_as(UVS_MACRONAME_DEFAULTUV),
        s3sdsbar::bar_button(NqSDSUVSETTGM_CONNECT, UVS_CONNECT, UVS_CONNECT_TIP, s3sdsbar::BI_SDSUVSETCONNECT,
                             "tools/sds/sdstools", AT(gad_connect))
            .on_prims("NqSDSUVSetConnect")
            .dragged_as(UVS_MACRONAME_CONNECT),
        s3sdsbar::bar_button(NqSDSUVSETTGM_UVFROMVIEW, UVS_UVFROMVIEW, UVS_UVFROMVIEW_TIP,
                             s3sdsbar::BI_SDSUVSETUVFROMVIEW, "tools/sds/sdstools", AT(gad_uvfromview))
            .on_layer("NqSDSUVSetUVFromView")
            .dragged_as(UVS_MACRONAME_UVFROMVIEW)
            .prefixed(UVS_MACRONAME_SDSUVSET),
        s3sdsbar::bar_button(NqSDSUVSETTGM_TOFACEMATERIAL, UVS_TOFACEMATERIAL, UVS_TOFACEMATERIAL_TIP,
                             s3sdsbar::BI_SDSUVSETTOFACEMATERIAL, "tools/sds/sdstools", AT(gad_tofacematerial))
            .on_prims("NqSDSUVSetToFaceMaterial")
            .dragged_as(UVS_MACRONAME_TOFACEMATERIAL),
        s3sdsbar::rounding_cycle(NqSDSUVSETTGM_SHARPNESS, UVS_SHARPNESS, UVS_SHARPNESS_TIP, &rounding_entries, 0)
            .help_at("tools/sds/sdstools")
            .kept_at(AT(gad_sharpness)),
    },
    items);
#undef AT

// The separators the bar keeps in its record.
const s3bar::Separators separators = {offsetof(D, gad_separators), offsetof(D, sepcount),
                                      (int)(sizeof(D::gad_separators) / sizeof(NqOBJ *))};
// Takes the record type itself as a template argument, where the rows, the choices and the
// separators hand over byte offsets into it.
const s3bar::Layout layout = s3bar::record_layout<D>();

// These functions are declared early because the initialiser of uvset_bar needs them, while their
// bodies use tables that are defined after it. own, refresh and installed are just stored there as
// pointers.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
void installed(NqAPP *app, s3bar::Bar *bar);
void refresh(NqOBJ *gadget, void *rec, NqOBJ *selectlist);
// Unlike the three functions above, this one is called while uvset_bar is being initialised, so
// its body must not depend on a namespace-level object that is constructed later.
const std::vector<NqINT> &watched();

// The menus' shared icons, made by the first bar (after a cache release: the next one).
void make_menu_icons(NqOBJ *, void *) { menu_set.make_icons(); }

// The class has no public attributes: only the end entry.
NqTAGNAME class_attr_names[] = {
    NqTAGNAME{},
};
// A tag list read up to NqTAG_END, so new tags go before that entry. The attribute table it points
// to ends in the same way, with an entry of zeros.
NqTAG class_tags[] = {
    {NqRCA_Description, (void *)"SDS UV Set Control Gadget"}, {NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, NULL}};

// Brings the tables together into one bar description. It must come after rows, texts, layout and
// separators, since objects of one source file are initialised in the order they are defined.
// sizeof(D) gives the size of the instance record, so a field added to the record needs no change
// here.
s3bar::Bar uvset_bar = s3sdsbar::scheme_bar("s3sdsuvset", NqCLID_SDSUVSETTOOLGADGET, rows, texts, UVS_TEXTCOUNT,
                                            UVS_MACRONAME_SDS, watched(), &layout, (int)sizeof(D),
                                            {own, refresh, installed, make_menu_icons, &separators, class_tags});
// A reference to the registration inside the bar, not a copy. text() and the registration function
// thus look at the same record that register_bar is given through uvset_bar.
NqCLASSREG &uvsettool_reg = uvset_bar.reg;

// Looks a text up by its uvset_text number in the class's registration. refresh_scheme takes it as
// a function pointer, which lets the shared refresh fetch tips without knowing this class.
const char *text(int n) { return NqClassRegText(&uvsettool_reg, n); }

// ---- the refresh ----

using Group = s3sdsbar::Group<D>;
using Single = s3sdsbar::Single<D>;

// One row for each button whose operations have enabling queries of their own. Queries and tips
// run parallel to the methods of the Choice: in the merge row, position 1 is Merge Edges in all
// three. The last two values belong to the joint tip, or are 0 where there is none. The Add tip
// names positions 0 and 2 and the row ends in 2; the Hide/Show tip names positions 0 and 1 and the
// row ends in 1.
const Group groups[] = {
    {&D::gad_delete,
     &delete_choice,
     {NqSDSUVSETTGCM_QUERYDELETE, NqSDSUVSETTGCM_QUERYDELETEORPHANVERTICES},
     {UVS_DELETESELECTED_TIP, UVS_DELETEORPHANVERTICES_TIP},
     0,
     0},
    {&D::gad_flipface,
     &flip_choice,
     {NqSDSUVSETTGCM_QUERYFLIPFACE, NqSDSUVSETTGCM_QUERYFLIPREGIONS},
     {UVS_FLIPFACE_TIP, UVS_FLIPREGIONS_TIP},
     0,
     0},
    {&D::gad_merge,
     &merge_choice,
     {NqSDSUVSETTGCM_QUERYMERGEFACES, NqSDSUVSETTGCM_QUERYMERGEEDGES, NqSDSUVSETTGCM_QUERYMERGEVERTICES},
     {UVS_MERGEFACES_TIP, UVS_MERGEEDGES_TIP, UVS_MERGEVERTICES_TIP},
     0,
     0},
    {&D::gad_add,
     &add_choice,
     {NqSDSUVSETTGCM_QUERYADDFACE, NqSDSUVSETTGCM_QUERYCONNECTEDGES, NqSDSUVSETTGCM_QUERYADDEDGE},
     {UVS_ADDFACE_TIP, UVS_CONNECTEDGES_TIP, UVS_ADDEDGE_TIP},
     UVS_ADDBOTH_TIP,
     2},
    {&D::gad_hide_show,
     &hideshow_choice,
     {NqSDSUVSETTGCM_QUERYHIDESELECTEDFACES, NqSDSUVSETTGCM_QUERYSHOWALLFACES},
     {UVS_HIDESELECTEDFACES_TIP, UVS_SHOWALLFACES_TIP},
     UVS_HIDEORSHOW_TIP,
     1},
};

// Buttons with a single query each. Destroy Face belongs here although it has two operations,
// since both share the query NqSDSUVSETTGCM_QUERYDESTROYFACE. The three gadgets are listed in
// edit_only as well.
const Single selected_singles[] = {
    {&D::gad_destroyface, NqSDSUVSETTGCM_QUERYDESTROYFACE},
    {&D::gad_splitedge, NqSDSUVSETTGCM_QUERYSPLITEDGE},
    {&D::gad_separatefaces, NqSDSUVSETTGCM_QUERYSEPARATEFACES},
};

// Also one query per gadget. Apart from the rounding cycle, none of these gadgets is in edit_only:
// operations such as Unwrap UV or From View can apply to a UV set as a whole, and their rows in
// own_queries do not ask for edit mode.
const Single any_singles[] = {
    {&D::gad_mergeobjects, NqSDSUVSETTGCM_QUERYMERGEOBJECTS},
    {&D::gad_sharpness, NqSDSUVSETTGCM_QUERYSHARPNESS},
    {&D::gad_joinfaces, NqSDSUVSETTGCM_QUERYJOINFACES},
    {&D::gad_unwrapuv, NqSDSUVSETTGCM_QUERYUNWRAPUV},
    {&D::gad_defaultuv, NqSDSUVSETTGCM_QUERYDEFAULTUV},
    {&D::gad_connect, NqSDSUVSETTGCM_QUERYCONNECT},
    {&D::gad_uvfromview, NqSDSUVSETTGCM_QUERYUVFROMVIEW},
    {&D::gad_tofacematerial, NqSDSUVSETTGCM_QUERYTOFACEMATERIAL},
};

// Member pointers, so that one constant list serves the record of whichever bar is refreshed. The
// edit-resolution cycle is neither here nor in the groups and singles, so no query of this scheme
// is tied to it.
NqOBJ *D::*const edit_only[] = {
    &D::gad_add,    &D::gad_destroyface, &D::gad_splitedge, &D::gad_merge,     &D::gad_separatefaces,
    &D::gad_delete, &D::gad_hide_show,   &D::gad_flipface,  &D::gad_sharpness,
};

// Filled by position, so the order must follow the fields of RefreshScheme. The lengths are worked
// out with sizeof, which lets the tables above grow without a change here. cycle_labels is the
// object that bar_class hands to the registration, where its labels are localised.
const s3sdsbar::RefreshScheme<D> refresh_scheme = {
    groups,
    (int)(sizeof groups / sizeof groups[0]),
    selected_singles,
    (int)(sizeof selected_singles / sizeof selected_singles[0]),
    any_singles,
    (int)(sizeof any_singles / sizeof any_singles[0]),
    edit_only,
    (int)(sizeof edit_only / sizeof edit_only[0]),
    text,
    cycle_labels.edge,
    cycle_labels.vertex,
    true,
};

// The bar scheme calls this with the record as an untyped pointer. The cast back to D is right
// because uvset_bar was given sizeof(D) and offsets into D for that record.
void refresh(NqOBJ *gadget, void *rec, NqOBJ *selectlist)
{
    // The namespace has to be spelled out, as the shared function has the same name as this one.
    // What differs between the bars comes in through refresh_scheme.
    s3sdsbar::refresh(refresh_scheme, gadget, (D *)rec, selectlist);
}

const std::vector<NqINT> &watched()
{
    // Being local to the function, the list is built on the first call, which comes from the
    // initialiser of uvset_bar. As a namespace-level object at this place it would not be
    // constructed yet when that initialiser ran. The two tags given are those the UV set adds to
    // the shared scheme's list.
    static const std::vector<NqINT> tags = s3sdsbar::watched_tags({NqSUBDIVM_UNWRAPUV, NqSDSUVSETM_CONNECT});
    return tags;
}

// ---- the enabling queries ----

// The queries whose condition is the subdivision-surface bar's query of the same name.
const struct {
    // own is the query number of this bar, subdiv the number that s3sds::query answers under.
    // Select Invalid Faces and Fill Holes are mapped too, although no refresh table here names
    // them, so they can still be asked.
    int own, subdiv;
} shared_queries[] = {
    {NqSDSUVSETTGCM_QUERYADDFACE, NqSUBDIVTGCM_QUERYADDFACE},
    {NqSDSUVSETTGCM_QUERYDESTROYFACE, NqSUBDIVTGCM_QUERYDESTROYFACE},
    {NqSDSUVSETTGCM_QUERYMERGEVERTICES, NqSUBDIVTGCM_QUERYMERGEVERTICES},
    {NqSDSUVSETTGCM_QUERYSPLITEDGE, NqSUBDIVTGCM_QUERYSPLITEDGE},
    {NqSDSUVSETTGCM_QUERYADDEDGE, NqSUBDIVTGCM_QUERYADDEDGE},
    {NqSDSUVSETTGCM_QUERYMERGEFACES, NqSUBDIVTGCM_QUERYMERGEFACES},
    {NqSDSUVSETTGCM_QUERYMERGEEDGES, NqSUBDIVTGCM_QUERYMERGEEDGES},
    {NqSDSUVSETTGCM_QUERYDELETE, NqSUBDIVTGCM_QUERYDELETE},
    {NqSDSUVSETTGCM_QUERYDELETEORPHANVERTICES, NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES},
    {NqSDSUVSETTGCM_QUERYMERGEOBJECTS, NqSUBDIVTGCM_QUERYMERGEOBJECTS},
    {NqSDSUVSETTGCM_QUERYHIDESELECTEDFACES, NqSUBDIVTGCM_QUERYHIDESELECTEDFACES},
    {NqSDSUVSETTGCM_QUERYSHOWALLFACES, NqSUBDIVTGCM_QUERYSHOWALLFACES},
    {NqSDSUVSETTGCM_QUERYCONNECTEDGES, NqSUBDIVTGCM_QUERYCONNECTEDGES},
    {NqSDSUVSETTGCM_QUERYFLIPFACE, NqSUBDIVTGCM_QUERYFLIPFACE},
    {NqSDSUVSETTGCM_QUERYFLIPREGIONS, NqSUBDIVTGCM_QUERYFLIPREGIONS},
    {NqSDSUVSETTGCM_QUERYSELECTINVALIDFACES, NqSUBDIVTGCM_QUERYSELECTINVALIDFACES},
    {NqSDSUVSETTGCM_QUERYSHARPNESS, NqSUBDIVTGCM_QUERYSHARPNESS},
    {NqSDSUVSETTGCM_QUERYJOINFACES, NqSUBDIVTGCM_QUERYJOINFACES},
    {NqSDSUVSETTGCM_QUERYFILLHOLES, NqSUBDIVTGCM_QUERYFILLHOLES},
};

// What the bar's own queries ask of every selected object.
struct OwnQuery {
    // The query number this row answers. The conditions after it are combined with "and"; false,
    // or 0 for faces, means that the condition is not asked.
    int method;
    bool edit;          // the object is in point-edit mode
    bool points;        // it has points
    // A lower bound, so 0 lets an object without faces through, 1 asks for a face to work on, and
    // 2 is what Connect asks for.
    NqINT faces;        // it has at least this many faces
    bool face_selected; // one of its faces is selected
};

// One row per query, with query() using the first that matches. A UV set with a single face passes
// From View and To Face Material, which ask for 1, but fails Connect, which asks for 2. Separate
// Faces is the one row that asks for edit mode and a selected face, and it sets no face minimum
// because a selected face implies one.
const OwnQuery own_queries[] = {
    {NqSDSUVSETTGCM_QUERYSEPARATEFACES, true, false, 0, true},
    {NqSDSUVSETTGCM_QUERYUNWRAPUV, false, true, 0, false},
    {NqSDSUVSETTGCM_QUERYDEFAULTUV, false, true, 0, false},
    {NqSDSUVSETTGCM_QUERYCONNECT, false, false, 2, false},
    {NqSDSUVSETTGCM_QUERYUVFROMVIEW, false, false, 1, false},
    {NqSDSUVSETTGCM_QUERYTOFACEMATERIAL, false, false, 1, false},
};

// Tests one object against one row and returns false at the first condition that fails. It reads
// from the object and changes nothing, so it can run on each refresh.
bool holds(const OwnQuery &q, NqOBJ *o)
{
    // Asked before the attributes are fetched, so an object outside edit mode is turned down with
    // a single message.
    if (q.edit && !NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL)) return false;
    // The start values matter: if the call below writes nothing to one of them, it reads as no
    // points, no selection or no faces, and the conditions fail rather than test an unset
    // variable.
    const NqVECTOR *points = NULL;
    const NqUBYTE *selected = NULL;
    NqINT faces = 0;
    NqGetAttrs(o, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount, &faces, NqSUBDIVA_SelectedFaces, &selected,
               NqTAG_END);
    if (q.points && !points) return false;
    // With q.faces at 2, a count of 1 is turned down and a count of 2 passes. With q.faces at 0, a
    // count of 0 passes.
    if (faces < q.faces) return false;
    if (q.face_selected) {
        bool any = false;
        // Stops at the first selected face. A missing selection array ends the loop before the
        // first read, which leaves any false, so it counts as nothing selected. The index stays
        // below the face count fetched together with the array.
        for (NqINT f = 0; selected && f < faces && !any; f++) any = selected[f] != 0;
        if (!any) return false;
    }
    return true;
}

// The answer of query `method` for `count` selected objects in `list`; `handled` false for a
// method that is no query of the bar.
int query(int method, NqINT count, NqINT queryid, NqLIST *list, bool *handled)
{
    // Shared queries are looked up first and passed on with the same selection. In that case
    // *handled is left for s3sds::query to set, and queryid has a use there that the bar's own
    // queries below do not have.
    for (const auto &q : shared_queries)
        if (q.own == method) return s3sds::query(q.subdiv, count, queryid, list, handled);
    *handled = true;
    // *handled is already true at this point because a query of the bar counts as answered even
    // when the answer is 0, for example for an empty selection. It is taken back after the loop if
    // no row matched.
    for (const OwnQuery &q : own_queries) {
        if (q.method != method) continue;
        // Nothing selected disables the operation. The list ends in a closing node whose next is
        // NULL, so a head without a next is that closing node and the list is empty.
        if (count < 1 || !list || !list->head || !list->head->next) return 0;
        // Runs while the node has a successor, which leaves the closing node out: it carries no
        // object and must not be read as a selection entry.
        for (NqNODE *n = list->head; n->next; n = n->next) {
            // The cast relies on a selection entry beginning with its list node, so that both have
            // the same address.
            NqOBJ *o = ((NqSELECTED *)n)->object;
            // One object that fails settles the answer for the selection. With two UV sets of 5
            // and 1 faces, Connect gets 0 because 1 is less than 2, while From View gets 1.
            if (!o || !holds(q, o)) return 0;
        }
        // Reached after at least one object was tested, since the empty list was dealt with above,
        // so 1 does not come from an empty loop.
        return 1;
    }
    *handled = false;
    // This 0 is no answer in itself. Callers have to look at *handled to tell a query that is
    // refused from a method that is not a query.
    return 0;
}

// ---- registration: the UV set's own extension methods and their tools ----

const s3sdsbar::Tool tools[] = {
    {"NqSDSUVSetUnwrapUV", NqSDSUVSetUnwrapUV, NqCLID_PRIMLAYER, UVS_METHOD_UNWRAPUV, NqSDSUVSETTGCM_QUERYUNWRAPUV,
     NqSDSUVSETTGCA_QueryUnwrapUVId},
    {"NqSDSUVSetConnect", NqSDSUVSetConnect, NqCLID_PRIMLAYER, UVS_METHOD_CONNECT, NqSDSUVSETTGCM_QUERYCONNECT,
     NqSDSUVSETTGCA_QueryConnectId},
    {"NqSDSUVSetUVFromView", NqSDSUVSetUVFromView, NqCLID_LAYER, UVS_METHOD_UVFROMVIEW, NqSDSUVSETTGCM_QUERYUVFROMVIEW,
     NqSDSUVSETTGCA_QueryUVFromViewId},
    {"NqSDSUVSetToFaceMaterial", NqSDSUVSetToFaceMaterial, NqCLID_PRIMLAYER, UVS_METHOD_TOFACEMATERIAL,
     NqSDSUVSETTGCM_QUERYTOFACEMATERIAL, NqSDSUVSETTGCA_QueryToFaceMaterialId},
};

// What the shared class code needs to know of this bar, given by position. The menus and cycle
// labels are passed by address, so the shared code works on the objects used above. The number of
// tools is derived from the table, four at present, and query is the function that answers the
// enabling queries.
const s3sdsbar::BarClass bar_class = {&menu_set,       &cycle_labels, UVS_ROUNDED,
                                      NqCLID_SDSUVSET, tools,         (int)(sizeof tools / sizeof tools[0]),
                                      query,           NULL,          NULL};

// ---- the class's own messages ----

void installed(NqAPP *, s3bar::Bar *bar) { s3sdsbar::installed(bar_class, bar); }

// Handles class messages by passing them on with bar_class. Behaviour special to this bar
// therefore belongs in what bar_class points to, such as query or the tools table, and the result
// and *answer go back as the shared function leaves them.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    return s3sdsbar::answer_class(bar_class, cl, obj, method, p1, p2, p3, answer);
}

} // namespace

// Returns 1 when the class is registered and 0 when a class it depends on could not be. Repeated
// calls are harmless: once the registration has its class, the function returns before touching
// the dependencies.
int NqRegisterSDSUVSetToolGadgetClass(NqAPP *app)
{
    if (uvsettool_reg.cl) return 1;
    // Covers the base tool gadget, the interactive classes behind operations such as Split Edge,
    // Join Faces and Fill Holes, and the UV set class whose id bar_class names. They come before
    // the bar so that those ids can be resolved by the time it exists. A row that starts another
    // interactive class needs its registration added here.
    static int (*const dependencies[])(NqAPP *) = {
        NqRegisterPrimToolGadgetClass,
        NqRegisterIaSubdivisionClass,
        NqRegisterIaSubdivisionTransformFaceClass,
        NqRegisterIaSubdivisionAddPointsClass,
        NqRegisterIaSubdivisionJoinFacesClass,
        NqRegisterIaSubdivisionFillHolesClass,
        NqRegisterIaSubdivisionSplitEdgesClass,
        NqRegisterSDSUVSetClass,
    };
    // Stops at the first failure without undoing the registrations that went through. The bar
    // itself is not registered then, so a later call goes through the list again, and functions
    // that begin with a check like the one above return at once.
    for (auto *registration : dependencies)
        if (!registration(app)) return 0;
    // Last step, after the dependencies, and its result is the function's result. The bar is
    // passed by address and has static lifetime, so the pointer stays valid while the program
    // runs.
    return s3bar::register_bar(app, &uvset_bar);
}
