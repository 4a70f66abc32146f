/*
 * The bistatic tool 2987 ("nqbistatict", a tool 187): the button of the radar tool group 3015
 * ("Bistatic") that starts the bistatic interactor 2990; dragged out, the recorded macro
 * "Bistatic".
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICT_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICT_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICTOOL 2987u
#define NqCLID_BISTATICGROUP 3015u /* the radar tool group */

int NqRegisterBistaticToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
