/*
 * The packer 2585 ("nqgmpack") of the geometry-manager plug-in: a manager that lines its
 * children up one after another along one axis of its box (the orientation), each in a cell
 * with its own padding, anchor, expansion and filling. One slave record per child keeps three
 * sets of these packing attributes, one per orientation; the i-th slave describes the i-th
 * child, bound by position at every layout pass. Code that inserts children may register an
 * insert handler, called with the packer, the new slave's index and the child.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGMPACK_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGMPACK_H

#include "plugins/objects/gmanag/nqgm.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GMPACKER 2585u

#define NqGMPACKERM_INITDIR 2585000   /* the orientation from where the children stand: 1 when set */
#define NqGMPACKERM_INITORDER 2585001 /* the children sorted along the packing axis: 1 when reordered */

#define NqGMPACKERA_Orientation 2585500 /* int: NqGMPO_ (0 to 2; another value is refused) */
/* Per child (NqRM_SETINDEXED / NqRM_GETINDEXED, in the current orientation's set). */
#define NqGMPACKERA_Expand 2585501
#define NqGMPACKERA_FillX 2585502
#define NqGMPACKERA_FillY 2585503
#define NqGMPACKERA_FillZ 2585504
#define NqGMPACKERA_Anchor 2585505
#define NqGMPACKERA_Unmanage 2585506
#define NqGMPACKERA_PadX 2585507 /* SET: NqFLOAT *; GET: NqFLOAT * out */
#define NqGMPACKERA_PadY 2585508
#define NqGMPACKERA_PadZ 2585509
#define NqGMPACKERA_IPadX 2585510
#define NqGMPACKERA_IPadY 2585511
#define NqGMPACKERA_IPadZ 2585512
/* Defaults given to new slaves. */
#define NqGMPACKERA_DefaultAnchor 2585513
#define NqGMPACKERA_DefaultExpand 2585514
#define NqGMPACKERA_DefaultFillX 2585515
#define NqGMPACKERA_DefaultFillY 2585516
#define NqGMPACKERA_DefaultFillZ 2585517

#define NqGMPO_HORIZONTAL 0
#define NqGMPO_VERTICAL 1
#define NqGMPO_NORMAL 2

#define NqGMPAF_EXPAND (1 << 0)
#define NqGMPAF_FILLX (1 << 1)
#define NqGMPAF_FILLY (1 << 2)
#define NqGMPAF_FILLZ (1 << 3)
#define NqGMPAF_UNMANAGE (1 << 4)

#define NqGMPAF_CENTER 0
#define NqGMPAF_N 1
#define NqGMPAF_NE 2
#define NqGMPAF_E 3
#define NqGMPAF_SE 4
#define NqGMPAF_S 5
#define NqGMPAF_SW 6
#define NqGMPAF_W 7
#define NqGMPAF_NW 8
#define NqGMPAF_ALIGN 9

/* An insert handler: the packer, the new slave's index, the child. */
typedef void (*NqGMINSERTHANDLER)(NqOBJ *gm, int index, NqOBJ *child);

int NqRegisterGmPackerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
