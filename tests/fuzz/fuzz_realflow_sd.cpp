// RealFlow scene files imported by the scene format: the first byte picks the options (the
// animation's frames read or not), the rest is the file.
#include "fuzz_realflow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    rffuzz::import(NqCLID_REALFLOWSD, ".sd", "", 0, data, size);
    return 0;
}
