/*
 * The stand-in's processor count setting: tests choose how many workers NqGetProcessorCount
 * reports. Host code and tests include it as "nqsystem/nqprocessorsstandin.h".
 */
#ifndef NQ_HOST_NQSYSTEM_NQPROCESSORSSTANDIN_H
#define NQ_HOST_NQSYSTEM_NQPROCESSORSSTANDIN_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* From now on NqGetProcessorCount answers `count` (any int, also 0 or less); a count of -1
   gives back the machine's own. */
void NqHostSetProcessorCount(int count);

NQ_EXTERN_C_END

#endif
