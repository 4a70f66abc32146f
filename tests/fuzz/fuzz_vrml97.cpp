// Arbitrary bytes as a VRML97 file for our VRML97 library: a file that loads is saved as text,
// loaded again and saved again, and both texts must be the same; a failure must name where it
// stopped. Never a crash, a read outside the input or unbounded recursion.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "vrml97/vrml97.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input without the header gets it, so that the reader sees more than its first line.
    std::string text((const char *)data, size);
    if (text.compare(0, 5, "#VRML") != 0) text.insert(0, "#VRML V2.0 utf8\n");
    vrml97::SceneGraph g;
    if (!g.loadFromMemory(text.data(), text.size())) {
        if (g.getParserErrorMessage().length() == 0) abort();
        return 0;
    }
    const std::string once = g.toText();
    vrml97::SceneGraph again;
    if (!again.loadFromMemory(once.data(), once.size())) abort();
    if (again.toText() != once) abort();
    return 0;
}
