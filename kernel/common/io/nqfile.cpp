// The file class (5, "nqfile"): an object is an open standard I/O stream on a file or a
// TCP socket, and every byte the system stores or sends goes through its methods.
//
// Typed values move exactly as they lie in memory, in the machine's (little-endian) order,
// without padding: LONG 4 bytes, LONGLONG 8, WORD 2, BYTE 1, FLOAT 8 (IEEE double),
// FLOAT32 4 (IEEE float). Strings carry their NUL and no length; a file name is a WORD with
// its length (NUL included) followed by the name and its NUL. The string and file-name
// methods send their inner transfers through the object's own dispatcher, so a subclass
// that changes the word order (the IFF class) changes them too.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

#include "nqfileint.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr NqCLID kErrorDatabaseClid = NqCLID_ERRORDATABASE;
constexpr int kRegisterErrorMethod = NqERRDBCM_REGISTERERROR;
constexpr int kGetErrorStringMethod = NqERRDBCM_GETERRORSTRING;

constexpr int kNameSize = 256; // NqFILE.name
constexpr int kModeChars = 11; // characters of NqFILE.mode that are kept
constexpr int kDefaultStrSize = 1024;
constexpr int kMaxScanParams = 10;

NqCLASSREG file_reg;
int class_time_out = 60; // NqFICA_TimeOut, shared by all file objects

// Texts of the socket layer; no method of this class shows them.
NqLOCALE file_locale_builtin[] = {
    {(char *)"StartupError", (char *)"Startup error: %s\n", 0},
    {(char *)"SubsystemNotReady", (char *)"Network subsystem not ready", 0},
    {(char *)"VersionNotSupported", (char *)"Requested socket version not supported", 0},
    {(char *)"ServiceNotFound", (char *)"Service %s not found", 0},
    {(char *)"UnknownHost", (char *)"Unknown host %s", 0},
    {(char *)"CannotCreateSocket", (char *)"Cannot create socket", 0},
    {(char *)"CannotOpenConnection", (char *)"Failed to open connection to %s server", 0},
    {(char *)"CannotBindSocket", (char *)"Cannot bind socket", 0},
    {(char *)"CannotAcceptSocket", (char *)"Cannot accept socket", 0},
    {(char *)"FileTooLarge", (char *)"File too large to be handled in this platform", 0},
};
constexpr int kLocaleCount = sizeof(file_locale_builtin) / sizeof(file_locale_builtin[0]);

struct ErrorText {
    int code;
    const char *text;
};
constexpr ErrorText kErrorTexts[] = {
    {NqFERR_NOERROR, "No error"},
    {NqFERR_NOFILE, "No such file or directory"},
    {NqFERR_NOPERMISSION, "Permission denied for file or directory"},
    {NqFERR_ISDIR, "Can not open a directory"},
    {NqFERR_READONLYFS, "Can not write on a read only file system"},
    {NqFERR_EOF, "File seems to be truncated"},
    {NqFERR_TOOBIG, "File is getting too big"},
    {NqFERR_NOSPACE, "No more space left on disk"},
    {NqFERR_UNKNOWN, "Unknown system error"},
    {NqFERR_TIMEOUT, "Timeout"},
};

// ---- small helpers ----

NqFILE *file_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<NqFILE *>(NqCL_IADDR(cl, obj)); }

template <class T>
T tag_ptr(NqTAG *tags, NqINT ident, T def)
{
    NqTAG *t = NqTagFind(ident, tags);
    return t ? static_cast<T>(t->value) : def;
}

// A value that fills the word (64-bit offsets).
long long tag_word(NqTAG *tags, NqINT ident, long long def)
{
    NqTAG *t = NqTagFind(ident, tags);
    return t ? static_cast<long long>(reinterpret_cast<intptr_t>(t->value)) : def;
}

// An int value: only the low 32 bits of the word are the caller's.
int tag_int(NqTAG *tags, NqINT ident, int def)
{
    NqTAG *t = NqTagFind(ident, tags);
    return t ? static_cast<int>(reinterpret_cast<intptr_t>(t->value)) : def;
}

void *bool_result(bool ok) { return reinterpret_cast<void *>(static_cast<intptr_t>(ok ? TRUE : FALSE)); }
void *int_result(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

bool is_socket(const NqFILE *fd) { return (fd->flags & NqF_SOCKET) != 0; }

// ---- errors ----

// Records the error of a system call: a mapped number gives its code; any other number
// gives NqFERR_UNKNOWN unless a code is recorded already (that one stays).
void record_errno(NqFILE *fd, int err, int *target)
{
    const int code = NqFileErrorCode(err, fd->error);
    fd->error = code;
    if (target) *target = code;
}

// After a short read: the end of the file means truncated data; stdio leaves errno
// untouched then, so it must not be taken from a stale errno.
void record_read_error(NqFILE *fd, int err)
{
    if (fd->_fp && feof(fd->_fp) && !ferror(fd->_fp)) {
        fd->error = NqFERR_EOF;
        return;
    }
    record_errno(fd, err, nullptr);
}

// ---- the scratch buffer: cleared at first use, grown (never shrunk) on demand ----

char *scratch_buffer(NqFILE *fd, size_t size)
{
    if (size > 0x7fffffffu) return nullptr;
    if (fd->read_buffer && static_cast<size_t>(fd->read_buffsize) >= size) return fd->read_buffer;
    size_t want = size ? size : 1;
    char *grown;
    if (fd->read_buffer)
        grown = static_cast<char *>(
            NqReAllocMem(fd->read_buffer, static_cast<size_t>(fd->read_buffsize), want, NqMEMF_CLEAR));
    else
        grown = static_cast<char *>(NqAllocMem(want, NqMEMF_CLEAR));
    if (!grown) return nullptr;
    fd->read_buffer = grown;
    fd->read_buffsize = static_cast<int>(want);
    return grown;
}

// ---- the one pair of byte-transfer routines ----

// Typed values and other transfers of up to this many bytes go byte by byte through the
// stream's inline access, which touches only its buffer while that has room or data; longer
// ones through fread and fwrite.
constexpr size_t kByteWise = 8;

// Whole items read (files), or `count` when a socket delivered everything.
size_t transfer_in(NqFILE *fd, void *buffer, size_t itemsize, size_t count)
{
    if (itemsize == 0 || count == 0) return count;
    if (is_socket(fd)) {
        if (!NqFileSocketRead || count > SIZE_MAX / itemsize) return 0;
        return NqFileSocketRead(fd, buffer, itemsize * count) == itemsize * count ? count : 0;
    }
    if (!fd->_fp) return 0;
    errno = 0;
    size_t n;
    if (itemsize == 1 && count <= kByteWise) {
        unsigned char *p = static_cast<unsigned char *>(buffer);
        int c = 0;
        for (n = 0; n < count && (c = getc_unlocked(fd->_fp)) != EOF; ++n) p[n] = static_cast<unsigned char>(c);
    } else {
        n = fread_unlocked(buffer, itemsize, count, fd->_fp);
    }
    if (n < count) record_read_error(fd, errno);
    return n;
}

size_t transfer_out(NqFILE *fd, const void *buffer, size_t itemsize, size_t count)
{
    if (itemsize == 0 || count == 0) return count;
    if (is_socket(fd)) {
        if (!NqFileSocketWrite || count > SIZE_MAX / itemsize) return 0;
        return NqFileSocketWrite(fd, buffer, itemsize * count) == itemsize * count ? count : 0;
    }
    if (!fd->_fp) return 0;
    errno = 0;
    size_t n;
    if (itemsize == 1 && count <= kByteWise) {
        const unsigned char *p = static_cast<const unsigned char *>(buffer);
        for (n = 0; n < count && putc_unlocked(p[n], fd->_fp) != EOF; ++n) {}
    } else {
        n = fwrite_unlocked(buffer, itemsize, count, fd->_fp);
    }
    if (n < count) record_errno(fd, errno, nullptr);
    return n;
}

bool read_exactly(NqFILE *fd, void *dst, size_t n) { return dst && transfer_in(fd, dst, 1, n) == n; }
bool write_exactly(NqFILE *fd, const void *src, size_t n) { return transfer_out(fd, src, 1, n) == n; }

// ---- opening ----

struct OpenRequest {
    const char *name = nullptr;
    const char *mode = nullptr;
    const char *paths = nullptr;
    char *fullname = nullptr;
    int *errtarget = nullptr;
    NqFileSocketArgs socket{nullptr, nullptr, 0, nullptr, -1, 0, 10000};
};

bool open_socket(NqFILE *fd, const OpenRequest &req)
{
    fd->flags |= NqF_SOCKET;
    if (NqFileSocketOpen) {
        NqFileSocketArgs args = req.socket;
        args.mode = req.mode;
        if (NqFileSocketOpen(fd, &args)) return true;
        record_errno(fd, errno, req.errtarget);
    } else {
        NqError("Sockets are not available in this build");
        if (req.errtarget) *req.errtarget = fd->error ? fd->error : NqFERR_UNKNOWN;
    }
    fd->flags &= ~NqF_SOCKET;
    return false;
}

// Builds one candidate of the search path in `out`: element, a '/' unless the element is
// empty or ends with a separator, then the name. False when it does not fit.
bool build_candidate(char *out, const char *element, size_t elementLen, const char *name)
{
    std::string candidate(element, elementLen);
    if (!candidate.empty() && candidate.back() != '/' && candidate.back() != '\\') candidate += '/';
    candidate += name;
    if (candidate.size() >= static_cast<size_t>(kNameSize)) return false;
    memcpy(out, candidate.c_str(), candidate.size() + 1);
    return true;
}

// Tries the directories of the ';'-separated list in order; the one that opens stays in name.
FILE *open_from_paths(NqFILE *fd, const char *paths, const char *sysname, const char *mode)
{
    const char *element = paths;
    for (;;) {
        const char *end = strchr(element, ';');
        size_t len = end ? static_cast<size_t>(end - element) : strlen(element);
        if (build_candidate(fd->name, element, len, sysname)) {
            if (FILE *fp = NqFileOpenStream(fd->name, mode, true)) return fp;
        } else {
            errno = ENAMETOOLONG;
        }
        if (!end) return nullptr;
        element = end + 1;
    }
}

// A name must fit NqFILE.name whole: a cut name would open another file.
bool name_fits(const char *name)
{
    if (strlen(name) < static_cast<size_t>(kNameSize)) return true;
    NqError("File name '%.40s...' of %zu characters is longer than %d characters", name, strlen(name), kNameSize - 1);
    return false;
}

bool open_file(NqFILE *fd, const OpenRequest &req)
{
    const char *mode = req.mode ? req.mode : "";
    if (req.socket.host || mode[0] == 'c' || mode[0] == 's') return open_socket(fd, req);

    const char *name = req.name ? req.name : "";
    if (!name_fits(name)) {
        record_errno(fd, ENAMETOOLONG, req.errtarget);
        return false;
    }
    char sysname[kNameSize];
    NqToSystemPath(sysname, name, kNameSize);

    if (!sysname[0]) {
        fd->error = NqFERR_NOFILE;
        if (req.errtarget) *req.errtarget = NqFERR_NOFILE;
        return false;
    }
    FILE *fp = NqFileOpenStream(sysname, mode, true);
    if (fp) {
        NqStrCpy(fd->name, sysname, kNameSize);
    } else if (req.paths) {
        int firstErr = errno;
        fp = open_from_paths(fd, req.paths, sysname, mode);
        if (!fp && errno == ENAMETOOLONG) errno = firstErr;
    }
    if (!fp) {
        record_errno(fd, errno, req.errtarget);
        return false;
    }
    // A seek to where the stream stands makes the C library keep the position from now on, so
    // that asking for it (the chunk reader does at every chunk) costs no system call. A
    // stream that cannot seek refuses it and stays as it is.
    const int err = errno;
    fseeko(fp, 0, SEEK_CUR);
    errno = err;
    fd->_fp = fp;
    if (req.fullname) NqStrCpy(req.fullname, fd->name, kNameSize);
    return true;
}

// ---- creation and deletion ----

void *file_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags));
    if (!o) return nullptr;
    NqFILE *fd = file_data(cl, o);

    OpenRequest req;
    req.name = tag_ptr<const char *>(tags, NqFIA_FileName, nullptr);
    req.mode = tag_ptr<const char *>(tags, NqFIA_Mode, nullptr);
    req.paths = tag_ptr<const char *>(tags, NqFIA_Paths, nullptr);
    req.fullname = tag_ptr<char *>(tags, NqFIA_FullName, nullptr);
    req.errtarget = tag_ptr<int *>(tags, NqRA_Error, nullptr);
    req.socket.host = tag_ptr<const char *>(tags, NqFIA_HostName, nullptr);
    req.socket.port = tag_int(tags, NqFIA_TcpPort, 0);
    req.socket.service = tag_ptr<const char *>(tags, NqFIA_TcpService, nullptr);
    req.socket.openport = tag_int(tags, NqFIA_OpenPort, -1);
    req.socket.nonblocking = tag_int(tags, NqFIA_NonBlocking, 0);
    req.socket.timeout = tag_int(tags, NqFIA_TimeOut, 10000);

    bool wantsOpen = req.name || req.socket.host || req.socket.port || req.socket.service || req.socket.openport != -1;
    if (!wantsOpen) {
        // An unopened object: NqFM_OPEN opens it later with the name and mode set by SET.
        if (req.mode) NqStrCpy(fd->mode, req.mode, kModeChars + 1);
        return o;
    }
    if (open_file(fd, req)) return o;
    NqDoSuperA3(cl, o, NqRM_DELETE, p1, nullptr, nullptr);
    return nullptr;
}

void free_buffer(char *&buffer, int &size)
{
    if (buffer) NqFreeMem(buffer, static_cast<size_t>(size));
    buffer = nullptr;
    size = 0;
}

// Closes the stream or the socket; false when the last bytes could not be written (the
// stream's final flush, a pending socket send), with the error recorded.
bool close_stream(NqFILE *fd, bool deleting)
{
    bool ok = true;
    if (fd->_fp) {
        errno = 0;
        if (fclose(fd->_fp) != 0) {
            record_errno(fd, errno, nullptr);
            ok = false;
        }
        fd->_fp = nullptr;
    }
    if (is_socket(fd) && NqFileSocketClose) ok = NqFileSocketClose(fd, deleting);
    return ok;
}

void *file_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqFILE *fd = file_data(cl, obj);
    const bool wasFile = fd->_fp != nullptr;
    bool ok = close_stream(fd, true);
    // The object and its error code go now: the report is what tells of the lost bytes.
    if (!ok && wasFile) NqError("%s: the last bytes could not be written, the file is incomplete", fd->name);
    free_buffer(fd->read_buffer, fd->read_buffsize);
    free_buffer(fd->write_buffer, fd->write_buffsize);
    free_buffer(fd->rle_buffer, fd->rle_buffsize);
    NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
    return bool_result(ok);
}

// ---- attributes ----
// The object's attributes are no public ones (hidden rows); the socket's are the socket
// module's, asked through its hook. A SET answers NULL when every value was taken, else the
// entry refused (a name too long, a buffer not had, a socket setting the socket refused).

int name_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *static_cast<char **>(v) = file_data(cl, obj)->name;
    return 1;
}

// A name that does not fit is refused and leaves no name, so NqFM_OPEN fails.
int name_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *given = *static_cast<const char **>(v);
    const char *name = given ? given : "";
    const bool fits = name_fits(name);
    NqStrCpy(file_data(cl, obj)->name, fits ? name : "", kNameSize);
    return fits ? 1 : 0;
}

int buffer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *static_cast<char **>(v) = file_data(cl, obj)->read_buffer;
    return 1;
}

// SET fills the scratch buffer with the text.
int buffer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *given = *static_cast<const char **>(v);
    const char *text = given ? given : "";
    const size_t len = strlen(text) + 1;
    char *buf = scratch_buffer(file_data(cl, obj), len);
    if (!buf) return 0;
    memcpy(buf, text, len);
    return 1;
}

int stream_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *static_cast<FILE **>(v) = file_data(cl, obj)->_fp;
    return 1;
}

// A socket setting through the socket module's hook: 0 without the module or when it refuses.
template <NqINT TAG, int SET>
int socket_attr(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (!NqFileSocketAttr) return 0;
    NqTAG entry = {TAG, SET ? NqIntToWord(*static_cast<const NqINT *>(v)) : v};
    bool failed = false;
    return NqFileSocketAttr(file_data(cl, obj), SET, &entry, &failed) && !failed ? 1 : 0;
}

const NqTAGNAME file_attrs[] = {
    NqAccess("FileName", NqFIA_FileName, NqTID_STRING, name_get, name_set).subtyped(NqTNS_FILENAME).hidden(),
    NqField("Mode", NqFIA_Mode, NqTID_STRING, NqIN(NqFILE, mode)).max_length(kModeChars).hidden(),
    NqAccess("Buffer", NqFIA_Buffer, NqTID_STRING, buffer_get, buffer_set).hidden(),
    NqField("Error", NqRA_Error, NqTID_INTEGER, NqIN(NqFILE, error)).hidden(),
    NqAccess("SysObject", NqRA_SysObject, NqTID_OBJECT, stream_get, nullptr).hidden(),
    NqField("TcpPort", NqFIA_TcpPort, NqTID_INTEGER, NqIN(NqFILE, tcp_port)).readonly().hidden(),
    NqAccess("NonBlocking", NqFIA_NonBlocking, NqTID_BOOLEAN, socket_attr<NqFIA_NonBlocking, 0>,
             socket_attr<NqFIA_NonBlocking, 1>)
        .hidden(),
    NqAccess("TimeOut", NqFIA_TimeOut, NqTID_INTEGER, nullptr, socket_attr<NqFIA_TimeOut, 1>).hidden(),
    NqAccess("OpenPort", NqFIA_OpenPort, NqTID_INTEGER, socket_attr<NqFIA_OpenPort, 0>, nullptr).hidden(),
    NqTableEnd().answers_refused(),
};

// Seconds of a socket's wait, shared by all file objects.
const NqTAGNAME file_class_attrs[] = {
    NqClassVar("TimeOut", NqFICA_TimeOut, NqTID_INTEGER, &class_time_out).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS file_class = {file_attrs, nullptr, "File", nullptr, nullptr, file_class_attrs};

// A copy names the same file but holds no stream, socket or buffer of the original's: it is
// opened anew (closing a shared stream twice would end the other's).
void *file_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &file_class));
    if (!c) return nullptr;
    NqFILE *fd = file_data(cl, c);
    fd->_fp = nullptr;
    fd->read_buffer = fd->write_buffer = fd->rle_buffer = nullptr;
    fd->read_buffsize = fd->write_buffsize = fd->rle_buffsize = 0;
    fd->read_total = fd->read_bytes = fd->write_bytes = 0;
    fd->flags = 0;
    return c;
}

// ---- block and typed transfers ----

// NqFM_READ / NqFM_WRITE: Size bytes from or to Buffer (absent: the scratch buffer).
void *block_transfer(NqFILE *fd, NqTAG *tags, bool writing)
{
    char *buffer = tag_ptr<char *>(tags, NqFIA_Buffer, nullptr);
    const int size = tag_int(tags, NqFIA_Size, 0);
    int *actual = tag_ptr<int *>(tags, NqFIA_ActualCount, nullptr);
    if (actual) *actual = 0;
    if (size < 0) NqFAIL(bool_result(false), "%s of %d bytes refused", writing ? "NqFM_WRITE" : "NqFM_READ", size);
    if (!buffer) {
        if (size == 0) return bool_result(true);
        buffer = scratch_buffer(fd, static_cast<size_t>(size));
        if (!buffer) return bool_result(false);
    }
    size_t n = writing ? transfer_out(fd, buffer, 1, static_cast<size_t>(size))
                       : transfer_in(fd, buffer, 1, static_cast<size_t>(size));
    if (actual) *actual = static_cast<int>(n);
    return bool_result(n == static_cast<size_t>(size));
}

template <class T>
void *read_value(NqFILE *fd, void *dst)
{
    return bool_result(read_exactly(fd, dst, sizeof(T)));
}

template <class T>
void *write_value(NqFILE *fd, T value)
{
    return bool_result(write_exactly(fd, &value, sizeof(T)));
}

template <class T>
void *write_pointed(NqFILE *fd, const void *src)
{
    return bool_result(src && write_exactly(fd, src, sizeof(T)));
}

// ---- strings and file names ----

// Reads single bytes until a NUL is stored, Size bytes are stored or the stream ends (a NUL
// then takes the missing byte's place and the error is NqFERR_EOF). Answers the bytes stored.
void *read_string(NqFILE *fd, NqTAG *tags)
{
    char *buffer = tag_ptr<char *>(tags, NqFIA_Buffer, nullptr);
    const int size = tag_int(tags, NqFIA_Size, kDefaultStrSize);
    if (size <= 0) NqFAIL(int_result(0), "NqFM_READSTR with a buffer of %d bytes refused", size);
    if (!fd->_fp) return int_result(0);
    if (!buffer) buffer = scratch_buffer(fd, static_cast<size_t>(size));
    if (!buffer) return int_result(0);
    int stored = 0;
    while (stored < size) {
        int c = getc_unlocked(fd->_fp);
        if (c == EOF) {
            buffer[stored++] = 0;
            fd->error = NqFERR_EOF;
            break;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == 0) break;
    }
    return int_result(stored);
}

void *write_string(NqOBJ *obj, const char *text)
{
    static const char empty[1] = {0};
    if (!text) text = empty;
    NqTAG tags[] = {{NqFIA_Buffer, const_cast<char *>(text)},
                    {NqFIA_Size, reinterpret_cast<void *>(static_cast<intptr_t>(strlen(text) + 1))},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(obj, NqFM_WRITE, nullptr, nullptr, tags);
}

void *write_file_name(NqOBJ *obj, const char *name)
{
    if (!name) name = "";
    size_t len = strlen(name) + 1;
    if (len > 0x7fff) NqFAIL(bool_result(false), "File name of %zu bytes is too long to be written", len);
    if (!NqSendMsgA3(obj, NqFM_WRITEWORD, nullptr, nullptr, reinterpret_cast<void *>(static_cast<intptr_t>(len))))
        return bool_result(false);
    NqTAG tags[] = {{NqFIA_Buffer, const_cast<char *>(name)},
                    {NqFIA_Size, reinterpret_cast<void *>(static_cast<intptr_t>(len))},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(obj, NqFM_WRITE, nullptr, nullptr, tags);
}

// The stored length is checked against the caller's buffer (p1 its size, 0: 256 bytes)
// before anything is read into it; the name read is always terminated.
void *read_file_name(NqOBJ *obj, void *p1, char *buffer)
{
    int capacity = static_cast<int>(reinterpret_cast<intptr_t>(p1));
    if (capacity <= 0) capacity = kNameSize;
    if (!buffer) return bool_result(false);
    NqWORD len = 0;
    if (!NqSendMsgA3(obj, NqFM_READWORD, nullptr, nullptr, &len)) return bool_result(false);
    if (len <= 0 || len > capacity) {
        NqError("Stored file name of %d bytes does not fit a buffer of %d bytes", static_cast<int>(len), capacity);
        buffer[0] = 0;
        return bool_result(false);
    }
    NqTAG tags[] = {{NqFIA_Buffer, buffer},
                    {NqFIA_Size, reinterpret_cast<void *>(static_cast<intptr_t>(len))},
                    {NqTAG_END, nullptr}};
    void *ok = NqSendMsgA3(obj, NqFM_READ, nullptr, nullptr, tags);
    buffer[len - 1] = 0;
    return ok;
}

// ---- stream methods ----

void *seek_stream(NqFILE *fd, NqTAG *tags)
{
    if (is_socket(fd)) return int_result(0);
    const long long offset = tag_word(tags, NqFIA_Offset, 0);
    const int origin = tag_int(tags, NqFIA_Seek, 0);
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!fd->_fp || origin < 0 || origin > 2) return int_result(-1);
    // Seeking writes out the buffered bytes first, so a full disk may show here.
    errno = 0;
    if (fseeko(fd->_fp, static_cast<off_t>(offset), whence[origin]) == 0) return int_result(0);
    record_errno(fd, errno, nullptr);
    return int_result(-1);
}

void *tell_stream(NqFILE *fd)
{
    if (is_socket(fd)) NqFAIL(int_result(0), "NqFM_TELL with a socket");
    if (!fd->_fp) return int_result(-1);
    return int_result(ftello(fd->_fp));
}

void *gets_stream(NqFILE *fd, NqTAG *tags)
{
    char *buffer = tag_ptr<char *>(tags, NqFIA_Buffer, nullptr);
    const int size = tag_int(tags, NqFIA_Size, kDefaultStrSize);
    if (!fd->_fp || size <= 0) return nullptr;
    if (!buffer) buffer = scratch_buffer(fd, static_cast<size_t>(size));
    if (!buffer) return nullptr;
    return fgets(buffer, size, fd->_fp);
}

void *scan_stream(NqFILE *fd, const char *format, NqTAG *tags)
{
    void *params[kMaxScanParams] = {};
    int count = 0;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        if (t->ident != NqFIA_ScanParam) continue;
        if (count == kMaxScanParams) NqFAIL(int_result(0), "Too many parameters");
        params[count++] = t->value;
    }
    if (!fd->_fp || !format) return int_result(0);
    return int_result(fscanf(fd->_fp, format, params[0], params[1], params[2], params[3], params[4], params[5],
                             params[6], params[7], params[8], params[9]));
}

void *flush_stream(NqFILE *fd)
{
    if (is_socket(fd)) return int_result(NqFileSocketFlush ? NqFileSocketFlush(fd) : -1);
    if (!fd->_fp) return int_result(EOF);
    errno = 0;
    if (fflush(fd->_fp) == 0) return int_result(0);
    record_errno(fd, errno, nullptr);
    return int_result(EOF);
}

void *open_object(NqFILE *fd, NqOBJ *obj)
{
    if (fd->_fp) return obj;
    OpenRequest req;
    char name[kNameSize];
    NqStrCpy(name, fd->name, kNameSize);
    req.name = name;
    req.mode = fd->mode;
    return open_file(fd, req) ? obj : nullptr;
}

void *remove_object(NqFILE *fd, NqOBJ *obj)
{
    close_stream(fd, false);
    if (fd->name[0]) remove(fd->name);
    NqObjectDelete(obj);
    return nullptr;
}

// Inserts the file name into an error text: "%s" takes the name and "%%" gives '%'; any
// other conversion is copied as it stands, since the text may come from a catalogue.
void format_error_text(char *out, const char *text, const char *filename)
{
    std::string s;
    bool nameUsed = false;
    for (const char *p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && !nameUsed) {
            s += filename ? filename : "";
            nameUsed = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            s += '%';
            ++p;
        } else {
            s += *p;
        }
    }
    memcpy(out, s.c_str(), s.size() + 1);
}

void *create_file_error_string(void *p1, char *out, const char *filename)
{
    if (!out) return bool_result(false);
    out[0] = 0;
    if (!NqClassFind(kErrorDatabaseClid)) return bool_result(false);
    const char *text =
        static_cast<const char *>(NqSendClassMsgA3(kErrorDatabaseClid, kGetErrorStringMethod, nullptr, nullptr, p1));
    if (!text) return bool_result(false);
    format_error_text(out, text, filename);
    return bool_result(true);
}

void *not_supported(const char *method) { NqFAIL(bool_result(false), "%s not supported in file", method); }

void *needs_stream(NqFILE *fd) { return fd->_fp ? nullptr : bool_result(false); }

// ---- the dispatcher ----

void *file_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *tags = static_cast<NqTAG *>(p3);
    switch (method) {
    case NqRM_CREATE: return file_create(cl, obj, p1, p2, tags);
    case NqRM_DELETE: return file_delete(cl, obj, p1, p2, p3);
    case NqRM_COPY: return file_copy(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (obj == cl) {
            // The class itself ends: a later application registers it afresh.
            NqClassRegFree(&file_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }

    void *result = nullptr;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &file_class, &result)) return result;
    NqFILE *fd = file_data(cl, obj);
    if (NqFileSocketMethod && NqFileSocketMethod(cl, obj, fd, method, p1, p2, p3, &result)) return result;
    const intptr_t value = reinterpret_cast<intptr_t>(p3);
    switch (method) {
    case NqFM_READ: return block_transfer(fd, tags, false);
    case NqFM_WRITE: return block_transfer(fd, tags, true);
    case NqFM_READLONG: return read_value<NqLONG>(fd, p3);
    case NqFM_READWORD: return read_value<NqWORD>(fd, p3);
    case NqFM_READFLOAT: return read_value<NqFLOAT>(fd, p3);
    case NqFM_READFLOAT32: return read_value<NqFLOAT32>(fd, p3);
    case NqFM_READBYTE: return read_value<NqBYTE>(fd, p3);
    case NqFM_READLONGLONG: return read_value<NqLONGLONG>(fd, p3);
    case NqFM_WRITELONG: return write_value<NqLONG>(fd, static_cast<NqLONG>(value));
    case NqFM_WRITEWORD: return write_value<NqWORD>(fd, static_cast<NqWORD>(value));
    case NqFM_WRITEBYTE: return write_value<NqBYTE>(fd, static_cast<NqBYTE>(value));
    case NqFM_WRITELONGLONG: return write_value<NqLONGLONG>(fd, static_cast<NqLONGLONG>(value));
    case NqFM_WRITEFLOAT: return write_pointed<NqFLOAT>(fd, p3);
    case NqFM_WRITEFLOAT32: return write_pointed<NqFLOAT32>(fd, p3);
    case NqFM_READSTR: return read_string(fd, tags);
    case NqFM_WRITESTR: return write_string(obj, static_cast<const char *>(p3));
    case NqFM_WRITEFILENAME: return write_file_name(obj, static_cast<const char *>(p3));
    case NqFM_READFILENAME: return read_file_name(obj, p1, static_cast<char *>(p3));
    case NqFM_WRITESIZE: return not_supported("NqFM_WRITESIZE");
    case NqFM_READSIZE: return not_supported("NqFM_READSIZE");
    case NqFM_SEEK: return seek_stream(fd, tags);
    case NqFM_TELL: return tell_stream(fd);
    case NqFM_FLUSH: return flush_stream(fd);
    case NqFM_OPEN: return open_object(fd, obj);
    case NqFM_CLOSE: return bool_result(close_stream(fd, false));
    case NqFM_REMOVE: return remove_object(fd, obj);
    case NqFM_FREAD:
        return int_result(
            p3 ? static_cast<long long>(transfer_in(fd, p3, reinterpret_cast<size_t>(p1), reinterpret_cast<size_t>(p2)))
               : 0);
    case NqFM_FWRITE:
        return int_result(p3 ? static_cast<long long>(
                                   transfer_out(fd, p3, reinterpret_cast<size_t>(p1), reinterpret_cast<size_t>(p2)))
                             : 0);
    case NqFM_GETS: return gets_stream(fd, tags);
    case NqFM_SCAN: return scan_stream(fd, static_cast<const char *>(p1), tags);
    case NqFM_FERROR: return fd->_fp ? int_result(ferror(fd->_fp)) : int_result(1);
    case NqFM_PUTC: return fd->_fp ? int_result(putc(static_cast<int>(value), fd->_fp)) : int_result(EOF);
    case NqFM_GETC: return fd->_fp ? int_result(getc(fd->_fp)) : int_result(EOF);
    case NqFM_PUTS:
        if (void *r = needs_stream(fd)) return r;
        return bool_result(p3 && fputs(static_cast<const char *>(p3), fd->_fp) >= 0);
    case NqFCM_CREATEFILEERRORSTRING:
        return create_file_error_string(p1, static_cast<char *>(p2), static_cast<const char *>(p3));
    default:
        if (NqFileSysMethod(method, p1, p2, p3, &result)) return result;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void register_error_texts()
{
    if (!NqClassFind(kErrorDatabaseClid)) return;
    for (const ErrorText &e : kErrorTexts)
        NqSendClassMsgA3(kErrorDatabaseClid, kRegisterErrorMethod,
                         reinterpret_cast<void *>(static_cast<intptr_t>(e.code)), nullptr, const_cast<char *>(e.text));
}

} // namespace

int NqFileErrorCode(int err, int recorded)
{
    switch (err) {
    case ENOENT: return NqFERR_NOFILE;
    case EACCES: return NqFERR_NOPERMISSION;
    case EISDIR: return NqFERR_ISDIR;
    case EROFS: return NqFERR_READONLYFS;
    case EIO: return NqFERR_EOF;
    case EFBIG: return NqFERR_TOOBIG;
    case ENOSPC: return NqFERR_NOSPACE;
    default: return recorded ? recorded : NqFERR_UNKNOWN;
    }
}

bool NqFileReadExactly(NqFILE *fd, void *dst, size_t n) { return read_exactly(fd, dst, n); }
bool NqFileWriteExactly(NqFILE *fd, const void *src, size_t n) { return write_exactly(fd, src, n); }
long long NqFileTell(NqFILE *fd) { return reinterpret_cast<intptr_t>(tell_stream(fd)); }

bool NqFileSeekTo(NqFILE *fd, long long pos)
{
    NqTAG tags[] = {{NqFIA_Offset, NqIntToWord(pos)}, {NqFIA_Seek, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    return seek_stream(fd, tags) == nullptr; // 0 is success
}

bool NqFileSeeksToWrite(NqFILE *fd)
{
    const int status = fd->_fp && !is_socket(fd) ? fcntl(fileno(fd->_fp), F_GETFL) : -1;
    return status < 0 || (status & O_APPEND) != 0;
}

bool NqFilePatch(NqFILE *fd, long long pos, const void *src, size_t n, bool seeks)
{
    if (seeks || !fd->_fp || is_socket(fd)) {
        const long long back = NqFileTell(fd);
        return back >= 0 && NqFileSeekTo(fd, pos) && write_exactly(fd, src, n) && NqFileSeekTo(fd, back);
    }
    // A seek to where the stream stands writes out what it holds, like fflush, and unlike
    // fflush leaves the C library knowing the position, so that the next NqFileTell costs no
    // system call.
    errno = 0;
    if (fseeko(fd->_fp, 0, SEEK_CUR) != 0) {
        record_errno(fd, errno, nullptr);
        return false;
    }
    const char *p = static_cast<const char *>(src);
    while (n > 0) {
        const ssize_t w = pwrite(fileno(fd->_fp), p, n, static_cast<off_t>(pos));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            record_errno(fd, w < 0 ? errno : EIO, nullptr);
            return false;
        }
        p += w;
        pos += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

NqLONGLONG NqFileBytesLeft(NqOBJ *file)
{
    if (!file || !file_reg.cl || !NqObjectIsOfKind(file, NqCLID_FILE)) return -1;
    NqFILE *fd = file_data(file_reg.cl, file);
    struct stat st;
    if (is_socket(fd) || !fd->_fp || fstat(fileno(fd->_fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const off_t at = ftello(fd->_fp);
    if (at < 0) return -1;
    return st.st_size > at ? static_cast<NqLONGLONG>(st.st_size - at) : 0;
}

int NqFileHolds(NqOBJ *file, NqLONGLONG count, size_t each)
{
    if (count < 0) return FALSE;
    const NqLONGLONG left = NqFileBytesLeft(file);
    if (left < 0 || each == 0) return TRUE;
    return static_cast<unsigned long long>(count) <= static_cast<unsigned long long>(left) / each ? TRUE : FALSE;
}

int NqFileReadText(NqOBJ *file, char *buffer, size_t size)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    if (!file || !file_reg.cl || !NqObjectIsOfKind(file, NqCLID_FILE)) return 0;
    NqFILE *fd = file_data(file_reg.cl, file);
    if (!fd->_fp) return 0;
    size_t kept = 0;
    bool longer = false;
    for (size_t read = 0;; ++read) {
        const int c = read > NqTEXT_MAXREAD ? EOF : getc_unlocked(fd->_fp);
        if (c == EOF) {
            buffer[kept] = 0;
            fd->error = NqFERR_EOF;
            return 0;
        }
        if (c == 0) break;
        if (kept + 1 < size)
            buffer[kept++] = static_cast<char>(c);
        else
            longer = true;
    }
    buffer[kept] = 0;
    return longer ? -1 : 1;
}

int NqRegisterFileClass(NqAPP *app)
{
    if (!NqRegisterRootClass(app)) return 0;
    if (!NqRegisterErrorDatabaseClass(app)) return 0;

    static NqTAG tags[] = {{NqRCA_ClassAttrs, const_cast<NqTAGNAME *>(file_class_attrs)},
                           {NqRCA_Description, (void *)"Files and sockets"},
                           {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_FILE, file_dispatch,       static_cast<int>(sizeof(NqFILE)),
                                   "nqfile",    "nqcommon",  file_locale_builtin, kLocaleCount,
                                   tags,        nullptr};
    if (!NqClassRegister(app, &def, &file_reg)) return 0;
    register_error_texts();
    return 1;
}
