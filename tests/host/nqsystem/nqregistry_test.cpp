// The registry: values survive a restart of the process, files are replaced whole.
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "nqsystest.h"

namespace {

// Checks the registry through its public calls and through the files it leaves in the user folder.
// Tests create or open a key, read or write values by name and close the key, then compare the
// saved text, the folder's entries or the collected errors. Each test starts with an empty home,
// so the first registry call finds just what the test itself put on disk. Saving is expected by
// the time a key is closed, unless a batch is open.
class NqRegistryTest : public NqSysTest {
  protected:
    std::string UserFile() const { return UserFolder() + "/registry-user.txt"; }

    // Lists the registry files together with any temporary ones, which share the same prefix. The
    // names are sorted because readdir gives no fixed order; a folder that does not exist yet
    // gives an empty list.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        DIR *dir = opendir(UserFolder().c_str());
        if (!dir) return names;
        while (struct dirent *e = readdir(dir))
            if (strncmp(e->d_name, "registry-", 9) == 0) names.push_back(e->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Holds the characters that could be mistaken for the file's own syntax of [key] lines and
// name=value lines, as well as line ends and a backslash, so it comes back intact only if they are
// escaped.
const char kTricky[] = "a=b\nsecond line\\ [x] #no comment\r\n";

// Writes the values in a child process, which then ends without any further saving.
void WriteInChild(NqAPP *app)
{
    // The child works on its own copy of app, so nothing it writes reaches the parent's memory and
    // the later reads must be served from the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        void *key = NqAppCreateRegistry(app, NqREG_USER, "/nqroot/my class");
        int number = -42;
        bool ok = key && NqAppWriteRegistryString(app, key, "Text", kTricky) &&
                  NqAppWriteRegistryString(app, key, "odd=name[1]", "v") &&
                  NqAppWriteRegistryInt(app, key, "Count", &number) &&
                  NqAppWriteRegistryString(app, key, "Float", "0.3333333333");
        NqAppCloseRegistry(app, key);
        // Leaves without running destructors or exit handlers, so only what the calls above
        // already saved is on disk. The exit code carries the result, because a failed check in
        // the child would not reach the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(NqRegistryTest, ValuesSurviveAProcessRestart)
{
    WriteInChild(&app_);

    void *key = NqAppOpenRegistry(&app_, NqREG_USER, "/nqroot/my class");
    ASSERT_NE(key, nullptr);
    char text[NqREG_VALUE_SIZE];
    ASSERT_TRUE(NqAppReadRegistry(&app_, key, "Text", text));
    EXPECT_STREQ(text, kTricky);
    ASSERT_TRUE(NqAppReadRegistry(&app_, key, "odd=name[1]", text));
    EXPECT_STREQ(text, "v");
    int number = 0;
    ASSERT_TRUE(NqAppReadRegistryInt(&app_, key, "Count", &number));
    EXPECT_EQ(number, -42);
    double f = 0;
    ASSERT_TRUE(NqAppReadRegistryFloat(&app_, key, "Float", &f));
    EXPECT_DOUBLE_EQ(f, 0.3333333333);
    // A text is no integer; missing values and keys are absent.
    EXPECT_FALSE(NqAppReadRegistryInt(&app_, key, "Text", &number));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(number, -42);
    EXPECT_FALSE(NqAppReadRegistry(&app_, key, "Missing", text));
    NqAppCloseRegistry(&app_, key);
    // Opening does not create a missing key, and the machine registry does not see the user's
    // keys.
    EXPECT_EQ(NqAppOpenRegistry(&app_, NqREG_USER, "App Paths"), nullptr);
    EXPECT_EQ(NqAppOpenRegistry(&app_, NqREG_MACHINE, "/nqroot/my class"), nullptr);
    EXPECT_EQ(NqAppOpenRegistry(&app_, 3, "/nqroot/my class"), nullptr);
    // The file is plain text that a person can read.
    EXPECT_NE(ReadFile(UserFile()).find("[/nqroot/my class]\nCount=-42\n"), std::string::npos);
}

TEST_F(NqRegistryTest, ReadsAreBoundedByTheBuffer)
{
    void *key = NqAppCreateRegistry(&app_, NqREG_PRIVATE, "k");
    std::string long_text(600, 'x');
    ASSERT_TRUE(NqAppWriteRegistryString(&app_, key, "Long", long_text.c_str()));
    char small[8];
    memset(small, '#', sizeof small);
    // A size of 4 leaves room for three characters and the terminator, so small[4] must keep its
    // filler.
    ASSERT_TRUE(NqAppReadRegistryN(&app_, key, "Long", small, 4));
    EXPECT_STREQ(small, "xxx");
    EXPECT_EQ(small[4], '#');
    // The 16 spare bytes make a write past NqREG_VALUE_SIZE visible: the 600 characters are cut to
    // one less than that size, and the byte just behind the buffer stays '#'.
    std::vector<char> big(NqREG_VALUE_SIZE + 16, '#');
    ASSERT_TRUE(NqAppReadRegistry(&app_, key, "Long", big.data()));
    EXPECT_EQ(strlen(big.data()), NqREG_VALUE_SIZE - 1u);
    EXPECT_EQ(big[NqREG_VALUE_SIZE], '#');
    NqAppCloseRegistry(&app_, key);
}

TEST_F(NqRegistryTest, ABatchSavesOnceAtItsEnd)
{
    ASSERT_TRUE(NqAppBeginRegistryWrite(&app_, NqREG_USER));
    // Brackets are counted: the first end takes the depth from 2 to 1 and saves nothing, the
    // second reaches 0 and writes the file, and a third is refused.
    ASSERT_TRUE(NqAppBeginRegistryWrite(&app_, NqREG_USER)); // nested
    for (const char *name : {"/a", "/b"}) {
        void *key = NqAppCreateRegistry(&app_, NqREG_USER, name);
        int one = 1;
        NqAppWriteRegistryInt(&app_, key, "One", &one);
        NqAppCloseRegistry(&app_, key);
    }
    ASSERT_TRUE(NqAppEndRegistryWrite(&app_, NqREG_USER));
    EXPECT_NE(access(UserFile().c_str(), F_OK), 0) << "saved inside the batch";
    ASSERT_TRUE(NqAppEndRegistryWrite(&app_, NqREG_USER));
    std::string saved = ReadFile(UserFile());
    EXPECT_NE(saved.find("[/a]\nOne=1\n[/b]\nOne=1\n"), std::string::npos) << saved;
    EXPECT_FALSE(NqAppEndRegistryWrite(&app_, NqREG_USER)); // no bracket open
}

TEST_F(NqRegistryTest, SavingReplacesTheFileWhole)
{
    // A crash during an earlier save left only its temporary file; the registry ignores it.
    WriteFile(UserFile(), "[k]\nName=old\n");
    // The name has the registry- prefix so that FolderEntries lists it, and the text breaks off
    // without a line end like an interrupted write.
    WriteFile(UserFile() + ".Ab12Cd", "[k]\nName=half");

    void *key = NqAppOpenRegistry(&app_, NqREG_USER, "k");
    ASSERT_NE(key, nullptr);
    char text[NqREG_VALUE_SIZE];
    ASSERT_TRUE(NqAppReadRegistry(&app_, key, "Name", text));
    EXPECT_STREQ(text, "old");
    ASSERT_TRUE(NqAppWriteRegistryString(&app_, key, "Name", "new"));
    NqAppCloseRegistry(&app_, key);
    EXPECT_NE(ReadFile(UserFile()).find("Name=new\n"), std::string::npos);
    // Only the final file and the old crash's leftover: the save left no file of its own.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"registry-user.txt", "registry-user.txt.Ab12Cd"}));
}

TEST_F(NqRegistryTest, AFailedSaveIsReportedAndLeavesNoTemporaryFile)
{
    // Creating the key loads the registry while the path is still free. With the directory there
    // first, loading would fail and the save would be refused for a different reason.
    void *key = NqAppCreateRegistry(&app_, NqREG_USER, "k");
    // After loading, the file's place is taken by a directory: replacing it must fail.
    ASSERT_EQ(system(("mkdir -p '" + UserFile() + "/x'").c_str()), 0);
    // The write itself succeeds because the value is held in memory; the failed save shows only in
    // errors_.
    ASSERT_TRUE(NqAppWriteRegistryString(&app_, key, "Name", "v"));
    NqAppCloseRegistry(&app_, key);
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_.back().find("Cannot save registry"), std::string::npos) << errors_.back();
    // The one entry is the directory made above, so the temporary file was removed.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"registry-user.txt"}));
    // The value is not lost for this run.
    key = NqAppOpenRegistry(&app_, NqREG_USER, "k");
    char text[NqREG_VALUE_SIZE];
    EXPECT_TRUE(NqAppReadRegistry(&app_, key, "Name", text));
    NqAppCloseRegistry(&app_, key);
}

TEST_F(NqRegistryTest, AnUnreadableFileIsNeverOverwritten)
{
    ASSERT_EQ(system(("mkdir -p '" + UserFile() + "/x'").c_str()), 0);
    // The failed load is reported here, and the registry remembers it: the later save is refused
    // with a second report instead of replacing contents it could not read.
    void *key = NqAppCreateRegistry(&app_, NqREG_USER, "k");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Cannot read registry"), std::string::npos) << errors_[0];
    ASSERT_TRUE(NqAppWriteRegistryString(&app_, key, "Name", "v"));
    NqAppCloseRegistry(&app_, key);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[1].find("was not saved"), std::string::npos) << errors_[1];
    struct stat st;
    // The inner directory still being there shows that the path was not replaced.
    ASSERT_EQ(stat((UserFile() + "/x").c_str(), &st), 0);
}

TEST_F(NqRegistryTest, ChangesPendingAtTheEndAreSavedByTheLastStep)
{
    ASSERT_TRUE(NqAppBeginRegistryWrite(&app_, NqREG_MACHINE));
    void *key = NqAppCreateRegistry(&app_, NqREG_MACHINE, "App Paths");
    ASSERT_TRUE(NqAppWriteRegistryString(&app_, key, "Home", "/opt/nq"));
    NqAppCloseRegistry(&app_, key);
    P3SystemDependFree(&app_); // the batch was never closed: the end of the application saves
    EXPECT_NE(ReadFile(UserFolder() + "/registry-machine.txt").find("[App Paths]\nHome=/opt/nq\n"), std::string::npos);
}

} // namespace
