// Error and information reports: source positions, disabled plug-ins,
// the application's handlers and the default handlers.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "nqerrorlog.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqappstr.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"

using nqerrorlog::SourcePosition;

namespace {

constexpr size_t kErrorTextSize = 1024;
constexpr size_t kInfoTextSize = 256;
constexpr size_t kAppInfoTextSize = 512;
constexpr size_t kMaxDisabledPlugins = 64;

// Positions and the disabled plug-ins are shared by every thread that reports.
std::mutex g_state_lock;
// One position of each kind serves the whole process, not one per thread, so the latest store from
// whichever thread replaces the earlier one.
SourcePosition g_error_position;
SourcePosition g_info_position;
// Entries are only ever added, so a caller's string must stay valid and unchanged for as long as
// errors can be reported.
const char *g_disabled[kMaxDisabledPlugins]; // names are kept, not copied
size_t g_disabled_count;

void store_position(SourcePosition &position, const char *file, int line)
{
    std::lock_guard<std::mutex> guard(g_state_lock);
    // A longer path loses its end, and a null file is stored as an empty string.
    snprintf(position.file, sizeof position.file - 1, "%s", file ? file : ""); // 78 characters
    position.line = line;
}

// Returns a copy made under the lock, so the caller can read it unlocked while other threads store
// new positions.
SourcePosition copy_of(const SourcePosition &position)
{
    std::lock_guard<std::mutex> guard(g_state_lock);
    return position;
}

// Takes a snapshot of the pointers, so the matching runs without holding g_state_lock.
std::vector<const char *> disabled_plugins()
{
    std::lock_guard<std::mutex> guard(g_state_lock);
    return std::vector<const char *>(g_disabled, g_disabled + g_disabled_count);
}

// An error is dropped when its text ends with the name of a disabled plug-in.
bool names_disabled_plugin(const char *text)
{
    for (const char *name : disabled_plugins()) {
        char pattern[512];
        // The name becomes part of the pattern, so wildcard characters in it stay active, and the
        // match is case-sensitive.
        snprintf(pattern, sizeof pattern, "*%s", name);
        if (NqStringMatch(text, pattern)) return true;
    }
    return false;
}

const char *level_name(int level)
{
    switch (level) {
    case NqAPP_ERROR: return NqAppStr(NqAPPS_INFO_ERROR);
    case NqAPP_WARNING: return NqAppStr(NqAPPS_INFO_WARNING);
    case NqAPP_INFO: return NqAppStr(NqAPPS_INFO_INFO);
    case NqAPP_DEBUG: return NqAppStr(NqAPPS_INFO_DEBUG);
    default: return "???: ";
    }
}

// Shows a finished text in the host's dialog with the single button "OK".
void show_choice(const char *text) { NqGetChoice(NqAppStr(NqAPPS_BUTTON_OK), "%s", text); }

} // namespace

namespace nqerrorlog {

SourcePosition last_error_position() { return copy_of(g_error_position); }

} // namespace nqerrorlog

int NqErrPos(const char *file, int line)
{
    store_position(g_error_position, file, line);
    return 0;
}

int NqInfoPos(const char *file, int line)
{
    store_position(g_info_position, file, line);
    return 0;
}

int Nq_Error(const char *format, ...)
{
    char text[kErrorTextSize];
    va_list ap;
    va_start(ap, format);
    // Cut to 1023 characters; the plug-in check, the handler and the log all work on this cut
    // text.
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);

    // The position is taken once, so that handler and log show the same one.
    SourcePosition position = nqerrorlog::last_error_position();
    // Tested before the handler and the log, so a dropped error reaches neither.
    if (names_disabled_plugin(text)) return 0;
    NqAPP *app = NqApplicationContext;
    // g_state_lock is not held here, so a handler may itself store a position or report an error.
    // Without an application or handler the error still gets logged.
    if (app && app->nqerror) app->nqerror(position.file, position.line, text, app->nqerror_data);
    nqerrorlog::write_log_line(text, position);
    return 0;
}

// Unlike errors, these texts are not checked against the disabled plug-ins, and the handler
// receives no user data.
int Nq_Info(const char *format, ...)
{
    char text[kInfoTextSize];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);

    SourcePosition position = copy_of(g_info_position);
    NqAPP *app = NqApplicationContext;
    if (app && app->nqinfo) app->nqinfo(position.file, position.line, text, nullptr);
    // The log line carries the error position, as every log line does.
    nqerrorlog::write_log_line(text, nqerrorlog::last_error_position());
    return 0;
}

// Measures the whole escaped length first, then writes. The bytes 'A', 0x0A become A\x0A, which is
// 5 characters and needs a size of at least 6. A backslash in the input is printable and stays
// single.
char *NqEscapeBytes(char *out, size_t size, const void *bytes, size_t length)
{
    if (!out || size == 0) return out;
    static const char kCut[] = "...";
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    if (!p) length = 0;
    auto shown = [](unsigned char c) { return c >= 32 && c <= 126; };
    size_t whole = 0;
    for (size_t i = 0; i < length; ++i) whole += shown(p[i]) ? 1 : 4;
    // A text that does not fit keeps room for the mark of the cut.
    const size_t room = whole < size ? size - 1 : (size > sizeof kCut ? size - sizeof kCut : 0);
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        const size_t n = shown(p[i]) ? 1 : 4;
        // Stops before an escape that would not fit whole, so the output never holds part of one.
        if (used + n > room) break;
        if (n == 1) {
            out[used] = static_cast<char>(p[i]);
        } else {
            out[used] = '\\';
            out[used + 1] = 'x';
            out[used + 2] = kHex[p[i] >> 4];
            out[used + 3] = kHex[p[i] & 15];
        }
        used += n;
    }
    if (whole >= size) {
        // With size 8 and ten letters, room is 4, giving four letters, three dots and the
        // terminator. Below size 4 the mark itself shrinks: size 3 gives two dots, size 1 an empty
        // string.
        const size_t mark = size - 1 - used < sizeof kCut - 1 ? size - 1 - used : sizeof kCut - 1;
        memcpy(out + used, kCut, mark);
        used += mark;
    }
    out[used] = 0;
    return out;
}

char *NqEscapeText(char *out, size_t size, const char *text)
{
    return NqEscapeBytes(out, size, text, text ? strlen(text) : 0);
}

// The list is shared by the process whatever application is passed; a name given twice takes two
// slots.
void NqDisablePlugin(NqAPP * /*app*/, const char *name)
{
    if (!name) return;
    {
        std::lock_guard<std::mutex> guard(g_state_lock);
        if (g_disabled_count < kMaxDisabledPlugins) {
            g_disabled[g_disabled_count++] = name;
            return;
        }
    }
    // Reported only after the guard's block has ended: Nq_Error takes g_state_lock itself, and
    // std::mutex is not recursive.
    NqError("Cannot disable plug-in %s: at most %d plug-ins can be disabled", name, (int)kMaxDisabledPlugins);
}

void NqAppInfo(NqAPP *app, int level, const char *format, ...)
{
    if (!app || !app->info) return;
    char message[kAppInfoTextSize];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);

    char text[1024];
    snprintf(text, sizeof text, "%s: %s", level_name(level), message);
    NqOBJECT *info = static_cast<NqOBJECT *>(app->info);
    // The text lives in this stack frame, so the receiver must copy whatever it keeps beyond the
    // call.
    info->proc(info->nqclass, app->info, NqIBM_ADDMSG, (void *)(intptr_t)level, nullptr, text);
}

int NqAppConsoleError(char *file, int line, char *text, void * /*data*/)
{
    fprintf(stderr, "%s\nFile %s, Line %d\n", text ? text : "", file ? file : "", line);
    return 0;
}

int NqAppDefaultErrorHandler(char *file, int line, char *text, void * /*data*/)
{
    char message[256];
    // The text comes first, so one of 255 characters or more leaves no room for the position.
    snprintf(message, sizeof message, "%s\nError Code:%s/%d", text ? text : "", file ? file : "", line);
    show_choice(message);
    return 0;
}

int NqAppDefaultInfoHandler(char * /*file*/, int /*line*/, char *text, void * /*data*/)
{
    show_choice(text ? text : "");
    return 0;
}
