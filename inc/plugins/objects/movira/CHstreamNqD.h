// The multibody library's binary streams on an open host file: the bytes the library produces
// go to (and come from) the file at its current position, unchanged. A physics object builds
// one for the length of one read or write. Failures are chrono::ChException.
#pragma once

#include <string>

#include "chrono/chstream.h"
#include "oops/nqoops.h"

namespace chrono {

class ChStreamNqD {
  public:
    // `file` is an open host file (class 5 or a subclass); NULL is refused (ChException).
    explicit ChStreamNqD(NqOBJ *file);
    virtual ~ChStreamNqD() = default;
    // All n bytes, or ChException "Cannot read to NqD file".
    virtual void Read(char *data, int n);
    // All n bytes, or ChException "Cannot write to NqD file".
    virtual void Write(const char *data, int n);
    // TRUE at the end of the file.
    virtual bool End_of_stream();
    NqOBJ *GetFile() const { return file; }

  protected:
    // Bytes between the file's position and its end, -1 when the file cannot tell.
    long long BytesLeft();
    NqOBJ *file;
};

class ChStreamOutNqDBinaryFile : public ChStreamNqD, public ChStreamOutBinary {
  public:
    explicit ChStreamOutNqDBinaryFile(NqOBJ *file) : ChStreamNqD(file) {}
    void Output(const char *data, int n) override { Write(data, n); }
    // Values in the host file's own typed encoding.
    void WriteNqDformat(long v);
    void WriteNqDformat(char c);
    void WriteNqDformat(int v);
    void WriteNqDformat(unsigned long v);
    void WriteNqDformat(double v);
    void WriteNqDformat(unsigned int v);
    // The library's int (length + 1), then the text and its zero.
    void WriteNqDformat(const char *s);
};

class ChStreamInNqDBinaryFile : public ChStreamNqD, public ChStreamInBinary {
  public:
    // The buffer a text is read into without a stated capacity must hold this many bytes.
    static constexpr int DEFAULT_TEXT_CAPACITY = 1024;
    explicit ChStreamInNqDBinaryFile(NqOBJ *file) : ChStreamNqD(file) {}
    void Input(char *data, int n) override { Read(data, n); }
    long long Remaining() override { return BytesLeft(); }
    void ReadNqDformat(long &v);
    void ReadNqDformat(char &c);
    void ReadNqDformat(int &v);
    void ReadNqDformat(unsigned long &v);
    void ReadNqDformat(double &v);
    void ReadNqDformat(unsigned int &v);
    // A text written by WriteNqDformat(const char *) into `s`, which holds `capacity` bytes: a
    // stored length that is negative, above the capacity or beyond the file is refused
    // (ChException) before anything is written into s.
    void ReadNqDformat(char *s, int capacity);
    void ReadNqDformat(char *s) { ReadNqDformat(s, DEFAULT_TEXT_CAPACITY); }
};

} // namespace chrono
