// The PSD document model: PackBits against a plain decoder of the test and the encoder's rules,
// documents written and read back, the layout's edge cases, and hostile files refused with
// their error code before anything large is allocated.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "plugins/dtype/psd/psdfile.h"
#include "support/largest_allocation.h"

namespace {

using Bytes = std::vector<unsigned char>;

// PackBits as the format describes it, written independently of the plug-in.
bool reference_decode(const Bytes &code, Bytes &out)
{
    out.clear();
    for (size_t i = 0; i < code.size();) {
        // The header byte is signed. 0..127 copies the next h + 1 bytes, -1..-127 repeats the next
        // byte 1 - h times, and -128 does nothing. So 3 copies four bytes, and 0xFE, which is -2,
        // repeats one byte three times.
        const int h = static_cast<signed char>(code[i++]);
        if (h >= 0) {
            // Checked before copying: a header of 5 with two bytes left asks for six and is
            // refused.
            if (i + h + 1 > code.size()) return false;
            out.insert(out.end(), code.begin() + i, code.begin() + i + h + 1);
            i += h + 1;
        } else if (h != -128) {
            // A repeat header as the last byte has no value to repeat.
            if (i >= code.size()) return false;
            out.insert(out.end(), 1 - h, code[i++]);
        }
    }
    return true;
}

Bytes encode(const Bytes &samples)
{
    // The length is measured first and the buffer made exactly that large, so rleEncodeLength and
    // rleEncode have to agree to the byte. A shorter measure would let the encoder write past the
    // buffer.
    Bytes code(rleEncodeLength(samples.data(), static_cast<int>(samples.size()), 0, 1));
    EXPECT_EQ(rleEncode(samples.data(), code.data(), static_cast<int>(samples.size()), 0, 1),
              static_cast<int>(code.size()));
    return code;
}

Bytes run(size_t n, unsigned char v) { return Bytes(n, v); }

TEST(PackBits, EncodesAsTheRulesSay)
{
    struct Case {
        const char *what;
        Bytes samples;
        Bytes code;
    };
    Bytes lit128;
    for (int i = 0; i < 128; ++i) lit128.push_back(static_cast<unsigned char>(i));
    Bytes lit129 = lit128;
    lit129.push_back(200);
    // 129 different samples do not fit one packet: header 127 takes the first 128, then header 0
    // takes the last one, 200.
    Bytes lit129code = {127};
    lit129code.insert(lit129code.end(), lit128.begin(), lit128.end());
    lit129code.insert(lit129code.end(), {0, 200});
    // Repeat headers are 1 minus the count, as a byte: 128 copies give -127 or 0x81, two give 0xFF
    // and three give 0xFE. Literal headers are the count minus 1.
    const Case cases[] = {
        {"128 equal samples are one repeat packet", run(128, 7), {0x81, 7}},
        {"129 equal samples are a repeat of 128 and a literal of 1", run(129, 7), {0x81, 7, 0, 7}},
        {"two equal samples at the start are a repeat", {5, 5}, {0xFF, 5}},
        {"two equal samples after different ones stay literal", {1, 2, 2}, {2, 1, 2, 2}},
        {"three equal samples after one are a literal and a repeat", {1, 2, 2, 2}, {0, 1, 0xFE, 2}},
        {"a single sample is a literal", {9}, {0, 9}},
        {"129 different samples are literals of 128 and 1", lit129, lit129code},
        {"nothing codes to nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes code = encode(c.samples);
        EXPECT_EQ(code, c.code);
        Bytes back;
        ASSERT_TRUE(reference_decode(code, back));
        EXPECT_EQ(back, c.samples);
        // The encoder must not produce the do-nothing header 128. This looks at each byte of the
        // code, data included, so it holds only as long as no case contains a sample of 128.
        for (unsigned char h : code) EXPECT_NE(h, 128);
    }
}

TEST(PackBits, RandomRowsRoundTripThroughBothDecoders)
{
    std::mt19937 rng(11);
    // The lengths sit around 128, where a packet is full, and go up to 30000, the widest row the
    // format allows. The size bound at the end is tight: 129 noisy samples may take 129 + 2 = 131
    // bytes, just what two literal packets need.
    for (int n : {1, 2, 3, 127, 128, 129, 130, 255, 1000, 4097, 30000}) {
        for (int kind = 0; kind < 3; ++kind) {
            Bytes samples(n);
            // noise, long runs, and short runs of two or three
            for (int i = 0; i < n; ++i)
                samples[i] = kind == 0 ? rng() & 0xFF : kind == 1 ? (i / 300) & 0xFF : (i / (2 + i % 2)) & 3;
            const Bytes code = encode(samples);
            Bytes back;
            ASSERT_TRUE(reference_decode(code, back)) << n;
            EXPECT_EQ(back, samples) << n << " kind " << kind;
            // Filled with 0xAA so that samples the decoder leaves out are likely to show.
            Bytes out(n, 0xAA);
            // The last four arguments place the samples: start column 0, plane 0 of 1, and n as
            // the end. The result is 1 on success and 0 for damaged code.
            ASSERT_EQ(rleDecode(static_cast<int>(code.size()), code.data(), out.data(), 0, 0, 1, n), 1);
            EXPECT_EQ(out, samples) << n << " kind " << kind;
            // at most one header byte for every 128 samples beyond the samples
            EXPECT_LE(code.size(), size_t(n) + (n + 127) / 128);
        }
    }
}

TEST(PackBits, DecodingPlacesSamplesAndStopsAtTheEnds)
{
    const Bytes code = {3, 10, 20, 30, 40, 0xFE, 50}; // 10 20 30 40 50 50 50
    struct Case {
        int start, plane, planes, end;
        Bytes expect;
    };
    // Sample s goes to column start + s and from there to byte column * planes + plane; columns
    // below 0 or from end on are dropped. With start 2 and end 4, 10 and 20 land on columns 2 and
    // 3 and the rest is lost. The end counts columns, not bytes: in the last case 4 columns of 2
    // planes fill 8 bytes. Dropping samples still counts as success.
    const Case cases[] = {
        {0, 0, 1, 7, {10, 20, 30, 40, 50, 50, 50, 0}},
        {-2, 0, 1, 8, {30, 40, 50, 50, 50, 0, 0, 0}}, // left of the canvas dropped
        {2, 0, 1, 4, {0, 0, 10, 20, 0, 0, 0, 0}},     // beyond the end dropped
        {0, 1, 2, 4, {0, 10, 0, 20, 0, 30, 0, 40}},   // every second byte from 1
    };
    for (const Case &c : cases) {
        Bytes out(8, 0);
        EXPECT_EQ(rleDecode(static_cast<int>(code.size()), code.data(), out.data(), c.start, c.plane, c.planes, c.end),
                  1);
        EXPECT_EQ(out, c.expect) << c.start << " " << c.plane;
    }
    // Code that ends too early: a literal of six with two bytes left, a repeat without its value,
    // and a literal of three with one byte left. Each must give 0.
    const Bytes past[] = {{5, 1, 2}, {0x81}, {2, 1}};
    for (const Bytes &p : past) {
        Bytes out(16, 0);
        EXPECT_EQ(rleDecode(static_cast<int>(p.size()), p.data(), out.data(), 0, 0, 1, 16), 0);
    }
}

// ---- documents in memory ----

struct Memory {
    char *data = nullptr;
    size_t size = 0;
    FILE *f = nullptr;
    // The stream keeps the addresses of data and size and updates both on a flush or close, so a
    // Memory must stay where it was built.
    Memory() { f = open_memstream(&data, &size); }
    ~Memory()
    {
        // Closing comes first because it may still write to the buffer. The buffer belongs to the
        // caller afterwards and has to be freed.
        if (f) fclose(f);
        free(data);
    }
    Bytes bytes()
    {
        // Without the flush, data and size could lag behind what has been written.
        fflush(f);
        return Bytes(data, data + size);
    }
};

FILE *reader(const Bytes &b)
{
    // fmemopen reads from the caller's buffer without copying it, so the bytes must outlive the
    // stream. As there is one buffer for all calls, a new call invalidates the stream before it:
    // close each reader before opening the next.
    static Bytes keep;
    keep = b;
    return fmemopen(keep.data(), keep.size(), "rb");
}

// Folds the three outcomes of a read into one number: 0 for a document that was read, -1 for one
// that read() turned down by returning false, and otherwise the code of the exception.
int code_of(const Bytes &file)
{
    FILE *f = reader(file);
    PSDFile p;
    int code = 0;
    try {
        code = p.read(f) ? 0 : -1;
    } catch (const PSDErrorException &e) {
        code = e.errCode;
    }
    fclose(f);
    return code;
}

// A document of w x h with `layers` layers of the pattern (x + 3 y + 50 l + c) and an alpha.
Bytes written(int w, int h, int depth, int layers, bool compressed, bool alpha,
              const std::vector<std::string> &names = {})
{
    Memory m;
    // p writes to the stream owned by m. Being declared later it is destroyed first, while that
    // stream is still open.
    PSDFile p(m.f, compressed, w, h, depth, layers, alpha ? 4 : 3);
    const int b = depth == 16 ? 2 : 1;
    std::vector<unsigned char> rgb(size_t(w) * 3 * b), a(size_t(w) * b);
    for (int y = 0; y < h; ++y) {
        // With no layers the loop still runs once, so that the composite gets its rows.
        for (int l = 0; l < std::max(layers, 1); ++l) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int v = (x + 3 * y + 50 * l + c) & 0xFF;
                    if (b == 1)
                        rgb[x * 3 + c] = static_cast<unsigned char>(v);
                    else {
                        // The + 1 makes the two bytes of a sample differ, so a mistake in byte
                        // order shows: 5 becomes 1286, or 0x0506. It needs v below 255, as 255 *
                        // 257 + 1 no longer fits 16 bits; the 16-bit case reaches 5 + 9 + 100 + 2
                        // = 116 at most.
                        const uint16_t s = static_cast<uint16_t>(v * 257 + 1);
                        memcpy(&rgb[(x * 3 + c) * 2], &s, 2);
                    }
                }
            // The composite gets the first layer's rows, which is why its expected values have no
            // term for the layer.
            if (l == 0) p.writeCompositeRGBRow(rgb.data(), y);
            p.writeLayerRGBRow(rgb.data(), l, y);
        }
        for (int x = 0; x < w * b; ++x) a[x] = static_cast<unsigned char>(255 - x);
        // Channel 3 is the alpha, following the three colours 0 to 2.
        if (alpha) p.writeCompositeAlphaRow(a.data(), 3, y);
    }
    for (size_t i = 0; i < names.size(); ++i) p.setLayerName(static_cast<int>(i), names[i].c_str());
    // Rows and names have to be in place before this call, which puts the document on the stream;
    // the bytes are taken after it.
    p.write();
    return m.bytes();
}

TEST(PSDDocument, WrittenDocumentsReadBack)
{
    struct Case {
        int w, h, depth, layers;
        bool compressed, alpha;
        int expectLayers;
    };
    const Case cases[] = {
        {7, 5, 8, 3, true, true, 3},    {7, 5, 8, 1, false, false, 1},
        {300, 2, 8, 2, true, false, 2}, {6, 4, 16, 3, true, true, 0}, // a 16-bit document has no layers
        {1, 1, 8, 0, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " depth " + std::to_string(c.depth));
        const Bytes file = written(c.w, c.h, c.depth, c.layers, c.compressed, c.alpha);
        FILE *f = reader(file);
        PSDFile p;
        ASSERT_TRUE(p.read(f));
        fclose(f);
        int w, h, mode;
        p.getDimension(w, h);
        p.getColorMode(mode);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Mode 3 is RGB in the PSD format.
        EXPECT_EQ(mode, 3);
        EXPECT_EQ(p.getDepth(), c.depth);
        EXPECT_EQ(p.getNrOfLayers(), c.expectLayers);
        EXPECT_EQ(p.getNrOfChannels(), c.alpha ? 4 : 3);
        const int b = c.depth == 16 ? 2 : 1;
        std::vector<unsigned char> row(size_t(c.w) * 3 * b), a(size_t(c.w) * b);
        for (int y = 0; y < c.h; ++y) {
            p.getCompositeRGBRow(row.data(), y);
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 3; ++k) {
                    // The same pattern as in written(), with the layer term left out because the
                    // composite is layer 0.
                    const int v = (x + 3 * y + k) & 0xFF;
                    if (b == 1)
                        ASSERT_EQ(row[x * 3 + k], v);
                    else {
                        uint16_t s;
                        memcpy(&s, &row[(x * 3 + k) * 2], 2);
                        ASSERT_EQ(s, v * 257 + 1);
                    }
                }
            if (c.alpha) {
                p.getCompositeAlphaRow(a.data(), 3, y);
                for (int x = 0; x < c.w * b; ++x) ASSERT_EQ(a[x], static_cast<unsigned char>(255 - x));
            }
            for (int l = 0; l < p.getNrOfLayers(); ++l) {
                p.getLayerRGBRow(row.data(), l, y);
                // Checks the first colour of each pixel. The 50 * l term tells the layers apart.
                for (int x = 0; x < c.w; ++x) ASSERT_EQ(row[x * 3], (x + 3 * y + 50 * l) & 0xFF) << l;
                std::vector<unsigned char> t(c.w, 0);
                p.getLayerAlphaRow(t.data(), l, 1, y);
                // the first layer has no transparency; the others are opaque
                for (int x = 0; x < c.w; ++x) ASSERT_EQ(t[x], l == 0 ? 0 : 255);
            }
        }
    }
}

// ---- a writer of hand-made documents ----

struct Doc {
    Bytes b;
    // Keeps the low eight bits, which lets the wider writers pass shifted or negative values
    // unchanged.
    void u8(int v) { b.push_back(static_cast<unsigned char>(v)); }
    void i16(int v)
    {
        u8(v >> 8);
        u8(v);
    }
    // PSD numbers are stored high byte first. Negative values come out in two's complement: -2
    // gives FF FF FF FE, as the layer that starts left of the canvas needs.
    void i32(int64_t v)
    {
        i16(static_cast<int>(v >> 16));
        i16(static_cast<int>(v & 0xFFFF));
    }
    void text(const char *s) { b.insert(b.end(), s, s + strlen(s)); }
    // Signature, version 1, six reserved bytes, channel count, height before width, depth and mode
    // make 26 bytes. Two empty sections, a zero length each, bring it to 34. The caller goes on
    // with the layer section.
    void header(int w, int h, int channels = 3, int depth = 8, int mode = 3)
    {
        text("8BPS");
        i16(1);
        for (int i = 0; i < 6; ++i) u8(0);
        i16(channels);
        i32(h);
        i32(w);
        i16(depth);
        i16(mode);
        i32(0);
        i32(0);
    }
    // A layer record of a rectangle with `n` raw channels of ids 0, 1, 2, -1, ...
    void record(int top, int left, int bottom, int right, int n, const std::string &name, int maskBytes = 0)
    {
        i32(top);
        i32(left);
        i32(bottom);
        i32(right);
        i16(n);
        const int64_t data = int64_t(bottom - top) * (right - left);
        for (int c = 0; c < n; ++c) {
            i16(c < 3 ? c : -1);
            // The length of a channel counts its two-byte compression mark as well as its samples,
            // hence the + 2. raw_channels writes that mark as 0.
            i32(data + 2);
        }
        text("8BIMnorm");
        u8(255);
        u8(0);
        u8(0);
        u8(0);
        // The name is stored as a length byte and its characters, padded to a multiple of 4: "A"
        // takes 4 bytes, an empty name 4, and 255 characters exactly 256.
        const int nameSize = PSDFile::paddedSize(static_cast<int>(name.size()) + 1, 4);
        // The extra data holds two length fields of 4 bytes, for the mask and the blending ranges,
        // then the mask bytes and the padded name.
        i32(nameSize + 8 + maskBytes);
        i32(maskBytes);
        // A mask record begins with its rectangle of 16 bytes, and the rest is filler. One of 36
        // bytes therefore has 20 bytes that the reader must step over to find the name.
        if (maskBytes >= 16) {
            i32(top);
            i32(left);
            i32(bottom);
            i32(right);
            for (int i = 16; i < maskBytes; ++i) u8(0x5A);
        }
        i32(0);
        u8(static_cast<int>(name.size()));
        text(name.c_str());
        for (int i = static_cast<int>(name.size()) + 1; i < nameSize; ++i) u8(0);
    }
    // Channel data follows after the records of all the layers and in the same order, so callers
    // write the records first. Sample i of channel c is base + c + i: with base 10, sample 6 of
    // channel 3 is 19.
    void raw_channels(int rows, int cols, int n, int base)
    {
        for (int c = 0; c < n; ++c) {
            i16(0);
            for (int i = 0; i < rows * cols; ++i) u8(base + c + i);
        }
    }
    void composite(int w, int h, int channels)
    {
        // One compression mark, 0 for raw, covers the whole composite, whose channels follow one
        // after another.
        i16(0);
        for (int i = 0; i < w * h * channels; ++i) u8(i);
    }
};

// A document whose layer section holds the records and channels given by `layers`.
template <class F>
Bytes with_layers(int w, int h, int count, F layers)
{
    // The body is built apart because the two lengths in front of it are known only once it is
    // complete.
    Doc body;
    body.i16(count);
    layers(body);
    Doc d;
    d.header(w, h);
    // The outer length covers the inner length field, the body and the empty global mask's length
    // field, so it is 8 more than the body. The inner one counts the body alone.
    d.i32(static_cast<int64_t>(body.b.size()) + 8);
    d.i32(static_cast<int64_t>(body.b.size()));
    d.b.insert(d.b.end(), body.b.begin(), body.b.end());
    d.i32(0);
    d.composite(w, h, 3);
    return d.b;
}

// The caller owns the result. The stream is closed before returning, so the document must have
// taken in all it needs during read().
PSDFile *read_doc(const Bytes &file)
{
    FILE *f = reader(file);
    PSDFile *p = new PSDFile;
    const bool ok = p->read(f);
    fclose(f);
    EXPECT_TRUE(ok);
    return p;
}

TEST(PSDDocument, EdgeCasesOfTheLayout)
{
    // No layers: a count of 0, and a section of length 0.
    {
        std::unique_ptr<PSDFile> p(read_doc(with_layers(2, 2, 0, [](Doc &) {})));
        EXPECT_EQ(p->getNrOfLayers(), 0);
        // Asking for a layer that does not exist gives a null name, not an error.
        EXPECT_EQ(p->getLayerName(0), nullptr);
        Doc d;
        d.header(2, 2);
        d.i32(0);
        d.composite(2, 2, 3);
        std::unique_ptr<PSDFile> q(read_doc(d.b));
        EXPECT_EQ(q->getNrOfLayers(), 0);
        int w, h;
        // Layer 0 does not exist here. The call still has to set both values, which start
        // uninitialised, and they add up to 0.
        q->getDimension(w, h, 0);
        EXPECT_EQ(w + h, 0);
    }
    // Names: an empty name in the third record, a 255-character name, a 36-byte mask record
    // before it, and a layer partly off the canvas.
    const std::string longName(255, 'n');
    const Bytes file = with_layers(4, 3, 4, [&](Doc &d) {
        d.record(0, 0, 3, 4, 3, "A");
        d.record(0, 0, 1, 1, 3, "B", 36);
        d.record(0, 0, 1, 1, 3, "");
        d.record(1, -2, 3, 2, 4, longName);
        d.raw_channels(3, 4, 3, 0);
        d.raw_channels(1, 1, 3, 100);
        d.raw_channels(1, 1, 3, 110);
        d.raw_channels(2, 4, 4, 10);
    });
    std::unique_ptr<PSDFile> p(read_doc(file));
    ASSERT_EQ(p->getNrOfLayers(), 4);
    EXPECT_STREQ(p->getLayerName(0), "A");
    EXPECT_STREQ(p->getLayerName(1), "B");
    // An empty name is replaced by "Layer" and the number counted from 1, so index 2 becomes
    // "Layer 3". Finding it also shows that the mask record before it was skipped correctly.
    EXPECT_STREQ(p->getLayerName(2), "Layer 3");
    EXPECT_EQ(p->getLayerName(3), longName);
    EXPECT_EQ(p->getLayerName(4), nullptr);
    int w, h;
    p->getDimension(w, h, 3);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(p->getNrOfChannels(3), 4);
    // Layer 3 covers columns -2..1 of rows 1 and 2: its samples 2 and 3 land on columns 0 and 1.
    Bytes rgb(4 * 3, 0xEE), alpha(4, 0xEE);
    p->getLayerRGBRow(rgb.data(), 3, 1);
    // Sample i of channel c is 10 + c + i, so column 0 gets sample 2 as 12, 13, 14 and column 1
    // gets sample 3 as 13, 14, 15. Columns 2 and 3 lie outside the layer and are cleared,
    // overwriting the 0xEE.
    EXPECT_EQ(rgb, (Bytes{12, 13, 14, 13, 14, 15, 0, 0, 0, 0, 0, 0}));
    p->getLayerAlphaRow(alpha.data(), 3, 1, 2);
    // The alpha is the fourth channel, starting at 13. Canvas row 2 is the layer's second row,
    // samples 4 to 7; the first two fall off the left edge, which leaves 13 + 6 = 19 and 13 + 7 =
    // 20.
    EXPECT_EQ(alpha, (Bytes{19, 20, 0, 0}));
    p->getLayerRGBRow(rgb.data(), 3, 0); // above the layer: cleared
    EXPECT_EQ(rgb, Bytes(12, 0));
    p->getLayerRGBRow(rgb.data(), 1, 0);
    EXPECT_EQ(rgb[0], 100);
    EXPECT_EQ(rgb[1], 101);
}

// A canvas no column wide, its layer's rows read as the loader reads them: nothing to copy, and
// nothing touched (a zero-length copy from or to no buffer at all is undefined).
TEST(PSDDocument, ACanvasNoColumnWideReadsEmptyRows)
{
    const Bytes file = {0x38, 0x42, 0x50, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x11, 0x38, 0x42, 0x49, 0x72, 0x6d, 0xff, 0x00, 0x01, 0x00, 0x38, 0x42,
                        0x50, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00, 0x01,
                        0x00, 0x00, 0x00, 0x16, 0x00, 0x02, 0x00, 0x00, 0x00, 0x16, 0x35, 0x42, 0x49, 0x4d, 0x6e,
                        0x6f, 0x72, 0x6d, 0xff, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80, 0x02};
    FILE *f = reader(file);
    PSDFile p;
    bool ok = false;
    // An exception leaves ok false, so the stream is closed before the assertion ends the test.
    try {
        ok = p.read(f);
    } catch (const PSDErrorException &) {
    }
    fclose(f);
    ASSERT_TRUE(ok);
    int w = -1, h = -1;
    p.getDimension(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 4);
    for (int y = 0; y < h; ++y) {
        // With a width of 0 there is no byte to write, so a null buffer has to be accepted for the
        // composite and for the layers.
        p.getCompositeRGBRow(nullptr, y);
        for (int l = 0; l < p.getNrOfLayers(); ++l) p.getLayerRGBRow(nullptr, l, y);
    }
}

TEST(PSDDocument, HeadersOfOtherDocumentsAreRefusedWithoutAnError)
{
    struct Case {
        const char *what;
        int channels, depth, mode;
        const char *signature;
    };
    const Case cases[] = {
        {"depth 1", 3, 1, 3, "8BPS"},
        {"CMYK", 3, 8, 4, "8BPS"},
        {"another signature", 3, 8, 3, "8BPX"},
    };
    for (const Case &c : cases) {
        Doc d;
        d.header(2, 2, c.channels, c.depth, c.mode);
        // Overwrites the four signature bytes that header() wrote; only the last case really
        // changes them.
        memcpy(d.b.data(), c.signature, 4);
        d.i32(0);
        d.composite(2, 2, 3);
        EXPECT_EQ(code_of(d.b), -1) << c.what;
    }
    // A file that ends inside the signature is turned down in the same way, with false and no
    // exception.
    EXPECT_EQ(code_of(Bytes{'8', 'B'}), -1);
}

TEST(PSDDocument, HostileDocumentsAreRefusedBeforeTheyAllocate)
{
    struct Case {
        const char *what;
        Bytes file;
        int code;
    };
    // A document that ends after the composite's compression mark: the header announces samples,
    // but none follow.
    auto header_only = [](int w, int h, int channels) {
        Doc d;
        d.header(w, h, channels);
        d.i32(0);
        d.i16(0);
        return d.b;
    };
    Doc badSig;
    badSig.header(1, 1);
    {
        Bytes l = with_layers(1, 1, 1, [](Doc &d) {
            d.record(0, 0, 1, 1, 3, "x");
            d.raw_channels(1, 1, 3, 0);
        });
        // The offset of the blend signature: 26 header bytes, 8 for two empty sections, 8 for the
        // two layer lengths, 2 for the count, 16 for the rectangle, 2 for the channel count and 3
        // * 6 for the channel entries, 80 in all. It has to change together with record().
        const size_t at = 26 + 8 + 8 + 2 + 16 + 2 + 18;
        memcpy(l.data() + at, "XXXX", 4);
        badSig.b = l;
    }
    Bytes truncatedRows = with_layers(8, 8, 1, [](Doc &d) {
        d.record(0, 0, 8, 8, 3, "x");
        d.raw_channels(8, 8, 3, 0);
    });
    // The composite at the end takes 2 + 8 * 8 * 3 = 194 bytes, so the cut falls inside its rows
    // and leaves the layer's data whole.
    truncatedRows.resize(truncatedRows.size() - 100);
    Doc packed;
    packed.header(4, 1);
    packed.i32(0);
    // Compression 1 is PackBits: a table with the byte count of each row of each channel comes
    // first, here three rows of 3 bytes.
    packed.i16(1);
    for (int c = 0; c < 3; ++c) packed.i16(3);
    for (int c = 0; c < 3; ++c) {
        packed.u8(5); // a literal of six samples in a row of three bytes
        packed.u8(1);
        packed.u8(2);
    }
    // The limits lie at 30000 pixels a side and 56 channels. The sizes are also chosen for their
    // products: 30000 * 30000 * 3 is 2.7 billion, more than a signed 32-bit number holds, while
    // 30000 rows of no width need no samples and are read without an error.
    const Case cases[] = {
        {"width 40000", header_only(40000, 1, 3), PSD_FORMAT_ERR},
        {"height 30001", header_only(1, 30001, 3), PSD_FORMAT_ERR},
        {"57 channels", header_only(1, 1, 57), PSD_CORRUPTED_ERR},
        {"30000 x 30000 x 3 samples in a small file", header_only(30000, 30000, 3), PSD_CORRUPTED_ERR},
        {"30000 empty rows of 56 channels", header_only(0, 30000, 56), PSD_NO_ERR},
        {"32767 layers in a small file", with_layers(1, 1, 32767, [](Doc &) {}), PSD_CORRUPTED_ERR},
        {"a layer wider than the format", with_layers(1, 1, 1, [](Doc &d) { d.record(0, 0, 1, 40000, 0, "x"); }),
         PSD_FORMAT_ERR},
        {"a negative rectangle", with_layers(1, 1, 1, [](Doc &d) { d.record(0, 5, 1, 2, 3, "x"); }), PSD_CORRUPTED_ERR},
        {"a layer of 57 channels", with_layers(1, 1, 1, [](Doc &d) { d.record(0, 0, 1, 1, 57, "x"); }),
         PSD_CORRUPTED_ERR},
        {"a blend signature that is not 8BIM", badSig.b, PSD_VERSION_ERR},
        {"truncated rows", truncatedRows, PSD_CORRUPTED_ERR},
        {"a packet past its row's bytes", packed.b, PSD_NO_ERR}, // read; decoding refuses it
    };
    for (const Case &c : cases) {
        // Made anew for each case and before the read, so that it covers this document's
        // allocations. The bound below is 1 MiB, far less than the larger headers claim to need.
        nqtest::LargestAllocation largest;
        EXPECT_EQ(code_of(c.file), c.code) << c.what;
        if (nqtest::LargestAllocation::available()) {
            EXPECT_LT(largest.bytes(), size_t(1) << 20) << c.what;
        }
    }
    // Reading succeeds because the packed rows are taken over as they are. The bad packet comes to
    // light when a row is asked for, as an exception and not as a wrong row.
    FILE *f = reader(packed.b);
    PSDFile p;
    ASSERT_TRUE(p.read(f));
    fclose(f);
    Bytes row(12);
    try {
        p.getCompositeRGBRow(row.data(), 0);
        ADD_FAILURE() << "a packet past its bytes was decoded";
    } catch (const PSDErrorException &e) {
        EXPECT_EQ(e.errCode, PSD_CORRUPTED_ERR);
    }
}

TEST(PSDDocument, WritingToAFullStreamIsAWriteError)
{
    std::vector<char> small(64);
    FILE *f = fmemopen(small.data(), small.size(), "wb");
    // Without buffering each write reaches the 64-byte stream at once, so the failure comes up
    // inside write(). Otherwise it could stay hidden until fclose, whose result is not checked
    // here.
    setvbuf(f, nullptr, _IONBF, 0);
    PSDFile p(f, true, 20, 20, 8, 2, 3);
    try {
        p.write();
        ADD_FAILURE() << "the write did not fail";
    } catch (const PSDErrorException &e) {
        EXPECT_EQ(e.errCode, PSD_WRITE_ERR);
    }
    fclose(f);
    try {
        // The constructor itself checks the size, 30001 being one too wide, so it throws before
        // the null stream matters.
        PSDFile wide(nullptr, true, 30001, 1, 8, 1, 3);
        ADD_FAILURE() << "a canvas beyond the format was made";
    } catch (const PSDErrorException &e) {
        EXPECT_EQ(e.errCode, PSD_FORMAT_ERR);
    }
}

} // namespace
