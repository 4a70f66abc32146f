// The edit operations of the subdivision-surface tool bar (s3subdiv, 1237).
//
// A handler edits nothing. A recorded operation sends the macro object the primitive layer's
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

using s3subdiv::data_of;

// ---- what the handlers send ----

bool is_release(void *event) { return NqWordToInt(event) == NqOGM_GADGETUP; }

// The primitive layer's lock, the extension method `name` with `param`, the release.
void *record_on_prims(NqCLASS *cl, NqOBJ *gad, const char *name, intptr_t param = 0)
{
    s3record::run_on_prims(s3subdiv::app(), data_of(cl, gad)->prims, name, NqIntToWord(param));
    return gad;
}

// One attribute an interactive operation sets on the interactor it starts.
struct IaAttr {
    NqINT tag;
    intptr_t value;
};

// The recorder starts interactor `clid` on the current layer and sets `attrs` on it; the bar then
// refreshes, whether an interactor was made or not. Nothing without a current layer.
void *record_interactor(NqCLASS *cl, NqOBJ *gad, NqCLID clid, std::initializer_list<IaAttr> attrs = {})
{
    NqSUBDIVTOOLDATA *d = data_of(cl, gad);
    if (!d->layer) return gad;
    NqAPP *app = s3subdiv::app();
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor(app, d->layer, clid);
    for (const IaAttr &a : attrs) s3record::set_interactor(app, ia, a.tag, a.value);
    NqSendMsgA3(gad, NqRM_UPDATE, NULL, NULL, NULL);
    return gad;
}

typedef void *(*MenuHandler)(NqCLASS *, NqOBJ *);

// A multi-operation button: on release the handler of `choices` that `action` names runs;
// anything else does nothing and answers 1.
void *run_action(NqCLASS *cl, NqOBJ *gad, void *event, int action, std::initializer_list<MenuHandler> choices)
{
    if (!is_release(event) || action < 0 || action >= (int)choices.size()) return NqIntToWord(1);
    return choices.begin()[action](cl, gad);
}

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

// ---- recorded operations: popup-menu items ----

void *NqAddFace(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivAddFace"); }
void *NqMergeVertices(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivMergeVertices"); }
void *NqAddEdge(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivAddEdge"); }
void *NqMergeFaces(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivMergeFaces"); }
void *NqHideSelectedFaces(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivHideSelectedFaces"); }
void *NqShowAllFaces(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivShowAllFaces"); }
void *NqConnectEdges(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivConnectEdges"); }
void *NqFlipFace(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivFlipFace"); }
void *NqMergeEdges(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivMergeEdges"); }
void *NqMergeObjectsSelected(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivMergeObjectsSelected");
}
void *NqTriangularizeFace(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivFaceToTriangles"); }
void *NqFaceToQuads(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivFaceToQuads"); }
void *NqSubdivide(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivSubdivide"); }
void *NqSubdivideLocally(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivSubdivideLocally"); }
void *NqSmoothenVertexNormals(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivSmoothenVertexNormals");
}
void *NqFlattenVertexNormals(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivFlattenVertexNormals");
}
void *NqMergeObjectsAll(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivMergeObjectsAll"); }
void *NqDestroyFaceAndVertices(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivDestroyFaceAndVertices");
}
void *NqDestroyFaceKeepVertices(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivDestroyFaceKeepVertices");
}
void *NqFlipRegions(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivFlipRegions"); }
void *NqSDSDeleteSelected(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivDelete"); }
void *NqSDSDeleteOrphanVertices(NqCLASS *cl, NqOBJ *gad)
{
    return record_on_prims(cl, gad, "NqSubdivDeleteOrphanVertices");
}

// ---- interactive operations: popup-menu items ----

void *NqExtrudeFace(NqCLASS *cl, NqOBJ *gad) { return record_interactor(cl, gad, NqCLID_IASUBDIVEXTRUDE, {EXTRUDE}); }
void *NqExtrudeVertex(NqCLASS *cl, NqOBJ *gad) { return record_interactor(cl, gad, NqCLID_IASUBDIVEXTRUDEVERTEX); }
void *NqBevelEdge(NqCLASS *cl, NqOBJ *gad) { return record_interactor(cl, gad, NqCLID_IASUBDIVBEVEL, {BEVEL_EDGE}); }
void *NqBevelVertex(NqCLASS *cl, NqOBJ *gad)
{
    return record_interactor(cl, gad, NqCLID_IASUBDIVBEVEL, {BEVEL_VERTEX});
}
void *NqTriangulateFaces(NqCLASS *cl, NqOBJ *gad) { return record_interactor(cl, gad, NqCLID_IASDSTRIANGULATE); }

// ---- plain buttons: they act on release only ----

#define RECORDED_BUTTON(handler, name)                                                                                 \
    void *handler(NqCLASS *cl, NqOBJ *gad, void *event)                                                                \
    {                                                                                                                  \
        return is_release(event) ? record_on_prims(cl, gad, name) : gad;                                               \
    }

RECORDED_BUTTON(NqSeparateFaces, "NqSubdivSeparateFaces")
RECORDED_BUTTON(NqDuplicate, "NqSubdivDuplicate")
RECORDED_BUTTON(NqMakeTunnel, "NqSubdivMakeTunnel")
RECORDED_BUTTON(NqTrianglesToQuads, "NqSubdivTrianglesToQuads")
RECORDED_BUTTON(NqUnwrapGeometry, "NqSubdivUnwrapGeometry")
RECORDED_BUTTON(NqDuplicateAndMirror, "NqSubdivDuplicateAndMirror")
RECORDED_BUTTON(NqWeld, "NqSubdivWeld")
RECORDED_BUTTON(NqFlatten, "NqSubdivFlatten")
RECORDED_BUTTON(NqSymmetry, "NqSubdivSymmetry")
#undef RECORDED_BUTTON

void *NqInvert(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_on_prims(cl, gad, "NqSubdivInvert", s3subdiv::invert_iterations()) : gad;
}

void *NqSubdivideFace(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASUBDIVEXTRUDE, {SUBDIVIDE, SEPARATE_REGIONS}) : gad;
}
void *NqSplitEdge(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASDSSPLITEDGES) : gad;
}
void *NqFaceTool(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASUBDIVISION, {EDIT_SELECTED}) : gad;
}
void *NqJoinFaces(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASUBDIVJOINFACES) : gad;
}
void *NqFillHoles(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASDSFILLHOLES) : gad;
}
void *NqCrease(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_interactor(cl, gad, NqCLID_IASDSAUTOCREASE) : gad;
}

// ---- multi-operation buttons: the action field chooses, in the order of the button's menu ----

void *NqAdd(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->add_action, {NqAddFace, NqConnectEdges, NqAddEdge});
}
void *NqDestroyFace(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->destroyface_action,
                      {NqDestroyFaceAndVertices, NqDestroyFaceKeepVertices});
}
void *NqMerge(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->merge_action, {NqMergeFaces, NqMergeEdges, NqMergeVertices});
}
void *NqSubdivideMth(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->subdivide_action, {NqSubdivide, NqSubdivideLocally});
}
void *NqExtrude(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->extrude_face ? 1 : 0, {NqExtrudeVertex, NqExtrudeFace});
}
void *NqBevel(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->bevel_edge ? 1 : 0, {NqBevelVertex, NqBevelEdge});
}
void *NqSDSDelete(NqCLASS *cl, NqOBJ *gad, void *event)
{
    NqSUBDIVTOOLDATA *d = data_of(cl, gad);
    if (!d->prims) return gad;
    void *done = run_action(cl, gad, event, d->delete_action, {NqSDSDeleteSelected, NqSDSDeleteOrphanVertices});
    return done == NqIntToWord(1) ? gad : done;
}
void *NqMergeObjects(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->mergeobjects_action,
                      {NqMergeObjectsAll, NqMergeObjectsSelected});
}
void *NqHideShow(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->hideshow_action, {NqHideSelectedFaces, NqShowAllFaces});
}
void *NqFlip(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->flip_action, {NqFlipFace, NqFlipRegions});
}
void *NqDivideFace(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->divideface_action,
                      {NqFaceToQuads, NqTriangularizeFace, NqTriangulateFaces});
}
void *NqSmoothenFlattenVertexNormals(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return run_action(cl, gad, event, data_of(cl, gad)->smoothenflatten_action,
                      {NqSmoothenVertexNormals, NqFlattenVertexNormals});
}

// ---- the cycles: they run whenever their method arrives ----

void *NqResolutionChange(NqCLASS *cl, NqOBJ *gad, int resol)
{
    return record_on_prims(cl, gad, "NqSubdivResolutionChange", resol);
}
void *NqSharpness(NqCLASS *cl, NqOBJ *gad, int sharpness)
{
    return record_on_prims(cl, gad, "NqSubdivSharpness", sharpness);
}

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
