// The multibody library's log: a text stream with a current level, which a caller sets for
// its message and every Flush restores to the default level. GetLog answers the log in use:
// the one given to SetLog, else the library's own, which prints to standard error.
#pragma once

#include "chrono/chstream.h"

namespace chrono {

class ChLog : public ChStreamOutAscii {
    CH_RTTI_ROOT(ChLog)
  public:
    // Levels: 0 error, 1 and 2 information, 3 status, 4 silent.
    enum eChLogLevel { ChERROR = 0, ChWARNING = 1, ChMESSAGE = 2, ChSTATUS = 3, ChQUIET = 4 };
    ChLog() = default;
    ~ChLog() override = default;
    virtual void Flush() { RestoreDefaultLevel(); }
    void SetCurrentLevel(int level) { current_level = level; }
    int GetCurrentLevel() const { return current_level; }
    void SetDefaultLevel(int level) { default_level = level; }
    int GetDefaultLevel() const { return default_level; }
    void RestoreDefaultLevel() { current_level = default_level; }
    // `log << ChLog::ChERROR << "text\n"`: the level for the message that follows.
    ChLog &operator<<(eChLogLevel level)
    {
        current_level = level;
        return *this;
    }
    using ChStreamOutAscii::operator<<;

  protected:
    int current_level = ChMESSAGE;
    int default_level = ChMESSAGE;
};

ChLog &GetLog();
// The log in use from now on (not owned: it must outlive its use or be replaced first).
void SetLog(ChLog &log);
// The library's own log again.
void SetLogDefault();

} // namespace chrono
