// The PSD document model: the file layout as written and as accepted, row access and the
// PackBits coding of rows.
#include "plugins/dtype/psd/psdfile.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

// Holds a PSD document in memory as channels of separately stored rows, for the composite and for
// each layer, and moves it from and to a stream. Reading walks the file in order: header, two
// skipped sections, layers, composite. PackBits rows stay coded in memory and are unpacked when a
// getter asks for them. A document to be written is sized by the constructor and filled by the row
// writers in any order; write then completes what is missing before it puts out lengths and data.
// Damaged input, failed transfers and failed allocations surface as PSDErrorException.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The smallest layer record a file can hold: rectangle, channel count, blend signature and
// key, four single bytes, the three lengths and a name of four bytes.
constexpr int64_t kMinLayerRecord = 16 + 2 + 4 + 4 + 4 + 4 + 4 + 4 + 4;

// Runs f and turns a failed allocation into the model's memory error.
template <class F>
auto guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc &) {
        // Callers then have a single exception type to catch; a PSDErrorException thrown inside f
        // passes through unchanged.
        throw PSDErrorException(PSD_MEMORY_ERR);
    }
}

[[noreturn]] void fail(int code) { throw PSDErrorException(code); }

// A channel whose buckets was never set counts as one byte a sample.
int bytes_per_sample(const PSDChannel &ch) { return ch.buckets > 0 ? ch.buckets : 1; }

} // namespace

// ---- PackBits ----

namespace {

// The encoder of rleEncode and rleEncodeLength: target NULL counts only.
int rle_encode(const unsigned char *source, unsigned char *target, int count, int plane, int planes)
{
    int out = 0;
    // With a null target the bytes are only counted, along the same path, so a counting pass and a
    // writing pass agree to the byte.
    auto emit = [&](unsigned char b) {
        if (target) target[out] = b;
        ++out;
    };
    auto sample = [&](int i) { return source[plane + i * planes]; };
    auto literal = [&](int from, int n) {
        emit(static_cast<unsigned char>(n - 1));
        for (int i = 0; i < n; ++i) emit(sample(from + i));
    };
    auto repeat = [&](int from, int n) {
        // The header is 1 - n as a signed byte: a run of 3 gives -2, stored as 254, and a run of
        // 128 gives -127, stored as 129. The decoder gets n back as 257 - h.
        emit(static_cast<unsigned char>(static_cast<signed char>(1 - n)));
        emit(sample(from));
    };
    // The pending packet is the n samples from start; s is the offset in it where the latest
    // stretch of equal samples begins, and run says that the whole packet is one value. The
    // samples A B B B C become a literal of 1, a run of 3 and a literal of 1: bytes 00 A FE B 00
    // C.
    int start = 0, n = 0, s = 0;
    bool run = false;
    for (int i = 0; i < count; ++i) {
        // Taken for the first sample only, since n is at least 1 from then on; sample(i - 1) is
        // therefore never asked for with i = 0.
        if (n == 0) {
            start = i;
            n = 1;
            s = 0;
            run = false;
            continue;
        }
        const bool same = sample(i) == sample(i - 1);
        if (!run) {
            // A literal holds at most 128 samples, header 127. The full packet goes out and this
            // sample starts the next one.
            if (n + 1 == 129) {
                literal(start, 128);
                start = i;
                n = 1;
                s = 0;
                continue;
            }
            ++n;
            if (!same) {
                s = n - 1;
                continue;
            }
            const int runlen = n - s;
            // Three equal samples are worth a packet of their own: the s samples before them go
            // out as a literal, and the run starts at the first equal one. A pair in the middle of
            // a literal stays in it, since a run packet would take two bytes as well.
            if (runlen >= 3) {
                if (s > 0) literal(start, s);
                start += s;
                n = runlen;
                s = 0;
                run = true;
            } else if (runlen == 2 && s == 0) {
                // A pair at the very start of a packet is a run at once: two bytes instead of the
                // three a literal would take.
                run = true;
            }
        } else if (!same || n + 1 > 128) {
            // The run ends at a different sample or at 128, the longest a header can express.
            repeat(start, n);
            start = i;
            n = 1;
            s = 0;
            run = false;
        } else {
            ++n;
        }
    }
    // Puts out the last packet; with a count of 0 there is none, and the result is 0 bytes.
    if (n > 0) {
        if (run)
            repeat(start + s, n - s);
        else
            literal(start, n);
    }
    return out;
}

} // namespace

int rleEncode(const unsigned char *source, unsigned char *target, int count, int plane, int planes)
{
    return rle_encode(source, target, count, plane, planes);
}

int rleEncodeLength(const unsigned char *source, int count, int plane, int planes)
{
    return rle_encode(source, nullptr, count, plane, planes);
}

// Unpacks length coded bytes to samples start, start + 1 and so on, sample p going to target[plane
// + p * planes]. Samples outside 0 to end - 1 are decoded but not stored, which clips a row that
// begins left of the canvas. Returns 0 when a packet needs more bytes than the source has; what
// was stored until then stays. A row that ends short is not an error, so callers clear the target
// first.
int rleDecode(int length, const unsigned char *source, unsigned char *target, int start, int plane, int planes, int end)
{
    int p = start;
    auto store = [&](unsigned char v) {
        if (p >= 0 && p < end) target[plane + p * planes] = v;
        ++p;
    };
    int i = 0;
    while (i < length) {
        const int h = source[i++];
        // Headers 0 to 127 copy h + 1 bytes, and 129 to 255 repeat one byte 257 - h times; 128
        // fits neither branch and is passed over.
        if (h <= 127) {
            if (h + 1 > length - i) return 0;
            for (int k = 0; k <= h; ++k) store(source[i + k]);
            i += h + 1;
        } else if (h >= 129) {
            if (i >= length) return 0;
            const unsigned char v = source[i++];
            for (int k = 0; k < 257 - h; ++k) store(v);
        }
    }
    return 1;
}

// ---- construction ----

PSDFile::PSDFile() = default;

PSDFile::PSDFile(FILE *stream, bool compress, int width, int height, int depth_, int layers_, int channels_)
    : file(stream), nCols(width), nRows(height), depth(static_cast<int16_t>(depth_))
{
    // The limits are checked before any storage is sized from these numbers.
    if (width < 0 || height < 0 || width > kPSDMaxSide || height > kPSDMaxSide) fail(PSD_FORMAT_ERR);
    if (depth != 8 && depth != 16) fail(PSD_FORMAT_ERR);
    if (channels_ < 3 || channels_ > kPSDMaxChannels || layers_ < 0 || layers_ > INT16_MAX) fail(PSD_FORMAT_ERR);
    buckets = depth == 16 ? 2 : 1;
    compressed = compress ? 1 : 0;
    nLayers = static_cast<int16_t>(layers_);
    // A 16-bit document gets only a raw composite: the layers asked for are dropped and
    // compression is turned off.
    if (depth == 16) {
        nLayers = 0;
        compressed = 0;
    }
    nChannels = static_cast<int16_t>(channels_);
    guarded([&] {
        layers.resize(nLayers);
        for (int l = 0; l < nLayers; ++l) {
            PSDLayer &ly = layers[l];
            ly.bottom = nRows;
            ly.right = nCols;
            // The first layer has just the three colours; later ones get a fourth channel with id
            // -1, the one writeLayerAlphaRow finds for k = 1.
            ly.nChannels = l == 0 ? 3 : 4;
            ly.channels.resize(ly.nChannels);
            for (int c = 0; c < ly.nChannels; ++c)
                setupChannel(ly.channels[c], static_cast<int16_t>(c < 3 ? c : -1), nRows, nCols, 1, compressed);
        }
        channels.resize(nChannels);
        for (int c = 0; c < nChannels; ++c)
            setupChannel(channels[c], static_cast<int16_t>(c < 3 ? c : -1), nRows, nCols, buckets, compressed);
        return 0;
    });
}

void PSDFile::setupChannel(PSDChannel &ch, int16_t id, int32_t rows, int32_t cols, int16_t bytes, int16_t compression)
{
    ch.id = id;
    ch.nRows = rows;
    ch.nCols = cols;
    ch.buckets = bytes;
    ch.compressed = compression;
    // len is the byte count of the stored rows, so it restarts at 0 together with the emptied
    // rows; storeRow keeps the two in step.
    ch.len = 0;
    ch.rows.clear();
}

// ---- low-level transfers ----

int32_t PSDFile::readInt()
{
    unsigned char b[4];
    readBytes(b, 4);
    // The bytes are widened to unsigned before the shift, because a byte of 128 or more shifted by
    // 24 does not fit a signed int.
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}

int16_t PSDFile::readShort()
{
    unsigned char b[2];
    readBytes(b, 2);
    return static_cast<int16_t>((b[0] << 8) | b[1]);
}

void PSDFile::readBytes(void *buffer, int64_t size)
{
    if (size < 0) fail(PSD_READ_ERR);
    // Also covers empty rows, whose buffer pointer may be null.
    if (size == 0) return;
    const size_t got = fread(buffer, 1, static_cast<size_t>(size), file);
    nbytes += static_cast<int64_t>(got);
    if (static_cast<int64_t>(got) != size) fail(PSD_READ_ERR);
}

void PSDFile::readBuckets(unsigned char *buffer, int64_t size, int bytesPerSample)
{
    readBytes(buffer, size);
    // Samples are stored high byte first, so on a little-endian machine 16-bit values are reversed
    // in place: bytes 12 34 become 34 12.
    if (bytesPerSample < 2 || !kLittleEndian) return;
    for (int64_t i = 0; i + bytesPerSample <= size; i += bytesPerSample)
        std::reverse(buffer + i, buffer + i + bytesPerSample);
}

void PSDFile::writeInt(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    writeBytes(b, 4);
}

void PSDFile::writeShort(int16_t v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    const unsigned char b[2] = {static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    writeBytes(b, 2);
}

void PSDFile::writeBytes(const void *buffer, int64_t size)
{
    if (size <= 0) return;
    const size_t put = fwrite(buffer, 1, static_cast<size_t>(size), file);
    nbytes += static_cast<int64_t>(put);
    if (static_cast<int64_t>(put) != size) fail(PSD_WRITE_ERR);
}

void PSDFile::writeBuckets(const unsigned char *buffer, int64_t size, int bytesPerSample)
{
    if (bytesPerSample < 2 || !kLittleEndian) {
        writeBytes(buffer, size);
        return;
    }
    // The stored rows stay in machine order, so the swapped bytes go to a copy.
    std::vector<unsigned char> swapped(static_cast<size_t>(size));
    for (int64_t i = 0; i + bytesPerSample <= size; i += bytesPerSample)
        swapBytes(buffer + i, swapped.data() + i, bytesPerSample);
    writeBytes(swapped.data(), size);
}

void PSDFile::skip(int64_t n)
{
    // fseeko may move past the end of a file without an error, so the distance is tested against
    // the bytes left first.
    if (n < 0 || n > bytesLeft() || fseeko(file, static_cast<off_t>(n), SEEK_CUR) != 0) fail(PSD_READ_ERR);
    nbytes += n;
}

void PSDFile::positionTo(int64_t position)
{
    if (position < 0 || position > fileSize || fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0)
        fail(PSD_READ_ERR);
    nbytes = position;
}

void PSDFile::needBytes(int64_t n) const
{
    // Meant for lengths taken from the file, before anything is skipped or allocated by them; a
    // negative length counts as corrupted too.
    if (n < 0 || n > bytesLeft()) fail(PSD_CORRUPTED_ERR);
}

void PSDFile::chargeSamples(int64_t n)
{
    // Adds up the sample bytes the document declares over all its channels. The file's size is no
    // limit for them, since a two-byte PackBits packet can stand for 128 samples.
    sampleBytes += n;
    if (n < 0 || sampleBytes > kPSDMaxSampleBytes) fail(PSD_CORRUPTED_ERR);
}

// Rounds up to a multiple of align: 6 with 4 gives 8, and 8 stays 8.
int32_t PSDFile::paddedSize(int32_t size, int32_t align) { return (size + align - 1) / align * align; }

void PSDFile::swapBytes(const unsigned char *source, unsigned char *target, int n)
{
    for (int i = 0; i < n; ++i) target[i] = source[n - 1 - i];
}

// ---- reading ----

bool PSDFile::read(FILE *stream)
{
    return guarded([&] {
        // The stream is borrowed: it is remembered but not closed here. Layers, channels and
        // counters of an earlier read are cleared before anything new is taken in.
        file = stream;
        nbytes = 0;
        sampleBytes = 0;
        layers.clear();
        channels.clear();
        nLayers = 0;
        nChannels = 0;
        if (fseeko(file, 0, SEEK_END) != 0) fail(PSD_READ_ERR);
        fileSize = ftello(file);
        if (fileSize < 0 || fseeko(file, 0, SEEK_SET) != 0) fail(PSD_READ_ERR);

        char signature[4];
        // The fixed header takes 26 bytes: signature 4, version 2, reserved 6, channels 2, rows 4,
        // columns 4, depth 2, colour mode 2.
        if (bytesLeft() < 26) return false;
        readBytes(signature, 4);
        const int16_t version = readShort();
        skip(6);
        const int16_t headerChannels = readShort();
        nRows = readInt();
        nCols = readInt();
        depth = readShort();
        colorMode = readShort();
        // Another kind of file, or a variant this model does not take, answers false; the checks
        // after this one throw instead.
        if (memcmp(signature, "8BPS", 4) != 0 || version != 1 || (depth != 8 && depth != 16) ||
            (colorMode != 3 && colorMode != 1))
            return false;
        if (nRows < 0 || nCols < 0 || nRows > kPSDMaxSide || nCols > kPSDMaxSide) fail(PSD_FORMAT_ERR);
        if (headerChannels < 0 || headerChannels > kPSDMaxChannels) fail(PSD_CORRUPTED_ERR);
        buckets = depth == 16 ? 2 : 1;
        nChannels = headerChannels;
        readHeaderChannels();

        for (int section = 0; section < 2; ++section) { // colour mode data, image resources
            const int32_t length = readInt();
            needBytes(length);
            skip(length);
        }
        readLayerSection();
        readCompositeImage();
        return true;
    });
}

void PSDFile::readHeaderChannels()
{
    channels.resize(nChannels);
    for (int c = 0; c < nChannels; ++c) setupChannel(channels[c], static_cast<int16_t>(c), nRows, nCols, buckets, 0);
}

void PSDFile::readLayerSection()
{
    const int32_t sectionLength = readInt();
    needBytes(sectionLength);
    const int64_t sectionEnd = nbytes + sectionLength;
    if (sectionLength > 0) {
        const int32_t infoLength = readInt();
        needBytes(infoLength);
        if (infoLength > 0) {
            int count = readShort();
            // Only the size of the count is used. A stored -32768 becomes 32768, which int holds
            // but nLayers cannot, so the next test refuses it.
            if (count < 0) count = -count;
            if (count > INT16_MAX) fail(PSD_CORRUPTED_ERR);
            if (count > 0) {
                // Tested before the resize: a record takes at least 46 bytes, so a count of 1000
                // needs 46000 bytes still to come.
                if (count * kMinLayerRecord > bytesLeft()) fail(PSD_CORRUPTED_ERR);
                layers.resize(count);
                nLayers = static_cast<int16_t>(count);
                // The records of all layers come before any pixel data, so the channels are read
                // in a second pass in the same order. ilayer is a member because readLayerRecord
                // numbers unnamed layers by it.
                for (ilayer = 0; ilayer < count; ++ilayer) readLayerRecord(layers[ilayer]);
                for (PSDLayer &layer : layers)
                    for (PSDChannel &ch : layer.channels) readLayerChannel(layer, ch);
            }
        }
    }
    // Steps over whatever the section holds after the layers, so that the composite is read from
    // its own start.
    if (nbytes < sectionEnd) positionTo(sectionEnd);
}

void PSDFile::readLayerRecord(PSDLayer &layer)
{
    layer.top = readInt();
    layer.left = readInt();
    layer.bottom = readInt();
    layer.right = readInt();
    if (layer.right < layer.left || layer.bottom < layer.top) fail(PSD_CORRUPTED_ERR);
    // Worked out in 64 bits, as the distance between two 32-bit edges may not fit 32 bits.
    if (int64_t(layer.right) - layer.left > kPSDMaxSide || int64_t(layer.bottom) - layer.top > kPSDMaxSide)
        fail(PSD_FORMAT_ERR);
    layer.nChannels = readShort();
    if (layer.nChannels < 0 || layer.nChannels > kPSDMaxChannels) fail(PSD_CORRUPTED_ERR);
    // Each channel entry takes 6 bytes: 2 for the id and 4 for the length.
    needBytes(int64_t(6) * layer.nChannels);
    layer.channels.resize(layer.nChannels);
    for (PSDChannel &ch : layer.channels) {
        ch.id = readShort();
        ch.len = readInt();
        ch.buckets = 1;
        if (ch.len < 0) fail(PSD_CORRUPTED_ERR);
    }
    char signature[4];
    readBytes(signature, 4);
    if (memcmp(signature, "8BIM", 4) != 0) fail(PSD_VERSION_ERR);
    skip(4 + 4); // blend mode key; opacity, clipping, flags, filler
    readInt();   // extra data length: the parts below carry their own lengths
    const int32_t maskLength = readInt();
    needBytes(maskLength);
    if (maskLength > 0) {
        // The mask rectangle alone takes 16 bytes; what follows it is skipped below.
        if (maskLength < 16) fail(PSD_CORRUPTED_ERR);
        layer.hasMask = true;
        layer.mask.top = readInt();
        layer.mask.left = readInt();
        layer.mask.bottom = readInt();
        layer.mask.right = readInt();
        if (layer.mask.right < layer.mask.left || layer.mask.bottom < layer.mask.top) fail(PSD_CORRUPTED_ERR);
        if (int64_t(layer.mask.right) - layer.mask.left > kPSDMaxSide ||
            int64_t(layer.mask.bottom) - layer.mask.top > kPSDMaxSide)
            fail(PSD_FORMAT_ERR);
        skip(maskLength - 16);
    }
    const int32_t rangesLength = readInt();
    needBytes(rangesLength);
    skip(rangesLength);
    unsigned char n = 0;
    readBytes(&n, 1);
    // An empty name still fills 4 bytes, so 3 follow the count. The layer is then named by its
    // position from 1, "Layer 1" for the first record.
    if (n == 0) {
        char text[32];
        snprintf(text, sizeof text, "%s %d", "Layer", ilayer + 1);
        layer.name = text;
        skip(3);
    } else {
        char text[256];
        // The count byte and the name together are padded to a multiple of 4. For n = 5 that is 8
        // bytes, of which 7 are left to read; for n = 255 it is 255, which still fits the buffer.
        const int32_t stored = paddedSize(n + 1, 4) - 1;
        unsigned char bytes[256];
        readBytes(bytes, stored);
        memcpy(text, bytes, n);
        text[n] = 0;
        layer.name = text;
    }
    for (;;) { // additional layer information blocks
        char tag[4];
        readBytes(tag, 4);
        // The blocks have no count of their own. The first four bytes that are not the signature
        // belong to what follows, so they are given back.
        if (memcmp(tag, "8BIM", 4) != 0) {
            positionTo(nbytes - 4);
            break;
        }
        skip(4);
        const int32_t length = readInt();
        needBytes(length);
        skip(length);
    }
}

void PSDFile::readLayerChannel(PSDLayer &layer, PSDChannel &ch)
{
    needBytes(ch.len);
    // The position after this channel comes from the record's length, not from what is decoded, so
    // an unused tail does not shift the next channel.
    const int64_t blockEnd = nbytes + ch.len;
    // The channel with id -2 has the mask's rectangle instead of the layer's; getLayerRow must
    // make the same choice to find the rows again.
    const bool useMask = ch.id == -2 && layer.hasMask;
    const int32_t top = useMask ? layer.mask.top : layer.top, bottom = useMask ? layer.mask.bottom : layer.bottom;
    const int32_t left = useMask ? layer.mask.left : layer.left, right = useMask ? layer.mask.right : layer.right;
    ch.nRows = bottom - top;
    ch.nCols = right - left;
    ch.buckets = 1;
    ch.rows.clear();
    if (ch.len >= 2) {
        const int16_t compression = readShort();
        ch.compressed = compression != 0 ? 1 : 0;
        const int64_t block = ch.len - 2;
        if (compression != 0 && compression != 1) {
            // ZIP-coded channels are not decoded: their rows read as zeros.
            positionTo(blockEnd);
            return;
        }
        chargeSamples(int64_t(ch.nRows) * ch.nCols);
        if (!ch.compressed) {
            if (int64_t(ch.nRows) * ch.nCols > block) fail(PSD_CORRUPTED_ERR);
            if (int64_t(ch.nRows) * ch.nCols > 0) {
                ch.rows.resize(ch.nRows);
                for (PSDImageRow &r : ch.rows) {
                    r.len = ch.nCols;
                    r.pixels.resize(ch.nCols);
                    readBytes(r.pixels.data(), ch.nCols);
                }
            }
        } else if (ch.nRows > 0) {
            // PackBits data begins with a 16-bit length for each row; the table has to fit the
            // block before rows is sized.
            if (int64_t(2) * ch.nRows > block) fail(PSD_CORRUPTED_ERR);
            ch.rows.resize(ch.nRows);
            int64_t total = 0;
            for (PSDImageRow &r : ch.rows) {
                // Taken as unsigned: a length of 40000 would otherwise become -25536.
                r.len = static_cast<uint16_t>(readShort());
                total += r.len;
            }
            if (total > block - int64_t(2) * ch.nRows) fail(PSD_CORRUPTED_ERR);
            for (PSDImageRow &r : ch.rows) {
                r.pixels.resize(r.len);
                readBytes(r.pixels.data(), r.len);
            }
        }
    }
    if (nbytes < blockEnd) positionTo(blockEnd);
}

void PSDFile::readCompositeImage()
{
    compressed = readShort() != 0 ? 1 : 0;
    const int64_t rowBytes = int64_t(nCols) * buckets;
    chargeSamples(rowBytes * nRows * nChannels);
    if (!compressed) {
        needBytes(rowBytes * nRows * nChannels);
        // Without this, nRows empty rows would be kept for an image no column wide.
        if (rowBytes == 0) return; // rows of no samples: nothing to keep
        for (PSDChannel &ch : channels) {
            ch.compressed = 0;
            ch.rows.resize(nRows);
            for (PSDImageRow &r : ch.rows) {
                r.len = static_cast<int32_t>(rowBytes);
                r.pixels.resize(static_cast<size_t>(rowBytes));
                readBuckets(r.pixels.data(), rowBytes, buckets);
            }
        }
        return;
    }
    // The row lengths of all channels come first, 2 bytes each, and the data follows in the same
    // order, hence the two passes. Their sum is checked before any row is allocated.
    needBytes(int64_t(2) * nRows * nChannels);
    int64_t total = 0;
    for (PSDChannel &ch : channels) {
        ch.compressed = 1;
        ch.rows.resize(nRows);
        for (PSDImageRow &r : ch.rows) {
            r.len = static_cast<uint16_t>(readShort());
            total += r.len;
        }
    }
    needBytes(total);
    for (PSDChannel &ch : channels)
        for (PSDImageRow &r : ch.rows) {
            r.pixels.resize(r.len);
            readBytes(r.pixels.data(), r.len);
        }
}

// ---- queries ----

const PSDLayer *PSDFile::layerAt(int layer) const
{
    if (layer < 0 || layer >= nLayers || layer >= static_cast<int>(layers.size())) return nullptr;
    return &layers[layer];
}

void PSDFile::getDimension(int &w, int &h) const
{
    w = nCols;
    h = nRows;
}

void PSDFile::getDimension(int &w, int &h, int layer) const
{
    // An unknown layer measures 0 by 0.
    const PSDLayer *l = layerAt(layer);
    w = l ? l->right - l->left : 0;
    h = l ? l->bottom - l->top : 0;
}

void PSDFile::getColorMode(int &mode) const { mode = colorMode; }

int PSDFile::getNrOfChannels(int layer) const
{
    const PSDLayer *l = layerAt(layer);
    return l ? l->nChannels : 0;
}

const char *PSDFile::getLayerName(int layer) const
{
    const PSDLayer *l = layerAt(layer);
    // The pointer belongs to the layer's string and ends with the next setLayerName for it or with
    // the document.
    return l ? l->name.c_str() : nullptr;
}

void PSDFile::setLayerName(int layer, const char *name)
{
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    guarded([&] {
        layers[layer].name = name ? name : "";
        return 0;
    });
}

// ---- rows ----

// The raw bytes of row `row` of a channel, decoded when it is PackBits; false when the row
// was never read or given.
bool PSDFile::rawRow(const PSDChannel &ch, int row, unsigned char *out) const
{
    if (row < 0 || row >= static_cast<int>(ch.rows.size())) return false;
    const PSDImageRow &r = ch.rows[row];
    const int bytes = ch.nCols * bytes_per_sample(ch);
    if (bytes <= 0) return true; // a channel no column wide: nothing to copy (nor anywhere to)
    if (!ch.compressed) {
        // A row shorter than the channel leaves the rest of out as the caller set it, which is
        // zero in getCompositeRow.
        const size_t n = std::min<size_t>(r.pixels.size(), static_cast<size_t>(bytes));
        if (n) memcpy(out, r.pixels.data(), n);
        return true;
    }
    memset(out, 0, static_cast<size_t>(bytes));
    // Decoding works on plain bytes whatever the sample size, so a 16-bit row is still in file
    // order and is swapped below; raw rows were already swapped by readBuckets.
    if (!rleDecode(r.len, r.pixels.data(), out, 0, 0, 1, bytes)) fail(PSD_CORRUPTED_ERR);
    if (bytes_per_sample(ch) == 2 && kLittleEndian)
        for (int i = 0; i + 1 < bytes; i += 2) std::swap(out[i], out[i + 1]);
    return true;
}

void PSDFile::getCompositeRow(unsigned char *buf, int channel, int row, int offset, int stride) const
{
    if (channel < 0 || channel >= static_cast<int>(channels.size()) || row < 0 || row >= nRows) return;
    const PSDChannel &ch = channels[channel];
    guarded([&] {
        // The row is decoded on its own, then spread into buf, sample x going to byte (offset + x
        // * stride) * buckets. For green in 16-bit RGB, offset 1 and stride 3, x = 2 lands at byte
        // 14. A row that was never stored leaves buf as it was.
        std::vector<unsigned char> raw(static_cast<size_t>(ch.nCols) * buckets);
        if (!rawRow(ch, row, raw.data())) return 0;
        for (int x = 0; x < ch.nCols; ++x)
            memcpy(buf + (size_t(offset) + size_t(x) * stride) * buckets, raw.data() + size_t(x) * buckets, buckets);
        return 0;
    });
}

void PSDFile::getCompositeRGBRow(unsigned char *buf, int row) const
{
    for (int c = 0; c < 3; ++c) getCompositeRow(buf, c, row, c, 3);
}

void PSDFile::getCompositeAlphaRow(unsigned char *buf, int channel, int row) const
{
    getCompositeRow(buf, channel, row, 0, 1);
}

void PSDFile::getLayerRow(unsigned char *buf, int layer, int channel, int row, int offset, int stride) const
{
    const PSDLayer *l = layerAt(layer);
    if (!l || channel < 0 || channel >= static_cast<int>(l->channels.size()) || row < 0 || row >= nRows) return;
    const PSDChannel &ch = l->channels[channel];
    const bool useMask = ch.id == -2 && l->hasMask;
    const int32_t top = useMask ? l->mask.top : l->top, bottom = useMask ? l->mask.bottom : l->bottom;
    const int32_t left = useMask ? l->mask.left : l->left, right = useMask ? l->mask.right : l->right;
    // row counts from the top of the canvas, the stored rows from the top of the layer: with top =
    // 10, canvas row 12 is stored row 2. A row outside the layer leaves buf alone, so callers
    // clear it first.
    const int64_t r = int64_t(row) - top;
    if (r < 0 || r >= int64_t(bottom) - top || r >= static_cast<int64_t>(ch.rows.size())) return;
    const PSDImageRow &pr = ch.rows[r];
    const int end = static_cast<int>(std::min<int64_t>(right, nCols));
    if (ch.compressed) {
        if (!rleDecode(pr.len, pr.pixels.data(), buf, left, offset, stride, end)) fail(PSD_CORRUPTED_ERR);
        return;
    }
    // Each pixel moves right by the layer's left edge and is clipped to the canvas: with left = -3
    // the first three are dropped and the fourth lands at x = 0.
    for (int64_t k = 0; k < static_cast<int64_t>(pr.pixels.size()); ++k) {
        const int64_t x = left + k;
        if (x >= 0 && x < end) buf[offset + x * stride] = pr.pixels[k];
    }
}

void PSDFile::getLayerRGBRow(unsigned char *buf, int layer, int row) const
{
    const PSDLayer *l = layerAt(layer);
    if (!l || row < 0 || row >= nRows) return;
    // The parts of the canvas the layer does not cover, and colours it lacks, read as 0.
    memset(buf, 0, size_t(nCols) * 3);
    for (int c = 0; c < static_cast<int>(l->channels.size()); ++c) {
        const int id = l->channels[c].id;
        // Colours are found by id, not by position, as a file may store another channel before
        // them.
        if (id >= 0 && id <= 2) getLayerRow(buf, layer, c, row, id, 3);
    }
}

void PSDFile::getLayerAlphaRow(unsigned char *buf, int layer, int k, int row) const
{
    const PSDLayer *l = layerAt(layer);
    // k = 1 stands for the channel with id -1, k = 2 for id -2. When the layer has no such
    // channel, buf is left untouched.
    if (!l || k <= 0 || k >= l->nChannels || row < 0 || row >= nRows) return;
    for (int c = 0; c < static_cast<int>(l->channels.size()); ++c) {
        if (l->channels[c].id != -k) continue;
        memset(buf, 0, size_t(nCols));
        getLayerRow(buf, layer, c, row, 0, 1);
        return;
    }
}

// Stores `count` samples (of the channel's size) as row `row`: raw, or PackBits when the
// channel is compressed; the channel's len follows.
void PSDFile::storeRow(PSDChannel &ch, int row, const unsigned char *samples, int count)
{
    // The first row given makes room for all of them, so rows may arrive in any order.
    if (ch.rows.empty()) ch.rows.resize(ch.nRows);
    PSDImageRow &r = ch.rows[row];
    // The old length is taken off before the new one is added, so giving a row twice counts it
    // once.
    ch.len -= r.len;
    if (ch.compressed) {
        // The counting pass sizes the buffer exactly before the same encoder fills it.
        const int n = rleEncodeLength(samples, count, 0, 1);
        r.pixels.resize(n);
        rleEncode(samples, r.pixels.data(), count, 0, 1);
        r.len = n;
    } else {
        const int bytes = count * bytes_per_sample(ch);
        r.pixels.assign(samples, samples + bytes);
        r.len = bytes;
    }
    ch.len += r.len;
}

void PSDFile::writeCompositeRow(const unsigned char *buf, int channel, int row, int offset, int stride)
{
    if (channel < 0 || channel >= static_cast<int>(channels.size()) || row < 0 || row >= nRows) return;
    PSDChannel &ch = channels[channel];
    guarded([&] {
        // Gathers one channel out of interleaved samples, the reverse of getCompositeRow, because
        // rows are stored by channel.
        std::vector<unsigned char> samples(size_t(nCols) * buckets);
        for (int x = 0; x < nCols; ++x)
            memcpy(samples.data() + size_t(x) * buckets, buf + (size_t(offset) + size_t(x) * stride) * buckets,
                   buckets);
        storeRow(ch, row, samples.data(), nCols);
        return 0;
    });
}

void PSDFile::writeCompositeRGBRow(const unsigned char *buf, int row)
{
    for (int c = 0; c < 3; ++c) writeCompositeRow(buf, c, row, c, 3);
}

void PSDFile::writeCompositeAlphaRow(const unsigned char *buf, int channel, int row)
{
    writeCompositeRow(buf, channel, row, 0, 1);
}

void PSDFile::writeLayerRow(const unsigned char *buf, int layer, int channel, int row, int offset, int stride)
{
    if (layer < 0 || layer >= static_cast<int>(layers.size()) || row < 0 || row >= nRows) return;
    PSDLayer &l = layers[layer];
    if (channel < 0 || channel >= static_cast<int>(l.channels.size())) return;
    guarded([&] {
        // Layer samples are one byte each. The row is as wide as the canvas and starts at its left
        // edge, so this suits the canvas-sized layers made by the constructor.
        std::vector<unsigned char> samples(static_cast<size_t>(nCols));
        for (int x = 0; x < nCols; ++x) samples[x] = buf[size_t(offset) + size_t(x) * stride];
        storeRow(l.channels[channel], row, samples.data(), nCols);
        return 0;
    });
}

void PSDFile::writeLayerRGBRow(const unsigned char *buf, int layer, int row)
{
    // Relies on the constructor's order, in which channels 0 to 2 are the colours.
    for (int c = 0; c < 3; ++c) writeLayerRow(buf, layer, c, row, c, 3);
}

void PSDFile::writeLayerAlphaRow(const unsigned char *buf, int layer, int k, int row)
{
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    const PSDLayer &l = layers[layer];
    for (int c = 0; c < static_cast<int>(l.channels.size()); ++c)
        if (l.channels[c].id == -k) writeLayerRow(buf, layer, c, row, 0, 1);
}

// ---- writing ----

void PSDFile::fillLayerChannel(PSDChannel &ch)
{
    // Fills only a channel that was given no row at all: its samples become 255, so an untouched
    // alpha channel is opaque. This changes len and must come before the lengths are written.
    bool any = false;
    for (const PSDImageRow &r : ch.rows) any = any || !r.pixels.empty();
    if (any) return;
    std::vector<unsigned char> opaque(static_cast<size_t>(ch.nCols), 0xFF);
    for (int row = 0; row < ch.nRows; ++row) storeRow(ch, row, opaque.data(), ch.nCols);
}

void PSDFile::writeChannelData(const PSDChannel &ch)
{
    writeShort(ch.compressed);
    // A compressed channel has its table of row lengths between the compression code and the data,
    // as readLayerChannel expects.
    if (ch.compressed)
        for (int row = 0; row < ch.nRows; ++row)
            writeShort(static_cast<int16_t>(row < static_cast<int>(ch.rows.size()) ? ch.rows[row].len : 0));
    for (const PSDImageRow &r : ch.rows) writeBytes(r.pixels.data(), r.len);
}

void PSDFile::writeLayerRecord(const PSDLayer &layer)
{
    writeInt(layer.top);
    writeInt(layer.left);
    writeInt(layer.bottom);
    writeInt(layer.right);
    writeShort(layer.nChannels);
    for (const PSDChannel &ch : layer.channels) {
        writeShort(ch.id);
        // The length in the file also covers the row table and the 2 bytes of the compression
        // code: 5000 coded bytes in 100 rows are written as 5202.
        writeInt(ch.len + (ch.compressed ? 2 * ch.nRows : 0) + 2);
    }
    writeBytes("8BIM", 4);
    writeBytes("norm", 4);
    const unsigned char blend[4] = {255, 0, 0x28, 0};
    writeBytes(blend, 4);
    // The name's length goes into one byte, so a longer name is cut at 255 bytes.
    const size_t length = std::min<size_t>(layer.name.size(), 255);
    const int32_t nameSize = paddedSize(static_cast<int32_t>(length) + 1, 4);
    // The extra data is the padded name and the two zero lengths before it, for the mask and the
    // blending ranges, 4 bytes each.
    writeInt(nameSize + 8);
    writeInt(0);
    writeInt(0);
    unsigned char name[256 + 4] = {};
    name[0] = static_cast<unsigned char>(length);
    memcpy(name + 1, layer.name.data(), length);
    writeBytes(name, nameSize);
}

void PSDFile::writeLayerSection()
{
    if (nLayers == 0) {
        // Without layers the section still holds two zero lengths, which are the 8 bytes announced
        // here.
        writeInt(8);
        writeInt(0);
        writeInt(0);
        return;
    }
    // The section's length stands before its contents, so it is added up first. A record has 42
    // fixed bytes, 6 for each channel and the padded name: with four channels and the name "Sky"
    // that is 42 + 24 + 4 = 70. The sum must change with writeLayerRecord and writeChannelData.
    int64_t t = 0;
    for (PSDLayer &layer : layers) {
        for (PSDChannel &ch : layer.channels) fillLayerChannel(ch);
        const size_t length = std::min<size_t>(layer.name.size(), 255);
        t += 42 + 6 * int64_t(layer.nChannels) + paddedSize(static_cast<int32_t>(length) + 1, 4);
        for (const PSDChannel &ch : layer.channels) t += 2 + (ch.compressed ? 2 * int64_t(ch.nRows) : 0) + ch.len;
    }
    if (t + 10 > INT32_MAX) fail(PSD_WRITE_ERR);
    // t + 10 adds the inner length, the layer count and the closing zero, 4 + 2 + 4 bytes; the
    // inner length itself covers only the count and t.
    writeInt(static_cast<int32_t>(t + 10));
    writeInt(static_cast<int32_t>(t + 2));
    writeShort(nLayers);
    for (const PSDLayer &layer : layers) writeLayerRecord(layer);
    for (const PSDLayer &layer : layers)
        for (const PSDChannel &ch : layer.channels) writeChannelData(ch);
    writeInt(0);
}

void PSDFile::write(FILE *stream)
{
    // A stream given here replaces the constructor's; a null one keeps it.
    if (stream) file = stream;
    if (!file) fail(PSD_WRITE_ERR);
    guarded([&] {
        nbytes = 0;
        writeBytes("8BPS", 4);
        writeShort(1);
        const unsigned char reserved[6] = {};
        writeBytes(reserved, 6);
        writeShort(nChannels);
        writeInt(nRows);
        writeInt(nCols);
        writeShort(depth);
        writeShort(3);
        writeInt(0); // colour mode data
        writeInt(0); // image resources
        writeLayerSection();
        // Rows never given are written black, so that the file keeps its layout.
        std::vector<unsigned char> black(size_t(nCols) * buckets, 0);
        // The gaps must be filled before the length table below, which is written from the rows'
        // own lengths.
        for (PSDChannel &ch : channels)
            for (int row = 0; row < nRows; ++row)
                if (row >= static_cast<int>(ch.rows.size()) || ch.rows[row].pixels.empty())
                    storeRow(ch, row, black.data(), nCols);
        writeShort(compressed);
        if (compressed)
            for (const PSDChannel &ch : channels)
                for (const PSDImageRow &r : ch.rows) writeShort(static_cast<int16_t>(r.len));
        for (const PSDChannel &ch : channels)
            for (const PSDImageRow &r : ch.rows) writeBuckets(r.pixels.data(), r.len, buckets);
        // Buffered bytes may fail only when they are flushed, so the error is raised here, before
        // the caller takes the file as complete.
        if (fflush(file) != 0) fail(PSD_WRITE_ERR);
        return 0;
    });
}
