/*
 * The host's information object (602, a subclass of the information base 604 that keeps its
 * messages) and the information window (603, a window showing one information object's
 * messages).
 */
#ifndef NQ_NQWIN_NQINFOWIN_H
#define NQ_NQWIN_NQINFOWIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INFO 602u
#define NqCLID_INFOWINDOW 603u

#define NqINFOWA_Info 603500 /* NqOBJ *: the information object shown (referenced) */

int NqRegisterInfoObjectClass(NqAPP *app);
int NqRegisterInfoWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
