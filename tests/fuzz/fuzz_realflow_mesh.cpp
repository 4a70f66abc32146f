// RealFlow mesh files imported by the mesh format: the magic is given, the first byte picks the
// options, the rest is the file after its magic.
#include "fuzz_realflow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char magic[4] = {(char)0xDA, (char)0xDA, (char)0xDA, (char)0xDA};
    rffuzz::import(NqCLID_REALFLOWMESH, ".bin", magic, 4, data, size);
    return 0;
}
