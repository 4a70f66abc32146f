// "CHGmask" 2074: a small drawn box that shows the state of one scalar constraint of a link: a
// label of up to two characters and a letter on a coloured field, "L" on red for a locked
// degree of freedom, "F" on green for a free one, a blank for other modes or no constraint, and
// "N" on light green for a constraint that takes no part. Display only: it reports nothing.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHGMASK 2074u
/* chrono::ChLcpConstraint *: SET keeps a duplicate of it (NULL: none), GET the duplicate */
#define CHGMASKA_Constraint 2074501
#define CHGMASKA_Active 2074502 /* int, GET: 1 when a constraint is held and it is active */

// Registers the gadget (the host's frame, packer and gadget must exist); 1 when it exists.
NQ_EXPORT int ChrRegisterMaskGadgetClass(NqAPP *app);
