// What nqhost lists with --list-classes when it starts with the build's plug-ins and a home of
// its own: one line "id<TAB>name<TAB>library" per class.
#pragma once

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "support/nqtestdirs.h"

namespace nqtest {

inline std::string shell_quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `home_dir` is made for the run (it must not exist yet); "" when nqhost could not be started.
inline std::string nqhost_listed_classes(const std::string &home_dir)
{
    if (mkdir(home_dir.c_str(), 0700) != 0) return "";
    const std::string command = shell_quoted(std::string(binary_dir()) + "/bin/nqhost") + " -plugins " +
                                shell_quoted(plugin_dir()) + " -home " + shell_quoted(home_dir) +
                                " --list-classes 2>&1";
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

} // namespace nqtest
