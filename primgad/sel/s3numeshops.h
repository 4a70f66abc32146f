// What the NURBS-mesh tool bar (s3numesh.cpp) and its operations (s3numeshops.cpp) share.
#ifndef NQ_PRIMGAD_SEL_S3NUMESHOPS_H
#define NQ_PRIMGAD_SEL_S3NUMESHOPS_H

#include "oops/nqlists.h"
#include "oops/nqoops.h"

namespace numesh {

// Catalogue entries the operations use.
constexpr int T_UCURVENAME = 69;
constexpr int T_VCURVENAME = 70;

// The bar's catalogue text of `entry` (its default while the class is not registered).
const char *text(int entry);

// Adds the operations as extension methods of the primitive layer and the layer; 0 when one
// cannot be added.
int add_extension_methods();

// The query class methods: *handled is set when `method` is one of them; the answer is TRUE
// (non-NULL) when the operation applies to the `count` objects of `list`.
void *query(int method, int count, NqINT query_id, NqLIST *list, bool *handled);

// The conversion to curves on `layer`: dir 0 U curves, 1 V curves, 2 both.
void *to_curves(NqOBJ *layer, int dir);

} // namespace numesh

#endif
