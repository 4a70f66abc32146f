// The drag of a button of the subdivision-surface tool bar: the button becomes a macro object
// that replays the operation it stands for (for a multi-operation button: the one its action
// field picks), on whatever is current when it is played. The first drag of an operation records
// the macro in the application's macro object under "SDS <operation>"; later drags reuse it.
#include "s3sdsbar.h"
#include "s3subdivdata.h"

namespace {

using s3sdsbar::BY_FLAG;
using s3sdsbar::BY_VALUE;
using s3sdsbar::ON_LAYER;
using s3sdsbar::ON_PRIMS;
using s3sdsbar::SINGLE;
using Draggable = s3sdsbar::Draggable<NqSUBDIVTOOLDATA>;

// The Flatten button is named by its tip: the S/F button's flatten operation already records
// "SDS Flatten", and the two must not replay each other's macro.
const Draggable draggables[] = {
    {NqSUBDIVTGM_SUBDIVIDEFACE, SINGLE, nullptr, {{NqSMACRONAME_SUBDIVIDEFACE, "NqSubdivSubdivideFace", ON_LAYER}}},
    {NqSUBDIVTGM_EXTRUDE,
     BY_FLAG,
     &NqSUBDIVTOOLDATA::extrude_face,
     {{NqSMACRONAME_EXTRUDEFACE, "NqSubdivExtrudeFace", ON_LAYER},
      {NqSMACRONAME_EXTRUDEVERTEX, "NqSubdivExtrudeVertex", ON_LAYER}}},
    {NqSUBDIVTGM_BEVEL,
     BY_FLAG,
     &NqSUBDIVTOOLDATA::bevel_edge,
     {{NqSMACRONAME_BEVELEDGE, "NqSubdivBevelEdge", ON_LAYER},
      {NqSMACRONAME_BEVELVERTEX, "NqSubdivBevelVertex", ON_LAYER}}},
    {NqSUBDIVTGM_ADD,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::add_action,
     {{NqSMACRONAME_ADDFACE, "NqSubdivAddFace", ON_PRIMS},
      {NqSMACRONAME_ADDFACEBETWEENEDGES, "NqSubdivConnectEdges", ON_PRIMS},
      {NqSMACRONAME_ADDEDGE, "NqSubdivAddEdge", ON_PRIMS}}},
    {NqSUBDIVTGM_DELETE,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::delete_action,
     {{NqSMACRONAME_DELETESELECTED, "NqSubdivDelete", ON_PRIMS},
      {NqSMACRONAME_DELETEORPHANVERTICES, "NqSubdivDeleteOrphanVertices", ON_PRIMS}}},
    {NqSUBDIVTGM_DESTROYFACE,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::destroyface_action,
     {{NqSMACRONAME_DESTROYFACEANDVERTICES, "NqSubdivDestroyFaceAndVertices", ON_PRIMS},
      {NqSMACRONAME_DESTROYFACEKEEPVERTICES, "NqSubdivDestroyFaceKeepVertices", ON_PRIMS}}},
    {NqSUBDIVTGM_MERGE,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::merge_action,
     {{NqSMACRONAME_MERGEFACES, "NqSubdivMergeFaces", ON_PRIMS},
      {NqSMACRONAME_MERGEEDGES, "NqSubdivMergeEdges", ON_PRIMS},
      {NqSMACRONAME_MERGEVERTICES, "NqSubdivMergeVertices", ON_PRIMS}}},
    {NqSUBDIVTGM_SUBDIVIDE,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::subdivide_action,
     {{NqSMACRONAME_SMOOTH, "NqSubdivSubdivide", ON_PRIMS},
      {NqSMACRONAME_SMOOTHLOCALLY, "NqSubdivSubdivideLocally", ON_PRIMS}}},
    {NqSUBDIVTGM_SPLITEDGE, SINGLE, nullptr, {{NqSMACRONAME_SPLITEDGE, "NqSubdivSplitEdge", ON_LAYER}}},
    {NqSUBDIVTGM_SEPARATEFACES, SINGLE, nullptr, {{NqSMACRONAME_SEPARATEFACES, "NqSubdivSeparateFaces", ON_PRIMS}}},
    {NqSUBDIVTGM_MERGEOBJECTS,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::mergeobjects_action,
     {{NqSMACRONAME_MERGEOBJECTS, "NqSubdivMergeObjectsAll", ON_PRIMS},
      {NqSMACRONAME_MERGEOBJECTSSELECTEDFACES, "NqSubdivMergeObjectsSelected", ON_PRIMS}}},
    {NqSUBDIVTGM_HIDESHOW,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::hideshow_action,
     {{NqSMACRONAME_HIDEFACES, "NqSubdivHideSelectedFaces", ON_PRIMS},
      {NqSMACRONAME_SHOWALLFACES, "NqSubdivShowAllFaces", ON_PRIMS}}},
    {NqSUBDIVTGM_DUPLICATE, SINGLE, nullptr, {{NqSMACRONAME_DUPLICATE, "NqSubdivDuplicate", ON_PRIMS}}},
    {NqSUBDIVTGM_DUPLICATEANDMIRROR,
     SINGLE,
     nullptr,
     {{NqSMACRONAME_DUPLICATEANDMIRROR, "NqSubdivDuplicateAndMirror", ON_PRIMS}}},
    {NqSUBDIVTGM_FLIP,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::flip_action,
     {{NqSMACRONAME_FLIPFACES, "NqSubdivFlipFace", ON_PRIMS},
      {NqSMACRONAME_FLIPREGIONS, "NqSubdivFlipRegions", ON_PRIMS}}},
    {NqSUBDIVTGM_DIVIDEFACE,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::divideface_action,
     {{NqSMACRONAME_TOQUADS, "NqSubdivFaceToQuads", ON_PRIMS},
      {NqSMACRONAME_TOTRIANGLES, "NqSubdivFaceToTriangles", ON_PRIMS},
      {NqSMACRONAME_TRIANGULATEFACES, "NqSubdivTriangulateFaces", ON_LAYER}}},
    {NqSUBDIVTGM_MAKETUNNEL, SINGLE, nullptr, {{NqSMACRONAME_TUNNEL, "NqSubdivMakeTunnel", ON_PRIMS}}},
    {NqSUBDIVTGM_FACETOOL, SINGLE, nullptr, {{NqSMACRONAME_FACETOOL, "NqSubdivFaceTool", ON_LAYER}}},
    {NqSUBDIVTGM_SMOOTHENFLATTENVERTEXNORMALS,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::smoothenflatten_action,
     {{NqSMACRONAME_SMOOTHEN, "NqSubdivSmoothenVertexNormals", ON_PRIMS},
      {NqSMACRONAME_FLATTEN, "NqSubdivFlattenVertexNormals", ON_PRIMS}}},
    {NqSUBDIVTGM_TRIANGLESTOQUADS, SINGLE, nullptr, {{NqSMACRONAME_TRITOQUAD, "NqSubdivTrianglesToQuads", ON_PRIMS}}},
    {NqSUBDIVTGM_INVERT, SINGLE, nullptr, {{NqSMACRONAME_INVERT, "NqSubdivInvert", ON_PRIMS}}},
    {NqSUBDIVTGM_JOINFACES, SINGLE, nullptr, {{NqSMACRONAME_JOINFACES, "NqSubdivJoinFaces", ON_LAYER}}},
    {NqSUBDIVTGM_FILLHOLES, SINGLE, nullptr, {{NqSMACRONAME_FILLHOLES, "NqSubdivFillHoles", ON_LAYER}}},
    {NqSUBDIVTGM_UNWRAPGEOMETRY, SINGLE, nullptr, {{NqSMACRONAME_UNWRAPGEOMETRY, "NqSubdivUnwrapGeometry", ON_PRIMS}}},
    {NqSUBDIVTGM_UVFROMVIEW, SINGLE, nullptr, {{NqSMACRONAME_UVFROMVIEW, "NqSDSUVFromView", ON_LAYER}}},
    {NqSUBDIVTGM_UNWRAPUV, SINGLE, nullptr, {{NqSMACRONAME_UNWRAPUV, "NqSubdivUnwrapUV", ON_PRIMS}}},
    {NqSUBDIVTGM_DEFAULTUV, SINGLE, nullptr, {{NqSMACRONAME_DEFAULTUV, "NqSubdivDefaultUV", ON_PRIMS}}},
    {NqSUBDIVTGM_UVSET,
     BY_VALUE,
     &NqSUBDIVTOOLDATA::uvset_action,
     {{NqSMACRONAME_UVSETSELECTED, "NqSubdivCreateUVSet", ON_PRIMS},
      {NqSMACRONAME_CUBICUVSETS, "NqSubdivCubicUVSets", ON_PRIMS}}},
    {NqSUBDIVTGM_WELD, SINGLE, nullptr, {{NqSMACRONAME_WELD, "NqSubdivWeld", ON_PRIMS}}},
    {NqSUBDIVTGM_FLATTEN, SINGLE, nullptr, {{S3SDIVSTR_FLATTEN_TIP, "NqSubdivFlatten", ON_PRIMS}}},
    {NqSUBDIVTGM_SYMMETRY, SINGLE, nullptr, {{NqSMACRONAME_SYMMETRY, "NqSubdivSymmetry", ON_PRIMS}}},
    {NqSUBDIVTGM_CREASE, SINGLE, nullptr, {{NqSMACRONAME_CREASE, "NqSubdivCrease", ON_LAYER}}},
};

// The invert macro passes the class's iterations; every other one 0.
NqINT param_of(int method) { return method == NqSUBDIVTGM_INVERT ? s3subdiv::invert_iterations() : 0; }

// The row count is the size of the whole array divided by the size of one row, so a row added to
// the table needs no change here. This holds only while draggables is an array and not a pointer.
// The param_of function itself goes in, not its result, so the invert iterations are not frozen
// when this object is initialised. In the table a SINGLE row holds one operation and a null field
// pointer. A BY_FLAG or BY_VALUE row holds two or three operations and must name the record field
// that picks between them.
const s3sdsbar::DragScheme<NqSUBDIVTOOLDATA> drag_scheme = {draggables, (int)(sizeof draggables / sizeof draggables[0]),
                                                            s3subdiv::text, NqS_MACRONAME_SDS, param_of};

} // namespace

// The method number links the pieces: it opens a table row, and param_of compares it with
// NqSUBDIVTGM_INVERT. For NqSUBDIVTGM_EXTRUDE the row is BY_FLAG on extrude_face and offers
// NqSubdivExtrudeFace, then NqSubdivExtrudeVertex, both ON_LAYER, with parameter 0. For
// NqSUBDIVTGM_SPLITEDGE there is one operation and no field to read. The fields that pick an
// operation lie in the record of the dragged gadget, so two bars of this class can stand on
// different operations and drag different macros from the same button.
void *s3subdiv::drag(NqCLASS *cl, NqOBJ *gadget, int method)
{
    // The class passed in must be the one whose instance record is NqSUBDIVTOOLDATA, because the
    // table's member pointers belong to that type. The record is looked up again on each drag, so
    // nothing is kept here from one drag to the next. The answer of the shared drag goes back as
    // it is, a null one included, without a check or a message here. A new operation is therefore
    // added in the table, as a row or as a further entry of a row, and this function stays as it
    // is.
    return s3sdsbar::drag(drag_scheme, app(), data_of(cl, gadget), method);
}
