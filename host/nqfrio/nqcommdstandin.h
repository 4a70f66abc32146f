/*
 * What only the stand-in's communication daemon has, for tests: how many requests of each type
 * the servers of the process were handed.
 */
#ifndef NQ_HOST_NQFRIO_NQCOMMDSTANDIN_H
#define NQ_HOST_NQFRIO_NQCOMMDSTANDIN_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* Requests of `type` a server's wait handed out since the last reset. */
int NqStandInCommRequests(int type);
void NqStandInCommReset(void);

NQ_EXTERN_C_END

#endif
