// The library's global record.
#include "chrono/chglobals.h"

namespace chrono {

ChGlobals *GLOBAL_Vars = nullptr;

ChGlobals *DLL_CreateGlobals()
{
    if (!GLOBAL_Vars) GLOBAL_Vars = new ChGlobals();
    return GLOBAL_Vars;
}

void DLL_DeleteGlobals()
{
    delete GLOBAL_Vars;
    GLOBAL_Vars = nullptr;
}

} // namespace chrono
