// The machine's physical memory (nqsystem/nqphysmem.h); the stand-in lets tests choose it
// (nqsystem/nqphysmemstandin.h).
#include "nqsystem/nqphysmem.h"

#include <unistd.h>

#include <atomic>

#include "nqsystem/nqphysmemstandin.h"

namespace {
std::atomic<uint64_t> chosen{0};
}

void NqStandInSetPhysicalMemory(uint64_t bytes) { chosen = bytes; }

uint64_t NqGetPhysicalMemory(void)
{
    if (const uint64_t bytes = chosen.load()) return bytes;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? (uint64_t)pages * (uint64_t)size : 0;
}
