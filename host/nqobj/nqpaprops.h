// The registered properties of the host's particle systems (used by nqparticles.cpp): the
// class-wide registry and, per particle system, the object-wise and point-wise values, the
// render channels and the property curves.
#ifndef NQ_HOST_NQOBJ_NQPAPROPS_H
#define NQ_HOST_NQOBJ_NQPAPROPS_H

#include <vector>

#include "oops/nqoops.h"

namespace nqobj {
namespace paprops {

// Starts the registry anew with the particle class's own properties (each time the particle
// classes are registered, so that no application sees what an earlier one registered).
void register_defaults();

// Handles `method` when it belongs to the property API (class messages included); false for
// any other method. *answer is the message's answer.
bool handle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);

// SET or GET of the property tags among `tags`; the other tags are copied to `rest` (end-marked).
// Answers whether any property tag was handled.
bool attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest);

void copy(NqOBJ *from, NqOBJ *to);
void forget(NqOBJ *obj);

// The values and render channels of a system, in its record (the property curves are the
// system's own objects and are not saved): false when the file failed or what it holds is
// corrupt (reported); nothing changes before the whole of it was read.
bool write(NqOBJ *obj, NqOBJ *file);
bool read(NqOBJ *obj, NqOBJ *file);

} // namespace paprops
} // namespace nqobj

#endif
