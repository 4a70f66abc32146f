// The library's global record.
#include "chrono/chglobals.h"

#include <algorithm>
#include <vector>

#include "chrono/chjs.h"

namespace chrono {

ChGlobals *GLOBAL_Vars = nullptr;

namespace {
// Who uses the record: each user once, the program itself as NULL.
std::vector<const void *> &users()
{
    static std::vector<const void *> list;
    return list;
}
} // namespace

ChGlobals *DLL_CreateGlobals(const void *user)
{
    if (std::find(users().begin(), users().end(), user) == users().end()) users().push_back(user);
    if (GLOBAL_Vars) return GLOBAL_Vars;
    GLOBAL_Vars = new ChGlobals();
    auto *engine = new ChJavascriptEngine();
    if (engine->GetContext())
        GLOBAL_Vars->scripting_engine = engine;
    else
        delete engine; // the library works on without scripts
    return GLOBAL_Vars;
}

void DLL_DeleteGlobals(const void *user)
{
    users().erase(std::remove(users().begin(), users().end(), user), users().end());
    if (!GLOBAL_Vars || !users().empty()) return;
    ChJavascriptEngine *engine = GLOBAL_Vars->scripting_engine;
    GLOBAL_Vars->scripting_engine = nullptr;
    delete engine;
    delete GLOBAL_Vars;
    GLOBAL_Vars = nullptr;
}

} // namespace chrono
