/*
 * The target interactor's gadget 3045 ("nqiatargetg", on the host's control gadget 1342): a cycle of the running
 * target interactor's type (Unknown, Fixed, Rotary); a choice is recorded as NqRM_SET of NqIATARGETA_Type on
 * "NqCurrentInteractor".
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIATARGETG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIATARGETG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATARGETGADGET 3045u
#define NqIATARGETGM_TYPECHANGED 3045000 /* the type cycle's changes */

int NqRegisterIaTargetGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
