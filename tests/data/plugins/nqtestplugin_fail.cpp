// Test plug-in whose start fails.
#include <cstdlib>

#include "oops/nqapp.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *)
{
    setenv("NQ_TESTPLUGIN_FAIL_INIT", "1", 1);
    return 0;
}

NQ_EXPORT int NqLibraryFree(NqAPP *)
{
    setenv("NQ_TESTPLUGIN_FAIL_FREE", "1", 1);
    return 1;
}

} // extern "C"
