/*
 * The in-memory model of a Photoshop document (version 1) of the PSD plug-in nqpsdfmt: read
 * whole from an open stream, or filled row by row and written whole.
 *
 * Reading: PSDFile f; f.read(stream) is true when the header was accepted and every section
 * was read, false when the header is not one of an 8- or 16-bit RGB or grayscale document;
 * every other failure throws PSDErrorException. The stream is read from its start.
 * Writing: PSDFile f(stream, compressed, width, height, depth, layers, channels); the rows and
 * layer names, then f.write(). A 16-bit document is written without layers and uncompressed.
 *
 * Everything read from a file is checked before memory is taken for it: sides of at most
 * kPSDMaxSide, at most kPSDMaxChannels channels in a layer or in the composite, counts and
 * lengths within the bytes left in the file, and at most kPSDMaxSampleBytes of samples in the
 * whole document. The model's own allocations throw PSD_MEMORY_ERR when memory cannot be had;
 * nothing here changes the process's allocation handling.
 *
 * Row buffers: an RGB row is nCols pixels of three interleaved samples, an alpha row nCols
 * single samples; a sample is 1 byte, or 2 bytes in machine order in a 16-bit document.
 * Layer samples are always one byte.
 */
#ifndef NQ_PLUGINS_DTYPE_PSD_PSDFILE_H
#define NQ_PLUGINS_DTYPE_PSD_PSDFILE_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

enum PSDErrorCode {
    PSD_NO_ERR = 0,
    PSD_READ_ERR = 1,      /* a read came short, a skip or seek failed */
    PSD_WRITE_ERR = 2,     /* a write came short */
    PSD_FORMAT_ERR = 3,    /* a canvas or layer wider or higher than the format allows */
    PSD_VERSION_ERR = 4,   /* a layer record's blend signature is not "8BIM" */
    PSD_CORRUPTED_ERR = 5, /* sizes that the file cannot hold, PackBits code past its row */
    PSD_MEMORY_ERR = 6     /* memory for the model cannot be had */
};

struct PSDErrorException {
    int errCode;
    explicit PSDErrorException(int code) : errCode(code) {}
};

/* The format's limits as this model holds them. */
constexpr int32_t kPSDMaxSide = 30000;
constexpr int kPSDMaxChannels = 56;
constexpr int64_t kPSDMaxSampleBytes = int64_t(1) << 30;

/* One row of one channel: raw samples or its PackBits code. */
struct PSDImageRow {
    int32_t len = 0; /* bytes in pixels */
    std::vector<unsigned char> pixels;
};

struct PSDChannel {
    int16_t id = 0;                /* 0 red or grey, 1 green, 2 blue, -1 transparency, -2 layer mask */
    int32_t len = 0;               /* written: sum of the row lengths; read from a layer: the info's length */
    int32_t nRows = 0;             /* rows */
    int32_t nCols = 0;             /* samples per row */
    int16_t compressed = 0;        /* 0 raw, 1 PackBits */
    int16_t buckets = 1;           /* bytes per sample */
    std::vector<PSDImageRow> rows; /* empty until rows are read or written */
};

struct PSDLayerMask {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

struct PSDLayer {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int16_t nChannels = 0;
    std::vector<PSDChannel> channels;
    bool hasMask = false;
    PSDLayerMask mask;
    std::string name;
};

class PSDFile {
  public:
    PSDFile();
    PSDFile(FILE *stream, bool compressed, int width, int height, int depth, int layers, int channels);

    bool read(FILE *stream);
    /* Writes the document to `stream`, or to the stream it was made with when NULL. */
    void write(FILE *stream = nullptr);

    void getDimension(int &w, int &h) const;
    void getDimension(int &w, int &h, int layer) const;
    void getColorMode(int &mode) const;
    int getDepth() const { return depth; }
    int getNrOfLayers() const { return nLayers; }
    int getNrOfChannels() const { return nChannels; }
    int getNrOfChannels(int layer) const;
    const char *getLayerName(int layer) const;
    void setLayerName(int layer, const char *name);

    void getCompositeRow(unsigned char *buf, int channel, int row, int offset, int stride) const;
    void getCompositeRGBRow(unsigned char *buf, int row) const;
    void getCompositeAlphaRow(unsigned char *buf, int channel, int row) const;
    void getLayerRow(unsigned char *buf, int layer, int channel, int row, int offset, int stride) const;
    void getLayerRGBRow(unsigned char *buf, int layer, int row) const;
    void getLayerAlphaRow(unsigned char *buf, int layer, int k, int row) const;

    void writeCompositeRow(const unsigned char *buf, int channel, int row, int offset, int stride);
    void writeCompositeRGBRow(const unsigned char *buf, int row);
    void writeCompositeAlphaRow(const unsigned char *buf, int channel, int row);
    void writeLayerRow(const unsigned char *buf, int layer, int channel, int row, int offset, int stride);
    void writeLayerRGBRow(const unsigned char *buf, int layer, int row);
    void writeLayerAlphaRow(const unsigned char *buf, int layer, int k, int row);

    static int32_t paddedSize(int32_t size, int32_t align);
    static void swapBytes(const unsigned char *source, unsigned char *target, int n);

  private:
    // low-level transfers; each keeps nbytes and throws on failure
    int32_t readInt();
    int16_t readShort();
    void readBytes(void *buffer, int64_t size);
    void readBuckets(unsigned char *buffer, int64_t size, int bytesPerSample);
    void writeInt(int32_t v);
    void writeShort(int16_t v);
    void writeBytes(const void *buffer, int64_t size);
    void writeBuckets(const unsigned char *buffer, int64_t size, int bytesPerSample);
    void skip(int64_t n);
    void positionTo(int64_t position);

    int64_t bytesLeft() const { return fileSize - nbytes; }
    void needBytes(int64_t n) const;
    void chargeSamples(int64_t n);

    void readHeaderChannels();
    void readLayerSection();
    void readLayerRecord(PSDLayer &layer);
    void readLayerChannel(PSDLayer &layer, PSDChannel &ch);
    void readCompositeImage();
    void writeLayerSection();
    void writeLayerRecord(const PSDLayer &layer);
    void writeChannelData(const PSDChannel &ch);
    void fillLayerChannel(PSDChannel &ch);
    void storeRow(PSDChannel &ch, int row, const unsigned char *samples, int count);
    void setupChannel(PSDChannel &ch, int16_t id, int32_t rows, int32_t cols, int16_t bytes, int16_t compression);
    bool rawRow(const PSDChannel &ch, int row, unsigned char *out) const;
    const PSDLayer *layerAt(int layer) const;

    FILE *file = nullptr;
    int64_t nbytes = 0;
    int64_t fileSize = 0;
    int64_t sampleBytes = 0;
    int32_t ilayer = 0;
    int32_t nCols = 0, nRows = 0;
    int16_t depth = 8;
    int16_t buckets = 1;
    int16_t nLayers = 0;
    std::vector<PSDLayer> layers;
    int16_t nChannels = 0;
    std::vector<PSDChannel> channels;
    int16_t compressed = 0;
    int16_t colorMode = 3;
};

/* PackBits coding of one row's samples source[plane + i * planes], i < count. */
int rleEncode(const unsigned char *source, unsigned char *target, int count, int plane, int planes);
int rleEncodeLength(const unsigned char *source, int count, int plane, int planes);
/* Decodes `length` bytes of code; byte p of the output (from `start`) goes to
   target[plane + p * planes] when 0 <= p < end. 1 on success, 0 when a packet runs past
   `length`. */
int rleDecode(int length, const unsigned char *source, unsigned char *target, int start, int plane, int planes,
              int end);

#endif
