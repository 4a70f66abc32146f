// What the sources of the MD5 plug-in share: the reader that checks an MD5 mesh file.
#pragma once

#include <stdio.h>

#include "oops/nqoops.h"

namespace nqmd5 {

// Checks the MD5 mesh file of `fp` from its start, printing what it reads to `out`; every
// error is reported. 1 for a sound file, else 0. `layer` is not changed.
int parseNQMD5CONV(NqOBJ *layer, FILE *fp, FILE *out = stdout);

// The first line of a load file: 1 when it begins with "MD5" (printed as recognised), else 0.
int importHeader(FILE *fp, FILE *out = stdout);

} // namespace nqmd5
