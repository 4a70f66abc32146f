// The name of the per-user folder under the user's home directory.
#include <stdio.h>

#include "oops/nqapp.h"

namespace {

constexpr const char *kDefaultIdentifier = "Nordquil3D";
constexpr const char *kMaker = "Nordquil";
constexpr int kMajorVersion = 9;
constexpr int kMinorVersion = 1;

char g_userfolder[256]; // empty until the first application forms it

} // namespace

char *NqGetUserFolder(void) { return g_userfolder; }

void NqAppFormUserFolder(const char *appidentifier)
{
    if (!appidentifier || !*appidentifier) appidentifier = kDefaultIdentifier;
    snprintf(g_userfolder, sizeof g_userfolder, ".%s/%s-%d.%d", appidentifier, kMaker, kMajorVersion, kMinorVersion);
}
