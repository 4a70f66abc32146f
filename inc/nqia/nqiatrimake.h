/*
 * The host's triangle-set interactor class (678, "nqiatrimake"): its class messages turn the
 * host's geometry into subdivision surfaces and triangle sets, in absolute coordinates.
 *
 * NqIATRISETCM_TOSDS (p1, p2 the resolution along u and v, at least 1; p3 the object) answers a
 * new polygonal subdivision surface (reference count 0, in no level) with the faces of a
 * triangle set, a subdivision surface, a polygon, a cube's six sides or a NURBS mesh's control
 * grid, or the p1 x p2 quads of any other primitive that evaluates (u, v) points; NULL for a
 * level, an object with nothing to show or a NULL object.
 * NqIATRISETCM_TOTRISET (p1, p2 as above; p3 the object) answers a new triangle set (reference
 * count 0) of the same faces, each cut into a fan of triangles; NULL as above. Faces that name
 * points outside the object's points are left out.
 */
#ifndef NQ_NQIA_NQIATRIMAKE_H
#define NQ_NQIA_NQIATRIMAKE_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATRISET 678u
#define NqIATRISETCM_TOSDS 678000
#define NqIATRISETCM_TOTRISET 678001
/* The most points and faces one conversion makes. */
#define NqIATRISET_MAXITEMS (1 << 22)

int NqRegisterIaTriMakeClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
