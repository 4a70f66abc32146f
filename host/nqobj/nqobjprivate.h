// Helpers shared by the host's scene object classes.
#ifndef NQ_HOST_NQOBJ_NQOBJPRIVATE_H
#define NQ_HOST_NQOBJ_NQOBJPRIVATE_H

#include <functional>
#include <utility>
#include <vector>

#include "nqobjstandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

// The value keys of an object (nqobj/nqttag.h): the primitive hands over NqTTM_BEGINANIM,
// NqTTM_ENDANIM and NqTTM_CHANGEANIMATEDTAGVALUE (p3 the tag); always 1.
void *value_keys_message(NqOBJ *obj, int method, void *p3);

using nqhost::array_descr;
using nqhost::attr_descr;
using nqhost::bounded_descr;

// After the state of two levels was exchanged: each gets its own children back (the children
// are objects of their own, not state of the level). Nothing for other objects.
void keep_own_children(NqOBJ *a, NqOBJ *b);

// After the state of two surfaces was exchanged: their UV spaces, face-material settings and
// corner selection (kept beside the instance) are exchanged too. Nothing for other objects.
void sds_face_swap(NqOBJ *a, NqOBJ *b);

// The choreographies of an object and the rest values they evaluate from (kept beside the
// instance) belong to its state: a state copy takes them along, and an exchange of the state
// of two objects exchanges them too. The animated-tag records an object handed out stay with it.
void chor_state_copy(NqOBJ *from, NqOBJ *to);
void chor_swap(NqOBJ *a, NqOBJ *b);

// The animation of an object in its primitive's record (after the primitive's fields): its
// choreographies, rest values and what the evaluation left; false when the file failed or what
// it holds is corrupt (reported). A record read names the inputs by their numbers in the file;
// chor_resolve hands them over once the file is read. chor_loaded, once the object's whole
// record is read, gives the object back the evaluated values its fields hold at rest.
bool chor_write(NqOBJ *obj, NqOBJ *file);
bool chor_read(NqOBJ *obj, NqOBJ *file);
void chor_loaded(NqOBJ *obj);

// While it lives, the attributes of `obj` that its choreographies drive hold their rest values
// (put in without announcing them), so that a record written meanwhile keeps the object as it
// is before the animation; the evaluated values come back when it goes. An attribute changed
// since the last evaluation is at rest already.
class AtRest {
  public:
    explicit AtRest(NqOBJ *obj);
    ~AtRest();
    AtRest(const AtRest &) = delete;
    AtRest &operator=(const AtRest &) = delete;

    // What chor_write records of it: the attributes put at rest with the values they showed,
    // and the own matrix shown when a part of it was put at rest.
    NqOBJ *const obj_;
    std::vector<std::pair<std::pair<NqINT, NqINT>, std::vector<unsigned char>>> evaluated_;
    NqMATRIX matrix_;
    bool matrix_kept_ = false;
};

// The primitive's own values, without announcing the change or keeping it for undo: the own
// matrix (read with set false, written with set true) and one attribute the primitive keeps (a
// part of the matrix, the position, or a value of its store; `value` as SET takes it). False
// when `obj` is no primitive or (prim_quiet_set) the primitive does not keep the attribute.
bool prim_quiet_matrix(NqOBJ *obj, NqMATRIX m, bool set);
bool prim_quiet_set(NqOBJ *obj, NqINT tag, void *value);

// A value of type `type` that the primitive's store keeps under `tag`, in the form an attribute
// table's accessor hands it (an integer, a record, a text or pointer at `v`): read (0 when never
// set) or written, without announcing it (the table announces its SET). A word (NqTID_WORD) is
// handed as a pointer-sized word. 0 for no primitive.
int store_get(NqOBJ *obj, NqINT tag, NqTYPEID type, void *v);
// Whether the chain of classes of `obj`, an object not deleted, holds class `clid`: what
// NqObjectIsOfKind answers, without a message through every class (for what runs per point).
bool chain_has(NqOBJ *obj, NqCLID clid);
int store_put(NqOBJ *obj, NqINT tag, NqTYPEID type, void *v);

// Links between the objects of a scene file (nqlinks.cpp): the number `obj` has among the
// objects of the file being written, -1 when the file does not hold it; `from` is the object
// whose record names it (without a save running, the numbers are those a save of its whole
// scene would give). After a load, each record's links are handed over from `order`, the file's
// objects by number: the number of links made.
NqLONG link_of(NqOBJ *obj, NqOBJ *from);
int chor_resolve(NqOBJ *obj, const std::vector<NqOBJ *> &order);
int constructor_resolve(NqOBJ *obj, const std::vector<NqOBJ *> &order);

// A skeleton's per-joint inverse-kinematics position (NqSKA_IKPosition, one per joint, in its
// object space), which choreographies drive by joint index: reading gives the joint's present
// position; writing pulls the joint's chain toward the position (a few cyclic-coordinate-descent
// sweeps). false when the object is no skeleton or the index names no joint.
bool skeleton_ik_get(NqOBJ *obj, NqINT index, NqVECTOR *out);
bool skeleton_ik_set(NqOBJ *obj, NqINT index, const NqVECTOR &target);

// The start of a scene object's READ: the file object of `tags`, the superclass's part and the
// version of the class's record, refused when newer than `newest`. Answers -1 after reporting
// (the read fails), else the version (0: a record written before the class kept its data, so
// there is nothing more to read); *file is the file object. `name` names the class in reports.
int read_start(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, NqCLID clid, int newest, const char *name,
               NqOBJ **file);

// Whether a level's record holds this child (one not marked NqPRIMA_NotSaved).
bool saved_child(NqOBJ *child);

// The typed fields of a scene object's record, through the file object's methods: false when
// the file failed (at its end, for a reader).
bool write_long(NqOBJ *file, intptr_t v);
bool write_float(NqOBJ *file, NqFLOAT v);
bool write_vector(NqOBJ *file, const NqVECTOR &v);
bool write_bytes(NqOBJ *file, const unsigned char *data, size_t size);
bool read_long(NqOBJ *file, NqLONG *v);
bool read_float(NqOBJ *file, NqFLOAT *v);
bool read_vector(NqOBJ *file, NqVECTOR *v);
bool read_bytes(NqOBJ *file, unsigned char *data, size_t size);
// A count of a record: false, with one report naming `name` and `what`, when the file failed,
// the count lies outside 0..max or its items (each at least `each` bytes) go beyond the file.
bool read_count(NqOBJ *file, NqLONG max, const char *name, const char *what, size_t *count, size_t each = 1);
// `n` elements of a record read one after another into *out, which grows as the file yields
// them (a count larger than the file allocates only what the file holds): false when the file
// ends first or (floats and vectors) a value is not finite or too large.
bool read_bytes_grown(NqOBJ *file, size_t n, std::vector<unsigned char> *out);
bool read_floats_grown(NqOBJ *file, size_t n, std::vector<NqFLOAT> *out);
bool read_vectors_grown(NqOBJ *file, size_t n, std::vector<NqVECTOR> *out);

// ---- evaluation at unit parameters (nqevaluate.cpp) ----
// The point of a NURBS curve of n points (x, y, z, w each) and its knots at parameter u of its
// knot range (de Boor on homogeneous points): out = (x, y, z) and the point's weight. A closed
// curve wraps its first order - 1 points around; a curve with fewer points than its order is
// evaluated at the order of its points.
void deboor(const NqFLOAT *p4, int n, int order, const NqFLOAT *knots, bool closed, NqFLOAT u, NqFLOAT out[4]);
// The knot range deboor evaluates over.
void deboor_domain(int n, int order, const NqFLOAT *knots, bool closed, NqFLOAT *lo, NqFLOAT *hi);
// A unit parameter wrapped into [0, 1) when closed, else kept to [0, 1] unless extrapolated.
NqFLOAT unit_param(NqFLOAT u, bool closed, bool extrapolate);
// The point of `f` (object space, unit parameters) at uvw, its first `dims` parameters kept or
// wrapped; with `ext` an open direction beyond its edge goes on along the edge's derivative.
typedef std::function<NqVECTOR(NqFLOAT u, NqFLOAT v, NqFLOAT w)> UnitEvaluator;
NqVECTOR evaluate_unit(const UnitEvaluator &f, const NqVECTOR &uvw, const bool closed[3], int dims, bool ext);
// An object-space point written to *out in `space` (NqSPACE_ABSOLUTE, _OBJECT or _PARENT); 1.
void *evaluated_in(NqOBJ *obj, intptr_t space, NqVECTOR p, NqVECTOR *out);
// The sphere's point at longitude u and latitude v (0 the south pole).
void *evaluate_sphere(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
// The cylinder at (u, v): Center + cos(2 pi u) A + sin(2 pi u) B + v C.
void *evaluate_cylinder(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
// The cone, the cut cone, the ellipse, the ellipsoid segment and the hyperboloid at (u, v), as
// nqanalytic.h tells their surfaces.
void *evaluate_cone(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
void *evaluate_cut_cone(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
void *evaluate_ellipse(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
void *evaluate_ellipsoid_segment(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
void *evaluate_hyperboloid(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
// NqPRIMM_NORMAL of the sphere: p2 (u, v), p3 the outward unit normal in the space of p1.
void *normal_sphere(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out);

// The morphing-key methods of a primitive (nqmorphkeys.cpp): true when `method` is one of
// them, with its answer in *answer.
bool morph_keys(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
// Every message a primitive gets passes here first (nqmorphkeys.cpp): one that may move its
// points drops what the morphing contexts open on it remember of them.
void morph_entry(NqOBJ *obj, int method);
// The surface frame and material-evaluation methods of a primitive (nqsurfeval.cpp), alike.
bool surface_eval(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
// The sphere's bounding box and its rendering into ray engines as a closed mesh (nqsurfeval.cpp).
void *sphere_box(NqOBJ *obj, NqBOUNDINGBOX *box);
void *sphere_render(NqOBJ *obj, NqTAG *tags);

// The NURBS mesh's exact join, its Bezier sampling of a primitive and its control-point box, and
// the subdivision surface's render patches (nqnumeshjoin.cpp).
void *nqnumesh_concat_exact(NqOBJ *a, NqOBJ *b, const double *tolerance, const double *threshold);
void *nqnumesh_create_bezier(int du, int dv, NqOBJ *prim);
void *nqnumesh_box(NqOBJ *mesh, NqBOUNDINGBOX *box);
void *nqsubdiv_render_patches(NqOBJ *sds, void *hook, void *data);

// The asynchronous calls of the animated-tag base (nqttasync.cpp): true in *handled when
// `method` is one of them; ttag_async_end deletes the executor once its calls have run.
void *ttag_async(NqAPP *app, NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool *handled);
void ttag_async_end();

} // namespace nqobj

#endif
