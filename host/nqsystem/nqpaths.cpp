// Paths: the user's home and the conversion between the system's and the application's names.
#include <cstdlib>
#include <cstring>

#include "nqsystem/nqsystem.h"

namespace {

// Copies at most size-1 characters of src into dst (which may be src), turning '\' into '/'
// when `slashes` is set.
char *copy_path(char *dst, const char *src, int size, bool slashes)
{
    if (!dst || size <= 0) return dst;
    if (!src) src = "";
    size_t n = strnlen(src, static_cast<size_t>(size - 1));
    memmove(dst, src, n);
    dst[n] = '\0';
    if (slashes)
        for (char *c = dst; *c; ++c)
            if (*c == '\\') *c = '/';
    return dst;
}

} // namespace

extern "C" {

char *NqGetUserHome(void)
{
    char *home = getenv("HOME");
    return home && *home ? home : nullptr;
}

int NqIsAbsolutePathName(const char *path) { return path && (path[0] == '/' || path[0] == '\\') ? 1 : 0; }

char *NqToSystemPath(char *dst, const char *src, int size) { return copy_path(dst, src, size, true); }

char *NqFromSystemPath(char *dst, const char *src, int size) { return copy_path(dst, src, size, false); }

char *NqFileNameToNative(char *dst, const char *src) { return copy_path(dst, src, NqNATIVE_NAME_SIZE, true); }

} // extern "C"
