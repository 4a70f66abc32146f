// The readers of the host's image files (BMP, ".nqi" and the thumbnail record of a scene) check
// the sizes a file claims against their bounds and against the bytes the file holds before they
// allocate anything: a header of 1e8 x 1, of 65536 x 65536, of a pixel count beyond 32 bits or
// of a size the file does not hold is refused at once, while a small sound file reads.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqrimage.h"
#include "nqdtype/nqthumbnail.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "support/image_claims.h"
#include "support/largest_allocation.h"

namespace {

constexpr size_t kSmallAllocation = 1 << 20;

class ImageFiles : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // Opens the file as the kind of image `kind` names; true when it was read.
    static bool read(const std::string &kind, const std::string &file)
    {
        if (kind == "thumbnail") {
            NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
            NqOBJ *o = f ? (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END) : nullptr;
            if (f) NqObjectDelete(f);
            if (o) NqObjectDelete(o);
            return o != nullptr;
        }
        NqOBJ *o = (NqOBJ *)NqObjectCreate(kind == "bmp" ? NqCLID_BMP : NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(),
                                           NqDTFA_Mode, nqw(NqDTMODE_READ), NqTAG_END);
        if (!o) return false;
        // The rows are there to be read.
        NqINT width = 0;
        NqGetAttrs(o, NqDTYPEA_Width, &width, NqTAG_END);
        std::vector<unsigned char> row(size_t(width) * 3);
        bool ok = NqSendMsgA(o, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME) &&
                  NqSendMsgA(o, NqDTYPEM_BEGIN, NULL) &&
                  NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, nqw(0), nqw(3), row.data()) != nullptr;
        NqSendMsgA(o, NqDTYPEM_END, NULL);
        NqObjectDelete(o);
        return ok;
    }
};

} // namespace

TEST_F(ImageFiles, SizesAreCheckedBeforeAnythingIsAllocated)
{
    struct Kind {
        const char *name;
        void (*make)(const std::string &, nqtest::SizeClaim);
    } kinds[] = {
        {"bmp", [](const std::string &f, nqtest::SizeClaim c) { nqtest::write_bmp_claim(f, c); }},
        {"nqi", [](const std::string &f, nqtest::SizeClaim c) { nqtest::write_nqi_claim(f, c); }},
        {"thumbnail", nqtest::write_thumbnail_record_claim},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string file = path(std::string("image.") + k.name);
        k.make(file, {2, 2});
        EXPECT_TRUE(read(k.name, file)) << "a small sound file reads: " << (errors().empty() ? "" : errors().back());
        std::vector<nqtest::SizeClaim> claims(std::begin(nqtest::kHostileClaims), std::end(nqtest::kHostileClaims));
        if (!strcmp(k.name, "thumbnail")) claims.push_back({NqTHN_MAXSIZE, NqTHN_MAXSIZE});
        for (const nqtest::SizeClaim &c : claims) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
            k.make(file, c);
            clearErrors();
            nqtest::LargestAllocation largest;
            EXPECT_FALSE(read(k.name, file));
            EXPECT_LT(largest.bytes(), kSmallAllocation) << "allocated before the size was checked";
            EXPECT_FALSE(errors().empty()) << "the refusal is reported";
        }
    }
    if (!nqtest::LargestAllocation::available()) GTEST_SKIP() << "allocations are seen with the address sanitizer only";
}

// A channel whose name is longer than an image file holds is left out, not the file: it opens,
// without that channel.
TEST_F(ImageFiles, AChannelWithALongNameIsLeftOut)
{
    const std::string file = path("channels.nqi");
    nqtest::write_nqi_claim(file, {2, 2}, std::string(300, 'c'));
    clearErrors();
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_READ),
                                       NqTAG_END);
    ASSERT_NE(o, nullptr) << (errors().empty() ? "" : errors().back());
    EXPECT_EQ(NqSendMsgA(o, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME), nullptr);
    NqObjectDelete(o);
    EXPECT_TRUE(reported("is left out"));
}

// A copy of an image opened from a file reads the file's rows on its own: after the original is
// gone it still answers them, and deleting both frees each one's state once.
TEST_F(ImageFiles, ACopyReadsTheRowsAfterTheOriginalIsGone)
{
    using Write = void (*)(const std::string &);
    const Write bmp = [](const std::string &f) { nqtest::write_bmp_claim(f, {2, 2}); };
    const Write nqi = [](const std::string &f) { nqtest::write_nqi_claim(f, {2, 2}); };
    const std::string grey(6, '\x80');
    struct Kind {
        const char *file;
        Write write;
        NqCLID clid;
        NqINT name_tag;
        std::string first_row; // row 0 of the colour channel
    } kinds[] = {
        {"copy.bmp", bmp, NqCLID_BMP, NqDTFA_FileName, grey},
        {"copy.nqi", nqi, NqCLID_RAWFILE, NqDTFA_FileName, "PIXELS"},
        {"render.bmp", bmp, NqCLID_RIMAGE, NqRIMGA_FileName, grey},
        {"render.nqi", nqi, NqCLID_RIMAGE, NqRIMGA_FileName, "PIXELS"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.file);
        const std::string file = path(k.file);
        k.write(file);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(k.clid, k.name_tag, file.c_str(), NqTAG_END);
        ASSERT_NE(o, nullptr) << (errors().empty() ? "" : errors().back());
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqObjectDelete(o);
        NqOBJ *image = copy;
        if (k.clid == NqCLID_RIMAGE) NqGetAttrs(copy, NqRIMGA_RamImage, &image, NqTAG_END);
        ASSERT_NE(image, nullptr);
        std::string row(6, '\0');
        EXPECT_TRUE(NqSendMsgA(image, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME) &&
                    NqSendMsgA(image, NqDTYPEM_BEGIN, NULL) &&
                    NqSendMsgA3(image, NqDTYPEM_GETROWBYTE, nqw(0), nqw(3), &row[0]) != nullptr);
        NqSendMsgA(image, NqDTYPEM_END, NULL);
        EXPECT_EQ(row, k.first_row);
        NqObjectDelete(copy);
    }
}

// The rows of an image file come back as written whatever order they are asked in: down a
// channel (read many at a time), up it, from two channels in turn; and when the file is cut
// short after it was opened, every row still in it reads and the others are refused.
TEST_F(ImageFiles, RowsReadBackInEveryOrderAndUpToWhereAFileWasCut)
{
    constexpr int kWidth = 50, kHeight = 2000;
    const std::string file = path("rows.nqi");
    // Channel 0: three bytes a pixel; channel 1: one 16-bit sample a pixel (swapped on disk).
    auto expected = [](int channel, int y) {
        std::vector<unsigned char> row(channel == 0 ? kWidth * 3 : kWidth * 2);
        if (channel == 0) {
            for (size_t j = 0; j < row.size(); j++) row[j] = (unsigned char)(y * 7 + j);
        } else {
            for (int x = 0; x < kWidth; x++) {
                const uint16_t v = (uint16_t)(y * 31 + x);
                memcpy(&row[(size_t)x * 2], &v, 2);
            }
        }
        return row;
    };
    {
        NqOBJ *f =
            (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_WRITE),
                                    NqDTYPEA_Width, nqw(kWidth), NqDTYPEA_Height, nqw(kHeight), NqTAG_END);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(NqSendMsg3(f, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                               NqDTYPEA_SubCount, nqw(3), NqTAG_END));
        ASSERT_TRUE(NqSendMsg3(f, NqRAWM_ADDCHANNEL, nqw(1), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, "Depth",
                               NqDTYPEA_SubCount, nqw(1), NqDTYPEA_ChannelType, nqw(NqTID_WORD), NqTAG_END));
        NqSendMsgA(f, NqDTYPEM_BEGIN, NULL);
        for (int c = 0; c < 2; c++) {
            ASSERT_TRUE(NqSendMsgA3(f, NqRAWM_SELECTCHANNEL, nqw(c), NULL, nqw(NqCLID_COLORCHANNEL)));
            for (int y = 0; y < kHeight; y++)
                ASSERT_TRUE(NqSendMsgA3(f, NqDTYPEM_SETROWRAW, nqw(y), NULL, expected(c, y).data()));
        }
        ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_END, NULL));
        NqObjectDelete(f);
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_READ),
                                       NqTAG_END);
    ASSERT_NE(o, nullptr) << (errors().empty() ? "" : errors().back());
    NqSendMsgA(o, NqDTYPEM_BEGIN, NULL);
    auto row_of = [&](int channel, int y) {
        std::vector<unsigned char> row(expected(channel, y).size() + 16, 0xee);
        if (!NqSendMsgA3(o, NqRAWM_SELECTCHANNEL, nqw(channel), NULL, nqw(NqCLID_COLORCHANNEL)) ||
            !NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), NULL, row.data()))
            return std::vector<unsigned char>();
        EXPECT_EQ(row.back(), 0xee) << "nothing written past the row";
        row.resize(row.size() - 16);
        return row;
    };
    struct Order {
        const char *name;
        std::vector<std::pair<int, int>> rows; // channel, row
    } orders[] = {{"down both channels", {}}, {"up the first", {}}, {"the two in turn", {}}, {"here and there", {}}};
    for (int c = 0; c < 2; c++)
        for (int y = 0; y < kHeight; y++) orders[0].rows.push_back({c, y});
    for (int y = kHeight - 1; y >= 0; y--) orders[1].rows.push_back({0, y});
    for (int y = 0; y < kHeight; y++) orders[2].rows.push_back({0, y}), orders[2].rows.push_back({1, y});
    for (int y : {5, 6, 7, 1500, 1501, 3, 4, 1999, 0, 437, 436, 438}) orders[3].rows.push_back({1, y});
    for (const Order &order : orders) {
        SCOPED_TRACE(order.name);
        int wrong = 0;
        for (const auto &at : order.rows)
            if (row_of(at.first, at.second) != expected(at.first, at.second) && wrong++ < 3)
                ADD_FAILURE() << "channel " << at.first << " row " << at.second;
        EXPECT_EQ(wrong, 0);
    }
    // The file loses the second half of the last channel's rows while it is open.
    const long long size = (long long)std::ifstream(file, std::ios::binary | std::ios::ate).tellg();
    ASSERT_GT(size, kHeight / 2 * kWidth * 2);
    ASSERT_EQ(truncate(file.c_str(), size - kHeight / 2 * kWidth * 2), 0);
    row_of(0, 0); // somewhere else first, so that the second channel is read from its top
    clearErrors();
    for (int y = 0; y < kHeight; y++) {
        SCOPED_TRACE(y);
        const std::vector<unsigned char> got = row_of(1, y);
        if (y < kHeight / 2 - 8) {
            EXPECT_EQ(got, expected(1, y)) << "a row the file still holds";
        }
        if (y >= kHeight / 2) {
            EXPECT_TRUE(got.empty()) << "a row beyond the end of the file";
        }
        if (HasFailure()) break;
    }
    EXPECT_TRUE(reported("cannot be read"));
    NqSendMsgA(o, NqDTYPEM_END, NULL);
    NqObjectDelete(o);
}
