// The edit operations of the subdivision-surface tool bar (s3subdiv, 1237).
//
// Each operation has two halves. The bar's row (s3subdiv.cpp, the tool-bar scheme) edits
// nothing: it sends recordable messages to the application's macro object, which runs and
// records them. The extension-method function (added by the bar's registration to the
// primitive-layer class 73 or the layer class 63) is what the recorded message names: it asks the
// selected subdivision surfaces to do the work, or starts a host interactor.
//
// Extension-method functions have the NqEXTENSIONMETHODFUNC form: p3 carries the recorded
// parameter, p1 and p2 are not read, and they answer `layer`.
#ifndef NQ_PRIMGAD_SDS_S3SDSOPS_H
#define NQ_PRIMGAD_SDS_S3SDSOPS_H

#include "oops/nqoops.h"
#include "s3sdsuv.h" // the UV operations

// ---- what the bar's interactive operations record on the interactor they start ----
namespace s3sdsops {
void extrude_started(NqAPP *app, NqOBJ *ia);        // the extrude action
void subdivide_face_started(NqAPP *app, NqOBJ *ia); // the subdivide action, regions separated
void bevel_edge_started(NqAPP *app, NqOBJ *ia);
void bevel_vertex_started(NqAPP *app, NqOBJ *ia);
void face_tool_started(NqAPP *app, NqOBJ *ia); // edits the selected faces
} // namespace s3sdsops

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
