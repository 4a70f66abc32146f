// The one write path and the one read path of files.
//
// Writing: a new file of its own beside the target, filled by the caller, written to the disk,
// given the target's mode and renamed over the target; any failure removes it and leaves the
// target as it was. Reading: a file is opened without waiting and used only when it is a
// regular file, so that a FIFO, a device, a socket or a folder in its place is refused rather
// than waited on or read without end.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "nqfileint.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"

struct nqwritefile {
    std::string target; // where the file goes: the given name, a link followed
    std::string temp;   // the file being written
    int fd = -1;
    FILE *stream = nullptr;
    int mode = NqWRITE_TARGETMODE;
};

namespace {

constexpr size_t kNameSize = sizeof(NqFILE::name); // the file objects' names, NUL included
constexpr int kAttempts = 100;

std::string system_name(const char *name)
{
    std::string converted(strlen(name) + 1, '\0');
    NqToSystemPath(&converted[0], name, static_cast<int>(converted.size()));
    converted.resize(strlen(converted.c_str()));
    return converted;
}

const char *kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

// ---- reading ----

struct OpenMode {
    int flags = 0;
    bool reads = false;
    bool truncates = false;
    char stdio[4] = {};
};

bool parse_mode(const char *mode, OpenMode &m)
{
    if (!mode) return false;
    const bool plus = strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': m.flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w':
        m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        m.truncates = true;
        break;
    case 'a': m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
    }
    if (strchr(mode, 'x')) m.flags |= O_EXCL;
    m.reads = mode[0] == 'r' || plus;
    m.stdio[0] = mode[0];
    if (plus) m.stdio[1] = '+';
    return true;
}

// The descriptor of `name` opened as `m` says, or -1 with errno set.
int open_descriptor(const char *name, const OpenMode &m, bool report)
{
    const int fd = open(name, m.flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    const bool device = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
    if (!S_ISREG(st.st_mode) && (m.reads || !device)) {
        close(fd);
        if (report)
            NqError("'%s' is %s, not a regular file: it is not opened", NqShown(name).text, kind_of(st.st_mode));
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // Opened without waiting; used as any file is, waiting for the disk as usual.
    const int status = fcntl(fd, F_GETFL);
    if ((status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) ||
        (m.truncates && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// ---- writing ----

bool fail_begin(NqWRITEFILE *w, const std::string &shown, const char *why, int err)
{
    NqError("'%s' cannot be written: %s%s%s", NqShown(shown.c_str()).text, why, err ? ": " : "",
            err ? strerror(err) : "");
    delete w;
    errno = err ? err : EINVAL;
    return false;
}

// Where the file goes: a link is followed to the file it names. False (reported) when the
// target may not be replaced.
bool find_target(NqWRITEFILE *w, const std::string &given)
{
    w->target = given;
    struct stat st;
    if (lstat(given.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        return fail_begin(w, given, "it cannot be examined", errno);
    }
    if (S_ISLNK(st.st_mode)) {
        char *resolved = realpath(given.c_str(), nullptr);
        if (!resolved) return fail_begin(w, given, "it is a link that leads nowhere", errno);
        w->target = resolved;
        free(resolved);
        if (stat(w->target.c_str(), &st) != 0) return fail_begin(w, given, "it cannot be examined", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        const std::string why = std::string("it is ") + kind_of(st.st_mode) + " and is kept";
        return fail_begin(w, given, why.c_str(), 0);
    }
    // The user the process works as decides (a program started by root may work as another).
    if (faccessat(AT_FDCWD, w->target.c_str(), W_OK, AT_EACCESS) != 0)
        return fail_begin(w, given, "it may not be written", errno);
    return true;
}

// "<folder>/.<name>.<pid>-<n>": beside the target, hidden, unique; a shorter form when the
// target's name is long, so that the name fits a file object's.
std::string temp_name(const std::string &target, unsigned serial)
{
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string ending = "." + std::to_string(getpid()) + "-" + std::to_string(serial);
    std::string name = folder + "." + base + ending;
    if (name.size() >= kNameSize) name = folder + ".nqw" + ending;
    return name;
}

bool make_temp(NqWRITEFILE *w, const std::string &given)
{
    static std::atomic<unsigned> serial{0};
    const mode_t created = w->mode == NqWRITE_TARGETMODE ? 0666 : static_cast<mode_t>(w->mode);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        w->temp = temp_name(w->target, serial++);
        if (w->temp.size() >= kNameSize)
            return fail_begin(w, given, "its folder's name is too long for a file beside it", ENAMETOOLONG);
        // Made with 0666 the system gives a new file the user's mode (the umask applies).
        w->fd = open(w->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
        if (w->fd >= 0) return true;
        if (errno != EEXIST) return fail_begin(w, given, "no file can be made in its folder", errno);
    }
    return fail_begin(w, given, "no file of a free name can be made in its folder", EEXIST);
}

// The permissions the finished file gets: asked for, the existing target's, or those it was
// made with.
bool give_mode(NqWRITEFILE *w)
{
    if (w->mode != NqWRITE_TARGETMODE) return fchmod(w->fd, static_cast<mode_t>(w->mode)) == 0;
    struct stat st;
    if (stat(w->target.c_str(), &st) != 0) return errno == ENOENT;
    return fchmod(w->fd, st.st_mode & 0777) == 0;
}

// Closes the file; false with errno when its last bytes could not be written.
bool close_temp(NqWRITEFILE *w)
{
    int result = 0;
    if (w->stream)
        result = fclose(w->stream);
    else if (w->fd >= 0)
        result = close(w->fd);
    w->stream = nullptr;
    w->fd = -1;
    return result == 0;
}

} // namespace

FILE *NqFileOpenStream(const char *name, const char *mode, bool report)
{
    OpenMode m;
    if (!name || !parse_mode(mode, m)) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open_descriptor(name, m, report);
    if (fd < 0) return nullptr;
    FILE *stream = fdopen(fd, m.stdio);
    if (!stream) {
        const int err = errno;
        close(fd);
        errno = err;
    }
    return stream;
}

bool NqFileRename(const char *from, const char *to) { return from && to && rename(from, to) == 0; }

FILE *NqOpenRegularStream(const char *name, const char *mode)
{
    if (!name || !mode || mode[0] != 'r') {
        errno = EINVAL;
        return nullptr;
    }
    return NqFileOpenStream(name, mode, true);
}

void *NqReadFileWhole(const char *name, size_t limit, size_t *size)
{
    if (size) *size = 0;
    FILE *f = name && size ? NqOpenRegularStream(name, "rb") : nullptr;
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0) {
        const int err = errno;
        fclose(f);
        errno = err;
        return nullptr;
    }
    // The size the file says bounds the block; a file that grows meanwhile is read to that size.
    const size_t want = static_cast<size_t>(st.st_size);
    if (st.st_size < 0 || want > limit) {
        fclose(f);
        NqError("'%s' of %lld bytes is longer than the %zu bytes read of such a file", NqShown(name).text,
                static_cast<long long>(st.st_size), limit);
        errno = EFBIG;
        return nullptr;
    }
    char *block = static_cast<char *>(NqAllocMem(want + 1, 0));
    if (!block) {
        fclose(f);
        errno = ENOMEM;
        return nullptr;
    }
    const size_t got = fread(block, 1, want, f);
    const int err = ferror(f) ? errno : 0;
    fclose(f);
    if (err) {
        NqFreeMem(block, want + 1);
        errno = err;
        return nullptr;
    }
    block[got] = 0;
    if (got < want) { // the file shrank meanwhile: a block of what was read
        char *fitted = static_cast<char *>(NqAllocMem(got + 1, 0));
        if (fitted) memcpy(fitted, block, got + 1);
        NqFreeMem(block, want + 1);
        if (!fitted) errno = ENOMEM;
        block = fitted;
    }
    if (block) *size = got;
    return block;
}

int NqIsRegularFile(const char *name)
{
    struct stat st;
    return name && *name && stat(system_name(name).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? TRUE : FALSE;
}

NqWRITEFILE *NqWriteFileBegin(const char *target, int mode)
{
    if (!target || !*target) {
        NqError("A file is written only under a name");
        errno = EINVAL;
        return nullptr;
    }
    NqWRITEFILE *w = new NqWRITEFILE;
    w->mode = mode & 0777;
    const std::string given = system_name(target);
    if (!find_target(w, given) || !make_temp(w, given)) return nullptr;
    return w;
}

const char *NqWriteFileName(NqWRITEFILE *w) { return w ? w->temp.c_str() : ""; }

FILE *NqWriteFileStream(NqWRITEFILE *w)
{
    if (!w || w->fd < 0) return nullptr;
    if (!w->stream) w->stream = fdopen(w->fd, "wb");
    if (!w->stream) NqError("'%s' cannot be written: %s", NqShown(w->target.c_str()).text, strerror(errno));
    return w->stream;
}

int NqWriteFileEnd(NqWRITEFILE *w, int ok)
{
    if (!w) return FALSE;
    const int given_errno = errno; // why the caller's write failed
    const char *step = nullptr;
    if (ok && w->stream && fflush(w->stream) != 0) step = "its bytes could not be written";
    if (ok && !step && fsync(w->fd) != 0) step = "it could not be written to the disk";
    if (ok && !step && !give_mode(w)) step = "its permissions could not be given";
    int err = step ? errno : 0;
    if (!close_temp(w) && ok && !step) {
        step = "its last bytes could not be written";
        err = errno;
    }
    if (ok && !step && rename(w->temp.c_str(), w->target.c_str()) != 0) {
        step = "it could not be put in place";
        err = errno;
    }
    const bool done = ok && !step;
    if (!done) unlink(w->temp.c_str());
    if (step)
        NqError("'%s' could not be written (%s: %s); the file is left as it was", NqShown(w->target.c_str()).text, step,
                strerror(err));
    delete w;
    if (!done) errno = !ok ? given_errno : err ? err : EIO;
    return done ? TRUE : FALSE;
}

int NqWriteFileWhole(const char *target, const void *bytes, size_t size, int mode)
{
    NqWRITEFILE *w = NqWriteFileBegin(target, mode);
    if (!w) return FALSE;
    const char *p = static_cast<const char *>(bytes);
    bool ok = bytes || size == 0;
    while (ok && size > 0) {
        const ssize_t n = write(w->fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            NqError("'%s' could not be written (%s); the file is left as it was", NqShown(w->target.c_str()).text,
                    strerror(err));
            ok = false;
            break;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return NqWriteFileEnd(w, ok);
}
