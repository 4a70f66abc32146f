/*
 * The control-bar gadgets of the geometry-manager interactors: 2626 "nqicgmpack" (the packer and
 * replicator interactors' orientation and slave defaults) and 2624 "i3snap" (the nine settings
 * of the snapping interactor). They never write the interactor themselves: each edit is a
 * recorded SET on "NqCurrentInteractor", and the interactor's change notices refresh them.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGMCTL_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGMCTL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ICGMPACKERGADGET 2626u
#define NqCLID_IASNAPGADGET 2624u

#define NqICGMPACKGADM_SETORIENTATION 2626000
#define NqICGMPACKGADM_SETANCHOR 2626001
#define NqICGMPACKGADM_SETEXPAND 2626002
#define NqICGMPACKGADM_SETFILLX 2626003
#define NqICGMPACKGADM_SETFILLY 2626004
#define NqICGMPACKGADM_SETFILLZ 2626005

#define NqIASNAPGM_Sampling 2624000
#define NqIASNAPGM_Orientation 2624001
#define NqIASNAPGM_PrimarySnapDir 2624002
#define NqIASNAPGM_SecondSnapDir 2624003
#define NqIASNAPGM_ThirdSnapDir 2624004
#define NqIASNAPGM_RotateType 2624005
#define NqIASNAPGM_RotateAxis 2624006
#define NqIASNAPGM_SnapRange 2624007
#define NqIASNAPGM_SnapContact 2624008

int NqRegisterIcGmPackerGadgetClass(NqAPP *app);
int NqRegisterIaSnapGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
