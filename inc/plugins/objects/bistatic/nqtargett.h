/*
 * The target tool (3044, "nqtargett"): the button of the radar tool group that starts the target interactor; dragged out while one runs, the macro Target_<type> that also sets its type.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETT_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTARGETT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TARGETTOOL 3044u

int NqRegisterTargetToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
