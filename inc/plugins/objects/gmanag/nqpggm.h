/*
 * The geometry-manager property gadgets of libnqgmanag.
 *
 * 2621 ("nqpggm", a level gadget 653): two frames that open and close, "Drag and Drop Snapping"
 * (the snap settings) and "Geometry Managing" (the box size, minimum and modulo); installed for
 * no object class itself, the superclass of the next one.
 *
 * 2625 ("nqpggmpack", below 2621): adds "Packing Options", the packer's orientation and the
 * packing attributes of its slaves, edited for all slaves at once or for one chosen in the
 * "Target" cycle. A slave edit is recorded by the macro recorder on "NqCurrentPrims" (lock, the
 * edit on every selected packer, release), so that it replays on the selection of its time.
 *
 * The frames' open states are one per class, published as class attributes (booleans, kept
 * with the user's class defaults); every frame starts closed.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQPGGM_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQPGGM_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GMPROPGAD 2621u
#define NqCLID_GMPACKERPROPGAD 2625u

/* Class attributes: the open states of the frames. */
#define NqGMPGCA_ManagFrameState 2621501
#define NqGMPGCA_SnapFrameState 2621502
#define NqGMPACKERPGCA_PackFrameState 2625501

/* Methods of 2621's widgets (p1 the event, p3 the value). */
#define NqGMPGM_SETWIDTH 2621000
#define NqGMPGM_SETHEIGHT 2621001
#define NqGMPGM_SETDEPTH 2621002
#define NqGMPGM_SETMINWIDTH 2621003
#define NqGMPGM_SETMINHEIGHT 2621004
#define NqGMPGM_SETMINDEPTH 2621005
#define NqGMPGM_SETMODULOWIDTH 2621006
#define NqGMPGM_SETMODULOHEIGHT 2621007
#define NqGMPGM_SETMODULODEPTH 2621008
#define NqGMPGM_Sampling 2621009
#define NqGMPGM_Orientation 2621010
#define NqGMPGM_PrimarySnapDir 2621011
#define NqGMPGM_SecondSnapDir 2621012
#define NqGMPGM_ThirdSnapDir 2621013
#define NqGMPGM_RotateType 2621014
#define NqGMPGM_RotateAxis 2621015
#define NqGMPGM_SnapRange 2621016
#define NqGMPGM_SnapContact 2621017
#define NqGMPGM_OpenSnapFrame 2621018  /* p3 the frame's new state */
#define NqGMPGM_OpenManagFrame 2621019 /* p3 the frame's new state */

/* Methods of 2625's widgets. */
#define NqGMPACKERPGM_TARGET 2625000 /* p3 0: all slaves, k: slave k - 1 */
#define NqGMPACKERPGM_EXPAND 2625001
#define NqGMPACKERPGM_FILLX 2625002
#define NqGMPACKERPGM_FILLY 2625003
#define NqGMPACKERPGM_FILLZ 2625004
#define NqGMPACKERPGM_UNMANAGE 2625005
#define NqGMPACKERPGM_ANCHOR 2625007
#define NqGMPACKERPGM_ORIENTATION 2625008
#define NqGMPACKERPGM_PADX 2625009
#define NqGMPACKERPGM_PADY 2625010
#define NqGMPACKERPGM_PADZ 2625011
#define NqGMPACKERPGM_IPADX 2625012
#define NqGMPACKERPGM_IPADY 2625013
#define NqGMPACKERPGM_IPADZ 2625014
#define NqGMPACKERPGM_OPENPACKFRAME 2625015 /* p3 the frame's new state */

/* The anchor labels of the packer gadget ("Center" ... "Align", NULL-ended), filled when the
   class is registered. */
extern NQ_EXPORT char *anchor_labels[11];

int NqRegisterGmPropGadgetClass(NqAPP *app);
int NqRegisterGmPackerPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
