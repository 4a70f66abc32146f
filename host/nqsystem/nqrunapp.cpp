// Starting another program (nqsystem/nqrunapp.h): posix_spawn with the arguments as given, no
// shell. A program not waited for is reaped by a thread of its own, so that none is left behind
// as a zombie.
#include "nqsystem/nqrunapp.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "oops/nqerror.h"

extern char **environ;

int NqRunApp(const char *const *argv, int wait)
{
    if (!argv || !argv[0] || !argv[0][0]) NqFAIL(0, "No program to run");
    pid_t pid;
    const int failed = posix_spawn(&pid, argv[0], NULL, NULL, (char *const *)argv, environ);
    if (failed) NqFAIL(0, "Cannot run the program (error %d)", failed);
    if (!wait) {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
        return 1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
