/*
 * QrxFile: the solid-modelling plug-in's one stream. It writes and reads integers, doubles,
 * texts and the multibody library's value types, as text or as binary data, over a plain file
 * of the system, over nothing (a null stream) or over a file object of the host, through which
 * a shape object writes its record into a scene file.
 *
 * Kinds: 0 and 2 a plain file opened at once, 1 the null stream, 3 a plain file opened at the
 * first write, 4 a host file object (NqCLID_FILE).
 *
 * Every failure is a result (0, or -1 for the text parser at the end of the input); the stream
 * reports nothing itself. On a host file every read answers what the file object answers, so a
 * record cut short fails where it ends. A binary read of a counted item (a text, a matrix) checks
 * the count against the room given and against the bytes left in the file before it moves or
 * allocates anything.
 */
#ifndef QRX_FILE_H
#define QRX_FILE_H

#include <stddef.h>
#include <stdio.h>

#include "chrono/chmath.h"
#include "oops/nqtypes.h"

/* The parser's token buffer: a token has at most QRXFILE_TOKEN - 1 characters. */
#define QRXFILE_TOKEN 60
/* The longest plain-file name, mode and number format kept. */
#define QRXFILE_NAME 179
#define QRXFILE_MODE 4
#define QRXFILE_NUMFORMAT 9
/* The most elements a matrix read from a stream may have (also where the file cannot tell how
   much it still holds). */
#define QRXFILE_MAX_ELEMENTS (1LL << 24)

enum QrxFileKind { QRXFILE_PLAIN = 0, QRXFILE_NULL = 1, QRXFILE_PLAIN2 = 2, QRXFILE_LATER = 3, QRXFILE_HOST = 4 };

class QrxFile {
  public:
    QrxFile(const char *name, const char *mode, int kind);
    explicit QrxFile(NqOBJ *hostfile);
    virtual ~QrxFile();
    QrxFile(const QrxFile &) = delete;
    QrxFile &operator=(const QrxFile &) = delete;

    /* Closes the open plain file and binds the stream anew (a name over QRXFILE_NAME or a mode
       over QRXFILE_MODE characters is refused: 0, nothing open). Kinds 0 and 2 open the file
       and answer 1 when it opened; 1, 3 and 4 answer 1. */
    int Reset(const char *name, const char *mode, int kind);
    /* 1 when a write may go on: kinds 0 and 2 with an open file, kind 3, kind 4. */
    int CanWrite();
    /* The format of doubles in text output: one conversion of a double ("%g", "%.3f", ...) of
       at most QRXFILE_NUMFORMAT characters; anything else is ignored. */
    void SetNumFormat(const char *format);
    const char *NumFormat() const { return numformat_; }
    int Kind() const { return kind_; }

    /* Text output (plain files; 0 where nothing can be written). Doubles always with a point. */
    int Write(int value);
    int Write(double value);
    int Write(const char *text);
    int Write(const chrono::ChVector<double> &v);
    int Write(const chrono::ChQuaternion<double> &q);
    int Write(const chrono::ChCoordsys<double> &c);
    int Write(chrono::ChMatrix<double> &m, int transposed = 0);

    /* Text input (plain files): blank-separated tokens, '#' starting a comment to the end of its
       line. 1 when every value was read, -1 when the input ended first, 0 for a token longer
       than QRXFILE_TOKEN - 1 characters. ParseNext(text) needs QRXFILE_TOKEN bytes. */
    int ParseNext(int *value);
    int ParseNext(double *value);
    int ParseNext(char *text);
    int ParseNext(chrono::ChVector<double> *v);
    int ParseNext(chrono::ChQuaternion<double> *q);
    int ParseNext(chrono::ChMatrix<double> *m);

    /* Binary output (each asks CanWrite first). */
    int BinWrite(const void *bytes, size_t size);
    int BinWrite(int value);
    int BinWrite(long value);
    int BinWrite(double value);
    int BinWrite(const char *text);
    int BinWrite(const chrono::ChVector<double> &v);
    int BinWrite(const chrono::ChQuaternion<double> &q);
    int BinWrite(const chrono::ChCoordsys<double> &c);
    int BinWrite(chrono::ChMatrix<double> *m);

    /* Binary input. BinRead(text, capacity) takes a stored text whose length (its NUL included)
       fits the capacity (a char buffer chooses it: raw bytes into one go through void *);
       BinRead(matrix) hands the caller a new matrix of the stored size. */
    int BinRead(void *bytes, size_t size);
    int BinRead(int *value);
    int BinRead(long *value);
    int BinRead(double *value);
    int BinRead(char *text, size_t capacity);
    int BinRead(chrono::ChVector<double> *v);
    int BinRead(chrono::ChQuaternion<double> *q);
    int BinRead(chrono::ChCoordsys<double> *c);
    int BinRead(chrono::ChMatrixDynamic<double> **m);

    /* Bytes between the read position and the end of the target, -1 when it cannot tell. */
    long long BytesLeft();

  private:
    void close_stream();
    bool open_for_write();
    int print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int print_double(double value);
    int next_token();
    bool holds(long long count, size_t each);

    FILE *stream_ = nullptr;
    char name_[QRXFILE_NAME + 1] = {0};
    char mode_[QRXFILE_MODE + 1] = {0};
    int kind_ = QRXFILE_NULL;
    char token_[QRXFILE_TOKEN] = {0};
    char numformat_[QRXFILE_NUMFORMAT + 1] = "%g";
    NqOBJ *hostfile_ = nullptr;
};

#endif
