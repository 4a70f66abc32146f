// What the NURBS curve tool bar (s3nurbs.cpp) and its operations (s3nurbsops.cpp) share: the
// installing of the operations and the applicability queries of class 608.
#ifndef NQ_PRIMGAD_SEL_S3NURBSOPS_H
#define NQ_PRIMGAD_SEL_S3NURBSOPS_H

#include "oops/nqoops.h"

namespace s3nurbs {

// Adds the extension methods of the curve operations to the primitive layer and the layer
// classes and installs the tool bindings of NURBS curves, in their order; `label` gives the
// localised text of a catalogue number.
void install_operations(const char *(*label)(int text));

// The application the operations report to.
void set_operations_app(NqAPP *app);

// The answer of applicability query `method` (NqNTGCM_QUERY...) for `count` selected objects
// listed in `list`; `handled` is set false for any other method.
void *query(int method, int count, NqLIST *list, bool *handled);

// The text the measure operation reports, made from the localised prefix and the length (at most
// size - 1 characters, the prefix shortened when it does not fit).
void measure_text(char *out, size_t size, const char *prefix, NqFLOAT length);

} // namespace s3nurbs

#endif
