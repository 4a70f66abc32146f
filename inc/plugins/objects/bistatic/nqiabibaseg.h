/*
 * The site interactor gadget 3053 ("nqiabibaseg", on the host's interactor control gadget 1342):
 * the control-bar gadget of the interactors that place a radar site on the map, and the base of
 * the receiver interactor's. One altitude field stands in the control gadget's packer (anchor 5
 * while the gadget is horizontal, 9 otherwise) and shows the running interactor's altitude
 * (NqIABIBASEA_Altitude, a double); at the field's release or when it loses focus the value it
 * shows is recorded as NqRM_SET of that altitude on "NqCurrentInteractor", typed FLOAT. A press
 * or a drag records nothing, and a gadget without an interactor ignores its field.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIABIBASEG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIABIBASEG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IABIBASEGADGET 3053u
#define NqIABIBASEGM_ALTITUDE 3053000 /* the altitude field's changes */

/* The site interactor's altitude above sea level (a double, by address). */
#define NqIABIBASEA_Altitude 3052501

int NqRegisterIaBibaseGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
