// Path names and file-system services.
//
// Paths are handled in one form on every platform: '/' and '\' both separate, and a name
// may begin with a device part such as "D:". The class methods of the file class (status,
// rename, remove, directories, copy, clean-up, existence) report failure only through their
// FALSE result.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "nqfileint.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

constexpr int kPathSize = 256;   // caller buffers of the path functions
constexpr int kNativeSize = 512; // converted names of the class methods
constexpr size_t kCopyBlock = 4096;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The last '/' or '\' of the text, whichever comes later; NULL without one.
const char *last_separator(const char *path)
{
    const char *slash = strrchr(path, '/');
    const char *back = strrchr(path, '\\');
    if (!slash) return back;
    if (!back) return slash;
    return slash > back ? slash : back;
}

bool has_device_part(const char *path) { return strlen(path) > 2 && path[1] == ':'; }

void *bool_result(bool ok) { return reinterpret_cast<void *>(static_cast<intptr_t>(ok ? TRUE : FALSE)); }

// ---- class methods ----

bool get_status(const char *name, NqFILESTATUS *status)
{
    struct stat st;
    if (!name || !status || stat(name, &st) != 0) return false;
    status->size = static_cast<NqSIZE>(st.st_size);
    status->created = static_cast<NqINT>(st.st_ctime);
    status->modified = static_cast<NqINT>(st.st_mtime);
    return true;
}

bool make_one_directory(const std::string &path)
{
    if (path.size() >= static_cast<size_t>(kNativeSize)) return false;
    char native[kNativeSize];
    NqFileNameToNative(native, path.c_str());
    return mkdir(native, 0755) == 0;
}

// Makes every missing level of the path: a/b/c makes a, a/b and a/b/c; D:/a/b makes D:/a
// and D:/a/b. A name without any '/' makes nothing. The answer is whether the last level
// was made by this call (an existing directory answers FALSE).
bool make_directories(const char *path)
{
    if (!path) return false;
    char buffer[kNativeSize];
    if (strlen(path) >= sizeof buffer) return false;
    NqFromSystemPath(buffer, path, kNativeSize);
    const char *first = strchr(buffer, '/');
    if (!first) return false;

    std::string full(buffer);
    bool made = false;
    for (size_t i = static_cast<size_t>(first - buffer); i != std::string::npos; i = full.find('/', i + 1)) {
        std::string level = full.substr(0, i);
        // Nothing to make for the root itself or a bare device part ("D:").
        if (level.empty() || level.back() == ':' || level.back() == '/') continue;
        made = make_one_directory(level);
    }
    if (full.back() != '/') made = make_one_directory(full);
    return made;
}

struct FileCloser {
    FILE *fp = nullptr;
    ~FileCloser()
    {
        if (fp) fclose(fp);
    }
};

// Copies every byte of `in` to `out`; false on a read or a write error.
bool copy_stream(FILE *in, FILE *out)
{
    char block[kCopyBlock];
    for (;;) {
        size_t n = fread(block, 1, sizeof block, in);
        if (n > 0 && fwrite(block, 1, n, out) != n) return false;
        if (n < sizeof block) return !ferror(in);
    }
}

// The copy goes through the write path: a failed copy leaves the destination as it was and no
// file behind, a replaced destination keeps its permissions. A source or destination that is
// no regular file is refused.
bool copy_file(const char *source, const char *destination)
{
    if (!source || !destination || strcmp(source, destination) == 0) return false;
    FileCloser in;
    in.fp = NqFileOpenStream(source, "rb", true);
    if (!in.fp) return false;
    NqWRITEFILE *w = NqWriteFileBegin(destination, NqWRITE_TARGETMODE);
    if (!w) return false;
    FILE *out = NqWriteFileStream(w);
    const bool copied = out && copy_stream(in.fp, out);
    if (!copied) NqError("'%s' could not be copied: %s", NqShown(destination).text, strerror(errno));
    return NqWriteFileEnd(w, copied);
}

int cleanup_entry(int kind, char *path, void *data)
{
    if (kind != NqEDT_FILE) return 1;
    const long long age = reinterpret_cast<intptr_t>(data);
    NqFILESTATUS status;
    if (NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETSTATUS, path, nullptr, &status) &&
        static_cast<long long>(time(nullptr)) - status.modified > age)
        NqSendClassMsgA3(NqCLID_FILE, NqFCM_REMOVE, nullptr, nullptr, path);
    return 1;
}

} // namespace

int nqfcm_exists(NqCLASS *, NqOBJ *, char *filename)
{
    // A name that does not fit the converted buffer would be taken for its prefix.
    if (!filename || strlen(filename) >= static_cast<size_t>(kNativeSize)) return FALSE;
    char native[kNativeSize];
    NqFileNameToNative(native, filename);
    size_t len = strlen(native);
    if (len == 0) return FALSE;
    if (len > 1 && is_separator(native[len - 1])) native[len - 1] = 0;
    struct stat st;
    return stat(native, &st) == 0 ? TRUE : FALSE;
}

bool NqFileSysMethod(int method, void *p1, void *p2, void *p3, void **result)
{
    (void)p2;
    switch (method) {
    case NqFCM_GETSTATUS:
        *result = bool_result(get_status(static_cast<const char *>(p1), static_cast<NqFILESTATUS *>(p3)));
        return true;
    case NqFCM_RENAME:
        *result = bool_result(p1 && p3 && NqFileRename(static_cast<const char *>(p1), static_cast<const char *>(p3)));
        return true;
    case NqFCM_REMOVE: *result = bool_result(p3 && remove(static_cast<const char *>(p3)) == 0); return true;
    case NqFCM_MAKEDIR: *result = bool_result(make_directories(static_cast<const char *>(p3))); return true;
    case NqFCM_COPYFILE:
        *result = bool_result(copy_file(static_cast<const char *>(p1), static_cast<const char *>(p3)));
        return true;
    case NqFCM_REMOVEDIR: *result = bool_result(p3 && rmdir(static_cast<const char *>(p3)) == 0); return true;
    case NqFCM_CLEANUPDIR:
        *result = bool_result(p1 && NqExamineDir(static_cast<const char *>(p1), cleanup_entry, p3));
        return true;
    case NqFCM_EXISTS: *result = bool_result(nqfcm_exists(nullptr, nullptr, static_cast<char *>(p3))); return true;
    default: return false;
    }
}

// ---- exported path functions ----

int NqIsAbsolutePath(char *path)
{
    if (!path) return 0;
    if (is_separator(path[0])) return 1;
    return (strstr(path, ":/") || strstr(path, ":\\")) ? 1 : 0;
}

char *NqFileNameOfPath(char *path)
{
    if (!path) return nullptr;
    if (const char *sep = last_separator(path)) return path + (sep - path) + 1;
    if (has_device_part(path)) return path + 2;
    return path;
}

char *NqDirectoryOfPath(char *path, char *directory)
{
    if (!directory) return nullptr;
    directory[0] = 0;
    if (!path) return directory;
    const char *rest = has_device_part(path) ? path + 2 : path;
    const char *sep = last_separator(rest);
    if (!sep) {
        NqStrCpy(directory, ".", kPathSize);
    } else {
        size_t len = static_cast<size_t>(sep - rest);
        if (len >= static_cast<size_t>(kPathSize))
            NqFAIL(directory, "Directory of '%.40s...' is longer than %d characters", path, kPathSize - 1);
        memcpy(directory, rest, len);
        directory[len] = 0;
    }
    NqFromSystemPath(directory, directory, kPathSize);
    return directory;
}

void NqMakeFileName(char *result, char *path, char *file)
{
    if (!result) return;
    std::string joined;
    if (!path || !path[0]) {
        joined = file ? file : "";
    } else if (!file || !file[0]) {
        joined = path;
    } else {
        joined = path;
        char last = joined.back();
        if (last != '/' && last != '\\' && last != ':') joined += '/';
        joined += file;
    }
    if (joined.size() >= static_cast<size_t>(kPathSize)) {
        NqError("File name '%.40s...' is longer than %d characters", joined.c_str(), kPathSize - 1);
        result[0] = 0;
        return;
    }
    memmove(result, joined.c_str(), joined.size() + 1);
}

int NqCmpFileNames(char *f1, char *f2)
{
    if (!f1 || !f2) return f1 == f2 ? 1 : 0;
    return strcmp(f1, f2) == 0 ? 1 : 0;
}

char *NqSkipDevicePartOfPath(char *filename)
{
    if (!filename) return nullptr;
    if (char *p = strstr(filename, ":/")) return p + 2;
    if (char *p = strstr(filename, ":\\")) return p + 2;
    if (char *p = strchr(filename, ':')) return p + 1;
    if (is_separator(filename[0])) return filename + 1;
    return filename;
}

int NqAppGetCurrentDir(NqAPP *, char *curdir)
{
    if (!curdir) return 0;
    return getcwd(curdir, kPathSize) ? 1 : 0;
}

NqBOOL NqFileMatchExtension(char *fileExt, char *fileName)
{
    if (!fileExt) return TRUE;
    if (!fileName) return FALSE;
    const char *dot = strrchr(fileName, '.');
    if (!dot || strlen(dot) != strlen(fileExt)) return FALSE;
    return NqStringMatchIgnoreCase(dot, fileExt) ? TRUE : FALSE;
}
