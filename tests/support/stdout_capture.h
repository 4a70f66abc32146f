// What a call printed to standard output: the output is sent to a file of its own during the
// call (the program's descriptor 1 and stdout's buffer flushed around it) and read back.
#ifndef NQ_TESTS_SUPPORT_STDOUT_CAPTURE_H
#define NQ_TESTS_SUPPORT_STDOUT_CAPTURE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace nqtest {

template <class Call>
std::string captured_stdout(Call call)
{
    char name[] = "/tmp/nqstdoutXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        call();
        return std::string();
    }
    fflush(stdout);
    const int saved = dup(1);
    dup2(fd, 1);
    call();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    if (FILE *in = fdopen(fd, "rb")) {
        rewind(in);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, n);
        fclose(in);
    } else {
        close(fd);
    }
    unlink(name);
    return out;
}

} // namespace nqtest

#endif
