// The "imagefile" data type: files written through it as libtiff's tiffinfo lists them and
// ImageMagick reads them, files ImageMagick makes (RGB, RGBA, gray, tiled, 16-bit) read with
// their sources' pixels, and hostile files (huge sizes, odd sample counts, truncated strips)
// refused with a code, quietly.
#include <ctype.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqdtype/nqdtype.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "support/host_classes.h"

namespace tifffile {

using Bytes = std::vector<unsigned char>;

// The command goes through the shell, so callers put single quotes around file names. Error output
// is merged into the result by default, which the tiffinfo and compare checks need, and dropped
// when with_errors is false, so that warnings can't mix with data being parsed. The exit status is
// ignored, and a pipe that can't be opened gives an empty string. Output is appended by length, so
// raw pixels with zero bytes in them come through whole.
std::string run(const std::string &command, bool with_errors = true)
{
    std::string out;
    FILE *p = popen((command + (with_errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// The decoded bytes of every strip of a file, as tiffinfo dumps them.
Bytes strip_bytes(const std::string &file)
{
    const std::string dump = run("tiffinfo -d '" + file + "'", false);
    Bytes out;
    // Everything before the first strip heading is the directory listing, whose digits must not be
    // taken for pixel data. If there is no such heading the loop doesn't run and the result is
    // empty.
    size_t at = dump.find("Strip 0:");
    while (at != std::string::npos && at < dump.size()) {
        const size_t eol = dump.find('\n', at);
        if (eol == std::string::npos) break;
        const std::string line = dump.substr(at, eol - at);
        // Heading lines of later strips are passed over too, or their numbers could be read as
        // bytes.
        if (line.rfind("Strip", 0) != 0) {
            // Two neighbouring hex digits make one byte and the extra step skips the second digit,
            // so "0a ff" gives 10 and 255. Writing the bound as i + 1 < size keeps an empty line
            // from wrapping below zero.
            for (size_t i = 0; i + 1 < line.size(); ++i)
                if (isxdigit((unsigned char)line[i]) && isxdigit((unsigned char)line[i + 1])) {
                    out.push_back((unsigned char)std::stoi(line.substr(i, 2), nullptr, 16));
                    ++i;
                }
        }
        at = eol + 1;
    }
    return out;
}

void write_file(const std::string &path, const Bytes &b)
{
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before a tool or libtiff opens it. An existing file of that name is
    // replaced.
    std::ofstream(path, std::ios::binary).write((const char *)b.data(), (std::streamsize)b.size());
}

Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int get(NqOBJ *o, NqINT tag)
{
    // The preset -1 is what a caller sees if the object leaves the variable untouched, instead of
    // an uninitialised value.
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// A TIFF file of one strip, little-endian, its fields as given (tag, type, count, value), the
// strip's bytes after the directory.
struct Field {
    uint16_t tag, type;
    uint32_t count, value;
};
// Adds the strip's offset and byte count to the caller's fields, then writes header, directory and
// strip in that order. The fields are written as given, with no check that they agree with the
// strip, which is what lets the tests build files that lie about their size. The vector is taken
// by value, so the caller's list isn't changed.
Bytes small_tiff(std::vector<Field> fields, const Bytes &strip)
{
    Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](uint16_t v) {
        out.push_back(v & 0xFF);
        out.push_back(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    // The strip starts after the 8-byte header, the 2-byte entry count, 12 bytes for each entry
    // including the two added below, and the 4-byte link to a next directory. With the seven
    // fields of plain_tiff that is 8 + 2 + 12 * 9 + 4 = 122. This must change along with anything
    // written ahead of the strip.
    const uint32_t stripAt = 8 + 2 + 12 * (uint32_t)(fields.size() + 2) + 4;
    fields.push_back({273, 4, 1, stripAt});
    fields.push_back({279, 4, 1, (uint32_t)strip.size()});
    // TIFF wants directory entries in ascending tag order, and the two entries just appended would
    // otherwise stand last.
    std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.tag < b.tag; });
    put16((uint16_t)fields.size());
    for (const Field &f : fields) {
        put16(f.tag);
        put16(f.type);
        put32(f.count);
        // A single 16-bit value fills the first two bytes of the four-byte value slot and the rest
        // is padding, so each entry stays 12 bytes long, as the offset computed above assumes.
        if (f.type == 3 && f.count == 1) {
            put16((uint16_t)f.value);
            put16(0);
        } else {
            put32(f.value);
        }
    }
    // A zero link says that no further directory follows.
    put32(0);
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}
// An uncompressed 8-bit image of `spp` samples, w x h, the strip holding `stripBytes` bytes.
Bytes plain_tiff(uint32_t w, uint32_t h, uint16_t spp, size_t stripBytes, uint16_t photometric = 2)
{
    // The last field gives the rows per strip as h, so the whole image is declared to be in the
    // one strip. stripBytes is independent of w, h and spp: a caller after a well-formed image
    // must pass w * h * spp itself.
    return small_tiff({{256, 4, 1, w},
                       {257, 4, 1, h},
                       {258, 3, 1, 8},
                       {259, 3, 1, 1},
                       {262, 3, 1, photometric},
                       {277, 3, 1, spp},
                       {278, 4, 1, h}},
                      Bytes(stripBytes, 0x40));
}

struct TiffFiles : HostClassesFixture {
    void SetUp() override
    {
        // The flag is set ahead of the base SetUp, and the class is then registered directly, so
        // these tests use the class linked into them and not one from a loaded plug-in.
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterTiffFileClass(app));
        // Messages left from setting up are dropped, so that a test looking at the reported errors
        // sees its own.
        clearErrors();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // The factors make neighbouring columns, rows and channels differ, so swapped or shifted data
    // shows up in a comparison. For x 1, y 2, c 3 the sum is 7 + 58 + 270 = 335, which wraps to
    // 79.
    static unsigned char sample(int x, int y, int c) { return (unsigned char)((x * 7 + y * 29 + c * 90) & 0xFF); }

    // Writes a w x h image through the data type, only rows [0, rows) set.
    bool write_image(const std::string &file, int w, int h, bool alpha, int mode, int rows, int *error = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode,
                                           nqw(NqDTMODE_WRITE), TIFFFILE_HasAlphaChannel, nqw(alpha), TIFFFILE_Mode,
                                           nqw(mode), NqRA_Error, error, NqTAG_END);
        if (!o) return false;
        // The size is set after creation but has to be in place before BEGIN, which checks it and
        // refuses sizes out of range.
        NqSetAttrs(o, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), NqTAG_END);
        bool ok = NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) != nullptr;
        const size_t size = mode ? 2 : 1;
        // Colour is handed over as three interleaved samples a pixel and alpha as a separate row
        // of one sample a pixel, even though the file stores them together. Both buffers are
        // counted in bytes, hence the factor for 16-bit samples.
        Bytes colour((size_t)w * 3 * size), a((size_t)w * size);
        for (int y = 0; ok && y < rows; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    if (mode)
                        ((uint16_t *)colour.data())[3 * x + c] = (uint16_t)(sample(x, y, c) * 257);
                    else
                        colour[3 * x + c] = sample(x, y, c);
                }
                // Alpha is sample number 3. Multiplying by 257 repeats the byte, so 79 becomes
                // 20303, or 0x4F4F, and the expected file bytes don't depend on the byte order.
                if (mode)
                    ((uint16_t *)a.data())[x] = (uint16_t)(sample(x, y, 3) * 257);
                else
                    a[x] = sample(x, y, 3);
            }
            // The colour channel is selected anew for each row because the alpha step of the row
            // before leaves channel 1 selected.
            NqSendMsgA3(o, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
            ok = NqSendMsgA3(o, NqDTYPEM_SETROWRAW, nqw(y), nullptr, colour.data()) != nullptr;
            if (alpha) {
                NqSendMsgA3(o, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, nqw(1));
                ok = ok && NqSendMsgA3(o, NqDTYPEM_SETROWRAW, nqw(y), nullptr, a.data()) != nullptr;
            }
        }
        // END stands on the left of the && so that it is sent even after BEGIN or a row has
        // failed, while an earlier failure still makes the result false.
        ok = NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr) != nullptr && ok;
        NqObjectDelete(o);
        return ok;
    }

    NqOBJ *reader(const std::string &file, int *error = nullptr)
    {
        // The result is null when the file can't be opened as a TIFF; otherwise the caller deletes
        // it. The error address is kept by the object and written by later messages, so the
        // variable must outlive the object.
        return (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_READ),
                                       NqRA_Error, error, NqTAG_END);
    }
    // Every row of the channel, top first, as the data type hands them (SubCount samples each).
    static Bytes rows_of(NqOBJ *o, int channel)
    {
        NqSendMsgA3(o, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, nqw(channel));
        // SubCount follows the selected channel, so it is read after the selection: a 7-pixel RGBA
        // row is 28 bytes for colour and 7 for alpha. The row size assumes one byte a sample,
        // which is what the reader delivers even for 16-bit files. The channel stays selected on
        // return.
        const int w = get(o, NqDTYPEA_Width), h = get(o, NqDTYPEA_Height), s = get(o, NqDTYPEA_SubCount);
        Bytes all, row((size_t)w * s);
        for (int y = 0; y < h; ++y) {
            EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, row.data()), nullptr);
            all.insert(all.end(), row.begin(), row.end());
        }
        return all;
    }
    // The pixels ImageMagick reads from a file, 8 bits, in the map ("rgb", "rgba", "gray").
    static Bytes magick_pixels(const std::string &file, const std::string &map)
    {
        return bytes_of(run("convert '" + file + "' -depth 8 " + map + ":-", false));
    }
};

// ---- writing ----

TEST_F(TiffFiles, WrittenFilesCarryTheListedFieldsAndTheirRowsAsTiffinfoAndImageMagickReadThem)
{
    struct Case {
        bool alpha;
        int mode;
    };
    for (const Case c : {Case{false, 0}, Case{true, 0}, Case{false, 1}, Case{true, 1}}) {
        SCOPED_TRACE(std::to_string(c.alpha) + " " + std::to_string(c.mode));
        const std::string file = path("w.tif");
        // Only four of the six rows are sent, so rows 4 and 5 test what the writer puts in rows it
        // never received.
        const int w = 9, h = 6, set = 4;
        ASSERT_TRUE(write_image(file, w, h, c.alpha, c.mode, set));
        const std::string info = run("tiffinfo '" + file + "'");
        EXPECT_NE(info.find("Image Width: 9 Image Length: 6"), std::string::npos) << info;
        EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << info;
        EXPECT_NE(info.find("Rows/Strip: 1"), std::string::npos) << info;
        EXPECT_NE(info.find("Bits/Sample: " + std::string(c.mode ? "16" : "8")), std::string::npos) << info;
        EXPECT_NE(info.find("Samples/Pixel: " + std::string(c.alpha ? "4" : "3")), std::string::npos) << info;
        // Comparing two truth values checks both directions: the field must be there with alpha
        // and must be absent without it.
        EXPECT_EQ(info.find("Extra Samples: 1<assoc-alpha>") != std::string::npos, c.alpha) << info;
        EXPECT_NE(info.find("Planar Configuration: single image plane"), std::string::npos) << info;
        EXPECT_EQ(info.find("Error"), std::string::npos) << info;
        // The rows of an uncompressed copy made by tiffcp, as tiffinfo dumps its strips: the
        // rows set, then white (and opaque) ones.
        const std::string plain = path("plain.tif");
        run("tiffcp -c none '" + file + "' '" + plain + "'");
        const int spp = c.alpha ? 4 : 3;
        // The expected bytes are in file order, samples interleaved within a pixel, from 9 * 6 * 3
        // = 162 bytes for plain 8-bit colour up to 9 * 6 * 4 * 2 = 432 with alpha at 16 bits.
        Bytes want;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < spp; ++s) {
                    const unsigned char v = y < set ? sample(x, y, s) : 0xFF;
                    want.push_back(v);
                    if (c.mode) want.push_back(v); // v * 257, both bytes v
                }
        EXPECT_EQ(strip_bytes(plain), want);
        // Both names are reused by the next case, which must not pass on files left by this one.
        remove(file.c_str());
        remove(plain.c_str());
    }
}

TEST_F(TiffFiles, WritingKeepsTheCompressionSettingOnlyAndAnUnusablePathFailsAtBegin)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, path("c.tif").c_str(), NqDTFA_Mode,
                                       nqw(NqDTMODE_WRITE), TIFFFILE_Compression, nqw(1), NqTAG_END);
    ASSERT_NE(o, nullptr);
    // The setting reads back as given, yet the finished file is still LZW, as the tiffinfo check
    // below shows.
    EXPECT_EQ(get(o, TIFFFILE_Compression), 1);
    EXPECT_EQ(get(o, NqDTYPEA_ChannelType), NqTID_BYTE);
    EXPECT_EQ(get(o, NqDTYPEA_NormValue), 255);
    NqSetAttrs(o, TIFFFILE_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(o, NqDTYPEA_ChannelType), NqTID_WORD);
    EXPECT_EQ(get(o, NqDTYPEA_NormValue), 65535);
    // The depth goes back to 8 bits before BEGIN, after the lines above have shown that channel
    // type and norm value follow each change of mode.
    NqSetAttrs(o, TIFFFILE_Mode, nqw(0), NqDTYPEA_Width, nqw(2), NqDTYPEA_Height, nqw(2), NqTAG_END);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    // No row is sent between BEGIN and END, and the file must still be complete enough for
    // tiffinfo to list.
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(o);
    EXPECT_NE(run("tiffinfo '" + path("c.tif") + "'").find("Compression Scheme: LZW"), std::string::npos);

    int error = 0;
    EXPECT_FALSE(write_image(path("no/such/folder/x.tif"), 2, 2, false, 0, 2, &error));
    EXPECT_EQ(access(path("no/such/folder/x.tif").c_str(), F_OK), -1);
}

TEST_F(TiffFiles, ImagesBeyondTheLimitsOrEmptyAreRefusedAtBeginWithTheReadCode)
{
    // In the two 32769 cases the other side is 1, so the image needs only 32769 * 4 = 131076 bytes
    // and nothing but the length of a side can cause the refusal.
    struct Case {
        int w, h, mode;
    };
    // 32769 on a side; 20000 x 20000 x 4 x 2 bytes is over 1 GiB (and wraps in 32 bits); 0 wide.
    for (const Case c : {Case{32769, 1, 0}, Case{1, 32769, 0}, Case{20000, 20000, 1}, Case{0, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        int error = 0;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, path("big.tif").c_str(), NqDTFA_Mode,
                                           nqw(NqDTMODE_WRITE), TIFFFILE_HasAlphaChannel, nqw(1), TIFFFILE_Mode,
                                           nqw(c.mode), NqRA_Error, &error, NqTAG_END);
        // Creation succeeds whatever the size will be, as width and height are set afterwards; the
        // refusal comes from BEGIN.
        ASSERT_NE(o, nullptr);
        NqSetAttrs(o, NqDTYPEA_Width, nqw(c.w), NqDTYPEA_Height, nqw(c.h), NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(error, TIFFERR_READ);
        NqObjectDelete(o);
        // Checked after the object is deleted, so neither the refused BEGIN nor the clean-up may
        // leave a file behind.
        EXPECT_EQ(access(path("big.tif").c_str(), F_OK), -1);
    }
}

// ---- reading ----

struct Made {
    const char *name;
    const char *options; // convert's, from the PNG source to the TIFF
    const char *map;     // how the source's pixels compare
    // Samples a pixel in the colour rows. The value 4 also picks the source image with alpha and
    // turns on the alpha checks.
    int samples;
};

TEST_F(TiffFiles, FilesImageMagickMakesReadTopRowFirstWithTheirSourcesPixels)
{
    const std::string rgb = path("src.png"), rgba = path("srca.png");
    // ImageMagick's gradients run from top to bottom, so the rows differ and an image read upside
    // down would fail the comparison.
    run("convert -size 7x5 gradient:red-blue -depth 8 -define png:color-type=2 '" + rgb + "'");
    run("convert -size 7x5 gradient:yellow-navy \\( -size 7x5 gradient:white-gray20 \\) -alpha off -compose "
        "CopyOpacity -composite -depth 8 '" +
        rgba + "'");
    // The 16 x 16 tile is larger than the 7 x 5 image, so the reader has to leave out the tile's
    // padding. The "deep" file is 16-bit but is expected as bytes, like the others.
    const Made cases[] = {
        {"rgb", "-compress lzw", "rgb", 3},
        {"rgba", "-compress lzw", "rgba", 4},
        {"gray", "-colorspace gray -type grayscale -compress none", "gray", 1},
        {"tiled", "-define tiff:tile-geometry=16x16 -compress zip", "rgb", 3},
        {"deep", "-depth 16 -compress lzw", "rgb", 3},
    };
    for (const Made &m : cases) {
        SCOPED_TRACE(m.name);
        const std::string src = m.samples == 4 ? rgba : rgb, file = path(std::string(m.name) + ".tif");
        run("convert '" + src + "' " + m.options + " '" + file + "'");
        int error = 0;
        NqOBJ *o = reader(file, &error);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(get(o, NqDTYPEA_Width), 7);
        EXPECT_EQ(get(o, NqDTYPEA_Height), 5);
        EXPECT_EQ(get(o, TIFFFILE_HasAlphaChannel), m.samples == 4 ? 1 : 0);
        ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(get(o, NqDTYPEA_SubCount), m.samples);
        EXPECT_EQ(get(o, NqDTYPEA_ChannelType), NqTID_BYTE);
        const Bytes colour = rows_of(o, 0);
        // The reference is ImageMagick's reading of the TIFF itself, not of the PNG, so changes
        // made by the conversion, such as to gray, are on both sides.
        Bytes want = magick_pixels(file, m.map);
        ASSERT_EQ(colour.size(), want.size());
        if (m.samples == 4) {
            // The colour rows leave the fourth slot alone; the alpha channel holds one byte a
            // pixel. libtiff's RGBA interface hands unassociated alpha's colour multiplied by it.
            const Bytes alpha = rows_of(o, 1);
            EXPECT_EQ(get(o, NqDTYPEA_SubCount), 1);
            for (size_t p = 0; p < 35; ++p) {
                const unsigned a = want[4 * p + 3];
                EXPECT_EQ(alpha[p], a) << p;
                // Adding 127 before dividing rounds to the nearest value: colour 100 with alpha 99
                // gives (9900 + 127) / 255 = 39, where plain division would give 38.
                for (int c = 0; c < 3; ++c) EXPECT_EQ(colour[4 * p + c], (want[4 * p + c] * a + 127) / 255) << p;
            }
        } else {
            EXPECT_EQ(colour, want);
        }
        // Row 5 and beyond give the bottom row.
        NqSendMsgA3(o, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
        // The last row of the colour data, for example the final 21 of 105 bytes with three
        // samples. The cast keeps the subtraction signed.
        Bytes row(7 * (size_t)m.samples), bottom(colour.end() - (long)row.size(), colour.end());
        // Row 5 is the first one past the end of a five-row image and 100 is far beyond it; both
        // are clamped, while a negative row is refused below.
        for (int y : {5, 100}) {
            ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, row.data()), nullptr);
            if (m.samples != 4) {
                EXPECT_EQ(row, bottom);
            }
        }
        EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(-1), nullptr, row.data()), nullptr);
        EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr), nullptr);
        // END frees the buffer; the file stays open for another BEGIN.
        EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(0), nullptr, row.data()), nullptr);
        ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(rows_of(o, 0), colour);
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
        NqObjectDelete(o);
        // The rows refused above, before the image and after END, return null without storing an
        // error code.
        EXPECT_EQ(error, 0);
    }
}

TEST_F(TiffFiles, ReadRowsWrittenAsAnImageShowNoDifferenceToTheSourceForCompare)
{
    const std::string src = path("src.png"), file = path("c.tif"), ours = path("ours.ppm");
    run("convert -size 11x6 plasma:fractal -seed 4 -depth 8 -define png:color-type=2 '" + src + "'");
    run("convert '" + src + "' -compress lzw '" + file + "'");
    NqOBJ *o = reader(file);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    const Bytes rows = rows_of(o, 0);
    NqObjectDelete(o);
    // A binary PPM is a short text header followed by RGB bytes, top row first, so the rows can be
    // appended as they were read: 11 * 6 * 3 = 198 bytes.
    std::string ppm = "P6\n11 6\n255\n";
    ppm.append(rows.begin(), rows.end());
    write_file(ours, bytes_of(ppm));
    // The AE metric counts differing pixels, and compare prints it to the error output, which run
    // merges in by default.
    EXPECT_EQ(run("compare -metric AE '" + ours + "' '" + src + "' null:"), "0");
}

TEST_F(TiffFiles, AMissingOrForeignFileGivesNoObjectAndLibtiffPrintsNothing)
{
    write_file(path("not.tif"), bytes_of("II*\0 this is no directory"));
    write_file(path("text.tif"), bytes_of("hello"));
    // libtiff's own handlers would print to the standard error of the whole process.
    fflush(stderr);
    const std::string captured = path("stderr.txt");
    // Redirecting the descriptor itself catches C stdio and direct writes alike. The duplicate
    // kept here is the only way back to the real error output.
    const int saved = dup(2);
    FILE *to = fopen(captured.c_str(), "w");
    dup2(fileno(to), 2);
    NqOBJ *a = reader(path("not.tif"));
    NqOBJ *b = reader(path("text.tif"));
    NqOBJ *c = reader(path("missing.tif"));
    fflush(stderr);
    // The restore comes after the flush, so buffered text lands in the capture file, and before
    // the checks, so their failure messages are visible.
    dup2(saved, 2);
    close(saved);
    fclose(to);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(read_file(captured), Bytes());
}

TEST_F(TiffFiles, HostileFilesGiveAnErrorCodeAndNoCrash)
{
    struct Case {
        const char *name;
        Bytes file;
    };
    Bytes truncated = plain_tiff(64, 64, 3, 64 * 64 * 3);
    // The strip is last in the file, so only pixel data is cut: 7680 of 12288 bytes go and 24 of
    // 64 rows remain, while the directory still declares the full strip.
    truncated.resize(truncated.size() - 64 * 40 * 3);
    const Case cases[] = {
        {"70000 x 70000", plain_tiff(70000, 70000, 3, 16)},
        {"no samples", plain_tiff(4, 4, 0, 48)},
        {"seven samples", plain_tiff(4, 4, 7, 4 * 4 * 7)},
        {"two samples", plain_tiff(4, 4, 2, 4 * 4 * 2, 1)},
        {"truncated strip", truncated},
    };
    std::string opened;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path("hostile.tif"), c.file);
        int error = 0;
        NqOBJ *o = reader(path("hostile.tif"), &error);
        if (!o) continue; // libtiff refused the directory
        // The names are collected so that the final check pins down which files libtiff opens. "no
        // samples" is missing there because it is turned away at creation.
        opened += std::string(c.name) + ";";
        EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        EXPECT_TRUE(error == TIFFERR_READ || error == TIFFERR_UNSUPPORTED) << error;
        unsigned char row[64 * 4];
        // After a refused BEGIN there are no rows to hand out, and the object can be deleted
        // without an END.
        EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(0), nullptr, row), nullptr);
        NqObjectDelete(o);
    }
    // What libtiff opens reaches BEGIN, which refuses it.
    EXPECT_EQ(opened, "70000 x 70000;seven samples;two samples;truncated strip;");
}

TEST_F(TiffFiles, AFailureWithoutAnErrorAddressIsReportedWithTheFileName)
{
    write_file(path("huge.tif"), plain_tiff(70000, 70000, 3, 16));
    NqOBJ *o = reader(path("huge.tif"));
    ASSERT_NE(o, nullptr);
    // The reader was made without an error address, so the failure goes to the host's error list,
    // where the last check looks for the message with the full path.
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(o);
    EXPECT_TRUE(reported("Error reading file: \n " + path("huge.tif"))) << (errors().empty() ? "" : errors()[0]);
}

} // namespace tifffile
