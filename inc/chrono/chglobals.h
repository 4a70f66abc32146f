// The multibody library's global record: the identifier counter its objects draw from, the
// log it was given and its script engine.
#pragma once

namespace chrono {

class ChLog;
class ChJavascriptEngine;

class ChGlobals {
  public:
    // Identifiers the counter hands out stay below this: one read from a file or set by a script
    // above it leaves the counter where it is (it could not pass such a number without running out).
    static constexpr int kIdentifierCeiling = 1 << 30;
    // The next identifier, never repeated while the record lives (short of a billion objects).
    int GetUniqueIntID() { return int_identifier < kIdentifierCeiling ? ++int_identifier : int_identifier; }
    int int_identifier = 100000;
    ChLog *log = nullptr; // the log given to SetLog, NULL: the library's own
    // The library's script engine, made with the record (NULL when the engine could not be made).
    ChJavascriptEngine *scripting_engine = nullptr;
};

// The record while the library is in use; NULL before DLL_CreateGlobals and after
// DLL_DeleteGlobals.
extern ChGlobals *GLOBAL_Vars;
// Makes the record (once; a second call answers the same one) and counts `user` among those
// that use it: each user once, the program itself as NULL (a plug-in names itself by an
// address of its own, so that plug-ins sharing the library share one record).
ChGlobals *DLL_CreateGlobals(const void *user = nullptr);
// `user` no longer uses the record; it is deleted with its last user.
void DLL_DeleteGlobals(const void *user = nullptr);

} // namespace chrono
