/*
 * The host's information object (class 604), the receiver of NqAppInfo
 * (NqAppSetInfo). The headless host prints each message on standard output
 * and keeps the most recent ones so that they can be read back.
 */
#ifndef NQ_NQCODE_NQINFO_H
#define NQ_NQCODE_NQINFO_H

#include "oops/nqapp.h"
#include "oops/nqerror.h" /* NqIBM_ADDMSG 604000: p1 level, p3 text */

NQ_EXTERN_C_BEGIN

#define NqCLID_INFOBASE 604u

/* Messages kept; older ones are dropped. */
#define NqINFO_KEPT 256

int NqRegisterInfoClass(NqAPP *app);

/* The kept messages, oldest first: the text (NULL for an index out of range; valid until the
   next message arrives) and its level. */
int NqInfoMessageCount(NqOBJ *info);
const char *NqInfoMessageText(NqOBJ *info, int index, int *level);

NQ_EXTERN_C_END

#endif
