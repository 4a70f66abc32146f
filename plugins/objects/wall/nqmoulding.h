// Moulding elements of a room: a copy of a sample stretched along a frame, with box cutters
// that mitre its ends against the neighbouring elements.
#pragma once

#include "nqroomwalls.h"

namespace nqwall {

// The direction from the roof point just behind `point` (0.001 back along dir) towards the point
// at height `top` above the base plane.
NqVECTOR FindBevelDir(const RoomWallSettings *s, const RoomWallContext *c, const NqVECTOR &point, const NqVECTOR &dir,
                      NqFLOAT top);

// One moulding element along `frame` (hor: unit direction of the run) of the given length in
// `target` (matrix: absolute to the target's space), mitred against startdir / enddir (either
// may be NULL). side 1 for a floor moulding, -1 for a ceiling moulding that hangs down.
// 1, or 0 when an object could not be made.
int DuplicateElement(const RoomWallContext *c, const MouldingSample *sample, NqOBJ *target, const NqMATRIX matrix,
                     const NqCOORDSYS &frame, NqFLOAT length, const NqVECTOR *startdir, const NqVECTOR *enddir,
                     int side);

// The inverted box that cuts an element at the joint point against the neighbour direction d;
// *extension gets how far the element must reach beyond the joint to meet the mitre plane.
// NULL when the directions leave no mitre (d upright, or running back along the element) or the
// box cannot be made.
NqOBJ *CreateBevelCube(const NqMATRIX matrix, const NqCOORDSYS &frame, const NqVECTOR &up, const NqVECTOR &joint,
                       const NqVECTOR &size, const NqVECTOR &d, NqFLOAT *extension, int side);

} // namespace nqwall
