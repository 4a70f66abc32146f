// The multibody library's streams. Binary streams carry ints (4 bytes), doubles (8 bytes),
// booleans and chars (1 byte), all little-endian, and strings as an int length followed by the
// bytes; subclasses supply the byte primitives Output and Input. Every length and count read
// back is checked (never negative, never beyond what the stream still holds) before anything
// is allocated. ASCII streams write text; the library's log is one.
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "chrono/chcore.h"
#include "oops/nqerror.h"

namespace chrono {

class ChStream {
  public:
    virtual ~ChStream() = default;
};

class ChStreamOutBinary : public ChStream {
  public:
    ChStreamOutBinary &operator<<(int v);
    ChStreamOutBinary &operator<<(unsigned int v);
    ChStreamOutBinary &operator<<(long v); // stored as 8 bytes
    ChStreamOutBinary &operator<<(double v);
    ChStreamOutBinary &operator<<(float v);
    ChStreamOutBinary &operator<<(bool v);
    ChStreamOutBinary &operator<<(char v);
    ChStreamOutBinary &operator<<(const std::string &s);
    ChStreamOutBinary &operator<<(const char *s); // as a string; NULL as the empty one
    // The version number of a class's record.
    void VersionWrite(int version) { *this << version; }
    // An object by its class: its run-time type name, then its StreamOUT.
    template <class T>
    void AbstractWrite(T *obj)
    {
        *this << std::string(obj->GetRTTI()->GetName());
        obj->StreamOUT(*this);
    }
    // The byte primitive: all n bytes, or a ChException.
    virtual void Output(const char *data, int n) = 0;
};

class ChStreamInBinary : public ChStream {
  public:
    ChStreamInBinary &operator>>(int &v);
    ChStreamInBinary &operator>>(unsigned int &v);
    ChStreamInBinary &operator>>(long &v);
    ChStreamInBinary &operator>>(double &v);
    ChStreamInBinary &operator>>(float &v);
    ChStreamInBinary &operator>>(bool &v);
    ChStreamInBinary &operator>>(char &v);
    ChStreamInBinary &operator>>(std::string &s);
    int VersionRead()
    {
        int v = 0;
        *this >> v;
        return v;
    }
    // A count written before `each`-byte items: refused (ChException) when negative or when the
    // items cannot fit in what the stream still holds.
    int ReadCount(size_t each);
    // An object written by AbstractWrite: created through the class factory, which knows only
    // registered classes (any other name, or a class that is no T, is a ChException), then read
    // by its StreamIN.
    template <class T>
    T *AbstractReadCreate()
    {
        std::string name;
        *this >> name;
        return AbstractReadCreateNamed<T>(name);
    }
    // The same, its class name read already.
    template <class T>
    T *AbstractReadCreateNamed(const std::string &name)
    {
        const std::string shown = NqShown(name.c_str()).text; // the stored bytes, fit for a message
        const ChRunTimeType *type = ChClassRegisterCommon::TypeOf(name);
        if (!type) throw ChException("Cannot create object of unregistered class '" + shown + "'");
        if (!type->IsA(T::GetClassRTTI()))
            throw ChException("Stored class '" + shown + "' is not a " + T::GetClassRTTI()->GetName());
        void *made = ChClassRegisterCommon::Create(name);
        if (!made) throw ChException("Cannot create object of class '" + shown + "'");
        T *obj = static_cast<T *>(made);
        try {
            obj->StreamIN(*this);
        } catch (...) {
            delete obj;
            throw;
        }
        return obj;
    }
    // Bytes the stream still holds, -1 when it cannot tell.
    virtual long long Remaining() { return -1; }
    // The byte primitive: all n bytes, or a ChException.
    virtual void Input(char *data, int n) = 0;
};

// A binary stream into memory.
class ChStreamOutBinaryMemory : public ChStreamOutBinary {
  public:
    void Output(const char *data, int n) override;
    const std::vector<char> &GetBytes() const { return bytes_; }

  private:
    std::vector<char> bytes_;
};

// A binary stream from bytes in memory (copied).
class ChStreamInBinaryMemory : public ChStreamInBinary {
  public:
    ChStreamInBinaryMemory(const char *data, size_t n) : bytes_(data, data + n) {}
    explicit ChStreamInBinaryMemory(const std::vector<char> &bytes) : bytes_(bytes) {}
    void Input(char *data, int n) override;
    long long Remaining() override { return (long long)(bytes_.size() - pos_); }

  private:
    std::vector<char> bytes_;
    size_t pos_ = 0;
};

// A text stream; numbers are written with "%g" and "%d".
// Bytes gathered in memory and written as the whole of a file through the kernel's one write
// path when the stream is closed: a file is written whole or not at all.
class ChFileBytes {
  public:
    explicit ChFileBytes(const char *filename) : name_(filename ? filename : "") {}
    void Add(const char *data, int n);
    // Writes the file once; a ChException when it cannot be written (or after the close, for
    // more output).
    void Close();
    bool IsClosed() const { return closed_; }

  private:
    std::string name_;
    std::vector<char> bytes_;
    bool closed_ = false;
};

class ChStreamOutAscii : public ChStream {
  public:
    ChStreamOutAscii &operator<<(const char *s);
    ChStreamOutAscii &operator<<(const std::string &s);
    ChStreamOutAscii &operator<<(int v);
    ChStreamOutAscii &operator<<(double v);
    ChStreamOutAscii &operator<<(char c);
    // Doubles written with `decimals` digits after the point ("%0.8f" for 8); below 0 (the
    // default) with "%g". At most 17 digits.
    void SetNumDecimals(int decimals) { decimals_ = decimals > 17 ? 17 : decimals; }
    // printf-style text (at most 4095 characters are written).
    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void VFormat(const char *format, va_list args);
    virtual void Output(const char *data, int n) = 0;

  private:
    int decimals_ = -1;
};

// A binary stream into a file (see ChFileBytes); a stream destroyed without Close writes
// nothing.
class ChStreamOutBinaryFile : public ChStreamOutBinary {
  public:
    explicit ChStreamOutBinaryFile(const char *filename) : file_(filename) {}
    void Output(const char *data, int n) override { file_.Add(data, n); }
    void Close() { file_.Close(); }

  private:
    ChFileBytes file_;
};

// A text stream into a file, as the binary one.
class ChStreamOutAsciiFile : public ChStreamOutAscii {
  public:
    explicit ChStreamOutAsciiFile(const char *filename) : file_(filename) {}
    void Output(const char *data, int n) override { file_.Add(data, n); }
    void Close() { file_.Close(); }

  private:
    ChFileBytes file_;
};

// The bytes of a regular file of at most `limit` bytes (the one read path of outside files); a
// ChException when it is missing, no regular file or longer.
std::vector<char> ChReadFileBytes(const char *filename, size_t limit);

// A binary stream from the whole of a file read when the stream is made (see ChReadFileBytes).
class ChStreamInBinaryFile : public ChStreamInBinaryMemory {
  public:
    static constexpr size_t MAX_FILE_BYTES = (size_t)1 << 28;
    explicit ChStreamInBinaryFile(const char *filename)
        : ChStreamInBinaryMemory(ChReadFileBytes(filename, MAX_FILE_BYTES))
    {
    }
};

// A text read as blank-separated tokens (spaces, tabs, line ends); a token that starts with "#"
// skips the rest of its line. Reading past the end, or a number from a token that is no finite
// number, is a ChException; the token is used up either way.
class ChStreamInAscii : public ChStream {
  public:
    explicit ChStreamInAscii(std::string text) : text_(std::move(text)) {}
    ChStreamInAscii &operator>>(double &v);
    ChStreamInAscii &operator>>(int &v);
    ChStreamInAscii &operator>>(std::string &token);
    // True when no token is left.
    bool End_of_stream();

  private:
    // Moves past blanks and comments; false at the end.
    bool skip();
    std::string text_;
    size_t pos_ = 0;
};

// A text stream from the whole of a file read when the stream is made (see ChReadFileBytes).
class ChStreamInAsciiFile : public ChStreamInAscii {
  public:
    static constexpr size_t MAX_FILE_BYTES = (size_t)1 << 28;
    explicit ChStreamInAsciiFile(const char *filename);
};

class ChFileutils {
  public:
    // The extension of a file name: what follows the last "." of its last component, "" for
    // none (a leading "." of a hidden file starts no extension).
    static std::string Get_file_ext(const char *filename);
};

} // namespace chrono
