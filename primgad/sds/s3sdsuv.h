// The UV operations of the subdivision-surface tool bar (s3subdiv, 1237) and of the UV-set tool
// bar (s3sdsuvset, 2284).
//
// From View gives the selected objects' points the UV coordinates of their projection in the
// active 3D view; Unwrap UV and Default UV ask the selected surfaces to compute their UVs; the
// UV-set operations make UV-set objects (2281) from a surface's selected faces, or up to six
// planar ones grouped by the main direction of the face normals ("cubic" sets), and insert them
// as children of their surface.
//
// As in s3sdsops.h, a click edits nothing: it sends recordable messages to the application's
// macro object, and the extension method it names does the work when the macro object runs it. Extension methods have the NqEXTENSIONMETHODFUNC form, read none of their three
// parameters and answer `layer`.
#ifndef NQ_PRIMGAD_SDS_S3SDSUV_H
#define NQ_PRIMGAD_SDS_S3SDSUV_H

#include <vector>

#include "core/nqvector.h"
#include "oops/nqoops.h"

// ---- extension methods of the subdivision bar ----
// "NqSDSUVFromView" on the layer class 63, sent to the current layer.
void *NqSDSUVFromView(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqSubdivUnwrapUV", "NqSubdivDefaultUV", "NqSubdivCreateUVSet", "NqSubdivCubicUVSets" on the
// primitive-layer class 73, run inside the macro object's exclusive lock of the primitive layer.
void *NqSubDivUnwrapUV(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivDefaultUV(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivCreateUVSet(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubDivCubicUVSets(NqOBJ *layer, void *p1, void *p2, void *p3);

// ---- extension methods of the UV-set bar, installed for the UV sets (2281) ----
// "NqSDSUVSetUnwrapUV" and "NqSDSUVSetConnect" (73): every selected object unwraps its own
// layout, respectively connects its selected areas by its parent's topology.
void *NqSDSUVSetUnwrapUV(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSDSUVSetConnect(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqSDSUVSetUVFromView" (63, current layer): each selected UV set's corners take the view
// coordinates of the matching parent corners.
void *NqSDSUVSetUVFromView(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqSDSUVSetToFaceMaterial" (73): each mapped UV face's coordinates go to one face material of
// its parent face per named texture mapping child of the UV set.
void *NqSDSUVSetToFaceMaterial(NqOBJ *layer, void *p1, void *p2, void *p3);

// ---- the work on one surface ----

// The side of the bounding box a face is mapped onto by the cubic sets.
enum NqUVDIR { NqUVDIR_RIGHT, NqUVDIR_TOP, NqUVDIR_FRONT, NqUVDIR_LEFT, NqUVDIR_BOTTOM, NqUVDIR_BACK, NqUVDIR_NONE };
#define NqUVDIR_COUNT 6

// The direction of a face with normal `n`: its largest component's axis (ties: x before y before
// z), the negative side when that component is below 0 (a zero normal gives NqUVDIR_RIGHT).
int nq_face_direction(const NqVECTOR *n);

// (u, v, 0) of point `p` on the side `dir` of `box`, each within 0..1 over the box; along a
// flat side the coordinate is the box's own.
NqVECTOR nq_cubic_uv(int dir, const NqBOUNDINGBOX *box, const NqVECTOR *p);

// A new UV set of the selected faces of `sds`, its points their corners' UV coordinates (one
// per corner vertex, in vertex order), each face keeping the id of the face it came from (given
// one first where it had none); NULL when no face is selected or memory runs out. Not inserted.
NqOBJ *nq_createuvset(NqOBJ *sds);

// Fills `sets` with one new UV set per direction that has faces (NULL for the others) and
// answers 1, 0 when memory runs out. Leaves the last direction's faces selected on `sds`.
int nq_cubicuvsets(NqOBJ *sds, NqOBJ *sets[NqUVDIR_COUNT]);

// ---- shared by the operations of both bars ----
namespace s3sdsuv {

// The select list of `layer`, locked shared while the value lives, and a copy of its objects.
// With `hold` each object is also referenced until then: a surface whose change makes a dependent
// remove another one from the scene does not leave the walk a dead object.
class SharedSelection {
  public:
    SharedSelection(NqOBJ *layer, bool hold);
    ~SharedSelection();
    SharedSelection(const SharedSelection &) = delete;
    SharedSelection &operator=(const SharedSelection &) = delete;

    bool exists() const { return list_ != NULL; }
    const std::vector<NqOBJ *> &objects() const { return objects_; }

  private:
    NqOBJ *list_ = NULL;
    bool hold_;
    std::vector<NqOBJ *> objects_;
};

// Text `n` of the bar's catalogue, shown as information and, when there is one, on the progress
// indicator (flag 1 for done, 0 for a warning).
void tell(NqOBJ *progress, int n, bool done);

// A From View operation on the current `layer`: its primitive layer locked exclusive and its view
// models shared while `project` runs with the active 3D view's camera (NULL: none) and answers
// whether any point changed; then the change is announced and told. Answers `layer`.
void *run_from_view(NqOBJ *layer, bool (*project)(NqOBJ *prims, NqOBJ *camera));

} // namespace s3sdsuv

#endif
