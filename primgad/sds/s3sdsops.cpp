// The edit operations of the subdivision-surface tool bar; see s3sdsops.h.
#include "s3sdsops.h"

void *NqAdd(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqDestroyFace(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSubdivideMth(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSubdivideFace(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSplitEdge(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSeparateFaces(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSDSDelete(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqMergeObjects(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqFaceTool(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqDuplicate(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqBevel(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqExtrude(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqMerge(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqHideShow(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqDivideFace(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqMakeTunnel(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSmoothenFlattenVertexNormals(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqTrianglesToQuads(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqInvert(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqJoinFaces(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqFillHoles(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqUnwrapUV(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqDefaultUV(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqFlip(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqUVSet(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqDuplicateAndMirror(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqWeld(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqUnwrapGeometry(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqFlatten(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqCrease(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqUVFromView(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqSymmetry(NqCLASS *, NqOBJ *, void *) { return 0; }
void *NqAddFace(NqCLASS *, NqOBJ *) { return 0; }
void *NqMergeVertices(NqCLASS *, NqOBJ *) { return 0; }
void *NqExtrudeFace(NqCLASS *, NqOBJ *) { return 0; }
void *NqAddEdge(NqCLASS *, NqOBJ *) { return 0; }
void *NqMergeFaces(NqCLASS *, NqOBJ *) { return 0; }
void *NqExtrudeVertex(NqCLASS *, NqOBJ *) { return 0; }
void *NqHideSelectedFaces(NqCLASS *, NqOBJ *) { return 0; }
void *NqShowAllFaces(NqCLASS *, NqOBJ *) { return 0; }
void *NqConnectEdges(NqCLASS *, NqOBJ *) { return 0; }
void *NqBevelEdge(NqCLASS *, NqOBJ *) { return 0; }
void *NqBevelVertex(NqCLASS *, NqOBJ *) { return 0; }
void *NqFlipFace(NqCLASS *, NqOBJ *) { return 0; }
void *NqMergeEdges(NqCLASS *, NqOBJ *) { return 0; }
void *NqMergeObjectsSelected(NqCLASS *, NqOBJ *) { return 0; }
void *NqTriangularizeFace(NqCLASS *, NqOBJ *) { return 0; }
void *NqFaceToQuads(NqCLASS *, NqOBJ *) { return 0; }
void *NqSubdivide(NqCLASS *, NqOBJ *) { return 0; }
void *NqSubdivideLocally(NqCLASS *, NqOBJ *) { return 0; }
void *NqSmoothenVertexNormals(NqCLASS *, NqOBJ *) { return 0; }
void *NqFlattenVertexNormals(NqCLASS *, NqOBJ *) { return 0; }
void *NqMergeObjectsAll(NqCLASS *, NqOBJ *) { return 0; }
void *NqDestroyFaceAndVertices(NqCLASS *, NqOBJ *) { return 0; }
void *NqDestroyFaceKeepVertices(NqCLASS *, NqOBJ *) { return 0; }
void *NqTriangulateFaces(NqCLASS *, NqOBJ *) { return 0; }
void *NqFlipRegions(NqCLASS *, NqOBJ *) { return 0; }
void *NqSDSDeleteSelected(NqCLASS *, NqOBJ *) { return 0; }
void *NqSDSDeleteOrphanVertices(NqCLASS *, NqOBJ *) { return 0; }
void *NqUVSetSelected(NqCLASS *, NqOBJ *) { return 0; }
void *NqCubicUVSets(NqCLASS *, NqOBJ *) { return 0; }
void *NqResolutionChange(NqCLASS *, NqOBJ *, int) { return 0; }
void *NqSharpness(NqCLASS *, NqOBJ *, int) { return 0; }
void *NqSubDivAddFace(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDestroyFaceAndVertices(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDestroyFaceKeepVertices(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMergeVertices(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSubdivide(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSubdivideLocally(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSubdivideFace(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivExtrudeFace(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSplitEdge(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivAddEdge(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMergeFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMergeEdges(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSeparateFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDelete(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDeleteOrphanVertices(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivExtrudeVertex(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMergeObjectsAll(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMergeObjectsSelected(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivHideSelectedFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivShowAllFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivConnectEdges(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDuplicate(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivBevelEdge(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivBevelVertex(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFlipFace(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFlipRegions(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFaceToTriangles(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivTriangulateFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFaceToQuads(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivMakeTunnel(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFaceTool(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSelectInvalidFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSmoothenVertexNormals(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFlattenVertexNormals(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivTrianglesToQuads(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivInvert(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSharpness(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivJoinFaces(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFillHoles(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivCrease(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSDSUVFromView(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivUnwrapGeometry(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivUnwrapUV(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDefaultUV(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivCreateUVSet(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivCubicUVSets(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivDuplicateAndMirror(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivWeld(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivFlatten(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivSymmetry(NqOBJ *, void *, void *, void *) { return 0; }
void *NqSubDivResolutionChange(NqOBJ *, void *, void *, void *) { return 0; }
