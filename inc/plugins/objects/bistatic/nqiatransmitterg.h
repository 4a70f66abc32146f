/*
 * The transmitter interactor's gadget 3047 ("nqiatransmitterg", on the host's point-light gadget 1378): a cycle
 * of the running transmitter interactor's type (Generic, FM, TV); a choice is recorded as NqRM_SET of
 * NqIATRANSMITTERA_Type on "NqCurrentInteractor".
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIATRANSMITTERG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIATRANSMITTERG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATRANSMITTERGADGET 3047u
#define NqIATRANSMITTERGM_TYPECHANGED 3047000 /* the type cycle's changes */

int NqRegisterIaTransmitterGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
