// One-shot compression of a memory block: one zlib stream (zlib wrapper around
// deflate, default window and memory settings) in a single Z_FINISH call.
#include "oops/nqcompress.h"

#include <zlib.h>

namespace {

// Sources shorter than this are not worth a compressed frame.
constexpr int kMinCompressLength = 128;

bool usable_buffers(const void *dest, const int *destLen, const void *source, int sourceLen)
{
    return dest && destLen && *destLen >= 0 && (source || sourceLen == 0) && sourceLen >= 0;
}

} // namespace

int NqCompress(void *dest, int *destLen, void *source, int sourceLen)
{
    if (sourceLen < kMinCompressLength) return 0;
    return NqCompress2(dest, destLen, source, sourceLen, Z_DEFAULT_COMPRESSION);
}

int NqCompress2(void *dest, int *destLen, void *source, int sourceLen, int level)
{
    if (!usable_buffers(dest, destLen, source, sourceLen)) return 0;
    z_stream zs{};
    if (deflateInit(&zs, level) != Z_OK) return 0;
    zs.next_in = static_cast<Bytef *>(source);
    zs.avail_in = static_cast<uInt>(sourceLen);
    zs.next_out = static_cast<Bytef *>(dest);
    zs.avail_out = static_cast<uInt>(*destLen);
    // Only a finished stream counts: anything else means the output did not fit.
    const int rc = deflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    if (deflateEnd(&zs) != Z_OK || rc != Z_STREAM_END) return 0;
    *destLen = static_cast<int>(produced);
    return 1;
}

int NqUnCompress(void *dest, int *destLen, void *source, int sourceLen)
{
    if (!usable_buffers(dest, destLen, source, sourceLen)) return 0;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return 0;
    zs.next_in = static_cast<Bytef *>(source);
    zs.avail_in = static_cast<uInt>(sourceLen);
    zs.next_out = static_cast<Bytef *>(dest);
    zs.avail_out = static_cast<uInt>(*destLen);
    // A stream that ends within the source and whose output fitted is the only success:
    // truncated input, a full destination, a needed dictionary and corrupt data all fail.
    const int rc = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    if (inflateEnd(&zs) != Z_OK || rc != Z_STREAM_END) return 0;
    *destLen = static_cast<int>(produced);
    return 1;
}
