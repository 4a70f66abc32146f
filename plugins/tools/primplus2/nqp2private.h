// What the object utility tools' sources share: the extension methods their rows add.
#ifndef NQ_PLUGINS_TOOLS_PRIMPLUS2_NQP2PRIVATE_H
#define NQ_PLUGINS_TOOLS_PRIMPLUS2_NQP2PRIVATE_H

#include "oops/nqapp.h"

namespace p2space {
// "nqprimm_normalizespace" of the primitive layer: p3 a normalize code.
void *normalize_space(NqOBJ *layer, void *p1, void *p2, void *p3);
// "nqprimm_pivottocenter" of the primitive layer.
void *pivot_to_center(NqOBJ *layer, void *p1, void *p2, void *p3);
} // namespace p2space

namespace p2fileinst {
// "NqToFileInstance" of the layer: starts the conversion interactor; answers it or NULL.
void *to_file_instance(NqOBJ *layer, void *p1, void *p2, void *p3);
} // namespace p2fileinst

#endif
