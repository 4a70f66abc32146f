/*
 * The replicator 2627 ("nqgmrepl") of the geometry-manager plug-in: a packer that fills its box
 * with copies of a pattern of children (the first MinCount of them) along the packing axis,
 * adding copies as the box grows and removing them from the end as it shrinks.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGMREPL_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGMREPL_H

#include "plugins/objects/gmanag/nqgmpack.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GMREPLICATOR 2627u

#define NqGMREPLICATORA_MinCount 2627500 /* int: the pattern length and the fewest units */

/* The tolerance added to the box length before the units are counted. */
#define NqBBOXTOLERANCE 1e-7

int NqRegisterGmReplicatorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
