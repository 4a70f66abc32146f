/*
 * The tree root 2603 ("nqtreeroot") of the plant generator: a branch (every attribute, the
 * record and the growth of the branch) whose new objects are named Roots<n> and start with Age
 * 0.76 and Growth 0.7. The seed grows roots downwards.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQTREEROOT_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQTREEROOT_H

#include "plugins/objects/plant/nqbranch.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TREEROOT 2603u

int NqRegisterTreeRootClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
