// What the particle gadget's frame (p3partic.cpp) calls of the constructor registry beside the
// declarations of p3particdata.h.
#ifndef NQ_PRIMGAD_P3PACONSTR_H
#define NQ_PRIMGAD_P3PACONSTR_H

#include "p3particdata.h"

namespace p3partic {

// CREATE: one packer and gadget per registered constructor, inserted into `tab`, the
// "Constructor" tab's packer while it is being filled (before the record holds it).
void build_constructor_gadgets(nqpapgdata *d, NqOBJ *tab);

} // namespace p3partic

#endif
