// The stand-in's physical-memory setting: tests choose what NqGetPhysicalMemory answers.
#pragma once

#include <stdint.h>

/* From now on NqGetPhysicalMemory answers `bytes`; 0 gives back the machine's figure. */
void NqStandInSetPhysicalMemory(uint64_t bytes);
