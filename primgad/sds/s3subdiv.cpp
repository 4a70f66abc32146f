// The subdivision-surface tool bar (1237, "s3subdiv"): the widgets the selection window shows for
// selected subdivision surfaces, after the base's RT- and WF-invisible toggles. Its buttons, menu
// items and cycles are rows of the tool-bar scheme (primgad/s3bar.h): a click records the
// operation of its row (the extension methods of s3sdsops.cpp), which the recorder runs, and a
// dragged button becomes a named macro of the same operation; a multi-operation button stands for
// the item of its menu that a field of the record picks. The refresh (s3sdsrefresh.cpp) enables
// the widgets through the enabling queries (s3sdsquery.cpp).
//
// The pop-up menus of the bar share 21 icon objects, made by the first bar and released on
// NqRCM_FREECACHE (the next bar makes them again).
#include "sdsgad/s3subdiv.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include "nqgad/nqmxsuper.h"
#include "nqia/nqiasubdiv.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3sdsbar.h"
#include "s3sdsops.h"
#include "s3sdsquery.h"
#include "s3subdivdata.h"
#include "s3util.h"

namespace {

using s3util::set_one;

// The rows are found by number: the registration gets this array and its count, and the
// S3SDIVSTR_, NqSMACRONAME_ and NqS_METHOD_ constants stand for places in it. Inserting, removing
// or moving a row shifts the texts of those after it, so the constants have to move with it; too
// many rows for S3SDIV_TEXTCOUNT fail to compile, while too few leave zeroed rows at the end. The
// first string is a key, the second the English text, and the two may differ: the key "Subdivide"
// shows "Smooth", and "SubdivideFace" shows "Subdiv".
NqLOCALE texts[S3SDIV_TEXTCOUNT] = {
    {(char *)"SelectResolutionPoint", (char *)"Point", 0},
    {(char *)"SelectResolutionEdge", (char *)"Edge", 0},
    {(char *)"SelectResolutionFace", (char *)"Face", 0},
    {(char *)"SelectResolutionObject", (char *)"Object", 0},
    {(char *)"Add", (char *)"Add", 0},
    {(char *)"AddFaceTip", (char *)"Add face to selected points", 0},
    {(char *)"ConnectEdgesTip", (char *)"Creates a new face between two selected edges", 0},
    {(char *)"AddEdgeTip", (char *)"Add edge between two selected points of a face", 0},
    {(char *)"AddBothTip", (char *)"Add face to selected points or edge between selected points", 0},
    {(char *)"DestroyFace", (char *)"Destroy", 0},
    {(char *)"DestroyFaceTip", (char *)"Destroy face", 0},
    {(char *)"Merge", (char *)"Merge", 0},
    {(char *)"MergeFacesTip", (char *)"Merge selected faces", 0},
    {(char *)"MergeEdgesTip", (char *)"Merge selected edges", 0},
    {(char *)"MergeVerticesTip", (char *)"Merge selected vertices", 0},
    {(char *)"Subdivide", (char *)"Smooth", 0},
    {(char *)"SubdivideTip", (char *)"Subdivide the whole object", 0},
    {(char *)"SubdivideLocallyTip", (char *)"Subdivide selected regions", 0},
    {(char *)"SubdivideBothTip", (char *)"Subdivide the whole object or selected regions", 0},
    {(char *)"SubdivideFace", (char *)"Subdiv", 0},
    {(char *)"SubdivideFaceTip", (char *)"Subdivide selected faces", 0},
    {(char *)"Extrude", (char *)"Extrude", 0},
    {(char *)"ExtrudeFaceTip", (char *)"Extrude selected faces", 0},
    {(char *)"ExtrudeVertexTip", (char *)"Extrude selected vertices", 0},
    {(char *)"ExtrudeBothTip", (char *)"Extrude selected faces or vertices", 0},
    {(char *)"SelectResolution", (char *)"Edit", 0},
    {(char *)"SelectResolutionTip", (char *)"Edit by vertices, edges, faces or objects", 0},
    {(char *)"SplitEdge", (char *)"Split", 0},
    {(char *)"SplitEdgeTip", (char *)"Split the selected edge", 0},
    {(char *)"SeparateFaces", (char *)"Separate", 0},
    {(char *)"SeparateFacesTip",
     (char *)"Separate selected faces from the other faces, or separate model by selected vertices or edges", 0},
    {(char *)"Delete", (char *)"Delete", 0},
    {(char *)"DeleteSelectedTip", (char *)"Delete selected faces, edges, or vertices creating larger faces", 0},
    {(char *)"DeleteOrphanVertices", (char *)"Delete vertices that are not part of any face", 0},
    {(char *)"MergeOhjects", (char *)"MergeO", 0},
    {(char *)"MergeTip", (char *)"Merge Selected Subdivision objects", 0},
    {(char *)"HideShow", (char *)"Hide", 0},
    {(char *)"HideFacesTip", (char *)"Hide or show the selected faces from selection", 0},
    {(char *)"ShowAllFacesTip", (char *)"Show all hidden faces", 0},
    {(char *)"HideOrShowTip", (char *)"Hide the selected faces or show all hidden faces", 0},
    {(char *)"Duplicate", (char *)"Dupl", 0},
    {(char *)"DuplicateTip", (char *)"Duplicate faces and connect the edges", 0},
    {(char *)"Bevel", (char *)"Bevel", 0},
    {(char *)"BevelEdge", (char *)"Bevel Edges", 0},
    {(char *)"BevelVertex", (char *)"Bevel Vertices", 0},
    {(char *)"BevelBothTip", (char *)"Bevel Edges or Vertices", 0},
    {(char *)"Flip", (char *)"Flip", 0},
    {(char *)"FlipTip", (char *)"Flip the normals of the selected faces", 0},
    {(char *)"FlipRegionsTip", (char *)"Flip the normals so that each selected region has normals correctly flipped",
     0},
    {(char *)"TriQuad", (char *)"TriQuad", 0},
    {(char *)"TriQuadTip", (char *)"Divide faces to triangles/quads", 0},
    {(char *)"Tunnel", (char *)"Tunnel", 0},
    {(char *)"TunnelTip", (char *)"Make Tunnel between selected Faces", 0},
    {(char *)"Faces", (char *)"Faces", 0},
    {(char *)"FacesTip", (char *)"Activate interactor for creating new faces", 0},
    {(char *)"SmoothenFlatten", (char *)"S/F", 0},
    {(char *)"SmoothenVertexNormals", (char *)"Smoothen selected shading normals", 0},
    {(char *)"FlattenVertexNormals", (char *)"Flatten selected shading normals", 0},
    {(char *)"SmoothenOrFlattenTip", (char *)"Smoothen or Flatten selected shading normals", 0},
    {(char *)"TrianglesToQuads", (char *)"T->Q", 0},
    {(char *)"TrianglesToQuadsTip", (char *)"Convert selected triangular faces to quad faces", 0},
    {(char *)"Invert", (char *)"Invert", 0},
    {(char *)"InvertTip", (char *)"Make the surface to pass through the original control polygon", 0},
    {(char *)"MergeTrisToQuads", (char *)"Merge Triangles to Quadrangles", 0},
    {(char *)"Rounding", (char *)"Round", 0},
    {(char *)"RoundingTip", (char *)"Rounding of the selected edges", 0},
    {(char *)"Rounded", (char *)"Rounded", 0},
    {(char *)"SemiSharp", (char *)"SemiSharp", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Free", (char *)"Free", 0},
    {(char *)"JoinFaces", (char *)"JoinF", 0},
    {(char *)"JoinFacesTip", (char *)"Join faces that have edges near enough", 0},
    {(char *)"FillHoles", (char *)"Fill", 0},
    {(char *)"FillHolesTip", (char *)"Fill holes", 0},
    {(char *)"UnwrapUV", (char *)"UnwrapUV", 0},
    {(char *)"UnwrapUVTip", (char *)"Unwrap the current UV coordinates", 0},
    {(char *)"UVUnwrapped", (char *)"UV coordinates unwrapped", 0},
    {(char *)"DefaultUV", (char *)"InitUV", 0},
    {(char *)"DefaultUVTip", (char *)"Calculate default values for current UV coordinates", 0},
    {(char *)"DefaultUVSet", (char *)"Default UV coordinates set", 0},
    {(char *)"DefaultUVUnset", (char *)"Could not set UV coordinates. Recheck object/point selection and try again!",
     0},
    {(char *)"UVSet", (char *)"UVSet", 0},
    {(char *)"UVSetSelectedTip", (char *)"Create UV Set object from selected faces", 0},
    {(char *)"CubicUVSetsTip", (char *)"Create Cubic UV Sets", 0},
    {(char *)"DuplicateAndMirror", (char *)"DupMir", 0},
    {(char *)"DuplicateAndMirrorTip", (char *)"Duplicate and Mirror", 0},
    {(char *)"Weld", (char *)"Weld", 0},
    {(char *)"WeldTip", (char *)"Weld edge loops", 0},
    {(char *)"UnwrapGeometry", (char *)"Unwrap", 0},
    {(char *)"UnwrapGeometryTip", (char *)"Unwrap geometry", 0},
    {(char *)"Flatten", (char *)"Flatten", 0},
    {(char *)"FlattenTip", (char *)"Flatten selected parts", 0},
    {(char *)"Crease", (char *)"Crease", 0},
    {(char *)"CreasesTip", (char *)"Set Creases by Angle", 0},
    {(char *)"MenuExtrudeFace", (char *)"Extrude Face", 0},
    {(char *)"MenuExtrudeVertex", (char *)"Extrude Vertex", 0},
    {(char *)"MenuBevelEdge", (char *)"Bevel Edge", 0},
    {(char *)"MenuBevelVertex", (char *)"Bevel Vertex", 0},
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
    {(char *)"MenuDivideFacesToQuads", (char *)"Divide Faces to Quads", 0},
    {(char *)"MenuDivideFacesToTriangles", (char *)"Divide Faces to Triangles", 0},
    {(char *)"MenuTriangulateFaces", (char *)"Triangulate Selected faces", 0},
    {(char *)"MenuWholeObject", (char *)"Whole Object", 0},
    {(char *)"MenuLocally", (char *)"Locally", 0},
    {(char *)"MenuSmoothenVertexNormals", (char *)"Smoothen selected shading normals", 0},
    {(char *)"MenuFlattenVertexNormals", (char *)"Flatten selected shading normals", 0},
    {(char *)"MenuDestroyFace", (char *)"Destroy Faces", 0},
    {(char *)"MenuDestroyFaceKeepVertices", (char *)"Destroy Faces, keep orphan vertices", 0},
    {(char *)"MenuFlipSeparately", (char *)"Separately", 0},
    {(char *)"MenuFlipRegions", (char *)"Regions", 0},
    {(char *)"MenuDeleteSelected", (char *)"Selected", 0},
    {(char *)"MenuDeleteOrphanVertices", (char *)"Orphan Vertices", 0},
    {(char *)"MenuUVSetSelected", (char *)"Selected faces", 0},
    {(char *)"MenuCubicUVSets", (char *)"Cubic UV Sets", 0},
    {(char *)"MethodAddFace", (char *)"Add Face", 0},
    {(char *)"MethodDestroyFacesAndVertices", (char *)"Destroy Faces and vertices", 0},
    {(char *)"MethodDestroyFacesKeepVertices", (char *)"Destroy Faces, keep vertices", 0},
    {(char *)"MethodMergeVertices", (char *)"Merge Vertices", 0},
    {(char *)"MethodSubdivide", (char *)"Subdivide", 0},
    {(char *)"MethodSubdivideLocally", (char *)"Subdivide Locally", 0},
    {(char *)"MethodSubdivideFaces", (char *)"Subdivide Faces", 0},
    {(char *)"MethodExtrude", (char *)"Extrude", 0},
    {(char *)"MethodSplitEdge", (char *)"Split Edge", 0},
    {(char *)"MethodAddEdge", (char *)"Add Edge", 0},
    {(char *)"MethodMergeFaces", (char *)"Merge Faces", 0},
    {(char *)"MethodMergeEdges", (char *)"Merge Edges", 0},
    {(char *)"MethodSeparateFaces", (char *)"Separate Faces", 0},
    {(char *)"MethodDelete", (char *)"Delete", 0},
    {(char *)"MethodDeleteOrphanVertices", (char *)"Delete Orphan Vertices", 0},
    {(char *)"MethodExtrudeVertex", (char *)"Extrude Vertex", 0},
    {(char *)"MethodMergeObjects", (char *)"Merge Objects", 0},
    {(char *)"MethodMergeObjectsSelectedFaces", (char *)"Merge Objects, Selected Faces", 0},
    {(char *)"MethodHideSelectedFaces", (char *)"Hide Selected Faces", 0},
    {(char *)"MethodShowAllFaces", (char *)"Show All Faces", 0},
    {(char *)"MethodConnectSelectedEdges", (char *)"Connect Selected Edges", 0},
    {(char *)"MethodDuplicate", (char *)"Duplicate", 0},
    {(char *)"MethodBevelEdge", (char *)"Bevel Edge", 0},
    {(char *)"MethodBevelVertex", (char *)"Bevel Vertex", 0},
    {(char *)"MethodFlipFace", (char *)"Flip Face", 0},
    {(char *)"MethodFlipRegions", (char *)"Flip Regions", 0},
    {(char *)"MethodDivideFaceToTriangles", (char *)"Divide Face to Triangles", 0},
    {(char *)"MethodDivideFaceToQuads", (char *)"Divide Face to Quads", 0},
    {(char *)"MethodTriangulateFaces", (char *)"Triangulate Faces", 0},
    {(char *)"MethodMakeTunnel", (char *)"Make Tunnel", 0},
    {(char *)"MethodFaceTool", (char *)"Face Tool", 0},
    {(char *)"MethodSelectInvalidFaces", (char *)"Select Invalid Faces", 0},
    {(char *)"MethodSmoothenVertexNormals", (char *)"Smoothen selected shading normals", 0},
    {(char *)"MethodFlattenVertexNormals", (char *)"Flatten selected shading normals", 0},
    {(char *)"MethodInvert", (char *)"Invert", 0},
    {(char *)"MethodRounding", (char *)"Rounding", 0},
    {(char *)"MethodJoinFaces", (char *)"Join Faces", 0},
    {(char *)"MethodFillHoles", (char *)"Fill Holes", 0},
    {(char *)"MethodUnwrapUV", (char *)"Unwrap UV", 0},
    {(char *)"MethodDefaultUV", (char *)"Create Default UV", 0},
    {(char *)"MethodUVSetSelected", (char *)"Create UV Set object", 0},
    {(char *)"MethodCubicUVSets", (char *)"Create Cubic UV Sets", 0},
    {(char *)"MethodDuplicateAndMirror", (char *)"Duplicate And Mirror", 0},
    {(char *)"MethodWeld", (char *)"Weld", 0},
    {(char *)"MethodUnwrapGeometry", (char *)"Unwrap Geometry", 0},
    {(char *)"MethodFlatten", (char *)"Flatten", 0},
    {(char *)"MethodCrease", (char *)"Set Creases by Angle", 0},
    {(char *)"MethodUVFromView", (char *)"Define UV from View", 0},
    {(char *)"MacroNameSDS", (char *)"SDS", 0},
    {(char *)"MacroNameDelete", (char *)"Delete", 0},
    {(char *)"MacroNameDeleteOrphanVertices", (char *)"Delete Orphan Vertices", 0},
    {(char *)"MacroNameDestroyFaceAndVertices", (char *)"Destroy Face", 0},
    {(char *)"MacroNameDestroyFaceKeepVertices", (char *)"Destroy Face, keep vertices", 0},
    {(char *)"MacroNameSplitEdge", (char *)"Split Edge", 0},
    {(char *)"MacroNameSeparateFaces", (char *)"Separate Faces", 0},
    {(char *)"MacroNameDuplicate", (char *)"Duplicate", 0},
    {(char *)"MacroNameFlipFaces", (char *)"Flip Faces", 0},
    {(char *)"MacroNameFlipRegions", (char *)"Flip Regions", 0},
    {(char *)"MacroNameTunnel", (char *)"Tunnel", 0},
    {(char *)"MacroNameFaceTool", (char *)"Face Tool", 0},
    {(char *)"MacroNameTriToQuad", (char *)"Tri->Quad", 0},
    {(char *)"MacroNameInvert", (char *)"Invert", 0},
    {(char *)"MacroNameSubdivideFace", (char *)"Subdivide Face", 0},
    {(char *)"MacroNameExtrudeFace", (char *)"Extrude Face", 0},
    {(char *)"MacroNameExtrudeVertex", (char *)"Extrude Vertex", 0},
    {(char *)"MacroNameBevelEdge", (char *)"Bevel Edge", 0},
    {(char *)"MacroNameBevelVertex", (char *)"Bevel Vertex", 0},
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
    {(char *)"MacroNameToQuads", (char *)"To Quads", 0},
    {(char *)"MacroNameToTriangles", (char *)"To Triangles", 0},
    {(char *)"MacroNameTriangulateFaces", (char *)"Triangulate", 0},
    {(char *)"MacroNameSmoothen", (char *)"Smoothen", 0},
    {(char *)"MacroNameFlatten", (char *)"Flatten", 0},
    {(char *)"MacroNameJoinFaces", (char *)"JoinFaces", 0},
    {(char *)"MacroNameFillHoles", (char *)"Fill Holes", 0},
    {(char *)"MacroNameUnwrapUV", (char *)"UnwrapUV", 0},
    {(char *)"MacroNameDefaultUV", (char *)"Default UV", 0},
    {(char *)"MacroNameUVSetSelected", (char *)"UV Set Selected", 0},
    {(char *)"MacroNameCubicUVSets", (char *)"Cubic UV Sets", 0},
    {(char *)"MacroNameDuplicateAndMirror", (char *)"Duplicate And Mirror", 0},
    {(char *)"MacroNameWeld", (char *)"Weld", 0},
    {(char *)"MacroNameUnwrapUV", (char *)"UnwrapGeometry", 0},
    {(char *)"MacroNameCrease", (char *)"Set Creases by Angle", 0},
    {(char *)"MacroNameUVFromView", (char *)"UV From View", 0},
    {(char *)"DirectionTop", (char *)"Top", 0},
    {(char *)"DirectionBottom", (char *)"Bottom", 0},
    {(char *)"DirectionFront", (char *)"Front", 0},
    {(char *)"DirectionBack", (char *)"Back", 0},
    {(char *)"DirectionLeft", (char *)"Left", 0},
    {(char *)"DirectionRight", (char *)"Right", 0},
    {(char *)"UVFromView", (char *)"From View", 0},
    {(char *)"UVFromViewTip", (char *)"Define UV by position on 3D View", 0},
    {(char *)"UVFromViewSet", (char *)"UV coordinates set from view", 0},
    {(char *)"UVFromViewUnset", (char *)"NO UV coordinates set. Recheck object/point selection before using the tool!",
     0},
    {(char *)"Symmetry", (char *)"Symmetry", 0},
    {(char *)"SymmetryTip", (char *)"Distributes vertices symmetrically around face normal", 0},
    {(char *)"MacroNameSymmetry", (char *)"Symmetry", 0},
    {(char *)"MethodSymmetry", (char *)"Symmetry", 0},
};

// One count for the whole class, not one per bar: a change through the class attribute reaches
// every later Invert, whichever bar it is clicked in. class_attrs keeps it within 1 to
// NqSUBDIV_MAXINVERTITERATIONS, so readers use it unchecked. The starting 4 is written again in
// reset_iterations; change both together.
int invertiterations = 4;

// Declared ahead of its body because the body reads subdivtool_reg, which can be defined only
// after the rows, texts and callbacks that make up subdiv_bar.
const char *text(int n);

// ---- label arrays of the cycles (catalogue numbers until the registration localises them) ----

s3sdsbar::CycleLabels cycle_labels;

// ---- pop-up menus ----

using s3sdsbar::Menu;
using s3sdsbar::MenuItem;
using s3sdsbar::NO_ICON;

// The bar's methods of the menu items both bars offer, the labels of their dragged macros and
// the texts of their menu items.
const s3sdsbar::ItemIds surface_ids[s3sdsbar::SURFACE_ITEM_COUNT] = {
    {NqSUBDIVTGM_ADDFACE, NqSMACRONAME_ADDFACE, S3SDIVSTR_MENUADDFACE},
    {NqSUBDIVTGM_CONNECTEDGES, NqSMACRONAME_ADDFACEBETWEENEDGES, S3SDIVSTR_MENUADDFACEBYCONNECTINGEDGES},
    {NqSUBDIVTGM_ADDEDGE, NqSMACRONAME_ADDEDGE, S3SDIVSTR_MENUADDEDGE},
    {NqSUBDIVTGM_DELETESELECTED, NqSMACRONAME_DELETESELECTED, S3SDIVSTR_MENUDELETESELECTED},
    {NqSUBDIVTGM_DELETEORPHANVERTICES, NqSMACRONAME_DELETEORPHANVERTICES, S3SDIVSTR_MENUDELETEORPHANVERTICES},
    {NqSUBDIVTGM_DESTROYFACEANDVERTICES, NqSMACRONAME_DESTROYFACEANDVERTICES, S3SDIVSTR_MENUDESTROYFACE},
    {NqSUBDIVTGM_DESTROYFACEKEEPVERTICES, NqSMACRONAME_DESTROYFACEKEEPVERTICES, S3SDIVSTR_MENUDESTROYFACEKEEPVERTICES},
    {NqSUBDIVTGM_MERGEFACES, NqSMACRONAME_MERGEFACES, S3SDIVSTR_MENUMERGEFACES},
    {NqSUBDIVTGM_MERGEEDGES, NqSMACRONAME_MERGEEDGES, S3SDIVSTR_MENUMERGEEDGES},
    {NqSUBDIVTGM_MERGEVERTICES, NqSMACRONAME_MERGEVERTICES, S3SDIVSTR_MENUMERGEVERTICES},
    {NqSUBDIVTGM_MERGEOBJECTSALL, NqSMACRONAME_MERGEOBJECTS, S3SDIVSTR_MENUMERGEOBJECTS},
    {NqSUBDIVTGM_MERGEOBJECTSSELECTED, NqSMACRONAME_MERGEOBJECTSSELECTEDFACES, S3SDIVSTR_MENUMERGEOBJECTSSELECTEDFACES},
    {NqSUBDIVTGM_HIDESELECTEDFACES, NqSMACRONAME_HIDEFACES, S3SDIVSTR_MENUHIDESELECTEDFACES},
    {NqSUBDIVTGM_SHOWALLFACES, NqSMACRONAME_SHOWALLFACES, S3SDIVSTR_MENUSHOWALLFACES},
    {NqSUBDIVTGM_FLIPFACE, NqSMACRONAME_FLIPFACES, S3SDIVSTR_MENUFLIPSEPARATELY},
    {NqSUBDIVTGM_FLIPREGIONS, NqSMACRONAME_FLIPREGIONS, S3SDIVSTR_MENUFLIPREGIONS},
};

using s3sdsbar::menu_of;
using s3sdsbar::surface_menu;

// An entry is a text number, the method the item sends and an icon number. The method ties the
// entry to its row in items, which says what to run, and to its place in extrude_choice, so the
// three have to name the same methods. Extrude Face starts the same interactor class as the
// Subdivide Face button, NqCLID_IASUBDIVEXTRUDE; the two operations are told apart by their
// after_start functions, extrude_started and subdivide_face_started.
Menu extrude_menu = menu_of({{S3SDIVSTR_MENUEXTRUDEFACE, NqSUBDIVTGM_EXTRUDEFACE, s3sdsbar::MI_EXTRUDEFACE},
                             {S3SDIVSTR_MENUEXTRUDEVERTEX, NqSUBDIVTGM_EXTRUDEVERTEX, s3sdsbar::MI_EXTRUDEVERTEX}});
// Both entries start one interactor class, NqCLID_IASUBDIVBEVEL. What makes it bevel edges or
// vertices is the after_start function of the item, bevel_edge_started or bevel_vertex_started, so
// an item that loses that function no longer tells the interactor which of the two was asked for.
Menu bevel_menu = menu_of({{S3SDIVSTR_MENUBEVELEDGE, NqSUBDIVTGM_BEVELEDGE, s3sdsbar::MI_BEVELEDGE},
                           {S3SDIVSTR_MENUBEVELVERTEX, NqSUBDIVTGM_BEVELVERTEX, s3sdsbar::MI_BEVELVERTEX}});
// The entries are picked out of surface_ids by their SI_ numbers, so the method and the text come
// from that table and not from here. SI_CONNECTEDGES, for example, stands for the row with
// NqSUBDIVTGM_CONNECTEDGES and the text "Add Face by Connecting Edges". The rows of surface_ids
// therefore have to stay in the order of the SI_ numbers; the order in this list is that of the
// menu, and matches add_choice.
Menu add_menu = surface_menu(surface_ids, {s3sdsbar::SI_ADDFACE, s3sdsbar::SI_CONNECTEDGES, s3sdsbar::SI_ADDEDGE});
// The Delete button takes this menu by another path than its neighbours: its row is a bar_button
// that names delete_menu.built and delete_choice separately, where the others hand their Menu to
// choice_button. As rows reads the member while it is being initialised, the menu has to be
// defined above rows; objects in one source file are initialised in the order of their
// definitions.
Menu delete_menu = surface_menu(surface_ids, {s3sdsbar::SI_DELETESELECTED, s3sdsbar::SI_DELETEORPHANVERTICES});
// The two entries differ in what happens to vertices left without a face. In the tools table both
// name the same enabling query, NqSUBDIVTGCM_QUERYDESTROYFACE, so one answer decides for both.
Menu destroyface_menu =
    surface_menu(surface_ids, {s3sdsbar::SI_DESTROYFACEANDVERTICES, s3sdsbar::SI_DESTROYFACEKEEPVERTICES});
// Faces, edges, vertices, in the order of merge_choice. Each of the three has an enabling query of
// its own in the tools table, so a selection can allow one of them and refuse the others.
Menu merge_menu =
    surface_menu(surface_ids, {s3sdsbar::SI_MERGEFACES, s3sdsbar::SI_MERGEEDGES, s3sdsbar::SI_MERGEVERTICES});
// The names say subdivide, but the button over this menu is labelled "Smooth" and its macros are
// NqSMACRONAME_SMOOTH and NqSMACRONAME_SMOOTHLOCALLY. Splitting selected faces is a different
// button, NqSUBDIVTGM_SUBDIVIDEFACE, which has no menu. NO_ICON marks an entry that shows text
// alone.
Menu subdivide_menu = menu_of({{S3SDIVSTR_MENUWHOLEOBJECT, NqSUBDIVTGM_SUBDIVIDEWHOLEOBJECT, NO_ICON},
                               {S3SDIVSTR_MENULOCALLY, NqSUBDIVTGM_SUBDIVIDELOCALLY, NO_ICON}});
// Merges whole objects, unlike merge_menu, which works on the parts of a surface. Both entries
// share the enabling query NqSUBDIVTGCM_QUERYMERGEOBJECTS in the tools table.
Menu mergeobjects_menu = surface_menu(surface_ids, {s3sdsbar::SI_MERGEOBJECTSALL, s3sdsbar::SI_MERGEOBJECTSSELECTED});
// The two entries are opposites with separate enabling queries: hiding asks
// NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, showing asks NqSUBDIVTGCM_QUERYSHOWALLFACES. One can be
// available while the other is not.
Menu hideshow_menu = surface_menu(surface_ids, {s3sdsbar::SI_HIDESELECTEDFACES, s3sdsbar::SI_SHOWALLFACES});
// "Separately" flips the normals of the selected faces, "Regions" makes the normals of each
// selected region agree. They are two operations with two enabling queries, not one operation with
// a flag.
Menu flip_menu = surface_menu(surface_ids, {s3sdsbar::SI_FLIPFACE, s3sdsbar::SI_FLIPREGIONS});
// The entries do not run alike. To quads and to triangles are carried out on the primitives at
// once (on_prims), while triangulating starts the interactor NqCLID_IASDSTRIANGULATE and asks for
// a refresh. They share one enabling query, NqSUBDIVTGCM_QUERYDIVIDEFACE. The opposite conversion,
// from triangles to quads, is not in this menu but has its own button,
// NqSUBDIVTGM_TRIANGLESTOQUADS.
Menu divideface_menu =
    menu_of({{S3SDIVSTR_MENUDIVIDEFACESTOQUADS, NqSUBDIVTGM_FACETOQUADS, s3sdsbar::MI_FACETOQUADS},
             {S3SDIVSTR_MENUDIVIDEFACESTOTRIANGLES, NqSUBDIVTGM_FACETOTRIANGLES, s3sdsbar::MI_FACETOTRIANGLES},
             {S3SDIVSTR_MENUTRIANGULATEFACES, NqSUBDIVTGM_TRIANGULATEFACES, s3sdsbar::MI_TRIANGULATEFACES}});
// Both entries change shading normals and leave the geometry to other tools: flattening the shape
// itself is the separate button NqSUBDIVTGM_FLATTEN, which runs "NqSubdivFlatten" and not
// "NqSubdivFlattenVertexNormals". Keep the two pairs of names apart when editing.
Menu smoothenflatten_menu = menu_of(
    {{S3SDIVSTR_MENUSMOOTHENVERTEXNORMALS, NqSUBDIVTGM_SMOOTHENVERTEXNORMALS, s3sdsbar::MI_SMOOTHENVERTEXNORMALS},
     {S3SDIVSTR_MENUFLATTENVERTEXNORMALS, NqSUBDIVTGM_FLATTENVERTEXNORMALS, s3sdsbar::MI_FLATTENVERTEXNORMALS}});
// Text entries without icons, like those of subdivide_menu. The first makes a UV set object from
// the selected faces, the second makes cubic UV sets; each has its own enabling query.
Menu uvset_menu = menu_of({{S3SDIVSTR_MENUUVSETSELECTED, NqSUBDIVTGM_UVSETSELECTED, NO_ICON},
                           {S3SDIVSTR_MENUCUBICUVSETS, NqSUBDIVTGM_CUBICUVSETS, NO_ICON}});

// menu_set knows the menus through this list alone, so a new menu that names icons has to be added
// here or make_menu_icons passes it by. The list holds pointers and not copies, so the icons end
// up in the same Menu objects that the rows of the bar refer to. The count handed to menu_set is
// taken from the array's size and follows by itself.
Menu *const menus[] = {&extrude_menu,    &bevel_menu,           &add_menu,          &delete_menu,   &destroyface_menu,
                       &merge_menu,      &subdivide_menu,       &mergeobjects_menu, &hideshow_menu, &flip_menu,
                       &divideface_menu, &smoothenflatten_menu, &uvset_menu};

// The menus' shared icons, made by the first bar (after a cache release: the next one).
s3sdsbar::MenuSet menu_set(menus, (int)(sizeof menus / sizeof menus[0]));

// ---- the operations ----

using D = NqSUBDIVTOOLDATA;

// A function and not a number, because the rows are const and built once at start-up: a plain
// value there would stay at 4 for good. Read this way, a class attribute set to 2 gives 2 to the
// next click and to the next dragged macro. The widening to intptr_t gives the type that
// param_read takes.
intptr_t invert_param() { return invertiterations; }

// Invert passes the class's iterations, when clicked and when its macro is dragged (the
// button's row reads them with param_read).

// The menu items (dragged only as what their button stands for).
const std::vector<s3bar::Row> items = s3sdsbar::surface_items(
    surface_ids,
    {
        s3bar::item(NqSUBDIVTGM_EXTRUDEFACE)
            .starting(NqCLID_IASUBDIVEXTRUDE, "NqSubdivExtrudeFace")
            .dragged_as(NqSMACRONAME_EXTRUDEFACE)
            .after_start(s3sdsops::extrude_started)
            .refreshing(),
        s3bar::item(NqSUBDIVTGM_EXTRUDEVERTEX)
            .starting(NqCLID_IASUBDIVEXTRUDEVERTEX, "NqSubdivExtrudeVertex")
            .dragged_as(NqSMACRONAME_EXTRUDEVERTEX)
            .refreshing(),
        s3bar::item(NqSUBDIVTGM_BEVELEDGE)
            .starting(NqCLID_IASUBDIVBEVEL, "NqSubdivBevelEdge")
            .dragged_as(NqSMACRONAME_BEVELEDGE)
            .after_start(s3sdsops::bevel_edge_started)
            .refreshing(),
        s3bar::item(NqSUBDIVTGM_BEVELVERTEX)
            .starting(NqCLID_IASUBDIVBEVEL, "NqSubdivBevelVertex")
            .dragged_as(NqSMACRONAME_BEVELVERTEX)
            .after_start(s3sdsops::bevel_vertex_started)
            .refreshing(),
        s3bar::item(NqSUBDIVTGM_SUBDIVIDEWHOLEOBJECT).on_prims("NqSubdivSubdivide").dragged_as(NqSMACRONAME_SMOOTH),
        s3bar::item(NqSUBDIVTGM_SUBDIVIDELOCALLY)
            .on_prims("NqSubdivSubdivideLocally")
            .dragged_as(NqSMACRONAME_SMOOTHLOCALLY),
        s3bar::item(NqSUBDIVTGM_FACETOQUADS).on_prims("NqSubdivFaceToQuads").dragged_as(NqSMACRONAME_TOQUADS),
        s3bar::item(NqSUBDIVTGM_FACETOTRIANGLES)
            .on_prims("NqSubdivFaceToTriangles")
            .dragged_as(NqSMACRONAME_TOTRIANGLES),
        s3bar::item(NqSUBDIVTGM_TRIANGULATEFACES)
            .starting(NqCLID_IASDSTRIANGULATE, "NqSubdivTriangulateFaces")
            .dragged_as(NqSMACRONAME_TRIANGULATEFACES)
            .refreshing(),
        s3bar::item(NqSUBDIVTGM_SMOOTHENVERTEXNORMALS)
            .on_prims("NqSubdivSmoothenVertexNormals")
            .dragged_as(NqSMACRONAME_SMOOTHEN),
        s3bar::item(NqSUBDIVTGM_FLATTENVERTEXNORMALS)
            .on_prims("NqSubdivFlattenVertexNormals")
            .dragged_as(NqSMACRONAME_FLATTEN),
        s3bar::item(NqSUBDIVTGM_UVSETSELECTED).on_prims("NqSubdivCreateUVSet").dragged_as(NqSMACRONAME_UVSETSELECTED),
        s3bar::item(NqSUBDIVTGM_CUBICUVSETS).on_prims("NqSubdivCubicUVSets").dragged_as(NqSMACRONAME_CUBICUVSETS),
    });

// ---- the bar ----

// The entries of the two cycles: the four resolutions and the four roundings.
const int resolution_labels[] = {S3SDIVSTR_POINT, S3SDIVSTR_EDGE, S3SDIVSTR_FACE, S3SDIVSTR_OBJECT};
// The 4 has to match the length of resolution_labels and be covered by the icon list, as nothing
// here checks it. The label array holds text numbers and not strings, and it is given twice, where
// the rounding cycle leaves the last place NULL. The order is point, edge, face, object, and the
// icons have to follow the same order.
const s3bar::Entries resolution_entries = {4, s3sdsbar::resolution_icons, resolution_labels, resolution_labels};
const int rounding_labels[] = {S3SDIVSTR_ROUNDED, S3SDIVSTR_SEMISHARP, S3SDIVSTR_SHARP, S3SDIVSTR_FREE};
// Rounded, semi-sharp, sharp, free: the four texts also stand next to each other in this order in
// the texts table, and bar_class names the first of them, S3SDIVSTR_ROUNDED. Keep the labels, the
// icons and those table rows in one order.
const s3bar::Entries rounding_entries = {4, s3sdsbar::sharpness_icons, rounding_labels, NULL};
constexpr int ROUNDING_PACK_FLAGS = 7;

// The rows are built before any bar exists, so they cannot point at a gadget field; they carry its
// byte offset in the record instead, and the shared bar code can apply that to the record of
// whichever bar it is handling. AT(gad_weld), for instance, is the distance of gad_weld from the
// start of NqSUBDIVTOOLDATA. Renaming a field breaks the build here, moving it does not. The macro
// is undefined after the rows to keep such a short name from reaching further.
#define AT(f) offsetof(NqSUBDIVTOOLDATA, f)

// The bar in packing order, then the menu items.
const std::vector<s3bar::Row> rows = s3sdsbar::rows_of(
    {
        s3sdsbar::resolution_cycle(NqSUBDIVTGM_RESOLUTIONCHANGE, S3SDIVSTR_RESOLUTION, S3SDIVSTR_RESOLUTION_TIP,
                                   &resolution_entries)
            .kept_at(AT(gad_resolution)),
        s3bar::separator(),
        s3sdsbar::bar_button(NqSUBDIVTGM_SUBDIVIDEFACE, S3SDIVSTR_SUBDIVIDEFACE, S3SDIVSTR_SUBDIVIDEFACE_TIP,
                             s3sdsbar::BI_SDIVSUBDIVIDEFACE, "tools/sds/SDSSubdivide", AT(gad_subdivideface))
            .starting(NqCLID_IASUBDIVEXTRUDE, "NqSubdivSubdivideFace")
            .dragged_as(NqSMACRONAME_SUBDIVIDEFACE)
            .after_start(s3sdsops::subdivide_face_started)
            .refreshing(),
        s3sdsbar::choice_button(NqSUBDIVTGM_EXTRUDE, S3SDIVSTR_EXTRUDE, S3SDIVSTR_EXTRUDEBOTH_TIP,
                                s3sdsbar::BI_SDIVEXTRUDE, "tools/sds/SDSExtrude", AT(gad_extrude), extrude_menu,
                                &s3subdiv::extrude_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_BEVEL, S3SDIVSTR_BEVEL, S3SDIVSTR_BEVELBOTH_TIP, s3sdsbar::BI_SDIVBEVEL,
                                "tools/sds/SDSBevel", AT(gad_bevel), bevel_menu, &s3subdiv::bevel_choice),
        s3bar::separator(),
        s3sdsbar::choice_button(NqSUBDIVTGM_ADD, S3SDIVSTR_ADD, S3SDIVSTR_ADDFACE_TIP, s3sdsbar::BI_SDIVADD,
                                "tools/sds/SDSAdd", AT(gad_add), add_menu, &s3subdiv::add_choice),
        s3sdsbar::bar_button(NqSUBDIVTGM_DELETE, S3SDIVSTR_DELETE, S3SDIVSTR_DELETESELECTED_TIP,
                             s3sdsbar::BI_SDIVDELETE, "tools/sds/SDSDelete", AT(gad_delete))
            .with_menu(delete_menu.built)
            .choosing(&s3subdiv::delete_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_DESTROYFACE, S3SDIVSTR_DESTROYFACE, S3SDIVSTR_DESTROYFACE_TIP,
                                s3sdsbar::BI_SDIVDESTROY, "tools/sds/SDSDestroyFace", AT(gad_destroyface),
                                destroyface_menu, &s3subdiv::destroyface_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_MERGE, S3SDIVSTR_MERGE, S3SDIVSTR_MERGEFACES_TIP, s3sdsbar::BI_SDIVMERGE,
                                "tools/sds/SDSMerge", AT(gad_merge), merge_menu, &s3subdiv::merge_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_SUBDIVIDE, S3SDIVSTR_SUBDIVIDE, S3SDIVSTR_SUBDIVIDE_TIP,
                                s3sdsbar::BI_SDIVSUBDIVIDE, "tools/sds/SDSSmooth", AT(gad_subdivide), subdivide_menu,
                                &s3subdiv::subdivide_choice),
        s3sdsbar::bar_button(NqSUBDIVTGM_SPLITEDGE, S3SDIVSTR_SPLITEDGE, S3SDIVSTR_SPLITEDGE_TIP,
                             s3sdsbar::BI_SDIVSPLITEDGE, "tools/sds/SDSSplitEdge", AT(gad_splitedge))
            .starting(NqCLID_IASDSSPLITEDGES, "NqSubdivSplitEdge")
            .dragged_as(NqSMACRONAME_SPLITEDGE)
            .refreshing(),
        s3sdsbar::bar_button(NqSUBDIVTGM_SEPARATEFACES, S3SDIVSTR_SEPARATEFACES, S3SDIVSTR_SEPARATEFACES_TIP,
                             s3sdsbar::BI_SDIVSEPARATEFACES, "tools/sds/SDSSeparateFaces", AT(gad_separatefaces))
            .on_prims("NqSubdivSeparateFaces")
            .dragged_as(NqSMACRONAME_SEPARATEFACES),
        s3sdsbar::choice_button(NqSUBDIVTGM_MERGEOBJECTS, S3SDIVSTR_MERGEOBJECTS, S3SDIVSTR_MERGEOBJECTS_TIP,
                                s3sdsbar::BI_SDIVMERGEOBJECTS, "tools/sds/SDSMergeObjects", AT(gad_mergeobjects),
                                mergeobjects_menu, &s3subdiv::mergeobjects_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_HIDESHOW, S3SDIVSTR_HIDESHOW, S3SDIVSTR_HIDEORSHOW_TIP,
                                s3sdsbar::BI_SDIVHIDESHOW, "tools/sds/SDSHideShow", AT(gad_hide_show), hideshow_menu,
                                &s3subdiv::hideshow_choice),
        s3bar::separator(),
        s3sdsbar::bar_button(NqSUBDIVTGM_DUPLICATE, S3SDIVSTR_DUPLICATE, S3SDIVSTR_DUPLICATE_TIP,
                             s3sdsbar::BI_SDIVDUPLICATE, "tools/sds/SDSDuplicateFaces", AT(gad_duplicate))
            .on_prims("NqSubdivDuplicate")
            .dragged_as(NqSMACRONAME_DUPLICATE),
        s3sdsbar::bar_button(NqSUBDIVTGM_DUPLICATEANDMIRROR, S3SDIVSTR_DUPLICATEANDMIRROR,
                             S3SDIVSTR_DUPLICATEANDMIRROR_TIP, s3sdsbar::BI_SDIVDUPLICATEANDMIRROR,
                             "tools/sds/SDSDuplicateAndMirror", AT(gad_duplicateandmirror))
            .on_prims("NqSubdivDuplicateAndMirror")
            .dragged_as(NqSMACRONAME_DUPLICATEANDMIRROR),
        s3bar::separator(),
        s3sdsbar::choice_button(NqSUBDIVTGM_FLIP, S3SDIVSTR_FLIPFACE, S3SDIVSTR_FLIPFACE_TIP, s3sdsbar::BI_SDIVFLIPFACE,
                                "tools/sds/SDSFlipFaces", AT(gad_flipface), flip_menu, &s3subdiv::flip_choice),
        s3sdsbar::choice_button(NqSUBDIVTGM_DIVIDEFACE, S3SDIVSTR_DIVIDEFACE, S3SDIVSTR_DIVIDEFACE_TIP,
                                s3sdsbar::BI_SDIVDIVIDEFACE, "tools/sds/SDSTriQuad", AT(gad_divideface),
                                divideface_menu, &s3subdiv::divideface_choice),
        s3sdsbar::bar_button(NqSUBDIVTGM_MAKETUNNEL, S3SDIVSTR_TUNNEL, S3SDIVSTR_TUNNEL_TIP, s3sdsbar::BI_SDIVTUNNEL,
                             "tools/sds/SDSTunnel", AT(gad_tunnel))
            .on_prims("NqSubdivMakeTunnel")
            .dragged_as(NqSMACRONAME_TUNNEL),
        s3sdsbar::bar_button(NqSUBDIVTGM_FACETOOL, S3SDIVSTR_FACETOOL, S3SDIVSTR_FACETOOL_TIP,
                             s3sdsbar::BI_SDIVFACETOOL, "tools/sds/SDSFaces", AT(gad_facetool))
            .starting(NqCLID_IASUBDIVISION, "NqSubdivFaceTool")
            .dragged_as(NqSMACRONAME_FACETOOL)
            .after_start(s3sdsops::face_tool_started)
            .refreshing(),
        s3sdsbar::choice_button(NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS, S3SDIVSTR_SMOOTHENFLATTEN,
                                S3SDIVSTR_SMOOTHENORFLATTEN_TIP, s3sdsbar::BI_SDIVSMOOTHENFLATTEN,
                                "tools/sds/SDSSmoothFlatt", AT(gad_smoothen_flatten), smoothenflatten_menu,
                                &s3subdiv::smoothenflatten_choice),
        s3sdsbar::bar_button(NqSUBDIVTGM_TRIANGLESTOQUADS, S3SDIVSTR_TRIANGLESTOQUADS, S3SDIVSTR_TRIANGLESTOQUADS_TIP,
                             s3sdsbar::BI_SDIVTRIANGLESTOQUADS, "tools/sds/SDSTritoQua", AT(gad_trianglestoquads))
            .on_prims("NqSubdivTrianglesToQuads")
            .dragged_as(NqSMACRONAME_TRITOQUAD),
        s3sdsbar::bar_button(NqSUBDIVTGM_INVERT, S3SDIVSTR_INVERT, S3SDIVSTR_INVERT_TIP, s3sdsbar::BI_SDIVINVERT,
                             "tools/sds/SDSInvert", AT(gad_invert))
            .on_prims("NqSubdivInvert")
            .dragged_as(NqSMACRONAME_INVERT)
            .param_read(invert_param),
        s3sdsbar::bar_button(NqSUBDIVTGM_JOINFACES, S3SDIVSTR_JOINFACES, S3SDIVSTR_JOINFACES_TIP,
                             s3sdsbar::BI_SDIVJOINFACES, "tools/sds/SDSJoinFaces", AT(gad_joinfaces))
            .starting(NqCLID_IASUBDIVJOINFACES, "NqSubdivJoinFaces")
            .dragged_as(NqSMACRONAME_JOINFACES)
            .refreshing(),
        s3sdsbar::bar_button(NqSUBDIVTGM_FILLHOLES, S3SDIVSTR_FILLHOLES, S3SDIVSTR_FILLHOLES_TIP,
                             s3sdsbar::BI_SDIVFILLHOLES, "tools/sds/SDSFillHoles", AT(gad_fillholes))
            .starting(NqCLID_IASDSFILLHOLES, "NqSubdivFillHoles")
            .dragged_as(NqSMACRONAME_FILLHOLES)
            .refreshing(),
        s3sdsbar::bar_button(NqSUBDIVTGM_UNWRAPGEOMETRY, S3SDIVSTR_UNWRAPGEOMETRY, S3SDIVSTR_UNWRAPGEOMETRY_TIP,
                             s3sdsbar::BI_SDIVUNWRAPGEOMETRY, "tools/sds/SDSUnwrapGeometry", AT(gad_unwrapgeometry))
            .on_prims("NqSubdivUnwrapGeometry")
            .dragged_as(NqSMACRONAME_UNWRAPGEOMETRY),
        s3bar::separator(),
        s3sdsbar::bar_button(NqSUBDIVTGM_UVFROMVIEW, S3SDIVSTR_UVFROMVIEW, S3SDIVSTR_UVFROMVIEW_TIP,
                             s3sdsbar::BI_SDSUVSETUVFROMVIEW, "tools/sds/UVFromView", AT(gad_uvfromview))
            .on_layer("NqSDSUVFromView")
            .dragged_as(NqSMACRONAME_UVFROMVIEW),
        s3sdsbar::bar_button(NqSUBDIVTGM_UNWRAPUV, S3SDIVSTR_UNWRAPUV, S3SDIVSTR_UNWRAPUV_TIP,
                             s3sdsbar::BI_SDIVUNWRAPUV, "tools/sds/SDSUnwrapUV", AT(gad_unwrapuv))
            .on_prims("NqSubdivUnwrapUV")
            .dragged_as(NqSMACRONAME_UNWRAPUV),
        s3sdsbar::bar_button(NqSUBDIVTGM_DEFAULTUV, S3SDIVSTR_DEFAULTUV, S3SDIVSTR_DEFAULTUV_TIP,
                             s3sdsbar::BI_SDIVDEFAULTUV, "tools/sds/SDSDefaultUV", AT(gad_defaultuv))
            .on_prims("NqSubdivDefaultUV")
            .dragged_as(NqSMACRONAME_DEFAULTUV),
        s3sdsbar::choice_button(NqSUBDIVTGM_UVSET, S3SDIVSTR_UVSET, S3SDIVSTR_UVSETSELECTED_TIP,
                                s3sdsbar::BI_SDIVCREATEUVSET, "tools/sds/SDSCreateUVSet", AT(gad_uvset), uvset_menu,
                                &s3subdiv::uvset_choice),
        s3bar::separator(),
        s3sdsbar::bar_button(NqSUBDIVTGM_WELD, S3SDIVSTR_WELD, S3SDIVSTR_WELD_TIP, s3sdsbar::BI_SDIVWELD,
                             "tools/sds/SDSWeld", AT(gad_weld))
            .on_prims("NqSubdivWeld")
            .dragged_as(NqSMACRONAME_WELD),
        s3sdsbar::bar_button(NqSUBDIVTGM_FLATTEN, S3SDIVSTR_FLATTEN, S3SDIVSTR_FLATTEN_TIP, s3sdsbar::BI_SDIVFLATTEN,
                             "tools/sds/SDSFlatten", AT(gad_flatten))
            .on_prims("NqSubdivFlatten")
            .dragged_as(S3SDIVSTR_FLATTEN_TIP),
        s3sdsbar::bar_button(NqSUBDIVTGM_SYMMETRY, S3SDIVSTR_SYMMETRY, S3SDIVSTR_SYMMETRY_TIP,
                             s3sdsbar::BI_SDIVSYMMETRY, "tools/sds/SDSSymmetry", AT(gad_symmetry))
            .on_prims("NqSubdivSymmetry")
            .dragged_as(NqSMACRONAME_SYMMETRY),
        s3sdsbar::rounding_cycle(NqSUBDIVTGM_SHARPNESS, S3SDIVSTR_SHARPNESS, S3SDIVSTR_SHARPNESS_TIP, &rounding_entries,
                                 ROUNDING_PACK_FLAGS)
            .help_at("tools/sds/SDSEdgeRounding")
            .kept_at(AT(gad_sharpness)),
        s3sdsbar::bar_button(NqSUBDIVTGM_CREASE, S3SDIVSTR_CREASE, S3SDIVSTR_CREASE_TIP, s3sdsbar::BI_SDSAUTOCREASE,
                             "tools/sds/SDSAutoCrease", AT(gad_crease))
            .starting(NqCLID_IASDSAUTOCREASE, "NqSubdivCrease")
            .dragged_as(NqSMACRONAME_CREASE)
            .refreshing(),
    },
    items);
#undef AT

// The separators the bar keeps in its record.
const s3bar::Separators separators = {offsetof(NqSUBDIVTOOLDATA, gad_separators), offsetof(NqSUBDIVTOOLDATA, sepcount),
                                      S3SDIV_MAXSEPARATORS};
// Derived from the record type, as are the offsets in the rows and the size handed to subdiv_bar.
// The three have to name the same struct, since the offsets mean nothing in another one. It is a
// named object because subdiv_bar gets its address.
const s3bar::Layout layout = s3bar::record_layout<NqSUBDIVTOOLDATA>();

// Declared here because subdiv_bar needs the addresses of own and installed, while their bodies
// need bar_class, which in turn needs the tools table, query and class_attrs, all defined further
// down.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
void installed(NqAPP *app, s3bar::Bar *bar);

// The menus' shared icons, made by the first bar (after a cache release: the next one).
void make_menu_icons(NqOBJ *, void *) { menu_set.make_icons(); }

// The public class attribute; then the end entry.
NqTAGNAME class_attr_names[] = {
    NqTagDescr("InvertIterations", NqSUBDIVTGCA_InvertIterations, NqTID_INTEGER),
    NqTAGNAME{},
};
// What the class publishes about itself: a description and the names of its class attributes,
// closed by NqTAG_END. Publishing a name does not make it work; class_attrs has to answer its
// identifier as well. A further attribute therefore takes an entry in class_attr_names, before the
// empty one that ends it, and a branch in class_attrs.
NqTAG class_tags[] = {
    {NqRCA_Description, (void *)"SDS Control Gadget"}, {NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, NULL}};

// Ties the pieces together for the shared scheme: class name and id, rows, texts, the macro group
// name, the record layout and size, and the callbacks. The arguments go by position. The objects
// it refers to are defined above it, which matters because rows and the menus are filled at
// start-up in order of definition; own and installed are mere function addresses and may follow
// later. Nothing is registered here; that happens in NqRegisterSubDivisionToolGadgetClass.
s3bar::Bar subdiv_bar = s3sdsbar::scheme_bar(
    "s3subdiv", NqCLID_SUBDIVISIONTOOLGADGET, rows, texts, S3SDIV_TEXTCOUNT, NqS_MACRONAME_SDS, s3sds::watched(),
    &layout, (int)sizeof(NqSUBDIVTOOLDATA), {own, s3sds::refresh, installed, make_menu_icons, &separators, class_tags});
// A reference into subdiv_bar and not a second registration, so what s3bar::register_bar stores
// there is what text, app and the check for an earlier registration see.
NqCLASSREG &subdivtool_reg = subdiv_bar.reg;

// Asks the registration and does not index texts directly, so callers get the text as the
// registration holds it and not necessarily the English default. n is one of the text numbers,
// such as S3SDIVSTR_INVERT.
const char *text(int n) { return NqClassRegText(&subdivtool_reg, n); }

// ---- attributes ----

// The class attribute; every other tag goes to the superclass's class attributes. The answer is
// the last tag the superclass did not take (NULL: every tag answered, so that the class defaults
// save the count).
void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    // Stays NULL as long as each tag finds a taker. A later refusal replaces an earlier one: with
    // three tags of which the superclass refuses the first and the third, and InvertIterations
    // between them, the third is returned.
    void *result = NULL;
    // state is the cursor that NqTagNext moves along the list; tags itself stays put, so it can go
    // on serving as the test for a missing list.
    NqTAG *state = tags, *t;
    // The test of tags comes first so that a NULL list skips NqTagNext altogether; the function
    // then returns NULL, as if each tag had been answered.
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // The class's own attribute is dealt with here for setting and for reading, and is not
        // passed on to the superclass in either case.
        if (t->ident == NqSUBDIVTGCA_InvertIterations) {
            // The meaning of value depends on the method. When setting, it is the number itself;
            // with any other method it is taken as the address of an NqINT that receives the
            // count, and a NULL address is passed over without writing.
            if (method == NqRM_SETCLATTR) {
                // Kept at full width until the range has been checked. Cut down to int first, a
                // large value could wrap to a small one and pass: on a platform with 64-bit words,
                // 4294967298 would turn into 2.
                const intptr_t n = NqWordToInt(t->value);
                // Both ends are allowed: 1 and NqSUBDIV_MAXINVERTITERATIONS are stored, 0 and one
                // more than the maximum are not. The continue leaves result alone, so the return
                // value does not tell the caller of the refusal; whoever needs to know has to read
                // the attribute back.
                if (n < 1 || n > NqSUBDIV_MAXINVERTITERATIONS) continue; // refused: the count stays
                // The check above has bounded n, so the cast loses nothing. The new count holds
                // for the bars that are already open too, since invert_param reads it anew each
                // time.
                invertiterations = (int)n;
            } else if (t->value)
                *(NqINT *)t->value = invertiterations;
        } else if (s3util::super_one(cl, obj, method, t->ident, t->value)) {
            // A non-zero answer from super_one marks the tag as not taken. The loop still goes on,
            // so one unknown tag does not keep the tags after it from being set or read. Tags are
            // offered to the superclass one at a time, which is what makes it possible to tell
            // which of them was refused.
            result = t;
        }
    }
    // Points to a tag or is NULL; it is not a success count. Handlers that add attributes should
    // keep to this, because the caller takes NULL to mean that nothing was left over.
    return result;
}

// ---- registration: the extension methods and the tools of subdivision surfaces ----

const s3sdsbar::Tool tools[] = {
    {"NqSubdivAddFace", NqSubDivAddFace, NqCLID_PRIMLAYER, NqS_METHOD_ADDFACE, NqSUBDIVTGCM_QUERYADDFACE,
     NqSUBDIVTGCA_QueryAddFaceId},
    {"NqSubdivDestroyFaceAndVertices", NqSubDivDestroyFaceAndVertices, NqCLID_PRIMLAYER,
     NqS_METHOD_DESTROYFACESANDVERTICES, NqSUBDIVTGCM_QUERYDESTROYFACE, NqSUBDIVTGCA_QueryDestroyFaceId},
    {"NqSubdivDestroyFaceKeepVertices", NqSubDivDestroyFaceKeepVertices, NqCLID_PRIMLAYER,
     NqS_METHOD_DESTROYFACESKEEPVERTICES, NqSUBDIVTGCM_QUERYDESTROYFACE, NqSUBDIVTGCA_QueryDestroyFaceId},
    {"NqSubdivMergeVertices", NqSubDivMergeVertices, NqCLID_PRIMLAYER, NqS_METHOD_MERGEVERTICES,
     NqSUBDIVTGCM_QUERYMERGEVERTICES, NqSUBDIVTGCA_QueryMergeVerticesId},
    {"NqSubdivSubdivide", NqSubDivSubdivide, NqCLID_PRIMLAYER, NqS_METHOD_SUBDIVIDE, NqSUBDIVTGCM_QUERYSUBDIVIDE,
     NqSUBDIVTGCA_QuerySubdivideId},
    {"NqSubdivSubdivideLocally", NqSubDivSubdivideLocally, NqCLID_PRIMLAYER, NqS_METHOD_SUBDIVIDELOCALLY,
     NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY, NqSUBDIVTGCA_QuerySubdivideLocallyId},
    {"NqSubdivSubdivideFace", NqSubDivSubdivideFace, NqCLID_LAYER, NqS_METHOD_SUBDIVIDEFACES,
     NqSUBDIVTGCM_QUERYSUBDIVIDEFACE, NqSUBDIVTGCA_QuerySubdivideFaceId},
    {"NqSubdivExtrudeFace", NqSubDivExtrudeFace, NqCLID_LAYER, NqS_METHOD_EXTRUDE, NqSUBDIVTGCM_QUERYEXTRUDEFACE,
     NqSUBDIVTGCA_QueryExtrudeFaceId},
    {"NqSubdivSplitEdge", NqSubDivSplitEdge, NqCLID_LAYER, NqS_METHOD_SPLITEDGE, NqSUBDIVTGCM_QUERYSPLITEDGE,
     NqSUBDIVTGCA_QuerySplitEdgeId},
    {"NqSubdivAddEdge", NqSubDivAddEdge, NqCLID_PRIMLAYER, NqS_METHOD_ADDEDGE, NqSUBDIVTGCM_QUERYADDEDGE,
     NqSUBDIVTGCA_QueryAddEdgeId},
    {"NqSubdivMergeFaces", NqSubDivMergeFaces, NqCLID_PRIMLAYER, NqS_METHOD_MERGEFACES, NqSUBDIVTGCM_QUERYMERGEFACES,
     NqSUBDIVTGCA_QueryMergeFacesId},
    {"NqSubdivMergeEdges", NqSubDivMergeEdges, NqCLID_PRIMLAYER, NqS_METHOD_MERGEEDGES, NqSUBDIVTGCM_QUERYMERGEEDGES,
     NqSUBDIVTGCA_QueryMergeEdgesId},
    {"NqSubdivSeparateFaces", NqSubDivSeparateFaces, NqCLID_PRIMLAYER, NqS_METHOD_SEPARATEFACES,
     NqSUBDIVTGCM_QUERYSEPARATEFACES, NqSUBDIVTGCA_QuerySeparateFacesId},
    {"NqSubdivDelete", NqSubDivDelete, NqCLID_PRIMLAYER, NqS_METHOD_DELETE, NqSUBDIVTGCM_QUERYDELETE,
     NqSUBDIVTGCA_QueryDeleteId},
    {"NqSubdivDeleteOrphanVertices", NqSubDivDeleteOrphanVertices, NqCLID_PRIMLAYER, NqS_METHOD_DELETEORPHANVERTICES,
     NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES, NqSUBDIVTGCA_QueryDeleteOrphanVerticesId},
    {"NqSubdivExtrudeVertex", NqSubDivExtrudeVertex, NqCLID_LAYER, NqS_METHOD_EXTRUDEVERTEX,
     NqSUBDIVTGCM_QUERYEXTRUDEVERTEX, NqSUBDIVTGCA_QueryExtrudeVertexId},
    {"NqSubdivMergeObjectsAll", NqSubDivMergeObjectsAll, NqCLID_PRIMLAYER, NqS_METHOD_MERGEOBJECTS,
     NqSUBDIVTGCM_QUERYMERGEOBJECTS, NqSUBDIVTGCA_QueryMergeObjectsId},
    {"NqSubdivMergeObjectsSelected", NqSubDivMergeObjectsSelected, NqCLID_PRIMLAYER,
     NqS_METHOD_MERGEOBJECTSSELECTEDFACES, NqSUBDIVTGCM_QUERYMERGEOBJECTS, NqSUBDIVTGCA_QueryMergeObjectsId},
    {"NqSubdivHideSelectedFaces", NqSubDivHideSelectedFaces, NqCLID_PRIMLAYER, NqS_METHOD_HIDESELECTEDFACES,
     NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, NqSUBDIVTGCA_QueryHideSelectedFacesId},
    {"NqSubdivShowAllFaces", NqSubDivShowAllFaces, NqCLID_PRIMLAYER, NqS_METHOD_SHOWALLFACES,
     NqSUBDIVTGCM_QUERYSHOWALLFACES, NqSUBDIVTGCA_QueryShowAllFacesId},
    {"NqSubdivConnectEdges", NqSubDivConnectEdges, NqCLID_PRIMLAYER, NqS_METHOD_CONNECTSELECTEDEDGES,
     NqSUBDIVTGCM_QUERYCONNECTEDGES, NqSUBDIVTGCA_QueryConnectEdgesId},
    {"NqSubdivDuplicate", NqSubDivDuplicate, NqCLID_PRIMLAYER, NqS_METHOD_DUPLICATE, NqSUBDIVTGCM_QUERYDUPLICATE,
     NqSUBDIVTGCA_QueryDuplicateId},
    {"NqSubdivBevelEdge", NqSubDivBevelEdge, NqCLID_LAYER, NqS_METHOD_BEVELEDGE, NqSUBDIVTGCM_QUERYBEVELEDGE,
     NqSUBDIVTGCA_QueryBevelEdgeId},
    {"NqSubdivBevelVertex", NqSubDivBevelVertex, NqCLID_LAYER, NqS_METHOD_BEVELVERTEX, NqSUBDIVTGCM_QUERYBEVELVERTEX,
     NqSUBDIVTGCA_QueryBevelVertexId},
    {"NqSubdivFlipFace", NqSubDivFlipFace, NqCLID_PRIMLAYER, NqS_METHOD_FLIPFACE, NqSUBDIVTGCM_QUERYFLIPFACE,
     NqSUBDIVTGCA_QueryFlipFaceId},
    {"NqSubdivFlipRegions", NqSubDivFlipRegions, NqCLID_PRIMLAYER, NqS_METHOD_FLIPREGIONS,
     NqSUBDIVTGCM_QUERYFLIPREGIONS, NqSUBDIVTGCA_QueryFlipRegionsId},
    {"NqSubdivFaceToTriangles", NqSubDivFaceToTriangles, NqCLID_PRIMLAYER, NqS_METHOD_DIVIDEFACETOTRIANGLES,
     NqSUBDIVTGCM_QUERYDIVIDEFACE, NqSUBDIVTGCA_QueryDivideFaceId},
    {"NqSubdivTriangulateFaces", NqSubDivTriangulateFaces, NqCLID_LAYER, NqS_METHOD_TRIANGULATEFACES,
     NqSUBDIVTGCM_QUERYDIVIDEFACE, NqSUBDIVTGCA_QueryDivideFaceId},
    {"NqSubdivFaceToQuads", NqSubDivFaceToQuads, NqCLID_PRIMLAYER, NqS_METHOD_DIVIDEFACETOQUADS,
     NqSUBDIVTGCM_QUERYDIVIDEFACE, NqSUBDIVTGCA_QueryDivideFaceId},
    {"NqSubdivMakeTunnel", NqSubDivMakeTunnel, NqCLID_PRIMLAYER, NqS_METHOD_MAKETUNNEL, NqSUBDIVTGCM_QUERYMAKETUNNEL,
     NqSUBDIVTGCA_QueryMakeTunnelId},
    {"NqSubdivFaceTool", NqSubDivFaceTool, NqCLID_LAYER, NqS_METHOD_FACETOOL, NqSUBDIVTGCM_QUERYFACETOOL,
     NqSUBDIVTGCA_QueryFaceToolId},
    {"NqSubdivSelectInvalidFaces", NqSubDivSelectInvalidFaces, NqCLID_PRIMLAYER, NqS_METHOD_SELECTINVALIDFACES,
     NqSUBDIVTGCM_QUERYSELECTINVALIDFACES, NqSUBDIVTGCA_QuerySelectInvalidFacesId},
    {"NqSubdivSmoothenVertexNormals", NqSubDivSmoothenVertexNormals, NqCLID_PRIMLAYER, NqS_METHOD_SMOOTHENVERTEXNORMALS,
     NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS, NqSUBDIVTGCA_QuerySmoothenVertexNormalsId},
    {"NqSubdivFlattenVertexNormals", NqSubDivFlattenVertexNormals, NqCLID_PRIMLAYER, NqS_METHOD_FLATTENVERTEXNORMALS,
     NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS, NqSUBDIVTGCA_QueryFlattenVertexNormalsId},
    {"NqSubdivTrianglesToQuads", NqSubDivTrianglesToQuads, NqCLID_PRIMLAYER, NqS_MERGETRITOQ,
     NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, NqSUBDIVTGCA_QueryTrianglesToQuadsId},
    {"NqSubdivInvert", NqSubDivInvert, NqCLID_PRIMLAYER, NqS_METHOD_INVERT, NqSUBDIVTGCM_QUERYINVERT,
     NqSUBDIVTGCA_QueryInvertId},
    {"NqSubdivSharpness", NqSubDivSharpness, NqCLID_PRIMLAYER, NqS_METHOD_ROUNDING, NqSUBDIVTGCM_QUERYSHARPNESS,
     NqSUBDIVTGCA_QuerySharpnessId},
    {"NqSubdivJoinFaces", NqSubDivJoinFaces, NqCLID_LAYER, NqS_METHOD_JOINFACES, NqSUBDIVTGCM_QUERYJOINFACES,
     NqSUBDIVTGCA_QueryJoinFacesId},
    {"NqSubdivFillHoles", NqSubDivFillHoles, NqCLID_LAYER, NqS_METHOD_FILLHOLES, NqSUBDIVTGCM_QUERYFILLHOLES,
     NqSUBDIVTGCA_QueryFillHolesId},
    {"NqSubdivCrease", NqSubDivCrease, NqCLID_LAYER, NqS_METHOD_CREASE, NqSUBDIVTGCM_QUERYCREASE,
     NqSUBDIVTGCA_QueryCreaseId},
    {"NqSDSUVFromView", NqSDSUVFromView, NqCLID_LAYER, NqS_METHOD_UVFROMVIEW, NqSUBDIVTGCM_QUERYUVFROMVIEW,
     NqSUBDIVTGCA_QueryUVFromViewId},
    {"NqSubdivUnwrapGeometry", NqSubDivUnwrapGeometry, NqCLID_PRIMLAYER, NqS_METHOD_UNWRAPGEOMETRY,
     NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY, NqSUBDIVTGCA_QueryUnwrapGeometryId},
    {"NqSubdivUnwrapUV", NqSubDivUnwrapUV, NqCLID_PRIMLAYER, NqS_METHOD_UNWRAPUV, NqSUBDIVTGCM_QUERYUNWRAPUV,
     NqSUBDIVTGCA_QueryUnwrapUVId},
    {"NqSubdivDefaultUV", NqSubDivDefaultUV, NqCLID_PRIMLAYER, NqS_METHOD_DEFAULTUV, NqSUBDIVTGCM_QUERYDEFAULTUV,
     NqSUBDIVTGCA_QueryDefaultUVId},
    {"NqSubdivCreateUVSet", NqSubDivCreateUVSet, NqCLID_PRIMLAYER, NqS_METHOD_UVSETSELECTED,
     NqSUBDIVTGCM_QUERYUVSETSELECTED, NqSUBDIVTGCA_QueryUVSetSelectedId},
    {"NqSubdivCubicUVSets", NqSubDivCubicUVSets, NqCLID_PRIMLAYER, NqS_METHOD_CUBICUVSETS,
     NqSUBDIVTGCM_QUERYCUBICUVSETS, NqSUBDIVTGCA_QueryCubicUVSetsId},
    {"NqSubdivDuplicateAndMirror", NqSubDivDuplicateAndMirror, NqCLID_PRIMLAYER, NqS_METHOD_DUPLICATEANDMIRROR,
     NqSUBDIVTGCM_QUERYDUPLICATEANDMIRROR, NqSUBDIVTGCA_QueryDuplicateAndMirrorId},
    {"NqSubdivWeld", NqSubDivWeld, NqCLID_PRIMLAYER, NqS_METHOD_WELD, NqSUBDIVTGCM_QUERYWELD, NqSUBDIVTGCA_QueryWeldId},
    {"NqSubdivFlatten", NqSubDivFlatten, NqCLID_PRIMLAYER, NqS_METHOD_FLATTEN, NqSUBDIVTGCM_QUERYFLATTEN,
     NqSUBDIVTGCA_QueryFlattenId},
    {"NqSubdivSymmetry", NqSubDivSymmetry, NqCLID_PRIMLAYER, NqS_METHOD_SYMMETRY, NqSUBDIVTGCM_QUERYSYMMETRY,
     NqSUBDIVTGCA_QuerySymmetryId},
    {"NqSubdivResolutionChange", NqSubDivResolutionChange, NqCLID_PRIMLAYER, -1, 0, 0},
};

// The enabling queries of the class: those of its tools.
int query(int method, NqINT count, NqINT queryid, NqLIST *nodes, bool *handled)
{
    *handled = false;
    // Serves as a filter: the table tells whether the method is a query of this class, and
    // s3sds::query works out the answer. Several tools share a query, such as the three that
    // divide faces, but the first match is enough because the call passes the method and not the
    // tool. The label test leaves out the last row, NqSubdivResolutionChange, whose label is -1
    // and whose query method is 0; without it, method 0 would be taken for a query. handled is
    // cleared beforehand and left to s3sds::query to set.
    for (const s3sdsbar::Tool &t : tools)
        if (t.label >= 0 && t.querymethod == method) return s3sds::query(method, count, queryid, nodes, handled);
    // No tool has this query. The 0 alone could also be a real answer, so the caller has to look
    // at handled, which is still false here.
    return 0;
}

// Handed to the shared class code through bar_class, which has no other way to reach the count.
// The 4 repeats the initial value of invertiterations and has to stay equal to it, or a reset
// would leave another count than a fresh start does.
void reset_iterations() { invertiterations = 4; }

// What the shared code of s3sdsbar needs to know about this class, used by installed and own. The
// tools in it have to agree with the rows of the bar: a row names its operation by the string that
// the tool is listed under, such as "NqSubdivWeld". Here the rows made with on_prims belong to
// tools listed for NqCLID_PRIMLAYER, and those made with starting or on_layer to tools listed for
// NqCLID_LAYER, so moving a tool from one to the other means editing both tables. The members go
// by position.
const s3sdsbar::BarClass bar_class = {
    &menu_set, &cycle_labels, S3SDIVSTR_ROUNDED, NqCLID_SUBDIVISION, tools, (int)(sizeof tools / sizeof tools[0]),
    query,     class_attrs,   reset_iterations};

// ---- the class's own messages ----

void installed(NqAPP *, s3bar::Bar *bar) { s3sdsbar::installed(bar_class, bar); }

// Adds nothing but bar_class and passes the rest through unchanged, the answer pointer included.
// What is special about this class, its attributes, its queries and the reset of its count, is
// reached from there through the functions stored in bar_class. A new message of this class alone
// would have to be caught here, before the call.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    return s3sdsbar::answer_class(bar_class, cl, obj, method, p1, p2, p3, answer);
}

} // namespace

namespace s3subdiv {

// Lists the offset of the picking field, a flag, the number of operations and their methods, in
// the order of extrude_menu. This choice and bevel_choice have the flag true and a field named
// after their first operation, where the others have false and an action field; look at
// s3bar::Choice before giving either a third operation. The row of the button takes the address of
// this object before its definition, which works because the object has been declared by then and
// an address does not need the contents.
const s3bar::Choice extrude_choice = {
    offsetof(NqSUBDIVTOOLDATA, extrude_face), true, 2, {NqSUBDIVTGM_EXTRUDEFACE, NqSUBDIVTGM_EXTRUDEVERTEX}};
// The second of the two choices with the flag true. Its field, bevel_edge, is named after the
// first method in the list, so swapping the methods would turn the meaning of the field around.
const s3bar::Choice bevel_choice = {
    offsetof(NqSUBDIVTOOLDATA, bevel_edge), true, 2, {NqSUBDIVTGM_BEVELEDGE, NqSUBDIVTGM_BEVELVERTEX}};
// The order is that of add_menu: add a face, connect edges, add an edge. Reordering one without
// the other, or without the code that writes add_action, would make the button stand for a
// different operation than intended. The 3 has to equal the number of methods listed.
const s3bar::Choice add_choice = {offsetof(NqSUBDIVTOOLDATA, add_action),
                                  false,
                                  3,
                                  {NqSUBDIVTGM_ADDFACE, NqSUBDIVTGM_CONNECTEDGES, NqSUBDIVTGM_ADDEDGE}};
// Attached to its button with choosing and not through choice_button, but made up like the others.
// The button itself has no operation of its own in its row; a click on it depends on delete_action
// to name one of these two.
const s3bar::Choice delete_choice = {offsetof(NqSUBDIVTOOLDATA, delete_action),
                                     false,
                                     2,
                                     {NqSUBDIVTGM_DELETESELECTED, NqSUBDIVTGM_DELETEORPHANVERTICES}};
// The value of destroyface_action decides whether the vertices go with the faces. Both methods
// share one enabling query, so enabling does not settle the choice; the field has to.
const s3bar::Choice destroyface_choice = {offsetof(NqSUBDIVTOOLDATA, destroyface_action),
                                          false,
                                          2,
                                          {NqSUBDIVTGM_DESTROYFACEANDVERTICES, NqSUBDIVTGM_DESTROYFACEKEEPVERTICES}};
// merge_action tells faces, edges and vertices apart, in the order of merge_menu. The three
// operations have separate enabling queries, so the field and the enabled state of the button have
// to be kept in step.
const s3bar::Choice merge_choice = {offsetof(NqSUBDIVTOOLDATA, merge_action),
                                    false,
                                    3,
                                    {NqSUBDIVTGM_MERGEFACES, NqSUBDIVTGM_MERGEEDGES, NqSUBDIVTGM_MERGEVERTICES}};
// Belongs to the button labelled "Smooth", not to the one labelled "Subdiv". The whole object
// comes first and the local variant second, as in subdivide_menu.
const s3bar::Choice subdivide_choice = {offsetof(NqSUBDIVTOOLDATA, subdivide_action),
                                        false,
                                        2,
                                        {NqSUBDIVTGM_SUBDIVIDEWHOLEOBJECT, NqSUBDIVTGM_SUBDIVIDELOCALLY}};
// Picks between joining the objects as a whole and joining them at the selected faces. The second
// method leads to the operation "NqSubdivMergeObjectsSelected" of the tools table.
const s3bar::Choice mergeobjects_choice = {offsetof(NqSUBDIVTOOLDATA, mergeobjects_action),
                                           false,
                                           2,
                                           {NqSUBDIVTGM_MERGEOBJECTSALL, NqSUBDIVTGM_MERGEOBJECTSSELECTED}};
// hideshow_action makes one button serve for hiding and for showing again. A dragged button
// becomes a macro of the operation picked at that moment, so the macro is one of the two and does
// not switch between them.
const s3bar::Choice hideshow_choice = {
    offsetof(NqSUBDIVTOOLDATA, hideshow_action), false, 2, {NqSUBDIVTGM_HIDESELECTEDFACES, NqSUBDIVTGM_SHOWALLFACES}};
// The faces one by one, then whole regions, as in flip_menu. The button sends NqSUBDIVTGM_FLIP,
// which is not in the list: the method of a button and the methods it can stand for are separate
// numbers.
const s3bar::Choice flip_choice = {
    offsetof(NqSUBDIVTOOLDATA, flip_action), false, 2, {NqSUBDIVTGM_FLIPFACE, NqSUBDIVTGM_FLIPREGIONS}};
// The picked operation also settles how it runs: the first two work on the primitives straight
// away, while the third starts an interactor. The same button can therefore finish its work with
// the click or leave a tool running, depending on divideface_action.
const s3bar::Choice divideface_choice = {
    offsetof(NqSUBDIVTOOLDATA, divideface_action),
    false,
    3,
    {NqSUBDIVTGM_FACETOQUADS, NqSUBDIVTGM_FACETOTRIANGLES, NqSUBDIVTGM_TRIANGULATEFACES}};
// Smoothing first, flattening second, as in smoothenflatten_menu. Both methods concern shading
// normals and have enabling queries of their own.
const s3bar::Choice smoothenflatten_choice = {offsetof(NqSUBDIVTOOLDATA, smoothenflatten_action),
                                              false,
                                              2,
                                              {NqSUBDIVTGM_SMOOTHENVERTEXNORMALS, NqSUBDIVTGM_FLATTENVERTEXNORMALS}};
// The methods stand in the order of uvset_menu, with the selected faces first and the cubic sets
// second. As with the other choices, a new entry needs the count raised, an entry in the menu and
// a row in items.
const s3bar::Choice uvset_choice = {
    offsetof(NqSUBDIVTOOLDATA, uvset_action), false, 2, {NqSUBDIVTGM_UVSETSELECTED, NqSUBDIVTGM_CUBICUVSETS}};

// Taken from the registration at each call and not cached, so it reflects what the registration
// holds at that moment.
NqAPP *app() { return subdivtool_reg.app; }
// The leading :: is needed. Inside this namespace a plain text(n) would find this very function
// and call itself without end; ::text reaches the one in the unnamed namespace above.
const char *text(int n) { return ::text(n); }
// Gives the value of the moment. Callers should ask again for each run and not keep the number, as
// the class attribute can change it in between.
int invert_iterations() { return invertiterations; }
// Hands out the label array of cycle_labels itself, not a copy, so what the caller does to it
// shows in the cycles as well. The entries are strings only once the registration has localised
// them; before that they are catalogue numbers and must not be read as text.
char **edge_sharpness_labels() { return cycle_labels.edge; }
// The counterpart for vertices, kept in an array of its own. The same conditions hold: shared and
// not copied, and usable as text after the registration.
char **vertex_sharpness_labels() { return cycle_labels.vertex; }

} // namespace s3subdiv

// Returns 0 on failure and goes through three steps whose order counts: leave if the class is
// there already, register the classes it builds on, then register the bar itself.
int NqRegisterSubDivisionToolGadgetClass(NqAPP *app)
{
    // Makes repeated calls harmless, so several users of the class can each ask for it. Once the
    // class exists, the app passed in is not looked at any more.
    if (subdivtool_reg.cl) return 1;
    // The base class of the bar comes first, followed by the interactor classes and the UV set
    // class. Buttons name interactors by class id, for example NqCLID_IASUBDIVBEVEL, and so give
    // no hint at link time that a class is needed; a row that starts a new kind of interactor
    // needs the registration function of its class added here. The functions must share the
    // signature int (NqAPP *).
    static int (*const dependencies[])(NqAPP *) = {
        NqRegisterPrimToolGadgetClass,
        NqRegisterIaSubdivisionClass,
        NqRegisterIaSubdivisionExtrudeClass,
        NqRegisterIaSubdivisionExtrudeVertexClass,
        NqRegisterIaSubdivisionTransformFaceClass,
        NqRegisterIaSubdivisionBevelClass,
        NqRegisterIaSubdivisionAddPointsClass,
        NqRegisterIaSubdivisionJoinFacesClass,
        NqRegisterIaSubdivisionFillHolesClass,
        NqRegisterIaSubdivAutoCreaseClass,
        NqRegisterIaSubdivisionSplitEdgesClass,
        NqRegisterIaSubdivisionTriangulateClass,
        NqRegisterSDSUVSetClass,
    };
    // Stops at the first failure and does not undo the registrations made before it. As cl is
    // still unset at that point, a later call runs through the list again from the start, so the
    // functions listed have to put up with being called more than once, as this one does through
    // its first test.
    for (auto *registration : dependencies)
        if (!registration(app)) return 0;
    // Reached only when the dependencies have succeeded. The result of register_bar is passed on
    // as it is, and it is this call that takes the finished subdiv_bar into use.
    return s3bar::register_bar(app, &subdiv_bar);
}
