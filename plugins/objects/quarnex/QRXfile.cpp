// The plug-in's stream over a plain file, nothing, or a host file object.
#include "plugins/objects/quarnex/QRXfile.h"

#include <ctype.h>
#include <locale.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

namespace {

// Numbers in text are written and read with a point whatever the user's locale says.
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// Switches the locale of the calling thread for the lifetime of the object. The destructor
// restores the former one on every return path, and other threads are not affected.
class CLocale {
  public:
    CLocale() : old_(uselocale(c_locale())) {}
    ~CLocale() { uselocale(old_); }

  private:
    locale_t old_;
};

bool host_bytes(NqOBJ *file, int method, void *buffer, size_t size)
{
    return NqSendMsg(file, method, NqFIA_Buffer, buffer, NqFIA_Size, (NqINT)size, NqTAG_END) != NULL;
}

} // namespace

QrxFile::QrxFile(const char *name, const char *mode, int kind) { Reset(name, mode, kind); }

// The host file remains the property of the caller: neither the destructor nor Reset closes it.
QrxFile::QrxFile(NqOBJ *hostfile) : kind_(QRXFILE_HOST), hostfile_(hostfile) {}

QrxFile::~QrxFile() { close_stream(); }

void QrxFile::close_stream()
{
    // The pointer is cleared because Reset and the destructor both come through here, and a second
    // fclose on the same stream would be undefined.
    if (stream_) fclose(stream_);
    stream_ = nullptr;
}

// Returns the object to a fresh state, including the number format, before it looks at the new
// name. The result is 0 for an overlong name or mode and for a plain file that does not open; the
// other kinds answer 1 without opening anything.
int QrxFile::Reset(const char *name, const char *mode, int kind)
{
    close_stream();
    hostfile_ = nullptr;
    strcpy(numformat_, "%g");
    kind_ = kind;
    name_[0] = mode_[0] = 0;
    const char *n = name ? name : "";
    const char *m = mode ? mode : "";
    // Checked before the strcpy calls below, which have no bound of their own.
    if (strlen(n) > QRXFILE_NAME || strlen(m) > QRXFILE_MODE) {
        // Kept as a stream that opens nothing: every write and read answers 0.
        kind_ = QRXFILE_NULL;
        return 0;
    }
    strcpy(name_, n);
    strcpy(mode_, m);
    // For example "rb" takes the regular-file route, while "wb" and "r+b" go to fopen.
    if (kind == QRXFILE_PLAIN || kind == QRXFILE_PLAIN2) {
        // A stream that reads opens regular files only; one that writes may name anything
        // the user may write to.
        stream_ = strchr(mode_, 'r') && !strchr(mode_, '+') ? NqOpenRegularStream(name_, mode_) : fopen(name_, mode_);
        return stream_ ? 1 : 0;
    }
    return 1;
}

int QrxFile::CanWrite()
{
    switch (kind_) {
    case QRXFILE_PLAIN:
    case QRXFILE_PLAIN2: return stream_ ? 1 : 0;
    // This kind answers 1 before its file exists. A failure to open it shows only in the result of
    // the first write.
    case QRXFILE_LATER:
    case QRXFILE_HOST: return 1;
    default: return 0;
    }
}

// Opens a QRXFILE_LATER stream at its first write, so a file that is never written to is never
// created. After a failure stream_ stays null and the next write tries again.
bool QrxFile::open_for_write()
{
    if (stream_) return true;
    if (kind_ != QRXFILE_LATER || !name_[0]) return false;
    stream_ = fopen(name_, mode_[0] ? mode_ : "wb");
    return stream_ != nullptr;
}

// A format that is refused leaves the previous one in force. The check matters because
// print_double passes this string to snprintf as its format.
void QrxFile::SetNumFormat(const char *format)
{
    if (!format || strlen(format) > QRXFILE_NUMFORMAT || !NqFormatOneConversion(format, "eEfFgGaA", QRXFILE_NUMFORMAT))
        return;
    strcpy(numformat_, format);
}

// ---- text output ----

int QrxFile::print(const char *format, ...)
{
    // Text goes to stdio streams only; a host file takes binary data and answers 0 here.
    if (!CanWrite() || kind_ == QRXFILE_HOST || !open_for_write()) return 0;
    CLocale c;
    va_list ap;
    va_start(ap, format);
    const int n = vfprintf(stream_, format, ap);
    va_end(ap);
    return n >= 0 ? 1 : 0;
}

int QrxFile::print_double(double value)
{
    if (!CanWrite() || kind_ == QRXFILE_HOST || !open_for_write()) return 0;
    CLocale c;
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is one double conversion (SetNumFormat checks it).
    const int n = snprintf(text, sizeof text, numformat_, value);
#pragma GCC diagnostic pop
    if (n < 0) return 0;
    return fputs(text, stream_) >= 0 ? 1 : 0;
}

int QrxFile::Write(int value) { return print("%d", value); }

int QrxFile::Write(double value) { return print_double(value); }

int QrxFile::Write(const char *text) { return text ? print("%s", text) : 0; }

// Two spaces follow every number, the last one included, so values written one after another stay
// separate: 1, 2, 3 come out as "1  2  3  " with the default format. The first failure ends the
// chain.
int QrxFile::Write(const chrono::ChVector<double> &v)
{
    return print_double(v.x) && print("  ") && print_double(v.y) && print("  ") && print_double(v.z) && print("  ");
}

int QrxFile::Write(const chrono::ChQuaternion<double> &q)
{
    const double e[4] = {q.e0, q.e1, q.e2, q.e3};
    for (double x : e)
        if (!print_double(x) || !print("  ")) return 0;
    return 1;
}

int QrxFile::Write(const chrono::ChCoordsys<double> &c)
{
    // The parts already end in two spaces, so this makes four. next_token skips any run of white
    // space, so reading back is not affected.
    return Write(c.pos) && print("  ") && Write(c.rot) && print("  ");
}

// Writes the elements without the dimensions, so the reader has to know them. With transposed set,
// a 2 by 3 matrix comes out column by column: (0,0), (1,0), (0,1), (1,1), (0,2), (1,2).
int QrxFile::Write(chrono::ChMatrix<double> &m, int transposed)
{
    const int rows = m.GetRows(), cols = m.GetColumns();
    const int outer = transposed ? cols : rows, inner = transposed ? rows : cols;
    for (int i = 0; i < outer; i++)
        for (int j = 0; j < inner; j++) {
            const double x = transposed ? m.GetElement(j, i) : m.GetElement(i, j);
            if (!print_double(x) || !print("  ")) return 0;
        }
    return 1;
}

// ---- text input ----

// The next token into token_: 1, -1 at the end of the input, 0 for one too long (read on to
// its end, so that the next token is the one after it).
int QrxFile::next_token()
{
    if (!stream_) return -1;
    for (;;) {
        int ch = fgetc(stream_);
        while (ch != EOF && isspace(ch)) ch = fgetc(stream_);
        if (ch == EOF) return -1;
        // A '#' starts a comment only where a token would begin; inside a token, as in a#b, it is
        // an ordinary character.
        if (ch == '#') {
            while (ch != EOF && ch != '\n') ch = fgetc(stream_);
            continue;
        }
        size_t n = 0;
        bool too_long = false;
        while (ch != EOF && !isspace(ch)) {
            // One place stays free for the terminating zero. The surplus characters are still
            // consumed, which keeps the reader in step with the input.
            if (n < QRXFILE_TOKEN - 1)
                token_[n++] = (char)ch;
            else
                too_long = true;
            ch = fgetc(stream_);
        }
        token_[n] = 0;
        return too_long ? 0 : 1;
    }
}

// Passes on the result of next_token and writes *value only when that is 1.
int QrxFile::ParseNext(int *value)
{
    const int r = next_token();
    if (r != 1) return r;
    // Values beyond 32 bits are clamped instead of cut off: 3000000000 becomes 2147483647.
    const long v = strtol(token_, nullptr, 10);
    *value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
    return 1;
}

int QrxFile::ParseNext(double *value)
{
    const int r = next_token();
    if (r != 1) return r;
    *value = strtod_l(token_, nullptr, c_locale());
    return 1;
}

// The copy has no bound, so the buffer must have room for QRXFILE_TOKEN characters, the
// terminating zero included.
int QrxFile::ParseNext(char *text)
{
    const int r = next_token();
    if (r != 1) return r;
    strcpy(text, token_);
    return 1;
}

int QrxFile::ParseNext(chrono::ChVector<double> *v)
{
    int r;
    // The code of the first component that fails is returned as it is, so callers can tell the end
    // of the input from an overlong token. Components read before it have already been stored.
    if ((r = ParseNext(&v->x)) != 1 || (r = ParseNext(&v->y)) != 1 || (r = ParseNext(&v->z)) != 1) return r;
    return 1;
}

int QrxFile::ParseNext(chrono::ChQuaternion<double> *q)
{
    int r;
    if ((r = ParseNext(&q->e0)) != 1 || (r = ParseNext(&q->e1)) != 1 || (r = ParseNext(&q->e2)) != 1 ||
        (r = ParseNext(&q->e3)) != 1)
        return r;
    return 1;
}

// Always reads nine numbers row by row, which matches a 3 by 3 matrix written without transposing.
// The target must already be at least that large.
int QrxFile::ParseNext(chrono::ChMatrix<double> *m)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            double x = 0;
            const int got = ParseNext(&x);
            if (got != 1) return got;
            m->SetElement(r, c, x);
        }
    return 1;
}

// ---- binary output ----

int QrxFile::BinWrite(const void *bytes, size_t size)
{
    if (!CanWrite()) return 0;
    if (kind_ == QRXFILE_HOST) return host_bytes(hostfile_, NqFM_WRITE, const_cast<void *>(bytes), size) ? 1 : 0;
    if (!open_for_write()) return 0;
    return fwrite(bytes, 1, size, stream_) == size ? 1 : 0;
}

int QrxFile::BinWrite(int value) { return BinWrite(&value, sizeof value); }

int QrxFile::BinWrite(long value)
{
    if (kind_ == QRXFILE_HOST) {
        if (!CanWrite()) return 0;
        return NqSendMsgA3(hostfile_, NqFM_WRITELONG, NULL, NULL, (void *)(intptr_t)(NqLONG)value) ? 1 : 0;
    }
    // Widened to 64 bits so that the layout of the file does not depend on the size of long on the
    // platform; BinRead does the reverse.
    const int64_t v = value;
    return BinWrite(&v, sizeof v);
}

int QrxFile::BinWrite(double value)
{
    if (kind_ == QRXFILE_HOST) {
        if (!CanWrite()) return 0;
        NqFLOAT v = value;
        return NqSendMsgA3(hostfile_, NqFM_WRITEFLOAT, NULL, NULL, &v) ? 1 : 0;
    }
    return BinWrite(&value, sizeof value);
}

int QrxFile::BinWrite(const char *text)
{
    if (!text) return 0;
    // The stored length includes the terminating zero: "abc" is written as 4 followed by four
    // bytes.
    const size_t n = strlen(text) + 1;
    if (n > INT32_MAX) return 0;
    return BinWrite((int)n) && BinWrite((const void *)text, n);
}

int QrxFile::BinWrite(const chrono::ChVector<double> &v) { return BinWrite(v.x) && BinWrite(v.y) && BinWrite(v.z); }

int QrxFile::BinWrite(const chrono::ChQuaternion<double> &q)
{
    return BinWrite(q.e0) && BinWrite(q.e1) && BinWrite(q.e2) && BinWrite(q.e3);
}

int QrxFile::BinWrite(const chrono::ChCoordsys<double> &c) { return BinWrite(c.pos) && BinWrite(c.rot); }

// Stores rows and columns first and then the elements row by row, the order in which BinRead
// expects them.
int QrxFile::BinWrite(chrono::ChMatrix<double> *m)
{
    if (!m || !BinWrite(m->GetRows()) || !BinWrite(m->GetColumns())) return 0;
    for (int r = 0; r < m->GetRows(); r++)
        for (int c = 0; c < m->GetColumns(); c++)
            if (!BinWrite(m->GetElement(r, c))) return 0;
    return 1;
}

// ---- binary input ----

long long QrxFile::BytesLeft()
{
    if (kind_ == QRXFILE_HOST) return hostfile_ ? NqFileBytesLeft(hostfile_) : -1;
    struct stat st;
    if (!stream_ || fstat(fileno(stream_), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const off_t at = ftello(stream_);
    if (at < 0) return -1;
    return st.st_size > at ? (long long)(st.st_size - at) : 0;
}

bool QrxFile::holds(long long count, size_t each)
{
    if (count < 0) return false;
    const long long left = BytesLeft();
    // An unknown length is let through and the read itself then finds the end. Dividing avoids the
    // overflow that count * each could have: with 60 bytes left and 8 for each, 7 fit and 8 do
    // not.
    return left < 0 || (unsigned long long)count <= (unsigned long long)left / each;
}

// Answers 1 only when all bytes arrived. After a failure the buffer may be partly filled.
int QrxFile::BinRead(void *bytes, size_t size)
{
    if (kind_ == QRXFILE_HOST) return hostfile_ && host_bytes(hostfile_, NqFM_READ, bytes, size) ? 1 : 0;
    if (!stream_) return 0;
    return fread(bytes, 1, size, stream_) == size ? 1 : 0;
}

int QrxFile::BinRead(int *value) { return BinRead((void *)value, sizeof *value); }

int QrxFile::BinRead(long *value)
{
    if (kind_ == QRXFILE_HOST) {
        NqLONG v = 0;
        if (!hostfile_ || !NqSendMsgA3(hostfile_, NqFM_READLONG, NULL, NULL, &v)) return 0;
        *value = v;
        return 1;
    }
    int64_t v = 0;
    if (!BinRead((void *)&v, sizeof v)) return 0;
    *value = (long)v;
    return 1;
}

int QrxFile::BinRead(double *value)
{
    if (kind_ == QRXFILE_HOST) {
        NqFLOAT v = 0;
        if (!hostfile_ || !NqSendMsgA3(hostfile_, NqFM_READFLOAT, NULL, NULL, &v)) return 0;
        *value = v;
        return 1;
    }
    return BinRead((void *)value, sizeof *value);
}

int QrxFile::BinRead(char *text, size_t capacity)
{
    int n = 0;
    if (!text || !BinRead(&n)) return 0;
    // A stored length counts the terminating zero, so less than 1 is invalid. The bound by
    // capacity protects the buffer of the caller.
    if (n < 1 || (size_t)n > capacity || !holds(n, 1)) return 0;
    // The cast selects the raw overload; with a plain char pointer this call would come back to
    // this same method.
    if (!BinRead((void *)text, (size_t)n)) return 0;
    // The last byte is forced to zero whatever the file held, so the text always ends inside the
    // buffer: for n = 4 that is text[3].
    text[n - 1] = 0;
    return 1;
}

int QrxFile::BinRead(chrono::ChVector<double> *v) { return BinRead(&v->x) && BinRead(&v->y) && BinRead(&v->z); }

int QrxFile::BinRead(chrono::ChQuaternion<double> *q)
{
    return BinRead(&q->e0) && BinRead(&q->e1) && BinRead(&q->e2) && BinRead(&q->e3);
}

int QrxFile::BinRead(chrono::ChCoordsys<double> *c) { return BinRead(&c->pos) && BinRead(&c->rot); }

// Reads what the matrix form of BinWrite stored. On success the caller owns the new matrix and
// must delete it; on failure *m is null.
int QrxFile::BinRead(chrono::ChMatrixDynamic<double> **m)
{
    if (!m) return 0;
    *m = nullptr;
    int rows = 0, cols = 0;
    if (!BinRead(&rows) || !BinRead(&cols) || rows < 1 || cols < 1) return 0;
    // Every element is a double in the file: a size the rest of the file cannot hold is refused
    // before anything is allocated for it.
    const long long count = (long long)rows * cols;
    // The fixed limit is needed besides holds, which accepts any count when the length of the
    // stream is unknown.
    if (count > QRXFILE_MAX_ELEMENTS || !holds(count, sizeof(double))) return 0;
    auto *matrix = new chrono::ChMatrixDynamic<double>(rows, cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            double x = 0;
            if (!BinRead(&x)) {
                // *m is set only after the last element, so a matrix read halfway is deleted here
                // and never reaches the caller.
                delete matrix;
                return 0;
            }
            matrix->SetElement(r, c, x);
        }
    *m = matrix;
    return 1;
}
