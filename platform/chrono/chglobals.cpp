// The library's global record.
#include "chrono/chglobals.h"

#include "chrono/chjs.h"

namespace chrono {

ChGlobals *GLOBAL_Vars = nullptr;

ChGlobals *DLL_CreateGlobals()
{
    if (GLOBAL_Vars) return GLOBAL_Vars;
    GLOBAL_Vars = new ChGlobals();
    auto *engine = new ChJavascriptEngine();
    if (engine->GetContext())
        GLOBAL_Vars->scripting_engine = engine;
    else
        delete engine; // the library works on without scripts
    return GLOBAL_Vars;
}

void DLL_DeleteGlobals()
{
    if (!GLOBAL_Vars) return;
    ChJavascriptEngine *engine = GLOBAL_Vars->scripting_engine;
    GLOBAL_Vars->scripting_engine = nullptr;
    delete engine;
    delete GLOBAL_Vars;
    GLOBAL_Vars = nullptr;
}

} // namespace chrono
