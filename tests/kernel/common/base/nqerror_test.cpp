// Error and information reports, the log file with its rotation, disabled plug-ins, levelled
// messages to the information object, the handlers, kernel strings and the user folder.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fresh_process.h"
#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqappstr.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"

namespace {

namespace fs = std::filesystem;

// Drives the kernel's reporting calls against a temporary home and compares what reaches the
// handlers, the log file and the standard streams. A test sets a position with NqErrPos or
// NqInfoPos, then reports, and the position stays in force for later reports until it is set
// again. The Errors fixture installs an application whose handlers store what they receive, and
// its tests run their bodies in a fresh process because the log set-up and the table of disabled
// plug-ins belong to the process. The tests outside the fixture run in the test program itself, so
// those that set NqApplicationContext by hand put it back to null at their end.
struct Report {
    std::string file, text;
    int line;
    void *data;
    // The data pointer is compared by address, so a match also proves that the handler was given
    // the very pointer the application holds.
    bool operator==(const Report &o) const
    {
        return file == o.file && text == o.text && line == o.line && data == o.data;
    }
};

// Lets a failed comparison print both reports in readable form. It has to be in the namespace of
// Report for the test library to find it.
std::ostream &operator<<(std::ostream &out, const Report &r)
{
    return out << "{" << r.file << ":" << r.line << " \"" << r.text << "\" " << r.data << "}";
}

// A file that cannot be opened gives an empty string and no exception, so a missing log shows up
// as zero lines in the callers' counts.
std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A newline at the end of the text adds no empty last line: "a\nb\n" gives two entries. The line
// counts in the tests depend on this.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A log line without its leading time.
std::string without_time(const std::string &line)
{
    // Cuts at the first blank and no further, so the blanks that pad a short file name stay in the
    // result and can be checked.
    size_t blank = line.find(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// Installs app_ as the current application before a test and removes it afterwards. The handlers
// are plain functions, so they find their fixture through nqerror_data.
class Errors : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Starts from a zeroed structure, so whatever is not set below is null. The tests use this
        // for the info object and for the data pointer of information reports.
        app_ = NqAPP();
        app_.appname = const_cast<char *>("TestApp");
        strcpy(app_.version_string, "8");
        strcpy(app_.language, "english");
        app_.nqerror = collectError;
        app_.nqerror_data = this;
        app_.nqinfo = collectInfo;
        NqApplicationContext = &app_;
    }
    // app_ is a member of the fixture and dies with it, so the global pointer must not outlast the
    // test.
    void TearDown() override { NqApplicationContext = nullptr; }

    static int collectError(char *file, int line, char *text, void *data)
    {
        Errors *self = static_cast<Errors *>(data);
        // Reports may come from several threads at once, as in
        // ReportsFromManyThreadsGiveWholeLines, and a vector cannot take concurrent push_back
        // calls.
        std::lock_guard<std::mutex> guard(self->lock_);
        self->errors_.push_back(Report{file, text, line, data});
        return 0;
    }
    static int collectInfo(char *file, int line, char *text, void *data)
    {
        // The application has no data pointer set for information, so data is null here and the
        // fixture is reached through the error handler's pointer instead. A test that clears
        // NqApplicationContext must not get here.
        Errors *self = static_cast<Errors *>(NqApplicationContext->nqerror_data);
        self->infos_.push_back(Report{file, text, line, data});
        return 0;
    }

    // The log is set up once per process, at its first line, and the table of disabled
    // plug-ins only grows; so each test runs its body in a fresh copy of the program, where
    // neither has happened yet and the body's home is its own. The copy prints the
    // failures of the body and answers by its exit code whether there were any.
    template <typename Body>
    void in_fresh_process(Body body)
    {
        // The second callable is the clean-up. It removes the home with the overload that takes an
        // error code, so a folder that is already gone raises no exception.
        nqtest::in_fresh_process(body, [this] {
            std::error_code ignored;
            fs::remove_all(home_.path(), ignored);
        });
    }

    // The log takes its name from app_.appname. Tests without an application have to look for
    // "Nordquil 3D.log" instead.
    std::string logPath() const { return home_.logFolder() + "/TestApp.log"; }
    std::vector<std::string> logLines() const { return lines_of(read_file(logPath())); }

    NqTestHome home_;
    NqAPP app_;
    std::mutex lock_;
    std::vector<Report> errors_, infos_;
};

// Matches a whole header line: application name, version_string as set in SetUp, then a date
// without blanks and a closing colon.
const std::regex kHeader("TestApp:8: date: [^ ]+:");

TEST_F(Errors, LogLineFormat)
{
    in_fresh_process([&] {
        // The file name is padded on the left to 12 characters and the line number to 4, and
        // neither is cut when it is wider. "x.cpp" has 5 characters and gets 7 blanks, while 12345
        // simply takes five places.
        struct {
            const char *file;
            int line;
            const char *text;
            const char *logged;
        } cases[] = {
            {"abcdefghijkl", 7, "twelve", "abcdefghijkl/   7: twelve"},
            {"x.cpp", 1234, "short", "       x.cpp/1234: short"},
            {"src/long/file.cpp", 12345, "wide", "src/long/file.cpp/12345: wide"},
        };
        testing::internal::CaptureStdout();
        for (const auto &c : cases) {
            NqErrPos(c.file, c.line);
            // The answer 1 means that the line reached the log file. Later tests expect 0 where it
            // was printed but could not be logged.
            EXPECT_EQ(Nq_WriteLog("%s", c.text), 1);
        }
        std::vector<std::string> printed = lines_of(testing::internal::GetCapturedStdout());

        std::vector<std::string> lines = logLines();
        // One header and three lines. The header goes to the file alone, which is why standard
        // output has three lines and the comparison below is shifted by one.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(std::regex_match(lines[0], kHeader)) << lines[0];
        ASSERT_EQ(printed.size(), 3u);
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(without_time(lines[i + 1]), cases[i].logged);
            EXPECT_EQ(printed[i], lines[i + 1]) << "the same line goes to standard output";
        }
    });
}

TEST_F(Errors, ErrorReachesHandlerAndLog)
{
    in_fresh_process([&] {
        NqErrPos("model.cpp", 42);
        EXPECT_EQ(Nq_Error("Cannot open %s (%d)", "scene.nqd", 2), 0);
        ASSERT_EQ(errors_.size(), 1u);
        // The handler receives the finished text, with the arguments already put in, and the
        // application's own nqerror_data.
        EXPECT_EQ(errors_[0], (Report{"model.cpp", "Cannot open scene.nqd (2)", 42, this}));
        EXPECT_EQ(without_time(logLines().back()), "   model.cpp/  42: Cannot open scene.nqd (2)");

        // Long texts: 1023 characters for the handler, 511 in the log.
        std::string longtext(3000, 'e');
        Nq_Error("%s", longtext.c_str());
        EXPECT_EQ(errors_.back().text, longtext.substr(0, 1023));
        // No new position was set, so model.cpp and 42 still hold. The cut applies to the message:
        // the time, file and line come on top of the 511 characters.
        EXPECT_EQ(without_time(logLines().back()), "   model.cpp/  42: " + longtext.substr(0, 511));

        // At most 78 characters of the source file name are kept.
        std::string longfile(100, 'f');
        NqErrPos(longfile.c_str(), 1);
        Nq_Error("x");
        EXPECT_EQ(errors_.back().file, longfile.substr(0, 78));
    });
}

TEST_F(Errors, DisabledPluginsSuppressTheirErrors)
{
    in_fresh_process([&] {
        // Names are compared with the end of the finished message, and an entry may hold a
        // wildcard: libw*.so covers libwave.so.
        NqDisablePlugin(&app_, "libfoo.so");
        NqDisablePlugin(&app_, "libw*.so");
        NqErrPos("loader.cpp", 5);
        Nq_Error("Cannot load %s", "libfoo.so");
        Nq_Error("Cannot load %s", "libwave.so");
        EXPECT_TRUE(errors_.empty());
        EXPECT_FALSE(fs::exists(logPath())) << "no log line either";

        Nq_Error("Cannot load %s", "libbar.so");
        Nq_Error("libfoo.so is missing"); // the name is not at the end
        ASSERT_EQ(errors_.size(), 2u);
        // The header and the two errors that passed. The suppressed ones left no trace, not even
        // the header, so the log is first set up here.
        EXPECT_EQ(logLines().size(), 3u);

        Nq_Info("libfoo.so"); // informations are not filtered
        EXPECT_EQ(infos_.size(), 1u);
    });
}

TEST_F(Errors, TableOfDisabledPluginsIsBounded)
{
    in_fresh_process([&] {
        static char names[65][16];
        // The table takes 64 names. Numbers 0 to 63 fill it, and number 64 is refused with an
        // error report that names it.
        for (int i = 0; i < 65; i++) {
            snprintf(names[i], sizeof names[i], "libp%d.so", i);
            NqDisablePlugin(&app_, names[i]);
        }
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].text.find("libp64.so"), std::string::npos) << errors_[0].text;
        // Drops the report about the full table, so that the count below covers just the two load
        // errors: libp63.so is suppressed and libp64.so comes through.
        errors_.clear();
        Nq_Error("Cannot load libp63.so");
        Nq_Error("Cannot load libp64.so");
        ASSERT_EQ(errors_.size(), 1u) << "the 65th name was not taken";
        EXPECT_EQ(errors_[0].text, "Cannot load libp64.so");
    });
}

TEST_F(Errors, InformationUsesItsPositionButLogsTheErrorPosition)
{
    in_fresh_process([&] {
        NqErrPos("err.cpp", 11);
        NqInfoPos("info.cpp", 22);
        EXPECT_EQ(Nq_Info("note %d", 1), 0);
        ASSERT_EQ(infos_.size(), 1u);
        // The two positions are kept apart: the handler sees the one from NqInfoPos, the log line
        // below carries the one from NqErrPos. The null data is the unset pointer of app_.
        EXPECT_EQ(infos_[0], (Report{"info.cpp", "note 1", 22, nullptr}));
        EXPECT_EQ(without_time(logLines().back()), "     err.cpp/  11: note 1");

        std::string longtext(600, 'i');
        Nq_Info("%s", longtext.c_str());
        // Information texts are cut at 255 characters for the handler, far earlier than the 1023
        // of an error.
        EXPECT_EQ(infos_.back().text, longtext.substr(0, 255));
    });
}

TEST_F(Errors, WithoutApplicationOnlyLogAndOutput)
{
    in_fresh_process([&] {
        // With no application there is no handler to call, and the log falls back to its default
        // name.
        NqApplicationContext = nullptr;
        testing::internal::CaptureStdout();
        NqErrPos("a.cpp", 1);
        Nq_Error("first");
        Nq_Error("second");
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("a.cpp/   1: second"), std::string::npos);
        EXPECT_TRUE(errors_.empty());
        // The set-up is repeated while there is no application: one header per line.
        std::vector<std::string> lines = lines_of(read_file(home_.logFolder() + "/Nordquil 3D.log"));
        // Header, first, header, second: the last line is therefore at index 3.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind("Nordquil 3D: date: ", 0), 0u) << lines[0];
        EXPECT_EQ(without_time(lines[3]), "       a.cpp/   1: second");
    });
}

// A new log gets the user's mode (0666 less the umask); a FIFO in the log's place is passed by
// at once rather than waited on.
TEST_F(Errors, TheLogGetsTheUsersModeAndIsNeverAFifo)
{
    in_fresh_process([&] {
        // Without an application the log is set up again at each line. That lets one process
        // create the file twice under different umasks and then meet the FIFO.
        NqApplicationContext = nullptr;
        const std::string log = home_.logFolder() + "/Nordquil 3D.log";
        testing::internal::CaptureStdout();
        // Pairs of umask and expected mode: 0666 without the bits of 022 is 0644, and without
        // those of 077 it is 0600.
        for (const auto &c : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}}) {
            std::error_code ignored;
            // The old log must go before each round, since opening an existing file would keep its
            // mode. In the first round there is nothing to remove, hence the ignored error.
            fs::remove(log, ignored);
            const mode_t old = umask(c.first);
            EXPECT_EQ(Nq_WriteLog("a line"), 1);
            // The umask belongs to the whole process, so it is put back as soon as the log has
            // been created.
            umask(old);
            struct stat st;
            ASSERT_EQ(stat(log.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.second);
        }
        fs::remove(log);
        ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        alarm(5); // a log that waits ends the copy, and the test fails
        // The FIFO has no reader, and a plain blocking open for writing would wait for one. The
        // answer 0 tells that the line was not logged.
        EXPECT_EQ(Nq_WriteLog("a line nobody reads"), 0);
        alarm(0);
        // Ends the capture and drops the text, which is of no interest here.
        testing::internal::GetCapturedStdout();
    });
}

TEST_F(Errors, OverlongHomeIsRefusedWithoutOverflow)
{
    in_fresh_process([&] {
        std::string home = home_.path();
        while (home.size() < 300) home += "/deeper";
        // Replaces the HOME in force so far with a path of at least 300 characters, before the
        // first line makes the log set itself up.
        setenv("HOME", home.c_str(), 1);
        testing::internal::CaptureStdout();
        NqErrPos("deep.cpp", 3);
        EXPECT_EQ(Nq_WriteLog("still printed"), 0);
        // The second call shows that the refusal holds for later lines as well and does no harm
        // when repeated.
        EXPECT_EQ(Nq_WriteLog("again"), 0);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("deep.cpp/   3: still printed"), std::string::npos);
        // The long folder was not created on the way either.
        EXPECT_FALSE(fs::exists(home));
    });
}

// ---- rotation ----

class LogRotation : public Errors, public ::testing::WithParamInterface<int> {};

TEST_P(LogRotation, AboveTheLimitTheLogBecomesGenerationOne)
{
    in_fresh_process([&] {
        const int size = GetParam();
        // The comparison is strict: a log of exactly NqLOG_ROTATESIZE bytes is still appended to,
        // and one byte more moves it away.
        const bool rotates = size > NqLOG_ROTATESIZE;
        fs::create_directories(home_.logFolder());
        // The characters and the newline make exactly size bytes, and the newline lets an appended
        // header begin on a line of its own. The temporary stream is closed at the end of the
        // statement, so the file is complete before the log is opened.
        std::ofstream(logPath()) << std::string(size - 1, 'o') << "\n";
        std::ofstream(logPath() + ".1") << "one";
        std::ofstream(logPath() + ".2") << "two";
        std::ofstream(logPath() + ".3") << "three";

        NqErrPos("rot.cpp", 1);
        EXPECT_EQ(Nq_WriteLog("first"), 1);
        // A second line shows that rotation and header happen once: a repeat would change the
        // generations or the line count below.
        EXPECT_EQ(Nq_WriteLog("second"), 1);

        std::vector<std::string> lines = logLines();
        if (rotates) {
            // Each generation moves up by one: the old log becomes .1, "one" goes to .2 and "two"
            // to .3. The former .3 with "three" is dropped.
            EXPECT_EQ(fs::file_size(logPath() + ".1"), (uintmax_t)size);
            EXPECT_EQ(read_file(logPath() + ".2"), "one");
            EXPECT_EQ(read_file(logPath() + ".3"), "two");
            ASSERT_EQ(lines.size(), 3u) << "a new log with one header";
            EXPECT_TRUE(std::regex_match(lines[0], kHeader)) << lines[0];
        } else {
            EXPECT_EQ(read_file(logPath() + ".1"), "one");
            EXPECT_EQ(read_file(logPath() + ".3"), "three");
            // The old line, one header and the two new lines.
            ASSERT_EQ(lines.size(), 4u) << "appended to the old log";
            EXPECT_EQ(lines[0], std::string(size - 1, 'o'));
            EXPECT_TRUE(std::regex_match(lines[1], kHeader)) << lines[1];
        }
        EXPECT_EQ(without_time(lines.back()), "     rot.cpp/   1: second");
    });
}

// The limit itself and one byte above it, the two sides of the strict comparison.
INSTANTIATE_TEST_SUITE_P(Sizes, LogRotation, ::testing::Values(NqLOG_ROTATESIZE, NqLOG_ROTATESIZE + 1));

TEST_F(Errors, ReportsFromManyThreadsGiveWholeLines)
{
    in_fresh_process([&] {
        constexpr int kThreads = 4, kReports = 50;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([t] {
                std::string file = "thread" + std::to_string(t) + ".cpp";
                for (int i = 0; i < kReports; i++) {
                    // The position is set right before each report, so the threads keep changing
                    // it while others are reporting.
                    NqErrPos(file.c_str(), i);
                    Nq_Error("report %d %d", t, i);
                }
            });
        // After the joins no thread can touch errors_ any more, so it is read below without the
        // lock.
        for (std::thread &t : threads) t.join();

        EXPECT_EQ(errors_.size(), (size_t)kThreads * kReports);
        std::vector<std::string> lines = logLines();
        // One header and 4 * 50 reports make 201 lines. A set-up run by two threads at once would
        // add a second header and break the count.
        ASSERT_EQ(lines.size(), 1u + kThreads * kReports);
        // "thread0.cpp" has 11 characters and is padded to 12, which gives the second blank after
        // the time. The pattern checks that lines are whole, not that line number and report
        // number agree.
        const std::regex line(R"([^ ]+  thread\d\.cpp/ *\d+: report \d \d+)");
        for (size_t i = 1; i < lines.size(); i++) EXPECT_TRUE(std::regex_match(lines[i], line)) << lines[i];
    });
}

// ---- levelled messages to the information object ----

struct InfoObject {
    // Has to stay the first member: app_.info is given the address of the whole structure, and the
    // dispatcher is set in this header.
    NqOBJECT header;
    std::vector<std::pair<intptr_t, std::string>> messages;
    int calls = 0;
    static void *dispatch(NqCLASS *, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        InfoObject *self = static_cast<InfoObject *>(obj);
        self->calls++;
        // A level message brings the level in p1, as an integer in a pointer, and the text in p3.
        // Calls of another form are counted but not stored, so they would show as a missing
        // message.
        if (method == NqIBM_ADDMSG && p2 == nullptr)
            self->messages.emplace_back(reinterpret_cast<intptr_t>(p1), static_cast<char *>(p3));
        return nullptr;
    }
};

TEST_F(Errors, AppInfoPrefixesTheLevelName)
{
    in_fresh_process([&] {
        InfoObject info{};
        info.header.proc = InfoObject::dispatch;
        NqAppInfo(&app_, NqAPP_INFO, "lost %d", 1); // no information object yet
        EXPECT_EQ(info.calls, 0);

        app_.info = &info;
        struct {
            int level;
            const char *text;
        } cases[] = {{NqAPP_ERROR, "Error: m"}, {NqAPP_WARNING, "Warning: m"},
                     {NqAPP_INFO, "Info: m"},   {NqAPP_DEBUG, "Debug: m"},
                     {5, "???: : m"},           {-1, "???: : m"}};
        for (const auto &c : cases) NqAppInfo(&app_, c.level, "%s", "m");
        ASSERT_EQ(info.messages.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); i++) {
            // The object receives the level as it was passed, even 5 and -1, for which there is no
            // name.
            EXPECT_EQ(info.messages[i].first, cases[i].level);
            EXPECT_EQ(info.messages[i].second, cases[i].text);
        }
        EXPECT_FALSE(fs::exists(logPath())) << "nothing is logged";
    });
}

// ---- handlers ----

TEST(Handlers, ConsoleAndDefaultHandlersShowTextAndPosition)
{
    testing::internal::CaptureStderr();
    // The text is finished when it reaches a handler, so "%s" must be shown as it stands and not
    // taken as a format.
    EXPECT_EQ(NqAppConsoleError(const_cast<char *>("f.cpp"), 3, const_cast<char *>("boom %s"), nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "boom %s\nFile f.cpp, Line 3\n");

    testing::internal::CaptureStderr();
    // The same rule with "%n", which a printf call would take as an order to write through a
    // pointer that was not passed.
    EXPECT_EQ(NqAppDefaultErrorHandler(const_cast<char *>("f.cpp"), 9, const_cast<char *>("bad %n"), nullptr), 0);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("bad %n\nError Code:f.cpp/9"), std::string::npos) << shown;
    EXPECT_NE(shown.find("OK"), std::string::npos) << shown;

    testing::internal::CaptureStderr();
    EXPECT_EQ(NqAppDefaultInfoHandler(const_cast<char *>("f.cpp"), 9, const_cast<char *>("just this"), nullptr), 0);
    shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("just this"), std::string::npos) << shown;
    // Information is shown without a position, although the handler was given one.
    EXPECT_EQ(shown.find("Error Code"), std::string::npos) << shown;
}

TEST(Handlers, DefaultErrorHandlerNamesTheLastErrorPosition)
{
    NqTestHome home;
    static NqAPP app;
    app.appname = const_cast<char *>("TestApp");
    app.nqerror = NqAppDefaultErrorHandler;
    NqApplicationContext = &app;
    testing::internal::CaptureStderr();
    // This position has to travel through Nq_Error to the default handler and come out in the text
    // it shows.
    NqErrPos("src.cpp", 145);
    Nq_Error("Cannot read %s", "file");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Cannot read file\nError Code:src.cpp/145"), std::string::npos) << shown;
    NqApplicationContext = nullptr;
}

// ---- kernel strings ----

TEST(KernelStrings, DefaultsUntilOpenedThenLocalised)
{
    const char *defaults[] = {"OK",
                              "Cancel",
                              "Cannot allocate %du bytes",
                              "Conflicting ClassID",
                              "Class Not Installed",
                              "Cannot Install Extension",
                              "Cannot Replace Class",
                              "Error",
                              "Warning",
                              "Info",
                              "Debug"};
    // The array follows the order of the string numbers, so a new string needs its default at the
    // matching place here.
    for (int i = 0; i < NqAPPS_COUNT; i++) EXPECT_STREQ(NqAppStr(i), defaults[i]) << "string " << i;
    // A number outside the table, on either side, gives an empty string and not a null pointer.
    EXPECT_STREQ(NqAppStr(-1), "");
    EXPECT_STREQ(NqAppStr(NqAPPS_COUNT), "");

    NqTestHome home;
    fs::path dir = fs::path(home.userFolder()) / "locale" / "english";
    fs::create_directories(dir);
    // Translates a single entry, so that the checks can tell a translated string from one that
    // keeps its default.
    std::ofstream(dir / "nqcommon.cat") << "[nqappstr]\nWarning=Warnung\n";
    static NqAPP app;
    // The language names the folder below locale in which the catalogue is looked for, so it must
    // match dir.
    strcpy(app.language, "english");
    NqAppInitStrings(&app);
    EXPECT_STREQ(NqAppStr(NqAPPS_INFO_WARNING), "Warnung");
    EXPECT_STREQ(NqAppStr(NqAPPS_INFO_ERROR), "Error") << "untranslated entries keep the default";
    NqAppCloseStrings(&app);
    // Closing brings the defaults back, so later tests in this process find the strings as they
    // were.
    EXPECT_STREQ(NqAppStr(NqAPPS_INFO_WARNING), "Warning");
}

// ---- error database ----

std::string error_text(int code)
{
    const char *text =
        (const char *)NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, NULL, NULL, NqIntToWord(code));
    // Building a std::string from a null pointer is not allowed, so an unknown code gets a visible
    // stand-by text.
    return text ? text : "(none)";
}

// A file-type class that asks for an IFF error text while it is freed at the end of the
// application, after the IFF class (subclasses are freed newest first) and before the database.
std::string g_text_while_freed;

void *late_file_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The two pointers are equal when the class being freed is this one and not a subclass passing
    // the call up. The question is asked before the superclass gets the call and frees the class.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) g_text_while_freed = error_text(NqIFFERR_CORRUPTED);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST(ErrorDatabase, TextsOutliveWhatTheyWereRegisteredFrom)
{
    NqTestHome home;
    fs::path dir = fs::path(home.userFolder()) / "locale" / "english";
    fs::create_directories(dir);
    std::ofstream(dir / "nqcommon.cat") << "[nqiff]\nCorrupted=Die Datei '%s' ist kaputt\n";
    NqAPP *app = NqAppCreate(NULL, NULL, NqTAG_END);
    ASSERT_NE(app, nullptr);

    // A caller's buffer, changed after registering.
    char buffer[32] = "first text";
    NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, NqIntToWord(9700001), NULL, buffer);
    // The text read back must be the registered one, so the database may not depend on the
    // caller's buffer.
    strcpy(buffer, "overwritten");
    EXPECT_EQ(error_text(9700001), "first text");

    // The translated texts of a class, freed with its catalogue.
    ASSERT_NE(NqClassCreate(NqCLID_FILE, 9700, late_file_dispatch, 0, NqRCA_Name, "latefile", NqTAG_END), nullptr);
    // Registered after latefile and therefore freed before it. When latefile asks for the text,
    // the IFF class is already gone.
    ASSERT_EQ(NqRegisterIFFClass(app), 1);
    EXPECT_EQ(error_text(NqIFFERR_CORRUPTED), "Die Datei '%s' ist kaputt");
    // Makes sure that the text checked at the end was fetched during NqAppDelete.
    g_text_while_freed.clear();
    NqAppDelete(app);
    EXPECT_EQ(g_text_while_freed, "Die Datei '%s' ist kaputt");
}

// ---- user folder ----

TEST(UserFolder, FormedFromTheIdentifier)
{
    // A fresh copy of the program shows the state before any application formed the folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expression runs in the child, which exits with 0 if the folder is still an empty string.
    // In this process an earlier test may already have formed it.
    EXPECT_EXIT(exit(NqGetUserFolder()[0] == '\0' ? 0 : 1), ::testing::ExitedWithCode(0), "");

    // Null and an empty name both select the default identifier. A given name replaces the first
    // part and leaves the version folder alone.
    NqAppFormUserFolder(nullptr);
    EXPECT_STREQ(NqGetUserFolder(), ".Nordquil3D/Nordquil-9.1");
    NqAppFormUserFolder("");
    EXPECT_STREQ(NqGetUserFolder(), ".Nordquil3D/Nordquil-9.1");
    NqAppFormUserFolder("Studio");
    EXPECT_STREQ(NqGetUserFolder(), ".Studio/Nordquil-9.1");
    // A name that does not fit is refused, never cut: the folder stays as it was.
    std::string huge(400, 'z');
    EXPECT_EQ(NqAppFormUserFolder(huge.c_str()), 0);
    EXPECT_STREQ(NqGetUserFolder(), ".Studio/Nordquil-9.1");
    // The fixed part has 14 characters, so 241 letters make exactly 255, the longest folder that
    // is accepted. The 400 letters above would have needed 414.
    std::string fits(255 - strlen("./Nordquil-9.1"), 'y');
    EXPECT_EQ(NqAppFormUserFolder(fits.c_str()), 1);
    EXPECT_EQ(strlen(NqGetUserFolder()), 255u);
}

} // namespace
