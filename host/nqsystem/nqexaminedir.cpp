// The directory walk: one callback per entry, with its kind and full path.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"

namespace {

int kind_of(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return NqEDT_DEV; // vanished meanwhile: neither file nor directory
    if (S_ISLNK(st.st_mode)) return NqEDT_LINK;
    if (S_ISDIR(st.st_mode)) return NqEDT_DIR;
    if (S_ISREG(st.st_mode)) return NqEDT_FILE;
    return NqEDT_DEV;
}

// The names of the entries, sorted, so that every run walks them in the same order and a
// callback that removes or adds entries does not disturb the walk.
bool read_names(const char *directory, std::vector<std::string> &names)
{
    DIR *dir = opendir(directory);
    if (!dir) return false;
    while (struct dirent *entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace

extern "C" {

int NqExamineDir(const char *directory, NqEXAMINEDIRFUNC callback, void *data)
{
    if (!directory || !*directory || !callback) return 0;
    std::vector<std::string> names;
    if (!read_names(directory, names)) NqFAIL(0, "Cannot read directory %s: %s", directory, strerror(errno));
    std::string prefix = directory;
    if (prefix.back() != '/') prefix += '/';
    for (const std::string &name : names) {
        std::string path = prefix + name;
        std::vector<char> buffer(path.begin(), path.end()); // the callback gets a writable text
        buffer.push_back('\0');
        if (!callback(kind_of(path), buffer.data(), data)) return 0;
    }
    return 1;
}

} // extern "C"
