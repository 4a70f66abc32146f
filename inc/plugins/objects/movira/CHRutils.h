// The physics plug-in's ways into the host: the current layer and its primitive layer and
// scene root, the status line, searches by name in the level tree, and moving a host object to
// an absolute matrix. Each walks the host's attributes in one fixed order and answers NULL or 0
// when a link is missing.
#pragma once

#include "core/nqmatrix.h"
#include "oops/nqoops.h"

extern "C" {

NQ_EXPORT NqOBJ *ChCurrentLayer(void);
NQ_EXPORT NqOBJ *ChCurrentPrimLayer(void);
NQ_EXPORT NqOBJ *ChCurrentRoot(void);
// Shows `text` in the current layer's progress indicator; 0 when a link is missing.
NQ_EXPORT int ChStatusMsg(const char *text);
// The first object, depth-first from `root` (itself included), whose name is `name`.
NQ_EXPORT NqOBJ *ChFindByName(NqOBJ *root, const char *name);
NQ_EXPORT void recurse_ChFindByName(NqOBJ *obj, const char *name, NqOBJ **found);
// Transforms `obj` so that its absolute matrix becomes `m`, with the moved-by-plug-in flag set
// meanwhile; 1.
NQ_EXPORT int MoveObjToMatr(NqOBJ *obj, NqMATRIX m);
}
