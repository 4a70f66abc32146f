/*
 * The receiver tool (3051, "nqreceivert"): the button of the radar tool group that starts the receiver interactor; dragged out while one runs, the macro Receiver_<type> that also sets its type.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERT_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRECEIVERT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECEIVERTOOL 3051u

int NqRegisterReceiverToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
