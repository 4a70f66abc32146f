// Collision models from host geometry: the walk of the host object tree under a body that adds
// one collision shape per geometric object (boxes for cubes, spheres or ellipsoids for
// spheres, cylinders, triangle meshes for subdivision surfaces, B-rep shapes and whatever else
// the host can triangulate), every shape in the frame the library passes in. Objects with a
// nonzero exclusion tag, and Marker and Link objects, are left out with everything below them.
#pragma once

#include "chrono/chcollision.h"
#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

/* The integer tag that keeps an object (and its subtree) out of collision models. */
#define ChCOLL_EXCLUDETAG NqTT_MAKEID(NqTT_I, 'n', 'o', 'c')
/* The integer tag the builder writes on each object it converts: a fresh identifier. */
#define ChCOLL_IDTAG ((NqINT)0x49053498)

namespace chrono {

class CollideBuild {
  public:
    // The shapes of the body's host object tree; 0 (nothing added) without an external object
    // or host object, else 1.
    static int coll_model_from_nqd(collision::ChCollisionModel *model, ChBody *body, int level, ChVector<double> *pos,
                                   ChMatrix33<double> *rot);
};

// Converts `obj` and its subtree into `model`; `level` and `counter` are handed on unchanged.
NQ_EXPORT void recurse_coll_model_from_nqd(collision::ChCollisionModel *model, void *obj, int level,
                                           ChVector<double> *pos, ChMatrix33<double> *rot, int *counter, ChBody *body);
// A closed NURBS triangle through the three points, inserted into the level (or, for
// DebugAddTriangle, into the object's parent); the curve, NULL when it was not made.
NQ_EXPORT void *DebugAddTriangleInLevel(void *level, ChVector<double> a, ChVector<double> b, ChVector<double> c,
                                        char *name);
NQ_EXPORT void *DebugAddTriangle(void *obj, ChVector<double> a, ChVector<double> b, ChVector<double> c);

} // namespace chrono
