// The library's log in use, and its own log, which prints each line to standard error.
#include "chrono/chlog.h"

#include <stdio.h>

#include <string>

#include "chrono/chglobals.h"

namespace chrono {

namespace {

class ChLogConsole : public ChLog {
    CH_RTTI(ChLogConsole, ChLog)
  public:
    void Output(const char *data, int n) override
    {
        for (int i = 0; i < n; i++) {
            if (data[i] == '\n') {
                Flush();
                continue;
            }
            line_ += data[i];
        }
    }
    void Flush() override
    {
        if (current_level != ChQUIET && !line_.empty()) fprintf(stderr, "%s\n", line_.c_str());
        line_.clear();
        RestoreDefaultLevel();
    }

  private:
    std::string line_;
};

ChLogConsole &console()
{
    static ChLogConsole log;
    return log;
}

ChLog *given = nullptr; // set while there are no globals to hold it

} // namespace

ChLog &GetLog()
{
    if (GLOBAL_Vars && GLOBAL_Vars->log) return *GLOBAL_Vars->log;
    if (given) return *given;
    return console();
}

void SetLog(ChLog &log)
{
    if (GLOBAL_Vars)
        GLOBAL_Vars->log = &log;
    else
        given = &log;
}

void SetLogDefault()
{
    if (GLOBAL_Vars) GLOBAL_Vars->log = nullptr;
    given = nullptr;
}

} // namespace chrono
