// The piece builders of the wall bodies: each turns one block of a wall segment into geometry.
// In analytic mode a piece is one host primitive (rectangle, cube, polyhedron, polygon or a
// level of polygons) put into the walls level; in subdivision mode its faces go into the
// build context's wall buffer, which becomes one subdivision surface at the end of the
// rebuild. All points are absolute; the builders never change their inputs. Each answers 1,
// or 0 when an object or a buffer growth failed (what was added before stays).
#pragma once

#include "core/nqcoordsys.h"
#include "nqwallbuild.h"
#include "nqwallsds.h"

namespace nqwall {

// a moved f times along d.
inline NqVECTOR vmove(const NqVECTOR &a, const NqVECTOR &d, NqFLOAT f) { return vadd(a, vscale(d, f)); }

// Gives a finished geometry object its marks (and in analytic mode the material flag), moves
// it into the walls level's space and appends it there; add_wall_part answers 0 when the
// level refused it (the part is then deleted).
void NqAddWallPart(WallData *self, NqWALLDATA *td, NqOBJ *part);
int add_wall_part(WallData *self, NqWALLDATA *td, NqOBJ *part);
// The same for a wire outline, into the wireframes level.
void NqAddWallWire(NqWALLDATA *td, NqOBJ *wire);
int add_wall_wire(NqWALLDATA *td, NqOBJ *wire);

// A thin straight block: the rectangle with corner p0 and the edges to p1 and p2.
int NqAddWallRect(WallData *self, NqWALLDATA *td, const NqCOORDSYS *uvcs, const NqVECTOR *uvbase, const NqVECTOR *p0,
                  const NqVECTOR *p1, const NqVECTOR *p2);
// A thick block with square ends: bottom corners p0 (start), p1 (end) on one face, p2 (start)
// on the other, top above p0. A hole block gives only its closing faces, and nothing in
// analytic mode. The fill switches choose the closing faces in subdivision mode.
int NqAddWallCube(WallData *self, NqWALLDATA *td, const NqCOORDSYS *uvcs, const NqVECTOR *uvbase, NqBOOL hole,
                  const NqVECTOR *p0, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *top, NqBOOL fillstart,
                  NqBOOL fillend, NqBOOL fillbot, NqBOOL filltop);
// A thick block with mitred ends: bottom ring p[0..3] (start and end on one face, end and
// start on the other), top above p[0].
int NqAddWallPolyhedron(WallData *self, NqWALLDATA *td, const NqCOORDSYS *uvcs, const NqVECTOR *uvbase, NqBOOL hole,
                        const NqVECTOR p[4], const NqVECTOR *top, NqBOOL fillstart, NqBOOL fillend, NqBOOL fillbot,
                        NqBOOL filltop);
// A thick block under a sloped top running from top1 (above p[0]) to top2 (above p[1]); level
// across the wall. Skipped (answer 1) when a corner cannot be lifted onto the top plane.
int NqAddWallPolyX(WallData *self, NqWALLDATA *td, const NqCOORDSYS *uvcs, const NqVECTOR *uvbase, const NqVECTOR p[4],
                   const NqVECTOR *top1, const NqVECTOR *top2, NqBOOL fillstart, NqBOOL fillend, NqBOOL fillbot,
                   NqBOOL filltop);
// A thin block under a sloped top: the face p1, p2, p3, p4 (double points dropped).
int NqAddWallPolygon(WallData *self, NqWALLDATA *td, const NqCOORDSYS *uvcs, const NqVECTOR *uvbase, const NqVECTOR *p1,
                     const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4);
// A wire quad p1..p4 (double points dropped) into the wireframes level.
int NqAddWireQuad(WallData *self, NqWALLDATA *td, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3,
                  const NqVECTOR *p4);

} // namespace nqwall
