// The library's binary and ASCII streams.
#include "chrono/chstream.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace chrono {

namespace {

// Values are stored little-endian whatever the machine.
template <class T>
void put(ChStreamOutBinary &out, T v)
{
    unsigned char bytes[sizeof(T)];
    uint64_t bits = 0;
    // Copying the representation lets doubles and floats go through the same shifts as integers. T
    // may be at most eight bytes wide, the size of bits.
    memcpy(&bits, &v, sizeof(T));
    // The lowest byte goes first: bits of 0x01020304 are written as 04 03 02 01.
    for (size_t i = 0; i < sizeof(T); i++) bytes[i] = (unsigned char)(bits >> (8 * i));
    out.Output((const char *)bytes, (int)sizeof(T));
}

template <class T>
T get(ChStreamInBinary &in)
{
    unsigned char bytes[sizeof(T)];
    in.Input((char *)bytes, (int)sizeof(T));
    uint64_t bits = 0;
    // The cast comes before the shift because an unsigned char would otherwise widen to int, too
    // narrow for the shifts of 32 and more that eight-byte values need.
    for (size_t i = 0; i < sizeof(T); i++) bits |= (uint64_t)bytes[i] << (8 * i);
    T v;
    memcpy(&v, &bits, sizeof(T));
    return v;
}

// Strings are read in pieces, so that a length the stream cannot tell about still allocates
// only what actually arrives.
constexpr int READ_PIECE = 1 << 16;

} // namespace

ChStreamOutBinary &ChStreamOutBinary::operator<<(int v) { return put(*this, (int32_t)v), *this; }
ChStreamOutBinary &ChStreamOutBinary::operator<<(unsigned int v) { return put(*this, (uint32_t)v), *this; }
// A long takes eight bytes in the stream whatever its size in memory, so the layout does not
// depend on the platform.
ChStreamOutBinary &ChStreamOutBinary::operator<<(long v) { return put(*this, (int64_t)v), *this; }
ChStreamOutBinary &ChStreamOutBinary::operator<<(double v) { return put(*this, v), *this; }
ChStreamOutBinary &ChStreamOutBinary::operator<<(float v) { return put(*this, v), *this; }
ChStreamOutBinary &ChStreamOutBinary::operator<<(bool v) { return put(*this, (uint8_t)(v ? 1 : 0)), *this; }
ChStreamOutBinary &ChStreamOutBinary::operator<<(char v) { return put(*this, v), *this; }

ChStreamOutBinary &ChStreamOutBinary::operator<<(const std::string &s)
{
    // Checked before anything is written, so a refused string leaves no length behind without its
    // text.
    if (s.size() > (size_t)INT32_MAX) throw ChException("String too long for a stream");
    *this << (int)s.size();
    // "abc" becomes 03 00 00 00 followed by its three letters; an empty string is just the four
    // zero bytes.
    if (!s.empty()) Output(s.data(), (int)s.size());
    return *this;
}

// A null pointer is stored as an empty string, so a reader cannot tell the two apart.
ChStreamOutBinary &ChStreamOutBinary::operator<<(const char *s) { return *this << std::string(s ? s : ""); }

// As in the readers below, v is assigned after get() has returned, so an exception from Input
// leaves it as it was.
ChStreamInBinary &ChStreamInBinary::operator>>(int &v) { return v = get<int32_t>(*this), *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(unsigned int &v) { return v = get<uint32_t>(*this), *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(long &v) { return v = (long)get<int64_t>(*this), *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(double &v) { return v = get<double>(*this), *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(float &v) { return v = get<float>(*this), *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(bool &v) { return v = get<uint8_t>(*this) != 0, *this; }
ChStreamInBinary &ChStreamInBinary::operator>>(char &v) { return v = get<char>(*this), *this; }

// Reads an element count and checks it against what is left, where each is the least number of
// bytes one element takes. Callers can then size memory by the result.
int ChStreamInBinary::ReadCount(size_t each)
{
    int n = 0;
    *this >> n;
    if (n < 0) throw ChException("Negative count in stream");
    long long left = Remaining();
    // Dividing avoids the overflow that n * each could cause. With 10 bytes left and each of 4,
    // the quotient is 2, so a count of 2 passes and 3 throws. A negative left means the length is
    // unknown, and the check is skipped.
    if (left >= 0 && each > 0 && (unsigned long long)n > (unsigned long long)left / each)
        throw ChException("Count in stream goes beyond its end");
    return n;
}

ChStreamInBinary &ChStreamInBinary::operator>>(std::string &s)
{
    int n = ReadCount(1);
    // Filled apart from s, so a stream that ends midway leaves the caller's string untouched.
    std::string text;
    while (n > 0) {
        // A length of 150000 is read as 65536, 65536 and 18928 bytes.
        int piece = n < READ_PIECE ? n : READ_PIECE;
        size_t at = text.size();
        text.resize(at + piece);
        Input(&text[at], piece);
        n -= piece;
    }
    s.swap(text);
    return *this;
}

void ChStreamOutBinaryMemory::Output(const char *data, int n)
{
    if (n > 0) bytes_.insert(bytes_.end(), data, data + n);
}

void ChStreamInBinaryMemory::Input(char *data, int n)
{
    if (n <= 0) return;
    // pos_ never passes the size, so the subtraction cannot wrap, as pos_ + n might. Nothing is
    // copied and the position stays when this throws.
    if ((size_t)n > bytes_.size() - pos_) throw ChException("Cannot read beyond the end of the stream");
    memcpy(data, bytes_.data() + pos_, (size_t)n);
    pos_ += (size_t)n;
}

ChStreamOutAscii &ChStreamOutAscii::operator<<(const char *s)
{
    if (s && *s) Output(s, (int)strlen(s));
    return *this;
}

ChStreamOutAscii &ChStreamOutAscii::operator<<(const std::string &s)
{
    if (!s.empty()) Output(s.data(), (int)s.size());
    return *this;
}

ChStreamOutAscii &ChStreamOutAscii::operator<<(int v)
{
    Format("%d", v);
    return *this;
}

ChStreamOutAscii &ChStreamOutAscii::operator<<(double v)
{
    // With decimals_ at 2, 3.14159265 prints as 3.14; a negative decimals_ gives the six
    // significant digits of %g, 3.14159.
    if (decimals_ >= 0)
        Format("%0.*f", decimals_, v);
    else
        Format("%g", v);
    return *this;
}

ChStreamOutAscii &ChStreamOutAscii::operator<<(char c)
{
    Output(&c, 1);
    return *this;
}

void ChStreamOutAscii::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(format, args);
    va_end(args);
}

void ChStreamOutAscii::VFormat(const char *format, va_list args)
{
    char text[4096];
    int n = vsnprintf(text, sizeof text, format, args);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had, so longer output is cut to the
    // 4095 characters the buffer holds.
    if (n >= (int)sizeof text) n = (int)sizeof text - 1;
    Output(text, n);
}

void ChFileBytes::Add(const char *data, int n)
{
    if (closed_) throw ChException("Cannot write to a closed file stream");
    if (n > 0) bytes_.insert(bytes_.end(), data, data + n);
}

void ChFileBytes::Close()
{
    if (closed_) return;
    // Set before the write, so a second Close() after a failed one returns quietly instead of
    // writing again.
    closed_ = true;
    if (name_.empty() || !NqWriteFileWhole(name_.c_str(), bytes_.data(), bytes_.size(), NqWRITE_TARGETMODE))
        throw ChException("Cannot write the file '" + std::string(NqShown(name_.c_str()).text) + "'");
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<char>().swap(bytes_);
}

std::vector<char> ChReadFileBytes(const char *filename, size_t limit)
{
    const std::string shown = NqShown(filename ? filename : "").text;
    size_t size = 0;
    // A null filename takes the same path as an unreadable file and ends in the exception below.
    void *block = filename ? NqReadFileWhole(filename, limit, &size) : nullptr;
    if (!block) throw ChException("Cannot read the file '" + shown + "'");
    std::vector<char> bytes((const char *)block, (const char *)block + size);
    NqFreeMem(block, size + 1);
    return bytes;
}

namespace {

// A fixed set that ignores the locale and accepts negative char values, which isspace does not.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

// Moves to the next token, passing blanks and comments from # to the end of the line; false means
// none is left. A # inside a token, as in ab#c, belongs to the token.
bool ChStreamInAscii::skip()
{
    while (pos_ < text_.size()) {
        if (blank(text_[pos_])) {
            pos_++;
        } else if (text_[pos_] == '#') {
            while (pos_ < text_.size() && text_[pos_] != '\n') pos_++;
        } else {
            return true;
        }
    }
    return false;
}

bool ChStreamInAscii::End_of_stream() { return !skip(); }

ChStreamInAscii &ChStreamInAscii::operator>>(std::string &token)
{
    if (!skip()) throw ChException("Cannot read beyond the end of the text");
    const size_t from = pos_;
    while (pos_ < text_.size() && !blank(text_[pos_])) pos_++;
    token.assign(text_, from, pos_ - from);
    return *this;
}

ChStreamInAscii &ChStreamInAscii::operator>>(double &v)
{
    std::string token;
    *this >> token;
    char *end = nullptr;
    const double d = strtod(token.c_str(), &end);
    // The whole token has to be a number: 12abc stops strtod early and is refused, and so are inf,
    // nan and an overflowing 1e999.
    if (end != token.c_str() + token.size() || !std::isfinite(d))
        throw ChException("Not a number: '" + std::string(NqShown(token.c_str()).text) + "'");
    v = d;
    return *this;
}

ChStreamInAscii &ChStreamInAscii::operator>>(int &v)
{
    double d = 0;
    *this >> d;
    // Going through double accepts 3.0 and 1e3 as 3 and 1000. The range is tested before the cast,
    // which is undefined for values an int cannot hold.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw ChException("Not a whole number");
    v = (int)d;
    return *this;
}

ChStreamInAsciiFile::ChStreamInAsciiFile(const char *filename)
    : ChStreamInAscii([&] {
          // The file is read in full while the base class's argument is being built, so a read
          // failure throws before any stream exists.
          std::vector<char> bytes = ChReadFileBytes(filename, MAX_FILE_BYTES);
          return std::string(bytes.begin(), bytes.end());
      }())
{
}

std::string ChFileutils::Get_file_ext(const char *filename)
{
    if (!filename) return "";
    const char *base = strrchr(filename, '/');
    base = base ? base + 1 : filename;
    const char *dot = strrchr(base, '.');
    // a/b.tar.gz gives gz, while .profile and dir.d/file give an empty string: a leading dot
    // starts a name, and dots in directories do not count.
    if (!dot || dot == base) return "";
    return dot + 1;
}

} // namespace chrono
