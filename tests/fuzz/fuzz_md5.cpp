// MD5 mesh text checked by the MD5 plug-in's reader from a memory stream, its output dropped.
#include <stdio.h>

#include "fuzz_env.h"
#include "nqmd5priv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (size == 0) return 0;
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!fp) return 0;
    nqmd5::parseNQMD5CONV(NULL, fp, NULL);
    fclose(fp);
    return 0;
}
