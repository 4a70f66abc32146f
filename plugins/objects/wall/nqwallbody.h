// The wall body builder (NqAddWall, declared with the segment extrusion in nqwallextrude.h):
// everything one straight segment of a wall outline adds to the generated levels, that is its
// wire outline and the wires of its openings, the dimension measures, the walls' texture
// mapping once per rebuild, and the body cut into blocks for the piece builders.
#pragma once

#include "nqwallextrude.h"

namespace nqwall {

// Whether (x, y) lies inside one of the active openings by more than 0.001 on every side.
bool is_inside_hole(NqFLOAT x, NqFLOAT y, NqHOLE *const *holearray, int activeholecnt);

} // namespace nqwall
