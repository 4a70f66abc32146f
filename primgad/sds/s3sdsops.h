// The edit operations of the subdivision-surface tool bar (s3subdiv, 1237).
//
// Each operation has two halves. The button handler edits nothing: it sends recordable messages
// to the application's macro object, which runs and records them. The extension-method function
// (added by the bar's registration to the primitive-layer class 73 or the layer class 63) is what
// the recorded message names: it asks the selected subdivision surfaces to do the work, or starts
// a host interactor.
//
// Handlers take the bar's class and the bar; button handlers also the widget event (they act only
// on NqOGM_GADGETUP), the two cycle handlers the chosen entry instead. A handler answers the bar;
// a multi-operation handler other than NqSDSDelete answers 1 when it does nothing.
// Extension-method functions have the NqEXTENSIONMETHODFUNC form: p3 carries the recorded
// parameter, p1 and p2 are not read, and they answer `layer`.
#ifndef NQ_PRIMGAD_SDS_S3SDSOPS_H
#define NQ_PRIMGAD_SDS_S3SDSOPS_H

#include "oops/nqoops.h"
#include "s3sdsuv.h" // the UV operations

// ---- handlers of the bar's buttons: (class, bar, widget event) ----
void *NqAdd(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqDestroyFace(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSubdivideMth(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSubdivideFace(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSplitEdge(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSeparateFaces(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSDSDelete(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqMergeObjects(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqFaceTool(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqDuplicate(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqBevel(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqExtrude(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqMerge(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqHideShow(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqDivideFace(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqMakeTunnel(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSmoothenFlattenVertexNormals(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqTrianglesToQuads(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqInvert(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqJoinFaces(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqFillHoles(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqFlip(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqDuplicateAndMirror(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqWeld(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqUnwrapGeometry(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqFlatten(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqCrease(NqCLASS *cl, NqOBJ *gad, void *event);
void *NqSymmetry(NqCLASS *cl, NqOBJ *gad, void *event);

// ---- handlers of the popup-menu items: (class, bar), run whenever their method arrives ----
void *NqAddFace(NqCLASS *cl, NqOBJ *gad);
void *NqMergeVertices(NqCLASS *cl, NqOBJ *gad);
void *NqExtrudeFace(NqCLASS *cl, NqOBJ *gad);
void *NqAddEdge(NqCLASS *cl, NqOBJ *gad);
void *NqMergeFaces(NqCLASS *cl, NqOBJ *gad);
void *NqExtrudeVertex(NqCLASS *cl, NqOBJ *gad);
void *NqHideSelectedFaces(NqCLASS *cl, NqOBJ *gad);
void *NqShowAllFaces(NqCLASS *cl, NqOBJ *gad);
void *NqConnectEdges(NqCLASS *cl, NqOBJ *gad);
void *NqBevelEdge(NqCLASS *cl, NqOBJ *gad);
void *NqBevelVertex(NqCLASS *cl, NqOBJ *gad);
void *NqFlipFace(NqCLASS *cl, NqOBJ *gad);
void *NqMergeEdges(NqCLASS *cl, NqOBJ *gad);
void *NqMergeObjectsSelected(NqCLASS *cl, NqOBJ *gad);
void *NqTriangularizeFace(NqCLASS *cl, NqOBJ *gad);
void *NqFaceToQuads(NqCLASS *cl, NqOBJ *gad);
void *NqSubdivide(NqCLASS *cl, NqOBJ *gad);
void *NqSubdivideLocally(NqCLASS *cl, NqOBJ *gad);
void *NqSmoothenVertexNormals(NqCLASS *cl, NqOBJ *gad);
void *NqFlattenVertexNormals(NqCLASS *cl, NqOBJ *gad);
void *NqMergeObjectsAll(NqCLASS *cl, NqOBJ *gad);
void *NqDestroyFaceAndVertices(NqCLASS *cl, NqOBJ *gad);
void *NqDestroyFaceKeepVertices(NqCLASS *cl, NqOBJ *gad);
void *NqTriangulateFaces(NqCLASS *cl, NqOBJ *gad);
void *NqFlipRegions(NqCLASS *cl, NqOBJ *gad);
void *NqSDSDeleteSelected(NqCLASS *cl, NqOBJ *gad);
void *NqSDSDeleteOrphanVertices(NqCLASS *cl, NqOBJ *gad);

// ---- handlers of the cycles: (class, bar, the chosen entry) ----
void *NqResolutionChange(NqCLASS *cl, NqOBJ *gad, int resol);
void *NqSharpness(NqCLASS *cl, NqOBJ *gad, int sharpness);

// ---- extension methods, in the order the bar registers them ----
void *NqSubDivAddFace(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDestroyFaceAndVertices(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDestroyFaceKeepVertices(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMergeVertices(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSubdivide(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSubdivideLocally(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSubdivideFace(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivExtrudeFace(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSplitEdge(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivAddEdge(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMergeFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMergeEdges(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSeparateFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDelete(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDeleteOrphanVertices(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivExtrudeVertex(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMergeObjectsAll(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMergeObjectsSelected(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivHideSelectedFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivShowAllFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivConnectEdges(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDuplicate(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivBevelEdge(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivBevelVertex(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFlipFace(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFlipRegions(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFaceToTriangles(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivTriangulateFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFaceToQuads(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivMakeTunnel(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFaceTool(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSelectInvalidFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSmoothenVertexNormals(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFlattenVertexNormals(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivTrianglesToQuads(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivInvert(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSharpness(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivJoinFaces(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFillHoles(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivCrease(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivUnwrapGeometry(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDuplicateAndMirror(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivWeld(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivFlatten(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivSymmetry(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivResolutionChange(NqOBJ *layer, void *p1, void *p2, void *p3);

#endif
