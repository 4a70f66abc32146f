// The PNG data type reading files: the layouts of gray, RGB, RGBA, palette and 16-bit images
// and their rows; truncated and corrupt files, other names and what is no regular file make no
// object; the image loader opens PNG files with it.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqpng.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"
#include "support/png_bytes.h"

namespace {

// SetUp registers the system and data type classes before it opens the plug-in, and a failed
// assertion there keeps the test body from running. The two helpers chain: file() puts bytes on
// disk and gives the path that read() takes.
class PngReadTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterDTypeClasses(app));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqpng" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
    }
    std::string file(const std::string &name, const std::string &bytes)
    {
        const std::string path = home.path() + "/" + name;
        nqtest::write_bytes(path, bytes);
        return path;
    }
    static NqOBJ *read(const std::string &path, const char *extension = nullptr)
    {
        // Without an extension the tag becomes NqTAG_IGNORE, so the null value behind it is
        // skipped and one tag list serves both uses. The caller owns the answered object and
        // deletes it; null means that no image was made.
        return (NqOBJ *)NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, nqw(NqDTMODE_READ),
                                       extension ? (NqINT)NqPNGA_Extension : (NqINT)NqTAG_IGNORE, extension, NqTAG_END);
    }
};

TEST_F(PngReadTest, LayoutsAndRowsOfTheImage)
{
    struct Case {
        int channels, depth, subcount, type;
    };
    const Case cases[] = {{1, 8, 1, NqTID_BYTE}, {2, 8, 2, NqTID_BYTE},  {3, 8, 3, NqTID_BYTE},
                          {4, 8, 4, NqTID_BYTE}, {3, 16, 3, NqTID_WORD}, {4, 16, 4, NqTID_WORD}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.depth));
        const int w = 5, h = 3;
        std::vector<unsigned> s;
        // As 37 is odd, i * 37 % 256 repeats only after 256 samples. The largest image has 5 * 3 *
        // 4 = 60, so a swapped row or channel shows. For 16 bits, 257 copies the byte into both
        // halves: sample 1 is 37 * 257 = 9509, and dividing by 257 gives 37 back.
        for (int i = 0; i < w * h * c.channels; i++) s.push_back((unsigned)(i * 37 % 256) * (c.depth == 16 ? 257 : 1));
        NqOBJ *img = read(file("image.png", nqtest::png_bytes(w, h, c.channels, s, c.depth)));
        ASSERT_NE(img, nullptr);
        NqINT gw = 0, gh = 0, sub = 0, type = 0;
        NqGetAttrs(img, NqDTYPEA_Width, &gw, NqDTYPEA_Height, &gh, NqDTYPEA_SubCount, &sub, NqDTYPEA_ChannelType, &type,
                   NqTAG_END);
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
        EXPECT_EQ(sub, c.subcount);
        EXPECT_EQ(type, c.type);
        ASSERT_TRUE(NqSendMsgA3(img, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr));
        for (int y = 0; y < h; y++) {
            // A raw row has no padding: 5 RGB pixels of 8 bits take 15 bytes, 5 RGBA pixels of 16
            // bits take 40.
            std::vector<unsigned char> raw(size_t(w) * c.channels * (c.depth / 8));
            ASSERT_TRUE(NqSendMsgA3(img, NqDTYPEM_GETROWRAW, nqw(y), nullptr, raw.data()));
            for (int i = 0; i < w * c.channels; i++) {
                const unsigned want = s[size_t(y) * w * c.channels + i];
                // A 16-bit sample is put together from two bytes, the low one first.
                const unsigned got = c.depth == 16 ? raw[2 * i] | (raw[2 * i + 1] << 8) : raw[(size_t)i];
                ASSERT_EQ(got, want) << "row " << y << " sample " << i;
            }
            // Bytes of RGBA, converted by the data type from any layout.
            std::vector<unsigned char> bytes(size_t(w) * 4);
            // The 4 asks for four channels whatever the file holds, hence 20 bytes for 5 pixels.
            ASSERT_TRUE(NqSendMsgA3(img, NqDTYPEM_GETROWBYTE, nqw(y), nqw(4), bytes.data()));
            if (c.channels >= 3) {
                EXPECT_EQ(bytes[0], s[size_t(y) * w * c.channels] / (c.depth == 16 ? 257 : 1));
            }
        }
        // Row h is one past the last. It has to be refused before the null buffer is written to.
        EXPECT_EQ(NqSendMsgA3(img, NqDTYPEM_GETROWRAW, nqw(h), nullptr, nullptr), nullptr);
        NqSendMsgA3(img, NqDTYPEM_END, nullptr, nullptr, nullptr);
        NqObjectDelete(img);
    }
}

TEST_F(PngReadTest, IncompleteFilesAndOtherNamesMakeNoImage)
{
    const std::string good = nqtest::png_tile(32, 3, 1, 2, 3);
    std::string flipped = good;
    // The size and the signature at the start stay as they were, so the damage shows only when the
    // chunks are read.
    flipped[good.size() / 2] ^= 0x55;
    struct Case {
        std::string name, bytes;
        const char *extension;
    };
    // The first 20 bytes end inside the header chunk, just after the width. The two tile cases
    // hold intact data and fail by their names alone: without an extension asked for, .avs is
    // refused, and with .avs asked for, .png is.
    const std::vector<Case> cases = {
        {"cut.png", good.substr(0, good.size() / 2), nullptr},
        {"header.png", good.substr(0, 20), nullptr},
        {"flipped.png", flipped, nullptr},
        {"text.png", "hello", nullptr},
        {"empty.png", "", nullptr},
        {"tile.avs", good, nullptr}, // not the extension asked for
        {"tile.png", good, ".avs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(file(c.name, c.bytes), c.extension), nullptr);
    }
    const std::string folder = home.path() + "/folder.png";
    // The folder's name has the right ending, so the refusal comes from what it is.
    mkdir(folder.c_str(), 0755);
    EXPECT_EQ(read(folder), nullptr);
    EXPECT_EQ(read(home.path() + "/missing.png"), nullptr);
    // Counterpart of the tile.avs case above: the same bytes and name load once the extension is
    // asked for.
    NqOBJ *img = read(file("tile.avs", good), ".avs");
    ASSERT_NE(img, nullptr);
    NqObjectDelete(img);
}

TEST_F(PngReadTest, TheImageLoaderOpensPngFiles)
{
    const std::string path = file("loaded.png", nqtest::png_tile(8, 4, 9, 8, 7));
    NqOBJ *img = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path.c_str(), NqTAG_END);
    ASSERT_NE(img, nullptr);
    // Creating a loader answers an object of the class that could read the file, so the caller
    // gets the image itself.
    EXPECT_TRUE(NqObjectIsOfKind(img, NqCLID_PNG));
    NqObjectDelete(img);
}

} // namespace
