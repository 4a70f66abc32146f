// Names of files inside the daemon's proxy directory (nqfrio/nqfriopath.h).
#include "nqfrio/nqfriopath.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "oops/nqfile.h"

namespace {

// Turns a name given to the daemon into a path under its proxy directory, and opens files there.
// NqFrioNameInside cleans the name, refuses ".." and writes the joined path. NqFrioOpenInside
// takes the relative part and opens it. Both split the text with components, where "a//b/" gives
// "a" and "b", and both let walk check each existing step on disk. The second call repeats the
// walk, because the folders may have changed since the name was accepted.
std::vector<std::string> components(const char *relative)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char *c = relative;; c++) {
        if (*c == '/' || *c == 0) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
            if (!*c) break;
        } else {
            part += *c;
        }
    }
    return parts;
}

// Walks the components under dir without following a link: the descriptor of the last one's
// folder (and the last name), -1 when a component is a link or no folder. A missing component
// ends the walk with *missing set.
int walk(const char *dir, const std::vector<std::string> &parts, bool *missing)
{
    *missing = false;
    int at = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return -1;
    for (size_t i = 0; i < parts.size(); i++) {
        struct stat st;
        if (fstatat(at, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) break;
            *missing = true;
            // The folder reached so far stays open for the caller, who has to close it.
            return at;
        }
        if (S_ISLNK(st.st_mode)) break;
        if (i + 1 == parts.size()) return at;
        if (!S_ISDIR(st.st_mode)) break;
        // The open is relative to the folder already held, and O_NOFOLLOW repeats the link check
        // because the entry can be swapped after fstatat looked at it.
        int next = openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(at);
        at = next;
        if (at < 0) return -1;
    }
    close(at);
    return -1;
}

} // namespace

int NqFrioNameInside(const char *dir, const char *name, char *out, size_t size, const char **relative)
{
    if (!dir || !name || !out || size == 0) return 0;
    std::string given(name);
    for (char &c : given)
        if (c == '\\') c = '/';
    // The skip function gets a writable, terminated copy, and rest points into it, so buffer has
    // to live until the final memcpy.
    std::vector<char> buffer(given.begin(), given.end());
    buffer.push_back(0);
    const char *rest = NqSkipDevicePartOfPath(buffer.data());
    while (*rest == '/') rest++;
    const std::vector<std::string> parts = components(rest);
    if (parts.empty()) return 0;
    for (const std::string &p : parts)
        if (p == "..") return 0;
    const size_t dirlen = strlen(dir), restlen = strlen(rest);
    // No separator is put between the two parts, so dir must bring its own: "/tmp/p/" (7) and
    // "a/b" (3) need 11 bytes with the NUL.
    if (dirlen + restlen + 1 > size) return 0;
    bool missing;
    const int at = walk(dir, parts, &missing);
    if (at < 0) return 0;
    close(at);
    memcpy(out, dir, dirlen);
    memcpy(out + dirlen, rest, restlen + 1);
    if (relative) *relative = out + dirlen;
    return 1;
}

int NqFrioOpenInside(const char *dir, const char *relative, int flags)
{
    const std::vector<std::string> parts = components(relative);
    if (parts.empty()) return -1;
    bool missing;
    const int at = walk(dir, parts, &missing);
    if (at < 0) return -1;
    int fd =
        missing && !(flags & O_CREAT) ? -1 : openat(at, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(at);
    return fd;
}
