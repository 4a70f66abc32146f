// Rows of doubles through the data-type base: every data type answers them by converting its own
// samples (bytes, words, doubles) at full scale 1 and mapping gray, gray and alpha, RGB and RGBA
// as its byte rows map them; integer samples are clamped on the way in, doubles kept as they are.
#include <gtest/gtest.h>

#include <vector>

#include "nqdtype/nqimgrgba.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqvaltype.h"
#include "support/host_classes.h"

namespace {

struct RowFloat : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
    }
    // A raw image of one pixel's width 2 with one channel of `sub` samples of `type`.
    static NqOBJ *image(int sub, int type)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(2), NqDTYPEA_Height, nqw(1), NqTAG_END);
        if (o && !NqSendMsg3(o, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, "c",
                             NqDTYPEA_SubCount, nqw(sub), NqDTYPEA_ChannelType, nqw(type), NqTAG_END)) {
            NqObjectDelete(o);
            return nullptr;
        }
        return o;
    }
};

TEST_F(RowFloat, SamplesAreReadAtFullScaleOneAndMappedByPixelKind)
{
    const struct {
        const char *what;
        int sub, type;
        std::vector<unsigned char> raw; // two pixels as stored
        int count;                      // values a pixel asked for
        std::vector<double> expected;
    } cases[] = {
        {"bytes as RGB", 3, NqTID_BYTE, {255, 0, 51, 0, 102, 255}, 3, {1, 0, 0.2, 0, 0.4, 1}},
        {"gray bytes as RGB", 1, NqTID_BYTE, {51, 255}, 3, {0.2, 0.2, 0.2, 1, 1, 1}},
        {"RGB bytes as gray (luma)", 3, NqTID_BYTE, {255, 0, 0, 0, 0, 255}, 1, {0.299, 0.114}},
        {"RGB bytes with the missing alpha", 3, NqTID_BYTE, {0, 0, 0, 255, 255, 255}, 4, {0, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *o = image(c.sub, c.type);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(NqSendMsgA3(o, NqDTYPEM_SETROWRAW, nqw(0), nullptr, (void *)c.raw.data()));
        std::vector<double> row(2 * (size_t)c.count, -1);
        ASSERT_TRUE(NqSendMsgA3(o, NqDTYPEM_GETROWFLOAT, nqw(0), nqw(c.count), row.data()));
        for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(row[i], c.expected[i], 1e-12) << i;
        NqObjectDelete(o);
    }
}

TEST_F(RowFloat, IntegerSamplesAreClampedDoublesKept)
{
    NqOBJ *words = image(1, NqTID_WORD), *doubles = image(1, NqTID_FLOAT);
    ASSERT_TRUE(words && doubles);
    const double in[] = {1.5, -3.25};
    ASSERT_TRUE(NqSendMsgA3(words, NqDTYPEM_SETROWFLOAT, nqw(0), nqw(1), (void *)in));
    ASSERT_TRUE(NqSendMsgA3(doubles, NqDTYPEM_SETROWFLOAT, nqw(0), nqw(1), (void *)in));
    uint16_t w[2];
    double d[2];
    ASSERT_TRUE(NqSendMsgA3(words, NqDTYPEM_GETROWRAW, nqw(0), nullptr, w));
    ASSERT_TRUE(NqSendMsgA3(doubles, NqDTYPEM_GETROWRAW, nqw(0), nullptr, d));
    EXPECT_EQ(w[0], 65535);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(d[0], 1.5);
    EXPECT_EQ(d[1], -3.25);
    // A row outside the image, or a pixel kind of no meaning, is refused.
    double row[8];
    EXPECT_FALSE(NqSendMsgA3(words, NqDTYPEM_GETROWFLOAT, nqw(1), nqw(1), row));
    EXPECT_FALSE(NqSendMsgA3(words, NqDTYPEM_GETROWFLOAT, nqw(0), nqw(5), row));
    NqObjectDelete(words);
    NqObjectDelete(doubles);
}

} // namespace
