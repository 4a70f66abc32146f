// What the manager and packer tool bars share: a creation that cannot make a widget deletes the
// bar and every widget put into the window since it began (its own and the base bar's, which
// belong to the window and would otherwise stay there).
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQIGGMBAR_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQIGGMBAR_H

#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace nqiggm {

// The window's children (none without a window).
std::vector<NqOBJ *> children_of(NqOBJ *window);

// Deletes `bar` and the children of `window` that are not in `before`; answers NULL.
void *fail_creation(NqOBJ *bar, NqOBJ *window, const std::vector<NqOBJ *> &before);

// The row of a bar that shows no label: a text given is taken and kept nowhere, and reads as none.
NqAttr no_label();

// A copy of a bar is a bar of its own, of the original's class, on its window and prim layer.
void *copy_bar(NqOBJ *obj, NqOBJ *window, NqOBJ *prims);

} // namespace nqiggm

#endif
