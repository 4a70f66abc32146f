/*
 * The packer and replicator interactors (2589 "nqiagmpack" on the host's rectangle interactor
 * 145, 2629 "nqiagmrepl" on 2589): a box dragged in a view becomes a new packer (replicator);
 * on accept the objects that were selected move into it as its slaves and it is laid out
 * around them. Accepting without a box makes the manager on the oriented box of the selection.
 *
 * Attributes (integers): the packing direction of a new packer (NqIAPO_, the replicator takes
 * the packer interactor's) and the defaults given to the new manager's slaves. A change of the
 * orientation is announced (NqMM_CHANGED) only when the value differs; the others on every set.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQIAGMPACK_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQIAGMPACK_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAGMPACK 2589u
#define NqCLID_IAGMREPL 2629u

#define NqIAGMPACKA_Orientation 2589500 /* NqIAPO_ */
#define NqIAGMPACKA_Anchor 2589501      /* NqGMPAF_ anchor of the slaves */
#define NqIAGMPACKA_Expand 2589502
#define NqIAGMPACKA_FillX 2589503
#define NqIAGMPACKA_FillY 2589504
#define NqIAGMPACKA_FillZ 2589505

#define NqIAPO_AUTODETECT 0
#define NqIAPO_HORIZONTAL 1
#define NqIAPO_VERTICAL 2
#define NqIAPO_NORMAL 3

int NqRegisterIaGmPackClass(NqAPP *app);
int NqRegisterIaGmReplClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
