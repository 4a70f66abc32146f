// The name of the per-user folder under the user's home directory.
#include <stdio.h>
#include <string.h>

#include "oops/nqapp.h"
#include "oops/nqerror.h"

namespace {

constexpr const char *kDefaultIdentifier = "Nordquil3D";
constexpr const char *kMaker = "Nordquil";
constexpr int kMajorVersion = 9;
constexpr int kMinorVersion = 1;

char g_userfolder[256]; // empty until the first application forms it

} // namespace

char *NqGetUserFolder(void) { return g_userfolder; }

// A name that does not fit is refused and the folder kept: a cut-off name would be another
// folder, shared with whatever application has that shorter identifier.
int NqAppFormUserFolder(const char *appidentifier)
{
    if (!appidentifier || !*appidentifier) appidentifier = kDefaultIdentifier;
    char name[sizeof g_userfolder];
    int n = snprintf(name, sizeof name, ".%s/%s-%d.%d", appidentifier, kMaker, kMajorVersion, kMinorVersion);
    if (n < 0 || n >= (int)sizeof name)
        NqFAIL(0, "Application identifier too long for the user folder (%zu characters)", strlen(appidentifier));
    memcpy(g_userfolder, name, (size_t)n + 1);
    return 1;
}
