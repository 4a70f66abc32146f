// The application object: creation and its user folders, the homes from the
// registry, the use count, failing creations, deletion and the file-name
// builders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"

namespace fs = std::filesystem;

namespace {

// The error hook is a plain function without access to the fixture, so the messages are gathered
// in a global. create_app() empties it, which keeps the errors of one test out of the next.
std::vector<std::string> errors;

int collect_error(char *, int, char *text, void *)
{
    errors.push_back(text);
    return 0;
}

// Tests that look at reported errors create the application here, because the hook is then in
// place while the creation itself still runs.
NqAPP *create_app()
{
    errors.clear();
    return NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqAA_ErrorHook, collect_error, NqTAG_END);
}

class AppTest : public ::testing::Test {
  protected:
    // The application counts its uses and one delete takes back one of them, so a test that
    // stopped between two creations needs several. The loop ends when the last delete clears
    // NqApplicationContext.
    void TearDown() override
    {
        while (NqApplicationContext) NqAppDelete(NqApplicationContext);
    }
    // As a member it outlives TearDown, so the home is still there while the application is
    // deleted.
    NqTestHome home_;
};

} // namespace

TEST_F(AppTest, CreationMakesTheUserFolderTreeAndReadsTheHomesFromTheRegistry)
{
    // The registry file has to exist before the creation that reads it, and opening a stream does
    // not make missing folders.
    fs::create_directories(home_.userFolder());
    std::ofstream(home_.userFolder() + "/registry-user.txt")
        << "[App Paths]\nHome=/opt/nordquil\nNetHome=/net/nordquil\n";

    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    // The name is relative to the home. Its first part comes from the application identifier,
    // which is left at its default here; the next test sets it to Studio.
    EXPECT_EQ(std::string(NqGetUserFolder()), ".Nordquil3D/Nordquil-9.1");
    for (const char *folder : {"temp", "logs", "resources", "icons", "images", "projects"})
        EXPECT_TRUE(fs::is_directory(home_.userFolder() + "/" + folder)) << folder;
    ASSERT_NE(app->home, nullptr);
    EXPECT_STREQ(app->home, "/opt/nordquil");
    ASSERT_NE(app->nethome, nullptr);
    EXPECT_STREQ(app->nethome, "/net/nordquil");
    EXPECT_NE(app->main_thread, nullptr);
    // NqFindTask with null looks up the task of the calling thread, which is the one that created
    // the application.
    EXPECT_EQ(NqFindTask(NULL), app->main_thread);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AppTest, DefaultsAndCreationTags)
{
    char *language = (char *)"deutsch";
    std::string long_version(400, 'v');
    // NqAA_Language takes the address of a string pointer, whereas NqAA_Version and
    // NqAA_AppIdentifier take the string itself.
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqAA_Language, &language, NqAA_Version, long_version.c_str(),
                             NqAA_AppIdentifier, "Studio", NqAA_NoThread, 1, NqAA_Test, 1, NqTAG_END);
    ASSERT_NE(app, nullptr);
    EXPECT_STREQ(app->language, "deutsch");
    // An overlong version is cut to 255 characters and the creation goes on, unlike an overlong
    // identifier, which makes it fail.
    EXPECT_EQ(strlen(app->version_string), 255u);
    EXPECT_STREQ(app->appname, "Default");
    EXPECT_EQ(std::string(NqGetUserFolder()), ".Studio/Nordquil-9.1");
    // NqAA_NoThread leaves out the task object that the creation otherwise makes for the calling
    // thread.
    EXPECT_EQ(app->main_thread, nullptr);
    EXPECT_TRUE(app->flags & NqAF_TEST);
    EXPECT_EQ(app->dpi, 128);
    EXPECT_EQ(app->explicit_exit, 1);
    EXPECT_STREQ(NqAppDefaultExtension(app), ".nqd");
    EXPECT_NE(app->nqerror, nullptr);
    EXPECT_NE(app->nqinfo, nullptr);
}

TEST_F(AppTest, SecondCreateAnswersTheSameApplicationAndTheFirstDeleteKeepsIt)
{
    setenv("USER", "tester", 1);
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    // With an application present the call adds a use and answers the existing one. Its tags have
    // no effect, so the name stays Default.
    NqAPP *again = NqAppCreate(NULL, NULL, NqAA_AppName, "Other", NqTAG_END);
    EXPECT_EQ(again, app);
    EXPECT_STREQ(app->appname, "Default");

    testing::internal::CaptureStdout();
    // Both variables hold the same pointer, so what counts is the number of deletes: the first
    // lowers the count from 2 to 1 and prints no farewell, the second takes the application down.
    NqAppDelete(again);
    std::string first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(NqApplicationContext, app);
    EXPECT_EQ(first.find("Have a nice day"), std::string::npos);

    testing::internal::CaptureStdout();
    NqAppDelete(app);
    std::string last = testing::internal::GetCapturedStdout();
    EXPECT_EQ(NqApplicationContext, nullptr);
    EXPECT_NE(last.find("\nHave a nice day tester\n"), std::string::npos);

    // A later creation builds a new application.
    NqAPP *fresh = create_app();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(NqApplicationContext, fresh);
}

TEST_F(AppTest, FarewellLineNamesOrdinaryUsersOnly)
{
    struct Case {
        const char *user;
        const char *expected;
    } cases[] = {{"ada", "\nHave a nice day ada\n"}, {"root", ""}, {nullptr, ""}};
    // USER belongs to the whole process and is left unset after the last case, so a test that
    // needs it sets it itself.
    for (const Case &c : cases) {
        if (c.user)
            setenv("USER", c.user, 1);
        else
            unsetenv("USER");
        testing::internal::CaptureStdout();
        // Null is accepted when there is no application, and the farewell is still printed, so the
        // cases need no creation.
        NqAppDelete(NULL);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << (c.user ? c.user : "(unset)");
    }
}

// A creation that fails part-way leaves no application, nothing half-built
// (the sanitizers see leaks and double frees), and a later creation works.
TEST_F(AppTest, FailedCreationTakesDownWhatItBuilt)
{
    struct Options {
        char *value;
    } values = {};
    // The option -x expects its value as a separate argument. The command line ends right after
    // -x, so parsing it fails and the creation with it.
    NqOPTIONDESC desc[] = {
        {(char *)"-x", (char *)"x", (char *)"X", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL, 0},
    };
    char arg0[] = "prog", arg1[] = "-x";
    char *args[] = {arg0, arg1, NULL};
    // The creation takes the addresses of argc and argv. The address of the array args has another
    // type, so a pointer variable is needed in between.
    char **argv = args;
    int argc = 2;
    NqAPP *app = NqAppCreate(&argc, &argv, NqAA_Gui, 0, NqAA_ErrorHook, collect_error, NqAA_OptionDesc, desc,
                             NqAA_NumOptions, 1, NqAA_OptionsAddr, &values, NqTAG_END);
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(NqApplicationContext, nullptr);

    // Plug-in installation fails after the idle queues were set up.
    fs::path plugins = fs::path(home_.path()) / "autoconfig";
    fs::create_directories(plugins);
    // The name looks like a plug-in but the content is text, so loading it fails.
    std::ofstream((plugins / "libnotaplugin.so").string()) << "not a library";
    app = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqAA_ErrorHook, collect_error, NqAA_AutoConfig, plugins.string().c_str(),
                      NqTAG_END);
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(NqApplicationContext, nullptr);

    // An identifier too long for the user folder would name another, shorter one.
    std::string huge(400, 'z');
    app = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqAA_ErrorHook, collect_error, NqAA_AppIdentifier, huge.c_str(),
                      NqTAG_END);
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(NqApplicationContext, nullptr);

    app = create_app();
    ASSERT_NE(app, nullptr);
}

static int requeued = 0;
// Each run queues the next one, so the idle queue is not empty after any run. A deletion that ran
// requests until none was left would not end.
static void requeue_forever(void *app)
{
    requeued++;
    NqAppDoWhenIdle((NqAPP *)app, requeue_forever, app);
}

TEST_F(AppTest, DeletionEndsAlthoughARequestQueuesItselfAgain)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    // The counter is static and keeps its value between runs of the test.
    requeued = 0;
    NqAppDoWhenIdle(app, requeue_forever, app);
    auto start = std::chrono::steady_clock::now();
    NqAppDelete(app);
    // The limit is far above what a deletion takes and catches one that hangs for long. The steady
    // clock is not moved by changes of the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(NqApplicationContext, nullptr);
    // No main loop runs here, so the runs counted come from the deletion: it works through
    // requests for a while before it gives up.
    EXPECT_GT(requeued, 1);
    ASSERT_FALSE(errors.empty());
    // The error hook is still called during the deletion, and its last message tells that requests
    // were dropped.
    EXPECT_NE(errors.back().find("dropped"), std::string::npos);
}

TEST_F(AppTest, HandlersAndMacros)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    // Setting a handler answers the one it replaces. Null stands for the default handler, so the
    // pointer is not left empty.
    EXPECT_EQ(NqAppSetErrorHandler(app, NULL, NULL), (NqERRORHANDLER)collect_error);
    EXPECT_EQ(app->nqerror, (NqERRORHANDLER)NqAppDefaultErrorHandler);
    int data = 0;
    // collect_error ignores its data argument, so the address of this local serves for the
    // comparison alone and is not read when TearDown deletes the application.
    NqAppSetErrorHandler(app, collect_error, &data);
    EXPECT_EQ(app->nqerror_data, &data);

    // The application holds one reference on its macro object; replacing it releases it.
    NqOBJ *first = NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    NqOBJ *second = NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    NqAppSetMacros(app, first);
    EXPECT_EQ(((NqOBJECT *)first)->ref_count, 1u);
    NqAppSetMacros(app, first); // the same object again stays alive
    EXPECT_EQ(((NqOBJECT *)first)->ref_count, 1u);
    // This reference raises the count of first from 1 to 2. Replacing the macros takes it back to
    // 1; without it the object would be freed there and the next check would read freed memory.
    NqSendMsgA(first, NqRM_REF, NULL);
    NqAppSetMacros(app, second);
    EXPECT_EQ(((NqOBJECT *)first)->ref_count, 1u);
    // The application holds the reference on second, so the test deletes first alone.
    EXPECT_EQ(NqAppMacros(app), second);
    NqObjectDelete(first);
}

// ---------------------------------------------------------------------------
// File names

TEST_F(AppTest, FileNamesUnderTheHomes)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    // Clears what the creation found, so that the expected names depend on the values set below.
    app->home = NULL;
    app->nethome = NULL;
    char buf[NqAPP_FILENAME_SIZE];

    // Without a home the name starts at the current folder.
    EXPECT_STREQ(NqAppConfigFileName(app, buf, NULL, (char *)"a.cfg"), "./a.cfg");
    app->home = (char *)"/opt/nq";
    EXPECT_STREQ(NqAppConfigFileName(app, buf, (char *)"cfg", (char *)"a.cfg"), "/opt/nq/cfg/a.cfg");
    // An absolute folder takes the place of the home, and its closing slash is not doubled. The
    // next call shows backslashes turned into slashes in both parts.
    EXPECT_STREQ(NqAppConfigFileName(app, buf, (char *)"/etc/nq/", (char *)"a.cfg"), "/etc/nq/a.cfg");
    EXPECT_STREQ(NqAppConfigFileName(app, buf, (char *)"sub\\dir", (char *)"x\\y"), "/opt/nq/sub/dir/x/y");
    EXPECT_STREQ(NqAppConfigFileName(app, buf, NULL, NULL), "/opt/nq/");

    // Without a net home this builder falls back to the home. It appends an absolute folder
    // instead of letting it replace the home, hence the double slash.
    EXPECT_STREQ(NqAppConfigExternalFileName(app, buf, (char *)"/abs", (char *)"n"), "/opt/nq//abs/n");
    app->nethome = (char *)"/net/nq/";
    EXPECT_STREQ(NqAppConfigExternalFileName(app, buf, NULL, (char *)"n"), "/net/nq/n");

    std::string user = home_.userFolder();
    EXPECT_EQ(std::string(NqAppConfigUserFileName(app, buf, (char *)"logs", NULL)), user + "/logs");
    EXPECT_EQ(std::string(NqAppConfigUserFileName(app, buf, (char *)"logs", (char *)"x.log")), user + "/logs/x.log");
    // Without folder and name the user folder comes back with no closing slash, whereas
    // NqAppConfigFileName ends in one.
    EXPECT_EQ(std::string(NqAppConfigUserFileName(app, buf, NULL, NULL)), user);
    app->home = NULL;
    app->nethome = NULL;
}

TEST_F(AppTest, OverLongFileNamesAreRefused)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    std::string long_dir(600, 'd');
    app->home = (char *)long_dir.c_str();
    // The 16 extra bytes lie behind the size the builders may use. Filled with z, they show a
    // write past it.
    char buf[NqAPP_FILENAME_SIZE + 16];
    memset(buf, 'z', sizeof buf);
    errors.clear();
    EXPECT_STREQ(NqAppConfigFileName(app, buf, NULL, (char *)"a"), "");
    EXPECT_EQ(buf[NqAPP_FILENAME_SIZE], 'z'); // nothing written past the documented size
    EXPECT_STREQ(NqAppConfigExternalFileName(app, buf, NULL, (char *)"a"), "");
    EXPECT_STREQ(NqAppConfigUserFileName(app, buf, (char *)long_dir.c_str(), NULL), "");
    // Each of the three refused calls answers an empty string and reports one error.
    EXPECT_EQ(errors.size(), 3u);
    // home points into a local string, so it is cleared before that string goes and TearDown
    // deletes the application.
    app->home = NULL;

    char name[NqAPP_SHORTNAME_SIZE];
    // 250 characters fit the buffer, but with the 8 of .toolong they would be 258. The name is
    // then left whole instead of being cut, and a fourth error is reported.
    std::string base(250, 'n');
    strcpy(name, base.c_str());
    NqAppReplaceExtension(app, name, (char *)".toolong");
    EXPECT_EQ(std::string(name), base);
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(AppTest, CompleteAndRelativeFileNames)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    std::string install = home_.path() + "/install";
    fs::create_directories(install);
    std::ofstream(install + "/present.txt") << "x";
    app->home = (char *)install.c_str();
    char buf[NqAPP_FILENAME_SIZE];
    // The home is put in front only if the file exists there; a missing file keeps its name as
    // given.
    EXPECT_EQ(std::string(NqAppCompleteFileName(app, buf, (char *)"present.txt")), install + "/present.txt");
    EXPECT_STREQ(NqAppCompleteFileName(app, buf, (char *)"missing.txt"), "missing.txt");

    // paths lists folders separated by semicolons, besides the home. /lib/x is no match for
    // /lib/xy/c.nqd, as a y follows where a separator should, and the empty entry in
    // /lib/x;;/other matches nothing. A name without a match still gets its backslashes turned.
    struct Case {
        const char *name, *paths, *expected;
    } cases[] = {
        {"/install/models/a.nqd", NULL, "models/a.nqd"},      {"\\install\\b.nqd", NULL, "b.nqd"},
        {"/lib/x/c.nqd", "/other;/lib/x", "c.nqd"},           {"/lib/x/c.nqd", "/lib/x/;/other", "c.nqd"},
        {"/lib/xy/c.nqd", "/lib/x", "/lib/xy/c.nqd"}, // an entry matches whole directories only
        {"/lib/xy/c.nqd", "/lib/x;;/other", "/lib/xy/c.nqd"}, {"/elsewhere\\d.nqd", "/other", "/elsewhere/d.nqd"},
    };
    // Only text is compared from here on, so this folder need not exist.
    app->home = (char *)"/install";
    for (const Case &c : cases) {
        char name[NqAPP_SHORTNAME_SIZE];
        // The function gets a writable buffer, so the literal is copied first.
        strcpy(name, c.name);
        EXPECT_STREQ(NqAppMakeRelativeFileName(app, name, (char *)c.paths), c.expected) << c.name;
    }
    app->home = NULL;
}

TEST_F(AppTest, ExtensionsAndErrorCodes)
{
    NqAPP *app = create_app();
    ASSERT_NE(app, nullptr);
    char name[NqAPP_SHORTNAME_SIZE];

    strcpy(name, "scene.nqd");
    NqAppReplaceExtension(app, name, (char *)".png"); // no stored extension: nothing is cut
    EXPECT_STREQ(name, "scene.nqd.png");

    NqAppSetDefaultExtension(app, (char *)".nqd");
    // The stored extension is found whatever its case, so .NQD is cut before .png is added.
    strcpy(name, "scene.NQD");
    NqAppReplaceExtension(app, name, (char *)".png");
    EXPECT_STREQ(name, "scene.png");
    // A name that already has the wanted extension in another case is left alone, its capitals
    // included.
    strcpy(name, "scene.PNG");
    NqAppReplaceExtension(app, name, (char *)".png");
    EXPECT_STREQ(name, "scene.PNG");

    char code[NqAPP_SHORTNAME_SIZE];
    // The code is the file name without folder and extension, then a colon and the line. The loop
    // below shows that both kinds of slash end a folder.
    NqFileLineToErrorCode(code, (char *)"nqapp.cpp", 145);
    EXPECT_STREQ(code, "nqapp:145");
    for (const char *path : {"../distr/nqrenddw.cpp", "/src/distr/nqrenddw.cpp", "distr\\nqrenddw.cpp"}) {
        NqFileLineToErrorCode(code, (char *)path, 453);
        EXPECT_STREQ(code, "nqrenddw:453") << path;
    }
    std::string long_file(400, 'f');
    NqFileLineToErrorCode(code, (char *)long_file.c_str(), 7);
    EXPECT_EQ(strlen(code), 255u);
    // The file name is shortened and not the line number: 253 letters and the two characters of :7
    // make 255.
    EXPECT_EQ(std::string(code).substr(253), ":7");
}
