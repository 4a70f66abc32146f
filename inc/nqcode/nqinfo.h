/*
 * The host's information object (class 604), the receiver of NqAppInfo
 * (NqAppSetInfo). The headless host prints each message on standard output.
 */
#ifndef NQ_NQCODE_NQINFO_H
#define NQ_NQCODE_NQINFO_H

#include "oops/nqapp.h"
#include "oops/nqerror.h" /* NqIBM_ADDMSG 604000: p1 level, p3 text */

NQ_EXTERN_C_BEGIN

#define NqCLID_INFOBASE 604u

NQ_EXTERN_C_END

#endif
