/*
 * The trajectory interactor's control-bar gadget (2895, "nqtrajectig", on the host's interactor
 * control gadget 1342): the settings panel showing and setting the running interactor's
 * settings as recorded NqRM_SET events on "NqCurrentInteractor" (doubles typed FLOAT).
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTIG_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTIG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTIAGADGET 2895u
#define NqTRAJECTTGM_SETTRAJECT 2895000

int NqRegisterTrajectIaGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
