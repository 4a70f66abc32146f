// RealFlow particle files imported by the particle format: the magic is given, the first byte
// picks the options, the rest is the file after its magic.
#include "fuzz_realflow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char magic[4] = {(char)0xDA, (char)0xBA, (char)0xFA, 0};
    rffuzz::import(NqCLID_REALFLOWPARTICLE, ".bin", magic, 4, data, size);
    return 0;
}
