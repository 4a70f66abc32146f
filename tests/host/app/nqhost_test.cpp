// The nqhost program: it starts with an empty plug-in folder, lists the
// registered classes, runs its main loop until it is asked to end, and ends
// cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/nqtesthome.h"

extern char **environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the program's standard output
};

Child start(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    std::string program = NQ_TEST_BINARY_DIR "/bin/nqhost";
    argv.push_back((char *)program.c_str());
    for (const std::string &a : args) argv.push_back((char *)a.c_str());
    argv.push_back(nullptr);
    int pipefd[2];
    Child run;
    if (pipe(pipefd) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    if (posix_spawn(&run.pid, program.c_str(), &actions, NULL, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    run.out = pipefd[0];
    return run;
}

// Reads the output to its end and answers the exit status (-1: not a normal exit).
int finish(Child &run, std::string &output)
{
    char buf[4096];
    ssize_t n;
    while ((n = read(run.out, buf, sizeof buf)) > 0) output.append(buf, (size_t)n);
    close(run.out);
    int status = 0;
    if (waitpid(run.pid, &status, 0) != run.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NqHostTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        plugins_ = home_.path() + "/plugins";
        std::filesystem::create_directories(plugins_);
        setenv("USER", "tester", 1);
    }
    NqTestHome home_;
    std::string plugins_;
};

} // namespace

TEST_F(NqHostTest, ListsTheRegisteredClassesAndEnds)
{
    Child run = start({"-plugins", plugins_, "--list-classes"});
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    for (const char *line : {"0\tnqroot\tnqcommon\n", "1\tnqtask\tnqsystem\n", "5\tnqfile\tnqcommon\n",
                             "101\tnqmacrorecorder\tnqcode\n", "604\tnqinfo\tnqcode\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    EXPECT_NE(output.find("Have a nice day tester"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(home_.userFolder() + "/logs"));
}

// Whether process `pid` has a handler for `sig` installed (read from /proc), so a test does
// not signal it before it can answer, however slow its start is under load.
static bool catches_signal(pid_t pid, int sig)
{
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return false;
    char line[256];
    unsigned long long mask = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "SigCgt: %llx", &mask) == 1) break;
    fclose(f);
    return (mask >> (sig - 1)) & 1;
}

TEST_F(NqHostTest, MainLoopRunsUntilTerminated)
{
    Child run = start({"-plugins", plugins_, "-home", home_.path()});
    ASSERT_GT(run.pid, 0);
    for (int i = 0; i < 200 && !catches_signal(run.pid, SIGTERM); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0); // still running its loop
    kill(run.pid, SIGTERM);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    EXPECT_NE(output.find("Have a nice day tester"), std::string::npos);
}

TEST_F(NqHostTest, RefusesUnknownArguments)
{
    Child run = start({"--no-such-option"});
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 2);
}
