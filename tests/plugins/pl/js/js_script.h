// A language object whose printed text and error output go to two shells, for tests that run
// scripts as a user would and read what they print.
#pragma once

#include <string>

#include "nqwin/nqshell.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

class ScriptTest : public JsTest {
  protected:
    NqOBJ *out = nullptr;
    NqOBJ *err = nullptr;

    void SetUp() override
    {
        JsTest::SetUp();
        out = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
        err = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
        ASSERT_TRUE(out && err);
        NqSetAttrs(lang, NqPLA_OutputObj, out, NqPLA_OutputMth, NqIntToWord(NqSHELLM_WRITE), NqPLA_ErrorObj, err,
                   NqPLA_ErrorMth, NqIntToWord(NqSHELLM_WRITE), NqTAG_END);
    }

    void TearDown() override
    {
        if (lang) NqSetAttrs(lang, NqPLA_OutputObj, NULL, NqPLA_ErrorObj, NULL, NqTAG_END);
        if (out) NqObjectDelete(out);
        if (err) NqObjectDelete(err);
        JsTest::TearDown();
    }

    // The text a shell collected, which it then forgets.
    static std::string take(NqOBJ *shell)
    {
        const char *t = nullptr;
        NqGetAttrs(shell, NqSHELLA_Text, &t, NqTAG_END);
        std::string s = t ? t : "";
        NqSetAttrs(shell, NqSHELLA_Text, "", NqTAG_END);
        return s;
    }
    std::string printed() { return take(out); }
    std::string errored() { return take(err); }

    // Runs a script: 1 when it ran through.
    long run(const std::string &text) { return interp(text.c_str()); }
};

} // namespace jstest
