// The physics plug-in's logs and globals: each level's destination, the line rules, the
// language-window log printing through a language object, and the globals' life.
#include "nqwin/nqshell.h"
#include "oops/nqprglng.h"
#include "support/fresh_process.h"
#include "support/nqtestdirs.h"
#include "movira_fixture.h"

namespace {

using chrono::ChLog;

class MoviraLog : public MoviraTest {
  protected:
    // The log is part of the globals record, so this may be called only while GLOBAL_VarsNqD
    // exists, not after plugin_DeleteGlobals().
    chrono::ChLogNqD &log() { return chrono::GLOBAL_VarsNqD->log; }
    void say(int level, const std::string &text)
    {
        // The level has to be set before every text, because a flush puts it back to the default.
        log().SetCurrentLevel(level);
        log().Output(text.data(), (int)text.size());
    }
};

TEST_F(MoviraLog, EachLevelReachesItsDestination)
{
    struct Case {
        int level;
        // These numbers are the places in CHlogNqD from which each level reports. An edit there
        // that moves those calls needs the numbers changed here too.
        int line;         // the source line of the report; 0: no report
        bool status_line; // the text shows in the status line instead
    } cases[] = {{ChLog::ChERROR, 65, false}, {ChLog::ChWARNING, 62, false}, {ChLog::ChMESSAGE, 59, false},
                 {ChLog::ChSTATUS, 0, true},  {ChLog::ChQUIET, 0, false},    {7, 68, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        reports().clear();
        // The status line is emptied first; otherwise the text of an earlier round could pass for
        // this round's.
        NqSetAttrs(progress, NqPROGREA_InfoString, "", NqTAG_END);
        say(c.level, "body 50% done %d\n");
        if (c.line) {
            ASSERT_EQ(reports().size(), 1u);
            EXPECT_EQ(reports()[0].file, "CHlogNqD");
            EXPECT_EQ(reports()[0].line, c.line);
            EXPECT_EQ(reports()[0].text, "body 50% done %d") << "a percent sign reaches the host unchanged";
        } else {
            EXPECT_TRUE(reports().empty());
        }
        EXPECT_EQ(status(), c.status_line ? "body 50% done %d" : "");
        EXPECT_EQ(log().GetCurrentLevel(), log().GetDefaultLevel()) << "a flush restores the default level";
    }
}

TEST_F(MoviraLog, ALineIsReportedAtItsNewlineAndTheRestWaits)
{
    // The newline sends "abc" and sets the count to 0. It is then counted itself, and "def" adds
    // three: 1 + 3 = 4.
    say(ChLog::ChMESSAGE, "abc\ndef");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "abc");
    EXPECT_EQ(log().GetLine(), "def");
    EXPECT_EQ(log().GetCount(), 4) << "the newline counts, the flush had set the count back";
    log().Output("xyz", 0);
    log().Output("xyz", -3);
    EXPECT_EQ(log().GetLine(), "def") << "no characters for a count of 0 or below";
    // The flush at the newline had already restored the default level, so "def" is reported at
    // that level and not at the one given to say().
    log().Flush();
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].text, "def");
}

TEST_F(MoviraLog, ALineBeyondTheLimitTakesNothingMoreUntilAFlush)
{
    // The newline is character 1201. The line stops growing at LINE_LIMIT + 1 characters, so the
    // newline is dropped with the rest and cannot trigger the report; only an explicit Flush()
    // empties the line.
    const std::string text(1200, 'x');
    say(ChLog::ChMESSAGE, text + "\n");
    EXPECT_TRUE(reports().empty()) << "the newline past the limit was not taken";
    EXPECT_EQ(log().GetLine().size(), (size_t)chrono::ChLogNqD::LINE_LIMIT + 1);
    log().Flush();
    ASSERT_EQ(reports().size(), 1u);
    say(ChLog::ChMESSAGE, "next\n");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].text, "next");
}

// Without the plug-ins of the plug-in folder: the solid-modelling plug-in shares the library's
// globals and keeps them while it is loaded.
class MoviraLogAlone : public MoviraLog {
  protected:
    // GoogleTest constructs the fixture before it calls SetUp(), so the flag is in place by then.
    MoviraLogAlone() { load_plugins = false; }
};

TEST_F(MoviraLogAlone, TheLibrarysLogIsThePluginsWhileTheGlobalsLive)
{
    EXPECT_EQ(&chrono::GetLog(), &log());
    // The pieces arrive as separate outputs and are collected until the newline, which is why a
    // single report holds the whole sentence with the number in it.
    chrono::GetLog() << ChLog::ChERROR << "Error loading NqD file: " << 3 << "\n";
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "Error loading NqD file: 3");
    // From here on log() must not be used, as it goes through the pointer that this call sets to
    // null. The checks below ask GetLog() instead.
    chrono::plugin_DeleteGlobals();
    EXPECT_EQ(chrono::GLOBAL_VarsNqD, nullptr);
    EXPECT_EQ(chrono::GLOBAL_Vars, nullptr);
    EXPECT_NE(&chrono::GetLog(), (ChLog *)nullptr);
    EXPECT_STREQ(chrono::GetLog().GetRTTI()->GetName(), "ChLogConsole") << "the library's own log again";
    chrono::plugin_DeleteGlobals(); // never made: still safe, the library's globals go too
    EXPECT_EQ(chrono::GLOBAL_Vars, nullptr);
}

TEST_F(MoviraLog, GlobalsHoldTheGroundInItsSystemAndTellTheHostVersion)
{
    chrono::ChGlobalsNqD *g = chrono::GLOBAL_VarsNqD;
    EXPECT_EQ(g->application, app);
    ASSERT_EQ(g->ground_system->GetNbodies(), 1);
    EXPECT_EQ(g->ground_system->GetBody(0), g->ground_body);
    EXPECT_EQ(g->ground_body->ReferenceCount(), 2) << "the record's and the ground system's";
    EXPECT_TRUE(g->ground_body->GetBodyFixed());
    EXPECT_EQ(g->scene_system->GetNbodies(), 0);
    EXPECT_EQ(g->ground_system->GetMaxObjects(), 16000u);
    EXPECT_EQ(g->scene_system->GetSceneSize(), 500.0);
    EXPECT_EQ(g->moved_by_plugin, 0);
    EXPECT_EQ(g->assembly_running, 0);
    EXPECT_EQ(g->function_clipboard, nullptr);
    g->function_clipboard = new chrono::ChFunction(); // the record deletes it
    // The two versions lie on either side of the limit: 12 must give zero and 13 a non-zero
    // result. The comparison with 0 turns that integer into a bool.
    for (int version : {12, 13}) {
        g->host_version = version;
        EXPECT_EQ(g->nq_is_v5_or_upper() != 0, version == 13);
    }
    EXPECT_EQ(g->HI_GetSystemLevel(nullptr), nullptr) << "no System class in this host";
    EXPECT_EQ(g->HI_Rebuild(), 1);
}

TEST_F(MoviraLog, TheLanguageWindowLogPrintsThroughALanguageObject)
{
    ASSERT_TRUE(NqRegisterPrgLngClass(app)); // as the script plug-ins do
    NqOBJ *shell = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
    // The language object does not show text itself: it passes what is printed to the shell's
    // write method, so the test reads the result from the shell.
    NqOBJ *language =
        (NqOBJ *)NqObjectCreate(NqCLID_PRGLNG, NqPLA_OutputObj, shell, NqPLA_OutputMth, NqSHELLM_WRITE, NqTAG_END);
    ASSERT_TRUE(shell && language);
    auto text = [shell] {
        const char *t = nullptr;
        NqGetAttrs(shell, NqSHELLA_Text, &t, NqTAG_END);
        return std::string(t ? t : "");
    };
    {
        // The inner block ends the log's life before the language object it prints through is
        // deleted below.
        chrono::ChLogNqDlanguageWindow window(language);
        window.Output("50% of ", 7);
        EXPECT_EQ(text(), "50% of ") << "each call prints what it collected";
        window.Output("it\n", 3);
        EXPECT_EQ(text(), "50% of it") << "the line, then an empty text";
        window.SetCurrentLevel(ChLog::ChQUIET);
        window.Output("hidden", 6);
        EXPECT_EQ(text(), "50% of it");
        EXPECT_EQ(window.GetCurrentLevel(), window.GetDefaultLevel());
        // Without a language object the text is dropped. The empty report list shows that it does
        // not fall back to the host's reports.
        window.SetLanguageObject(nullptr);
        window.Output("dropped", 7);
        EXPECT_TRUE(reports().empty());
    }
    NqObjectDelete(language);
    NqObjectDelete(shell);
}

// The plug-in made by the host's loader: its globals exist from its entry until the
// application frees it.
TEST(MoviraPlugin, GlobalsLiveFromLoadingToUnloading)
{
    // The plug-in's globals belong to the whole process, so a fresh one makes sure that those seen
    // here were created by this loading and by no earlier test.
    nqtest::in_fresh_process([] {
        NqTestHome home;
        NqAPP *app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqTAG_END);
        ASSERT_NE(app, nullptr);
        const std::string file = std::string(nqtest::plugin_dir()) + "/movira" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        ASSERT_NE(chrono::GLOBAL_Vars, nullptr);
        ASSERT_NE(chrono::GLOBAL_Vars->log, nullptr);
        EXPECT_STREQ(chrono::GetLog().GetRTTI()->GetName(), "ChLogNqD");
        // Deleting the application is the only step between the two checks, so the globals must be
        // released by the plug-in's unloading.
        NqAppDelete(app);
        EXPECT_EQ(chrono::GLOBAL_Vars, nullptr);
    });
}

} // namespace
