// What the building, roof and room rebuilds do alike with the parts they generate: each part is
// marked with the generated target id, placed by its level's matrix and added to the level; the
// measures along their edges are made alike.
#pragma once

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwall {

// Marks `part` with the target id `tid` (and the further tags `more`, NULL: none), places it by
// `matrix` and adds it to `level`; when the level refuses it the part is deleted and the answer
// is false.
bool place_generated(NqOBJ *part, NqINT tid, NqTAG *more, const NqMATRIX matrix, NqOBJ *level);

// A measure from ends[0] to ends[1] with the arrow and text sizes, invisible to the ray tracer,
// placed as place_generated places a part; false (nothing left behind) when it cannot be made.
bool add_generated_measure(NqOBJ *level, const NqVECTOR ends[2], const NqFLOAT *arrowsize, const NqFLOAT *textsize,
                           NqINT tid, const NqMATRIX matrix);

} // namespace nqwall
