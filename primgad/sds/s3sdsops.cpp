// The edit operations of the subdivision-surface tool bar (s3subdiv, 1237): the extension
// methods the bar's clicks record, and what an interactive click records on its interactor.
//
// A click edits nothing. A recorded operation sends the macro object the primitive layer's
// exclusive lock, the operation's extension method with its parameter and the release; an
// interactive one has the recorder start its interactor on the current layer and set the
// attributes of its row on "NqCurrentInteractor". The recorder runs what it records, so the
// extension methods below are what actually reaches the selected surfaces.
#include "s3sdsops.h"

#include <initializer_list>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqiasubdiv.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqtags.h"
#include "s3subdivdata.h"
#include "primgad/s3record.h"
#include "s3util.h"

namespace {

// One attribute an interactive operation sets on the interactor it starts.
struct IaAttr {
    NqINT tag;
    intptr_t value;
};

// ---- what the extension methods send ----

void *perform(NqOBJ *layer, NqINT method, void *b = NULL)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NULL, b);
    return layer;
}

void *start(NqOBJ *layer, NqCLID clid, std::initializer_list<IaAttr> attrs = {})
{
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(clid));
    if (ia)
        for (const IaAttr &a : attrs) NqSetAttrs(ia, a.tag, NqIntToWord(a.value), NqTAG_END);
    return layer;
}

void *concatenate(NqOBJ *layer, NqINT method)
{
    NqSendMsgA3(layer, NqPLAYM_CONCATENATE, NqIntToWord(method), NqIntToWord(1), NULL);
    return layer;
}

// Sends `method` to each selected surface inside one undo step: p3 1 (all faces) for a surface
// that is not in point-edit mode, 0 (the selected faces) for one that is. Then the layer is told.
void *convert_faces(NqOBJ *layer, NqINT method)
{
    {
        s3sdsuv::SharedSelection selection(layer, true);
        if (!selection.exists()) return layer;
        if (!selection.objects().empty()) {
            NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
            for (NqOBJ *o : selection.objects()) {
                const bool editing = NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
                NqSendMsgA3(o, method, NULL, NULL, NqIntToWord(editing ? 0 : 1));
            }
            NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        }
    }
    NqSendMsg(layer, NqMM_CHANGED, method, NqIntToWord(0), NqTAG_END);
    return layer;
}

// ---- the bar's interactors and their attributes ----

const IaAttr EXTRUDE = {NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE};
const IaAttr SUBDIVIDE = {NqIASUBDIVEXTA_Action, NqSUBDIVACTION_SUBDIVIDE};
const IaAttr SEPARATE_REGIONS = {NqIASUBDIVEXTA_RegionOption, NqSUBDIVEXTRREGIONOPT_SEPARATE};
const IaAttr BEVEL_EDGE = {NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELEDGE};
const IaAttr BEVEL_VERTEX = {NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX};
const IaAttr EDIT_SELECTED = {NqIASUBDA_EditSelected, 1};

} // namespace

// ---- what a click records on the interactor it started (a replay sets the same) ----

namespace {

void record_settings(NqAPP *app, NqOBJ *ia, std::initializer_list<IaAttr> attrs)
{
    for (const IaAttr &a : attrs) s3record::set_interactor(app, ia, a.tag, a.value);
}

} // namespace

void s3sdsops::extrude_started(NqAPP *app, NqOBJ *ia) { record_settings(app, ia, {EXTRUDE}); }
void s3sdsops::subdivide_face_started(NqAPP *app, NqOBJ *ia)
{
    record_settings(app, ia, {SUBDIVIDE, SEPARATE_REGIONS});
}
void s3sdsops::bevel_edge_started(NqAPP *app, NqOBJ *ia) { record_settings(app, ia, {BEVEL_EDGE}); }
void s3sdsops::bevel_vertex_started(NqAPP *app, NqOBJ *ia) { record_settings(app, ia, {BEVEL_VERTEX}); }
void s3sdsops::face_tool_started(NqAPP *app, NqOBJ *ia) { record_settings(app, ia, {EDIT_SELECTED}); }

// ---- extension methods of the primitive layer: the work on the selected surfaces ----

#define PERFORM(function, method, b)                                                                                   \
    void *function(NqOBJ *layer, void *, void *, void *) { return perform(layer, method, NqIntToWord(b)); }

PERFORM(NqSubDivAddFace, NqSUBDIVM_ADDFACE, 0)
PERFORM(NqSubDivDestroyFaceAndVertices, NqSUBDIVM_DESTROYFACE, 0)
PERFORM(NqSubDivDestroyFaceKeepVertices, NqSUBDIVM_DESTROYFACE, 1)
PERFORM(NqSubDivMergeVertices, NqSUBDIVM_MERGEVERTICES, 0)
PERFORM(NqSubDivSubdivide, NqSUBDIVM_SUBDIVIDE, 0)
PERFORM(NqSubDivSubdivideLocally, NqSUBDIVM_SUBDIVIDELOCALLY, 0)
PERFORM(NqSubDivAddEdge, NqSUBDIVM_DIVIDEFACE, 0)
PERFORM(NqSubDivMergeFaces, NqSUBDIVM_MERGEFACES, 0)
PERFORM(NqSubDivMergeEdges, NqSUBDIVM_MERGEEDGES, 0)
PERFORM(NqSubDivSeparateFaces, NqSUBDIVM_SEPARATEFACES, 0)
PERFORM(NqSubDivDelete, NqSUBDIVM_MELT, 0)
PERFORM(NqSubDivDeleteOrphanVertices, NqSUBDIVM_DELETEORPHANVERTICES, 0)
PERFORM(NqSubDivHideSelectedFaces, NqSUBDIVM_HIDESELECTEDFACES, 0)
PERFORM(NqSubDivShowAllFaces, NqSUBDIVM_SHOWALLFACES, 0)
PERFORM(NqSubDivConnectEdges, NqSUBDIVM_CONNECTEDGES, 0)
PERFORM(NqSubDivDuplicate, NqSUBDIVM_DUPLICATEANDCONNECT, 0)
PERFORM(NqSubDivFlipFace, NqSUBDIVM_FLIPSELECTEDFACES, 0)
PERFORM(NqSubDivFlipRegions, NqSUBDIVM_FLIPSELECTEDFACES, 1)
PERFORM(NqSubDivMakeTunnel, NqSUBDIVM_MAKETUNNEL, 0)
PERFORM(NqSubDivSelectInvalidFaces, NqSUBDIVM_SELECTINVALIDFACES, 0)
PERFORM(NqSubDivSmoothenVertexNormals, NqSUBDIVM_SMOOTHENVERTEXNORMALS, 0)
PERFORM(NqSubDivFlattenVertexNormals, NqSUBDIVM_FLATTENVERTEXNORMALS, 0)
PERFORM(NqSubDivTrianglesToQuads, NqSUBDIVM_TRIANGLESTOQUADS, 0)
PERFORM(NqSubDivUnwrapGeometry, NqSUBDIVM_UNWRAPGEOMETRY, 0)
PERFORM(NqSubDivDuplicateAndMirror, NqSUBDIVM_DUPLICATEANDMIRROR, 0)
PERFORM(NqSubDivWeld, NqSUBDIVM_WELD, 0)
PERFORM(NqSubDivFlatten, NqSUBDIVM_FLATTEN, 0)
PERFORM(NqSubDivSymmetry, NqSUBDIVM_SYMMETRY, 0)
#undef PERFORM

// p3: the number of iterations.
void *NqSubDivInvert(NqOBJ *layer, void *, void *, void *p3) { return perform(layer, NqSUBDIVM_INVERT, p3); }

void *NqSubDivMergeObjectsAll(NqOBJ *layer, void *, void *, void *)
{
    return concatenate(layer, NqSUBDIVM_MERGEOBJECTS);
}
void *NqSubDivMergeObjectsSelected(NqOBJ *layer, void *, void *, void *)
{
    return concatenate(layer, NqSUBDIVM_MERGEOBJECTSSELECTED);
}

void *NqSubDivFaceToTriangles(NqOBJ *layer, void *, void *, void *)
{
    return convert_faces(layer, NqSUBDIVM_FACESTOTRIANGLES);
}
void *NqSubDivFaceToQuads(NqOBJ *layer, void *, void *, void *)
{
    return convert_faces(layer, NqSUBDIVM_SELECTEDFACESTOQUADS);
}

// p3: the sharpness. It goes to the selected vertices when the selection is edited by points and
// to the selected edges otherwise; a selection whose surfaces are edited at different resolutions
// has no one meaning of it and is left alone.
void *NqSubDivSharpness(NqOBJ *layer, void *, void *, void *p3)
{
    NqINT resolution = -1;
    {
        s3sdsuv::SharedSelection selection(layer, true);
        for (NqOBJ *o : selection.objects()) {
            NqINT r = 0;
            NqGetAttrs(o, NqSUBDIVA_SelectResolution, &r, NqTAG_END);
            if (resolution >= 0 && r != resolution) return layer;
            resolution = r;
        }
    }
    if (resolution < 0) return layer;
    return perform(layer, resolution == 0 ? NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS : NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
                   p3);
}

// p3: the resolution cycle's entry, 0 point, 1 edge, 2 face, 3 object. Below 3 the selected
// objects are edited at that resolution; 3 takes them in or out of edit mode.
void *NqSubDivResolutionChange(NqOBJ *layer, void *, void *, void *p3)
{
    const intptr_t entry = NqWordToInt(p3);
    if (entry < 3) {
        NqSendMsgA3(layer, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqSUBDIVA_SelectResolution), NqIntToWord(1), p3);
    } else {
        NqSendMsgA3(layer, NqPLAYM_TOGGLEEDITOBJECTS, NULL, NULL, NULL);
    }
    return layer;
}

// ---- extension methods of the layer: each starts an interactor ----

void *NqSubDivSubdivideFace(NqOBJ *layer, void *, void *, void *)
{
    return start(layer, NqCLID_IASUBDIVEXTRUDE, {SUBDIVIDE}); // the region option stays the interactor's
}
void *NqSubDivExtrudeFace(NqOBJ *layer, void *, void *, void *)
{
    return start(layer, NqCLID_IASUBDIVEXTRUDE, {EXTRUDE});
}
void *NqSubDivExtrudeVertex(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASUBDIVEXTRUDEVERTEX); }
void *NqSubDivSplitEdge(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASDSSPLITEDGES); }
void *NqSubDivBevelEdge(NqOBJ *layer, void *, void *, void *)
{
    return start(layer, NqCLID_IASUBDIVBEVEL, {BEVEL_EDGE});
}
void *NqSubDivBevelVertex(NqOBJ *layer, void *, void *, void *)
{
    return start(layer, NqCLID_IASUBDIVBEVEL, {BEVEL_VERTEX});
}
void *NqSubDivTriangulateFaces(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASDSTRIANGULATE); }
void *NqSubDivFaceTool(NqOBJ *layer, void *, void *, void *)
{
    return start(layer, NqCLID_IASUBDIVISION, {EDIT_SELECTED});
}
void *NqSubDivJoinFaces(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASUBDIVJOINFACES); }
void *NqSubDivFillHoles(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASDSFILLHOLES); }
void *NqSubDivCrease(NqOBJ *layer, void *, void *, void *) { return start(layer, NqCLID_IASDSAUTOCREASE); }
