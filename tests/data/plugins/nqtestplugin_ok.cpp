// Test plug-in that starts: its entry points leave their traces in the environment, which
// outlives the unloading of the plug-in.
#include <cstdio>
#include <cstdlib>

#include "oops/nqapp.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void *>(app));
    setenv("NQ_TESTPLUGIN_OK_INIT", text, 1);
    int count = getenv("NQ_TESTPLUGIN_OK_INITS") ? atoi(getenv("NQ_TESTPLUGIN_OK_INITS")) : 0;
    snprintf(text, sizeof text, "%d", count + 1);
    setenv("NQ_TESTPLUGIN_OK_INITS", text, 1);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void *>(app));
    setenv("NQ_TESTPLUGIN_OK_FREE", text, 1);
    return 1;
}

} // extern "C"
