// The physics plug-in's logs: every message of the multibody library (chrono::GetLog()) goes,
// line by line and by the log's current level, to the application's error report (0), its
// information (1, 2 and any other level), the status line of the current layer (3) or nowhere
// (4). The language-window log prints into a script-language object instead.
#pragma once

#include <string>

#include "chrono/chlog.h"
#include "oops/nqoops.h"

namespace chrono {

class ChLogNqD : public ChLog {
    CH_RTTI(ChLogNqD, ChLog)
  public:
    // Characters counted since the last flush beyond which a call takes none.
    static constexpr int LINE_LIMIT = 1000;
    ChLogNqD() = default;
    ~ChLogNqD() override = default;
    // Collects the characters; a newline flushes the line.
    void Output(const char *data, int n) override;
    void Flush() override;
    const std::string &GetLine() const { return line; }
    int GetCount() const { return count; }

  protected:
    // Empties the line and restores the default level.
    void Reset();
    std::string line;
    int count = 0;
};

class ChLogNqDlanguageWindow : public ChLogNqD {
    CH_RTTI(ChLogNqDlanguageWindow, ChLogNqD)
  public:
    // `language` (not owned) receives the text through NqPLM_PRINT; NULL drops it.
    explicit ChLogNqDlanguageWindow(NqOBJ *language) : language_object(language) {}
    // Collects as the plug-in's log does, then prints what it collected.
    void Output(const char *data, int n) override;
    void Flush() override;
    NqOBJ *GetLanguageObject() const { return language_object; }
    void SetLanguageObject(NqOBJ *language) { language_object = language; }

  private:
    NqOBJ *language_object;
};

} // namespace chrono
