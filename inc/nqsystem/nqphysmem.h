/*
 * The machine's physical memory, as the host reports it.
 */
#ifndef NQ_NQSYSTEM_NQPHYSMEM_H
#define NQ_NQSYSTEM_NQPHYSMEM_H

#include <stdint.h>

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Bytes of physical memory. */
uint64_t NqGetPhysicalMemory(void);

NQ_EXTERN_C_END

#endif
