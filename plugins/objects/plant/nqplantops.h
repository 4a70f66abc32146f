// The plant bars' operations: extension methods of the primitive layer (class 73), run by name
// from the bars' buttons, the tool menus and recorded macros. Each takes the primitive layer as
// its object (p1-p3 unused) and answers TRUE, also when there is nothing to do.
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQPLANTOPS_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQPLANTOPS_H

#include "oops/nqoops.h"

namespace plantops {

// "NqVariatePlant": every selected seed, branch and leaf and what lies below them gets small
// random changes of its parameters, drawn in a run of consecutive keys from one start.
void *variate(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqResetPlant": every selected object resets itself (NqPLANTM_RESET).
void *reset(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqBranchAddLeaf": a new leaf under every selected object.
void *branch_add_leaf(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqBranchAddBranch": a new branch under every selected object, with its parameters.
void *branch_add_branch(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqRandomizeTree": consecutive random seeds for the selected objects.
void *randomize(NqOBJ *layer, void *p1, void *p2, void *p3);
// "NqAddRoot", "NqAddBranch": a new tree root or branch under every selected object, drawn as
// the first branch found below the selected objects.
void *add_root(NqOBJ *layer, void *p1, void *p2, void *p3);
void *add_branch(NqOBJ *layer, void *p1, void *p2, void *p3);

} // namespace plantops

#endif
