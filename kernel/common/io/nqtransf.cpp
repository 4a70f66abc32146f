// The URL transfer class (3034, "nqtransf"): one download per message, with libcurl, into a
// local file, with progress shown by a host progress object.
#include <curl/curl.h>
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "nqcode/nqprogress.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqtransf.h"

namespace {

// Longest DownloadsDir the attribute table accepts; the table refuses a longer value instead of
// cutting it.
constexpr int kDownloadsChars = 255;
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60; // by default a transfer that brings nothing for this long times out

// Shared by the whole class: NqRegisterTransferClass hands it to the registration, user_agent
// takes its application from it, and NqRCM_FREECLASS releases it.
NqCLASSREG transfer_reg;

NqIDATA_AUM *transfer_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<NqIDATA_AUM *>(NqCL_IADDR(cl, obj)); }

void *bool_result(bool ok) { return NqIntToWord(ok ? TRUE : FALSE); }

// ---- error texts: libcurl's descriptions of its result codes ----

struct CurlText {
    int code;
    const char *text;
};

// Keyed by the number, not by the position: the codes have gaps (20, 24 and 29 are absent), so
// indexing by code would pick the wrong text. A code without an entry gets the numbered message at
// the end of show_error.
constexpr CurlText kCurlTexts[] = {
    {1, "The URL you passed to libcurl used a protocol that this libcurl does not support."},
    {2, "Very early initialization code failed."},
    {3, "The URL was not properly formatted."},
    {4, "A requested feature, protocol or option was not found built-in in this libcurl."},
    {5, "Couldn't resolve proxy. The given proxy host could not be resolved."},
    {6, "Couldn't resolve host. The given remote host was not resolved."},
    {7, "Failed to connect() to host or proxy."},
    {8, "The server sent data libcurl couldn't parse."},
    {9, "We were denied access to the resource given in the URL."},
    {10, "While waiting for the server to connect back when an active FTP session is used, an error code was "
         "sent over the control connection or similar."},
    {11, "After having sent the FTP password to the server, libcurl expects a proper reply."},
    {12, "During an active FTP session while waiting for the server to connect, the timeout expired."},
    {13, "libcurl failed to get a sensible result back from the server as a response to either a PASV or a EPSV "
         "command."},
    {14, "FTP servers return a 227-line as a response to a PASV command. libcurl failed to parse that line."},
    {15, "An internal failure to lookup the host used for the new connection."},
    {16, "A problem was detected in the HTTP2 framing layer."},
    {17, "Received an error when trying to set the transfer mode to binary or ASCII."},
    {18, "A file transfer was shorter or larger than expected."},
    {19, "This was either a weird reply to a 'RETR' command or a zero byte transfer complete."},
    {21, "When sending custom QUOTE commands to the remote server, one of the commands returned an error code "
         "that was 400 or higher."},
    {22, "This is returned if CURLOPT_FAILONERROR is set TRUE and the HTTP server returns an error code that is "
         ">= 400."},
    {23, "An error occurred when writing received data to a local file, or an error was returned to libcurl from "
         "a write callback."},
    {25, "Failed starting the upload."},
    {26, "There was a problem reading a local file or an error returned by the read callback."},
    {27, "A memory allocation request failed."},
    {28, "Operation timeout.The specified time - out period was reached according to the conditions."},
    {30, "The FTP PORT command returned error."},
    {31, "The FTP REST command returned error."},
    {33, "The server does not support or accept range requests."},
    {34, "This is an odd error that mainly occurs due to internal confusion."},
    {35, "A problem occurred somewhere in the SSL / TLS handshake."},
    {36, "The download could not be resumed because the specified offset was out of the file boundary."},
    {37, "A file given with FILE:// couldn't be opened."},
    {38, "LDAP cannot bind. LDAP bind operation failed."},
    {39, "LDAP search failed."},
    {41, "Function not found. A required zlib function was not found."},
    {42, "Aborted by callback"},
    {43, "A function was called with a bad parameter."},
    {45, "Interface error. A specified outgoing interface could not be used."},
    {47, "Too many redirects. When following redirects, libcurl hit the maximum amount."},
    {48, "An option passed to libcurl is not recognized/known."},
    {49, "An option string was illegally formatted."},
    {52, "Nothing was returned from the server, and under the circumstances, getting nothing is considered an "
         "error."},
    {53, "The specified crypto engine wasn't found."},
    {54, "Failed setting the selected SSL crypto engine as default."},
    {55, "Failed sending network data."},
    {56, "Failure with receiving network data."},
    {58, "Problem with the local client certificate."},
    {59, "Couldn't use specified cipher."},
    {60, "The remote server's SSL certificate or SSH md5 fingerprint was deemed not OK. "},
    {61, "Unrecognized transfer encoding."},
    {62, "Invalid LDAP URL."},
    {63, "Maximum file size exceeded."},
    {64, "Requested FTP SSL level failed."},
    {65, "When doing a send operation curl had to rewind the data to retransmit, but the rewinding operation "
         "failed."},
    {66, "Initiating the SSL Engine failed."},
    {67, "The remote server denied curl to login."},
    {68, "File not found on TFTP server."},
    {69, "Permission problem on TFTP server."},
    {70, "Out of disk space on the server."},
    {71, "Illegal TFTP operation."},
    {72, "Unknown TFTP transfer ID."},
    {73, "File already exists and will not be overwritten."},
    {74, "This error should never be returned by a properly functioning TFTP server."},
    {75, "Character conversion failed."},
    {76, "Caller must register conversion callbacks."},
    {77, "Problem with reading the SSL CA cert (path? access rights?)."},
    {78, "The resource referenced in the URL does not exist."},
    {79, "An unspecified error occurred during the SSH session."},
    {80, "Failed to shut down the SSL connection."},
    {81, "Socket is not ready for send/recv, wait till it's ready and try again."},
    {82, "Failed to load CRL file."},
    {83, "Issuer check failed."},
    {84, "The FTP server does not understand the PRET command at all or does not support the given argument."},
    {85, "Mismatch of RTSP CSeq numbers."},
    {86, "Mismatch of RTSP Session Identifiers."},
    {87, "Unable to parse FTP file list (during FTP wildcard downloading)."},
    {88, "Chunk callback reported error."},
    {90, "Failed to match the pinned key specified with CURLOPT_PINNEDPUBLICKEY."},
    {91, "Status returned failure when asked with CURLOPT_SSL_VERIFYSTATUS."},
    {92, "Stream error in the HTTP/2 framing layer."},
};

// Handles NqTRANSFM_SHOWERROR. Code 0 is success and reports nothing; 6 reports the unresolved
// host text; 24 has no entry and gives "Unknown server error 24".
void *show_error(int code)
{
    if (code == 0) return nullptr;
    for (const CurlText &t : kCurlTexts) {
        if (t.code == code) NqFAIL(nullptr, "%s", t.text);
    }
    NqFAIL(nullptr, "Unknown server error %d", code);
}

// ---- libcurl ----

// libcurl's global state is set up once for the process and never torn down: its clean-up
// must not run while another thread uses libcurl.
bool curl_ready()
{
    // Concurrent first callers wait in call_once until the set-up has ended, so none of them reads
    // `ready` too early. A failed set-up is remembered too: it is not tried again, and each later
    // download answers FALSE.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return ready;
}

// Write context of one download.
struct NqCURLCONTEXT {
    FILE *stream;
    // Bytes that fwrite accepted. progress_step compares the count to notice a stall, and download
    // uses it to turn down an empty result.
    size_t bytes;
    NqIDATA_AUM *d;
    // Starts at the creation of the context, so the time spent connecting counts towards the stall
    // as well.
    std::chrono::steady_clock::time_point last; // when the last bytes came
    // Value of `bytes` when progress_step last saw it change.
    size_t last_bytes;
    // Lets download tell a stall from a cancel by the user, since libcurl reports both as an abort
    // by the callback.
    bool stalled; // nothing came for the stall time
};

// libcurl takes a return value that differs from the size it passed as a write failure. If 4096
// bytes come in and fwrite takes 1000, returning 1000 ends the transfer with code 23, so a full
// disk can't pass as success.
size_t write_chunk(char *data, size_t size, size_t count, void *userdata)
{
    NqCURLCONTEXT *ctx = static_cast<NqCURLCONTEXT *>(userdata);
    size_t written = fwrite(data, 1, size * count, ctx->stream);
    ctx->bytes += written;
    return written;
}

// Moves the progress object on when the total size is known; nonzero (abort) when the user
// cancelled.
int progress_step(void *userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    NqCURLCONTEXT *ctx = static_cast<NqCURLCONTEXT *>(userdata);
    NqIDATA_AUM *d = ctx->d;
    // A stall ends the transfer after the stall time to the second (libcurl's own speed limit
    // averages over several seconds).
    const auto now = std::chrono::steady_clock::now();
    // The clock restarts when a call finds a new byte count, not in write_chunk itself. With a
    // stall time of 60, bytes last noticed at second 100 let a call at 159 go on, and one at 160
    // aborts. This check stands before the test for a progress object, so stalls end transfers
    // that show no progress too.
    if (ctx->bytes != ctx->last_bytes) {
        ctx->last_bytes = ctx->bytes;
        ctx->last = now;
    } else if (now - ctx->last >= std::chrono::seconds(d->stall)) {
        ctx->stalled = true;
        return 1;
    }
    double total = static_cast<double>(dltotal);
    // libcurl passes a total of 0 while the size is unknown, for example when the server sends no
    // length. Returning here avoids a division by zero and carries on without a percentage.
    if (!d->progm || !(total > DBL_MIN)) return 0;
    // The cast cuts the fraction off: 1 of 3 bytes gives 33, and 100 appears only once dlnow
    // reaches the total. It fits the range of 100 that download sends with NqPROGREM_BEGIN.
    int percent = static_cast<int>(static_cast<double>(dlnow) / total * 100.0);
    void *cancelled = NqSendMsgA3(d->progm, NqPROGREM_PROGRESSTO, nullptr, nullptr, NqIntToWord(percent));
    return cancelled ? 1 : 0;
}

// "Nordquil3D 8.1 contact " and the contact address of the user registry (or the default).
std::string user_agent()
{
    std::string contact = NqTRANSFER_CONTACT;
    // The registration holds the application once the class is registered; until then the global
    // context stands in.
    NqAPP *app = transfer_reg.app ? transfer_reg.app : NqApplicationContext;
    if (void *key = NqAppOpenRegistry(app, NqREG_USER, NqTRANSFER_REGKEY)) {
        char value[NqREG_VALUE_SIZE];
        // The default contact is replaced only if the read succeeds and the value isn't empty.
        if (NqAppReadRegistry(app, key, NqTRANSFER_REGCONTACT, value) && value[0]) contact = value;
        NqAppCloseRegistry(app, key);
    }
    return NqTRANSFER_AGENT + contact;
}

// ---- the local file ----

// The options of one download; false when libcurl refused one.
bool set_options(CURL *curl, NqIDATA_AUM *d, const char *url, NqCURLCONTEXT *ctx, const std::string &agent)
{
    // The && chain stops at the first option libcurl refuses, and download then never starts the
    // transfer. This keeps a refused protocol limit from being passed over silently.
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, url) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_chunk) == CURLE_OK;
    // libcurl keeps only this pointer, so the context has to live until curl_easy_perform has
    // returned; it is a local of download, which waits for that.
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEDATA, ctx) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK;
    // libcurl calls no progress function unless this is 0. Without it neither the stall check nor
    // cancelling would work.
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    // An error page of the server is not the resource.
    ok = ok && curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    // Together with the limit of 1 byte per second this is libcurl's own stall check, behind the
    // one in progress_step. Both end in CURLE_OPERATION_TIMEDOUT. The cast matters because
    // curl_easy_setopt is variadic and reads a long here.
    ok = ok && curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, (long)d->stall) == CURLE_OK;
    // Only the web: a URL from a scene or a server's redirect never reads local files or
    // speaks other protocols.
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Time-outs without signals: downloads may run on any thread.
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress_step) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_XFERINFODATA, ctx) == CURLE_OK;
    return ok;
}

void send_progress(NqIDATA_AUM *d, int method, intptr_t value)
{
    if (d->progm) NqSendMsgA3(d->progm, method, nullptr, nullptr, NqIntToWord(value));
}

// Runs the whole transfer on the calling thread and answers TRUE only if the local file was
// completed. The early exits all come before NqPROGREM_BEGIN, so each BEGIN is matched by an END,
// even after a failure.
void *download(NqOBJ *obj, NqIDATA_AUM *d, const char *local, const char *url)
{
    if (!local || !local[0] || !url || !curl_ready()) return bool_result(false);
    CURL *curl = curl_easy_init();
    if (!curl) return bool_result(false);
    // The download becomes `local` through the write path only when it arrived whole.
    NqWRITEFILE *file = NqWriteFileBegin(local, NqWRITE_TARGETMODE);
    FILE *stream = file ? NqWriteFileStream(file) : nullptr;
    if (!stream) {
        // A file that was begun must still be ended; FALSE gives it up, so `local` isn't replaced.
        if (file) NqWriteFileEnd(file, FALSE);
        curl_easy_cleanup(curl);
        return bool_result(false);
    }

    send_progress(d, NqPROGREM_BEGIN, 100);
    send_progress(d, NqPROGREM_PROGRESSTO, 0);
    NqCURLCONTEXT ctx{stream, 0, d, std::chrono::steady_clock::now(), 0, false};
    std::string agent = user_agent();
    // If an option was refused nothing is sent, and code 43, "A function was called with a bad
    // parameter.", stands for the result.
    CURLcode code = set_options(curl, d, url, &ctx, agent) ? curl_easy_perform(curl) : CURLE_BAD_FUNCTION_ARGUMENT;
    // A stall comes back from libcurl as 42, aborted by callback. It is turned into 28 here so
    // that the user reads about a time-out and not about a cancel.
    if (ctx.stalled) code = CURLE_OPERATION_TIMEDOUT;
    curl_easy_cleanup(curl);
    send_progress(d, NqPROGREM_END, 0);

    // Sent to the object as a message rather than calling show_error directly, so it passes
    // through the object's dispatcher and a subclass can show errors its own way.
    if (code != CURLE_OK) NqSendMsgA3(obj, NqTRANSFM_SHOWERROR, nullptr, nullptr, NqIntToWord(code));
    // A transfer that succeeds with no bytes is not kept either: the answer is FALSE, without an
    // error message, as the code is still CURLE_OK. Ending the file can fail as well, so its
    // result is the answer.
    const bool arrived = NqWriteFileEnd(file, code == CURLE_OK && ctx.bytes > 0);
    return bool_result(arrived);
}

// ---- attributes ----

void set_progress_model(NqIDATA_AUM *d, NqOBJ *progress)
{
    // Setting the same object again must do nothing: the release below could drop its last
    // reference before the new one is taken.
    if (progress == d->progm) return;
    if (d->progm) NqSendMsgA3(d->progm, NqRM_UNREF, nullptr, nullptr, nullptr);
    // The object holds one reference for as long as the pointer is stored here. Null is allowed
    // and just detaches the old progress object.
    d->progm = progress;
    if (progress) NqSendMsgA3(progress, NqRM_REF, nullptr, nullptr, nullptr);
}

int progress_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *static_cast<NqOBJ **>(v) = transfer_data(cl, obj)->progm;
    return 1;
}
int progress_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_progress_model(transfer_data(cl, obj), *static_cast<NqOBJ **>(v));
    return 1;
}

// A cut folder name would name another folder: a longer one is refused, the old one stays.
const NqTAGNAME transfer_attrs[] = {
    NqField("DownloadsDir", NqTRANSFERA_DownloadsDir, NqTID_STRING, NqIN(NqIDATA_AUM, downloads))
        .max_length(kDownloadsChars)
        .refused()
        .subtyped(NqTNS_FILENAME),
    NqAccess("ProgressModel", NqTRANSFERA_ProgressModel, NqTID_OBJECT, progress_get, progress_set).hidden(),
    NqField("StallSeconds", NqTRANSFERA_StallSeconds, NqTID_INTEGER, NqIN(NqIDATA_AUM, stall))
        .range(1, NqTRANSFER_MAXSTALL)
        .refused()
        .unit("s"),
    NqTableEnd().answers_refused(), // SET answers NULL when it took every value
};
// A new object starts with an empty downloads folder, no progress object and a stall time of 60
// seconds.
const NqIDATA_AUM transfer_defaults = {{0}, nullptr, (NqINT)kStallSeconds};
const NqATTRCLASS transfer_class = {transfer_attrs, &transfer_defaults, "Transfer", nullptr, nullptr, nullptr};

// The order matters: copying is caught before the attribute table can answer it, then the table
// takes the messages it knows, and only the rest reach the switch. What the switch doesn't know
// goes to the superclass.
void *transfer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy shows its progress on the same progress object, with a reference of its own.
        NqOBJ *c = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &transfer_class));
        NqIDATA_AUM *d = c ? transfer_data(cl, c) : nullptr;
        // Without this, the original and the copy would each release the progress object on
        // deletion although only one reference had been taken.
        if (d && d->progm) NqSendMsgA3(d->progm, NqRM_REF, nullptr, nullptr, nullptr);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &transfer_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        // The progress object is released first, while the instance data still exists; the
        // superclass then deletes the object.
        set_progress_model(transfer_data(cl, obj), nullptr);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        // The comparison limits this to the class object itself being freed.
        if (obj == cl) NqClassRegFree(&transfer_reg); // a later application registers the class afresh
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTRANSFM_DOWNLOAD:
        // The local path travels in p1 and the URL in p3; p2 is not used.
        return download(obj, transfer_data(cl, obj), static_cast<const char *>(p1), static_cast<const char *>(p3));
    // The code is read from p3, where download puts it when it sends this message.
    case NqTRANSFM_SHOWERROR: return show_error(NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTransferClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_TRANSFER, transfer_dispatch, static_cast<int>(sizeof(NqIDATA_AUM)),
        "nqtransf",  "nqcommon",      nullptr,           0,
        nullptr,     nullptr};
    // The root class comes first because this class is derived from it; if that fails, this one
    // isn't registered and the answer is 0.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &transfer_reg);
}
