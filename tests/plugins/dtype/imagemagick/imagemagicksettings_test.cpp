// The ImageMagick output settings: names IMAGEMAGICK0, IMAGEMAGICK1, the quality's bounds and its
// record, and BEGIN, which makes a data type that writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "nqdtype/nqoutput.h"
#include "oops/nqpersist.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"
#include "support/host_classes.h"
#include "support/record_bytes.h"

namespace imagemagicksettings_test {

// Starts from -1, a value these tests expect of no attribute, so one that is left unanswered fails
// its check instead of comparing stray stack data.
int get(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

struct MagickSettings : HostClassesFixture {
    void SetUp() override
    {
        // Set before the base SetUp so that it is already in force there; the settings class is
        // then registered by hand.
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterImageMagickSettingsClass(app));
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    static NqOBJ *settings() { return (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICKSETTINGS, NqTAG_END); }
    static std::string name_of(NqOBJ *o)
    {
        char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
};

TEST_F(MagickSettings, SettingsAreNamedByCountAndKeepAQualityOf0To100)
{
    NqOBJ *a = settings(), *b = settings();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(name_of(a), "IMAGEMAGICK0");
    EXPECT_EQ(name_of(b), "IMAGEMAGICK1");
    EXPECT_EQ(get(a, NqIMAGEMAGICKOSETA_Quality), 80);
    char *ext = nullptr;
    NqGetAttrs(a, NqOUTPA_Extension, &ext, NqTAG_END);
    EXPECT_STREQ(ext, ".jpg");
    // 140 lies above the upper bound and reads back as 100: the setter clamps the value, it
    // neither ignores it (80 would stay) nor stores it as it is.
    NqSetAttrs(a, NqIMAGEMAGICKOSETA_Quality, nqw(140), NqTAG_END);
    EXPECT_EQ(get(a, NqIMAGEMAGICKOSETA_Quality), 100);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(MagickSettings, AQualityOf55ReadsBackAfterTheOutputsFieldsAndAHostileOneIsRefused)
{
    NqOBJ *o = settings();
    NqSetAttrs(o, NqIMAGEMAGICKOSETA_Quality, nqw(55), NqOUTPA_Path, path("q.jpg").c_str(), NqTAG_END);
    const std::string record = rtest::record_of(o);
    ASSERT_GE(record.size(), 4u);
    // 55 is 0x37, so the record ends in the bytes 37 00 00 00, low byte first. The length 4 is
    // passed because the string holds zero bytes.
    EXPECT_EQ(record.compare(record.size() - 4, 4, std::string("\x37\0\0\0", 4)), 0);
    // Each call overwrites the same file. The temporary stream closes at the end of its statement,
    // so the bytes are on disk before the file object opens them.
    auto load = [&](const std::string &bytes) {
        const std::string file = path("record.bin");
        std::ofstream(file, std::ios::binary) << bytes;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        return back;
    };
    NqOBJ *back = load(record);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get(back, NqIMAGEMAGICKOSETA_Quality), 55);
    EXPECT_EQ(rtest::record_of(back), record);
    NqObjectDelete(back);
    std::string hostile = record;
    // The fourth byte from the end is the quality's low byte, so 55 becomes 200. Loading refuses
    // this with a null object, where setting an attribute would clamp.
    hostile[record.size() - 4] = (char)200;
    EXPECT_EQ(load(hostile), nullptr);
    NqObjectDelete(o);
}

TEST_F(MagickSettings, BeginMakesADataTypeThatWritesNothingAndAPngPathGivesNone)
{
    for (const char *name : {"out.jpg", "out.png"}) {
        SCOPED_TRACE(name);
        NqOBJ *o = settings();
        NqSetAttrs(o, NqOUTPA_Path, path(name).c_str(), NqTAG_END);
        // BEGIN answers null for both names, yet the error stays 0: having no writer here is not
        // reported as a failure.
        EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_BEGIN, nqw(4), nqw(4), nullptr), nullptr);
        EXPECT_EQ(get(o, NqRA_Error), 0);
        NqSendMsgA3(o, NqOUTPM_END, nullptr, nullptr, nullptr);
        NqOBJ *made = nullptr;
        NqGetAttrs(o, NqOUTPA_OutputObject, &made, NqTAG_END);
        EXPECT_EQ(made, nullptr);
        NqObjectDelete(o);
        EXPECT_EQ(access(path(name).c_str(), F_OK), -1);
    }
}

} // namespace imagemagicksettings_test
