// File names relative to the application's directories: the home, the
// network home and the user folder; extensions and error codes.
//
// Every builder works in a buffer of its own and copies the result out only
// when it fits the caller's buffer (NqAPP_FILENAME_SIZE bytes, or
// NqAPP_SHORTNAME_SIZE for the names of NqAppMakeRelativeFileName and
// NqAppReplaceExtension); an over-long result is reported and refused.
#include <stdio.h>
#include <string.h>

#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

// A text that grows up to a fixed capacity and remembers when it would not fit.
class NameBuilder {
  public:
    explicit NameBuilder(size_t capacity) : capacity_(capacity) { text_[0] = '\0'; }

    void append(const char *s)
    {
        size_t n = strlen(s);
        if (overflow_ || length_ + n >= capacity_) {
            overflow_ = true;
            return;
        }
        memcpy(text_ + length_, s, n + 1);
        length_ += n;
    }
    void append(char c)
    {
        const char s[2] = {c, '\0'};
        append(s);
    }
    // Appends '/' unless the text ends in '/' (or in '\' when `backslash` is set).
    void end_with_separator(bool backslash)
    {
        if (length_ > 0) {
            char last = text_[length_ - 1];
            if (last == '/' || (backslash && last == '\\')) return;
        }
        append('/');
    }
    void backslashes_to_slashes()
    {
        for (char *p = text_; *p; p++)
            if (*p == '\\') *p = '/';
    }
    bool empty() const { return length_ == 0; }
    bool fits() const { return !overflow_; }
    const char *text() const { return text_; }

    // Copies the result into `out`; an over-long one is reported and gives "".
    char *finish(char *out, const char *what)
    {
        if (!out) return out;
        if (overflow_) {
            NqError("%s: file name longer than %d characters refused", what, (int)capacity_ - 1);
            out[0] = '\0';
        } else {
            memcpy(out, text_, length_ + 1);
        }
        return out;
    }

  private:
    char text_[NqAPP_FILENAME_SIZE];
    size_t capacity_;
    size_t length_ = 0;
    bool overflow_ = false;
};

} // namespace

static bool is_empty(const char *s) { return !s || !*s; }

static void backslashes_to_slashes(char *s)
{
    for (; *s; s++)
        if (*s == '\\') *s = '/';
}

static bool ends_with_ignore_case(const char *s, const char *end)
{
    size_t n = strlen(s), m = strlen(end);
    return m <= n && NqStrCaseCmp(s + n - m, end) == 0;
}

// ---------------------------------------------------------------------------
// Names under the homes

char *NqAppConfigFileName(NqAPP *app, char *fullname, char *dir, char *name)
{
    NameBuilder b(NqAPP_FILENAME_SIZE);
    const bool absolute_dir = !is_empty(dir) && NqIsAbsolutePathName(dir);
    if (absolute_dir)
        b.append(dir);
    else if (app && !is_empty(app->home))
        b.append(app->home);
    if (b.empty()) b.append('.');
    b.end_with_separator(true);
    if (!is_empty(dir) && !absolute_dir) {
        b.append(dir);
        b.end_with_separator(true);
    }
    if (!is_empty(name)) b.append(name);
    b.backslashes_to_slashes();
    return b.finish(fullname, "NqAppConfigFileName");
}

char *NqAppConfigExternalFileName(NqAPP *app, char *fullname, char *dir, char *name)
{
    NameBuilder b(NqAPP_FILENAME_SIZE);
    if (app && !is_empty(app->nethome))
        b.append(app->nethome);
    else if (app && !is_empty(app->home))
        b.append(app->home);
    else
        b.append('.');
    b.end_with_separator(false);
    if (!is_empty(dir)) {
        b.append(dir);
        b.end_with_separator(false);
    }
    if (!is_empty(name)) b.append(name);
    return b.finish(fullname, "NqAppConfigExternalFileName");
}

char *NqAppConfigUserFileName(NqAPP *app, char *fullname, char *dir, char *name)
{
    (void)app;
    NameBuilder b(NqAPP_FILENAME_SIZE);
    const char *home = NqGetUserHome();
    if (!is_empty(home)) {
        b.append(home);
        b.append('/');
        b.append(NqGetUserFolder());
        if (dir || name) b.append('/');
    }
    if (!is_empty(dir)) {
        b.append(dir);
        if (name) b.append('/');
    }
    if (!is_empty(name)) b.append(name);
    return b.finish(fullname, "NqAppConfigUserFileName");
}

// True when a file of that name opens for reading.
static bool file_opens(const char *name)
{
    if (!*name || !NqClassFind(NqCLID_FILE)) return false;
    NqOBJ *file = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, "r", NqTAG_END);
    if (!file) return false;
    NqObjectDelete(file);
    return true;
}

char *NqAppCompleteFileName(NqAPP *app, char *fullname, char *relativename)
{
    if (!fullname) return fullname;
    char candidate[NqAPP_FILENAME_SIZE];
    NqAppConfigFileName(app, candidate, NULL, relativename);
    if (!file_opens(candidate)) NqAppConfigExternalFileName(app, candidate, NULL, relativename);
    if (!file_opens(candidate)) {
        NameBuilder b(NqAPP_FILENAME_SIZE);
        b.append(relativename ? relativename : "");
        return b.finish(fullname, "NqAppCompleteFileName");
    }
    memcpy(fullname, candidate, strlen(candidate) + 1);
    return fullname;
}

// ---------------------------------------------------------------------------
// Relative names

// The rest of `name` after the directory `dir`, or NULL when `name` does not
// lie in it: the match must end at a '/' of the name (or of the directory),
// so that "/a" does not claim "/ab/x". A '/' after the directory is skipped.
static const char *rest_in_directory(const char *name, const char *dir)
{
    size_t n = strlen(dir);
    if (n == 0 || strncmp(name, dir, n) != 0) return NULL;
    const char *rest = name + n;
    if (dir[n - 1] == '/') return rest;
    if (*rest == '/') return rest + 1;
    if (*rest == '\0') return rest;
    return NULL;
}

// The rest of `name` after the first entry of the ';'-separated `paths` that
// contains it, or NULL.
static const char *rest_in_paths(const char *name, const char *paths)
{
    while (paths && *paths) {
        const char *end = strchr(paths, ';');
        size_t n = end ? (size_t)(end - paths) : strlen(paths);
        if (n > 0 && n < NqAPP_SHORTNAME_SIZE) {
            char entry[NqAPP_SHORTNAME_SIZE];
            memcpy(entry, paths, n);
            entry[n] = '\0';
            backslashes_to_slashes(entry);
            if (const char *rest = rest_in_directory(name, entry)) return rest;
        }
        paths = end ? end + 1 : NULL;
    }
    return NULL;
}

char *NqAppMakeRelativeFileName(NqAPP *app, char *filename, char *paths)
{
    if (!filename || strlen(filename) >= NqAPP_SHORTNAME_SIZE) return filename;
    char home[NqAPP_FILENAME_SIZE];
    NqAppConfigFileName(app, home, NULL, NULL);
    char current[NqAPP_FILENAME_SIZE] = "";
    if (NqAppGetCurrentDir(app, current)) backslashes_to_slashes(current);
    // Working in the home directory itself (only the root directory ends in
    // '/'), the name is left exactly as it is.
    if (*current && strcmp(current, home) == 0) return filename;

    char copy[NqAPP_SHORTNAME_SIZE];
    memcpy(copy, filename, strlen(filename) + 1);
    backslashes_to_slashes(copy);

    const char *rest = rest_in_directory(copy, home);
    if (!rest) rest = rest_in_paths(copy, paths);
    if (!rest) rest = copy;
    memmove(filename, rest, strlen(rest) + 1);
    return filename;
}

// ---------------------------------------------------------------------------
// Extensions and error codes

void NqAppSetDefaultExtension(NqAPP *app, char *ext)
{
    if (!app) return;
    NqStrFree(app->default_extension);
    app->default_extension = NqStrDup(ext);
}

char *NqAppDefaultExtension(NqAPP *app)
{
    return app && app->default_extension ? app->default_extension : (char *)".nqd";
}

void NqAppReplaceExtension(NqAPP *app, char *filename, char *ext)
{
    if (!filename) return;
    const char *stored = app ? app->default_extension : NULL;
    size_t length = strlen(filename);
    char *cut = NULL, saved = '\0';
    if (!is_empty(stored) && ends_with_ignore_case(filename, stored)) {
        cut = filename + length - strlen(stored);
        saved = *cut;
        *cut = '\0';
        length = (size_t)(cut - filename);
    }
    if (!ext || ends_with_ignore_case(filename, ext)) return;
    if (length + strlen(ext) >= NqAPP_SHORTNAME_SIZE) {
        // A cut extension would name another file: the name stays as it was.
        if (cut) *cut = saved;
        NqError("NqAppReplaceExtension: name with %s longer than %d characters refused", ext, NqAPP_SHORTNAME_SIZE - 1);
        return;
    }
    NqStrCat(filename, ext, NqAPP_SHORTNAME_SIZE);
}

void NqFileLineToErrorCode(char *errcode, char *file, int line)
{
    if (!errcode) return;
    char suffix[16];
    snprintf(suffix, sizeof suffix, ":%d", line);
    // The file's own name: a build that names its sources "../dir/x.cpp" gives the code "x".
    const char *name = file ? file : "";
    for (const char *c = name; *c; c++)
        if (*c == '/' || *c == '\\') name = c + 1;
    size_t name_length = strcspn(name, ".");
    size_t room = NqAPP_SHORTNAME_SIZE - 1 - strlen(suffix);
    if (name_length > room) name_length = room;
    snprintf(errcode, NqAPP_SHORTNAME_SIZE, "%.*s%s", (int)name_length, name, suffix);
}
