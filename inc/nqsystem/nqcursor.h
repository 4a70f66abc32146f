/*
 * Host class of mouse cursors (class 81). The headless host shows none: a
 * cursor keeps the system cursor's name and its hot spot.
 */
#ifndef NQ_NQSYSTEM_NQCURSOR_H
#define NQ_NQSYSTEM_NQCURSOR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CURSOR 81u

#define NqCURSORA_SystemName 81500 /* char *: name of a system cursor (copied) */
#define NqCURSORA_HotX 81501       /* int */
#define NqCURSORA_HotY 81502       /* int */

int NqRegisterCursorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
