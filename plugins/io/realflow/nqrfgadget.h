// The option gadgets that only name their format (particle and mesh): one engine for both.
#pragma once

#include "oops/nqoops.h"

namespace nqrf {

// The dispatcher of a gadget showing text 0 of the catalogue of `reg`.
void *name_gadget_dispatch(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
int name_gadget_register(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg);

} // namespace nqrf
