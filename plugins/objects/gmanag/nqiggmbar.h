// What the manager and packer tool bars share beyond the bar scheme.
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQIGGMBAR_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQIGGMBAR_H

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "primgad/s3bar.h"

namespace nqiggm {

// The message the manager and packer bars answer beyond their rows (Bar::own): a copy is a bar
// of its own, of the original's class, on its window and prim layer. True when it answered
// (*answer holds the answer).
bool own_messages(s3bar::Bar *bar, NqCLASS *cl, NqOBJ *obj, int method, void **answer);

// The row of a bar that shows no label: a text given is taken and kept nowhere, and reads as none.
NqAttr no_label();

} // namespace nqiggm

#endif
