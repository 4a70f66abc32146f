/*
 * The tube tool 2824 ("nqtubetol", a tool 187): a toggle button whose release starts the tube
 * interactor 2823 on the tool's layer through the macro recorder. Its class icon is made once
 * and released at NqRCM_FREECACHE; a drag of the button asks the tool (NqTOOLM_DRAG).
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQTUBETOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQTUBETOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TUBETOOL 2824u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterTubeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
