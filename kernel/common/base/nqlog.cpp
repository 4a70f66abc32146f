// The application's log file in the folder "logs" of the user folder, with
// its rotation into three generations.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <mutex>
#include <string>

#include "../io/nqfileint.h"
#include "nqerrorlog.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"

namespace {

constexpr int kGenerations = 3;
constexpr const char *kNameWithoutApp = "Nordquil 3D";

// The log state; recursive because a host function called while writing may
// itself report an error.
std::recursive_mutex g_log_lock;
bool g_setup_done;
char g_path[256];   // the log file, empty when its name does not fit
char g_header[255]; // "appname:version"

// Appends `text` to the bounded `buffer`; false (buffer unchanged) when it would not fit.
bool append_bounded(char *buffer, size_t size, const char *text)
{
    size_t used = strlen(buffer), add = strlen(text);
    if (used + add >= size) return false;
    memcpy(buffer + used, text, add + 1);
    return true;
}

// Makes the directory and every missing parent (mode 0755); failures are not reported.
void make_directories(const char *path)
{
    std::string partial(path);
    for (size_t slash = partial.find('/', 1); slash != std::string::npos; slash = partial.find('/', slash + 1))
        mkdir(partial.substr(0, slash).c_str(), 0755);
    mkdir(partial.c_str(), 0755);
}

std::string generation_name(const std::string &log, int generation) { return log + "." + std::to_string(generation); }

// A log above the rotation size becomes generation 1; older generations move
// up by one and the oldest is dropped.
void rotate_when_large(const char *path)
{
    struct stat status;
    if (stat(path, &status) != 0 || status.st_size <= NqLOG_ROTATESIZE) return;
    const std::string log(path);
    remove(generation_name(log, kGenerations).c_str());
    for (int generation = kGenerations - 1; generation >= 1; generation--)
        NqFileRename(generation_name(log, generation).c_str(), generation_name(log, generation + 1).c_str());
    NqFileRename(path, generation_name(log, 1).c_str());
}

// "<home>/<user folder>/logs/" into `path`, making the folders; false when it does not fit.
bool log_folder(char *path, size_t size)
{
    path[0] = '\0';
    const char *home = NqGetUserHome();
    if (!append_bounded(path, size, home ? home : "") || !append_bounded(path, size, "/") ||
        !append_bounded(path, size, NqGetUserFolder()))
        return false;
    make_directories(path);
    if (!append_bounded(path, size, "/logs")) return false;
    make_directories(path);
    return append_bounded(path, size, "/");
}

// The log is appended to when it is a regular file (a new one gets the user's mode); a FIFO or
// a folder in its place is passed by without a word, since the word would go to the log.
FILE *open_log(const char *path) { return NqFileOpenStream(path, "a", false); }

// Sets the log up and opens it with its header written. Without an
// application the set-up is repeated at the next line; with one it is done
// once for the process. NULL when the file cannot be opened.
FILE *open_new_log(const char *date)
{
    char path[sizeof g_path];
    bool fits = log_folder(path, sizeof path);
    NqAPP *app = NqApplicationContext;
    const char *header = kNameWithoutApp;
    if (!app) {
        fits = fits && append_bounded(path, sizeof path, kNameWithoutApp) && append_bounded(path, sizeof path, ".log");
    } else {
        const char *appname = app->appname ? app->appname : "";
        g_setup_done = true;
        const std::string name = std::string(appname) + ":" + app->version_string;
        NqStrCpy(g_header, name.c_str(), sizeof g_header); // cut to the header's 254 characters
        header = g_header;
        fits = fits && append_bounded(path, sizeof path, appname) && append_bounded(path, sizeof path, ".log");
    }
    if (!fits) {
        g_path[0] = '\0'; // no file rather than one at a cut-off name
        return nullptr;
    }
    memcpy(g_path, path, sizeof g_path);
    if (app) rotate_when_large(g_path);
    FILE *file = open_log(g_path);
    if (file) fprintf(file, "%s: date: %s:%s", header, date, "\n");
    return file;
}

} // namespace

namespace nqerrorlog {

bool write_log_line(const char *text, const SourcePosition &position)
{
    char message[512];
    snprintf(message, sizeof message, "%s", text ? text : "");
    char date[NqDATETIME_SIZE] = "", time[NqDATETIME_SIZE] = "";
    NqGetDateTime(0, date, time);

    std::lock_guard<std::recursive_mutex> guard(g_log_lock);
    FILE *file = g_setup_done ? nullptr : open_new_log(date);
    if (!file && g_path[0]) file = open_log(g_path);
    bool written = false;
    if (file) {
        fprintf(file, "%s %12s/%4d: %s%s", time, position.file, position.line, message, "\n");
        written = ferror(file) == 0;
        written = fclose(file) == 0 && written;
    }
    printf("%s %12s/%4d: %s%s", time, position.file, position.line, message, "\n");
    return written;
}

} // namespace nqerrorlog

int Nq_WriteLog(const char *format, ...)
{
    char message[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    return nqerrorlog::write_log_line(message, nqerrorlog::last_error_position()) ? 1 : 0;
}
