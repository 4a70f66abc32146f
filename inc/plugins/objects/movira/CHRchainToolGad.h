// The chain tool's control-bar gadget (2273, "CHRchainToolGad", on the interactor control
// gadget 1342): the joint kind of the next point, "Ground start", "Ground end", "Linear mass",
// "Leave 3D symbols" and "Symbol scale"; the accept button ends the chain. Every change is
// recorded as a SET of the interactor on "NqCurrentInteractor".
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHAINTOOLGAD 2273u

#define ChCHAINGM_KIND 2273001
#define ChCHAINGM_LEAVE 2273002
#define ChCHAINGM_SCALE 2273003
#define ChCHAINGM_GROUNDSTART 2273004
#define ChCHAINGM_GROUNDEND 2273005
#define ChCHAINGM_MASS 2273006

extern "C" {
// Registers the gadget (after the host's interactor gadgets); 1 when the class is there.
NQ_EXPORT int ChrRegisterChainToolGadgetClass(NqAPP *app);
}

#ifdef __cplusplus
// The gadget's widgets: 0 the kind chooser, 1 scale, 2 check box, 3 mass, 4 ground start,
// 5 ground end (NULL: none, or not such a gadget).
NqOBJ *ChChainGadWidget(NqOBJ *gadget, int which);
#endif
