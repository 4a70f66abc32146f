// The wall body along one outline: the opening record, the extrusion of an outline segment by
// segment (start and end points, corner offsets with mitres and butts, dimension points), the
// openings that cut a segment, its division positions and heights, the roof ray test, the
// opening wire and the removal of repeated points from a face ring.
#pragma once

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqwallbuild.h"
#include "oops/nqlists.h"

namespace nqwall {

// One opening found in the building (an object with target id NqBBC_HOLE). The rebuild fills
// n .. cs for every opening; NqFindActiveHoles fills x0 .. y1 for those that cut a segment.
struct NqHOLE {
    NqNODE n;
    NqOBJ *hole;
    NqBOUNDINGBOX bbox; // in the opening's space, x scaled by |cs.hor| and y by |cs.vert|
    NqCOORDSYS cs;      // the opening's space with unit axes
    NqFLOAT x0, x1;     // along the segment from its start, clipped to the covered stretch
    NqFLOAT y0, y1;     // above the wall base, clipped to 0 .. maxh
};

// Entries each division array (xdiv, ydiv, h) handed to NqExtrudeWall holds: the rebuild
// allocates this many for `holecount` openings in the building.
inline int NqWallDivisionRoom(int holecount) { return 4 * holecount + 105; }

// Builds every straight segment of the outline curve `o` (a NURBS polyline of a sub-wall) with
// NqAddWall. holes: the building's openings (NqHOLE); holearray: room for a pointer to each;
// xdiv, ydiv, h: NqWallDivisionRoom(openings) entries each (a segment that needs more works on
// its own larger arrays). 1, or 0 when NqAddWall failed or memory ran out.
int NqExtrudeWall(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *o, NqLIST *holes, NqHOLE **holearray, NqFLOAT *xdiv,
                  NqFLOAT *ydiv, NqFLOAT *h);

// The openings under `obj` (every object whose target id is NqBBC_HOLE, found by walking it),
// as NqHOLE records in `holes` with their box and space; false when memory ran out (the walk
// stopped there). NqFreeHoles frees the records.
bool NqCollectHoles(NqOBJ *obj, NqLIST *holes);
void NqFreeHoles(NqLIST *holes);

// Measures the openings of `holes` that cut the segment starting at p0 with unit direction d1,
// normal n and up direction up, over the stretch minx .. maxx; stores them in holearray in list
// order and answers their number.
int NqFindActiveHoles(WallData *self, NqWALLDATA *td, const NqVECTOR *p0, const NqVECTOR *n, const NqVECTOR *d1,
                      const NqVECTOR *up, NqLIST *holes, NqHOLE **holearray, NqFLOAT minx, NqFLOAT maxx);

// The division positions along a segment of length len from p0 to p1 (xdiv, ascending from 0 to
// len), the division heights (ydiv, ascending from 0) and the wall height at each position (h);
// expanding walls sample the roof above the segment. The arrays hold at least
// NqWallDivisionsNeeded(td, activeholecnt, len) entries.
void NqInitWallDivisions(WallData *self, NqWALLDATA *td, NqFLOAT len, NqHOLE **holearray, int activeholecnt,
                         int *xdivcnt, int *ydivcnt, NqFLOAT *xdiv, NqFLOAT *ydiv, NqFLOAT *h, const NqVECTOR *p0,
                         const NqVECTOR *p1, const NqVECTOR *dir, NqFLOAT minx, NqFLOAT maxx);
// The largest number of entries NqInitWallDivisions may write into each of its arrays.
int NqWallDivisionsNeeded(const NqWALLDATA *td, int activeholecnt, NqFLOAT len);

// The wire of one active opening on the segment from pp0 along dir: n1, n2 are the offsets of
// the two faces across the segment, s1 .. e1 and s2 .. e2 the faces' extents along it. 1, or 0
// when the wire cannot be created.
int NqAddHoleWire(WallData *self, NqWALLDATA *td, int xdivcnt, const NqFLOAT *xdiv, const NqFLOAT *h,
                  const NqHOLE *hole, const NqVECTOR *pp0, const NqVECTOR *dir, const NqVECTOR *n1, const NqVECTOR *n2,
                  NqFLOAT s1, NqFLOAT e1, NqFLOAT s2, NqFLOAT e2);

// The wall's ray engine (made on first use, kept in self->freng) with hit_target rendered into
// it and optimised for hits; NULL when it cannot be made or cannot open a world.
NqOBJ *prepare_freng(WallData *self, NqOBJ *hit_target);
// Empties the wall's ray engine; the engine stays with the wall.
void cleanup_freng(WallData *self);
// The nearest hit of the ray from p along dir into *hp: 1, or 0 after the first try and six
// tries from starts moved by at most 0.0005 per coordinate all missed.
int NqSafeRayHit(NqOBJ *freng, const NqVECTOR *p, const NqVECTOR *dir, NqVECTOR *hp);

// Copies the points p[0 .. pcnt-1] (and their uv when both uv arrays are given) into res,
// leaving out each point within 0.001 of the last one kept, and a last point within 0.001 of the
// first when more than two remain. The number kept.
int NqSkipDoublePoints(NqVECTOR *res, NqVECTOR *resuv, const NqVECTOR *p, const NqVECTOR *uv, int pcnt);

// Built with the wall pieces: one straight segment of the wall body (NqAddWall) and the
// registration of a finished wire (NqAddWallWire).
int NqAddWall(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqVECTOR *pp0, NqVECTOR *pp1, NqVECTOR *dir, NqVECTOR *up,
              NqVECTOR *dlt, int start90, int end90, NqHOLE **holearray, int activeholecnt, int xdivcnt, int ydivcnt,
              NqFLOAT *xdiv, NqFLOAT *ydiv, NqFLOAT *h, NqVECTOR *mp0, NqVECTOR *mp1, NqVECTOR *mp2, NqVECTOR *mp3,
              NqVECTOR *uvbase, int fillstart, int fillend);
void NqAddWallWire(NqWALLDATA *td, NqOBJ *wire);

} // namespace nqwall
