// The multibody library's global record: the identifier counter its objects draw from, the
// log it was given and its script engine.
#pragma once

namespace chrono {

class ChLog;
class ChJavascriptEngine;

class ChGlobals {
  public:
    // The next identifier, never repeated while the record lives.
    int GetUniqueIntID() { return ++int_identifier; }
    int int_identifier = 100000;
    ChLog *log = nullptr; // the log given to SetLog, NULL: the library's own
    // The library's script engine, made with the record (NULL when the engine could not be made).
    ChJavascriptEngine *scripting_engine = nullptr;
};

// The record while the library is in use; NULL before DLL_CreateGlobals and after
// DLL_DeleteGlobals.
extern ChGlobals *GLOBAL_Vars;
// Makes the record (once; a second call answers the same one).
ChGlobals *DLL_CreateGlobals();
// Deletes the record, if there is one.
void DLL_DeleteGlobals();

} // namespace chrono
