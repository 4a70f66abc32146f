// The movie settings: their defaults and names, the quality and video-system presets, the
// monitor's rate, records of every version, an animation rendered through them into a movie
// ffprobe reads, and an encoder that refuses the settings.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqdtype/nqanimoutput.h"
#include "nqdtype/nqchannel.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqselwin.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/dtype/ffmpeg/movie_frames.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "support/host_classes.h"
#include "support/record_bytes.h"

namespace {

// Registers the settings class alone and adds helpers to build settings, ask them for conversions,
// pass records through a file and make rendered frames for an animation.
struct MovieSettings : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterFfmpegSettingsClass(app));
    }
    void TearDown() override
    {
        // The monitor's rate belongs to the host and not to a settings object, so a test that
        // changed it to 30 would otherwise pass that on to the next one.
        NqHostSetMonitorFPS(60);
        HostClassesFixture::TearDown();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    // Without arguments the first tag is already NqTAG_END, so the list ends there and the null
    // value after it is not read as an attribute.
    static NqOBJ *settings(NqINT tag = NqTAG_END, void *value = nullptr)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FFMPEGSETTINGS, tag, value, NqTAG_END);
    }
    static NqINT get(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::string text(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "(none)";
    }
    static int ask(NqOBJ *o, int method, int value)
    {
        // The methods answer an integer in the pointer-sized reply, which is unpacked here.
        return NqWordToInt(NqSendMsgA3(o, method, nullptr, nullptr, nqw(value)));
    }
    static NqOBJ *load(const std::string &bytes)
    {
        // A writable array, because mkstemp replaces the six X in place. It also creates the file
        // and returns it open; that descriptor is closed at once and the file opened again by
        // name.
        char name[] = "/tmp/nqffmpegsetXXXXXX";
        close(mkstemp(name));
        if (FILE *f = fopen(name, "wb")) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, "rb", NqTAG_END);
        // Null when the file cannot be opened or the record is refused. The file object and the
        // temporary file are gone before the caller sees the loaded object, which the caller
        // deletes.
        NqOBJ *o = file ? (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END) : nullptr;
        if (file) NqObjectDelete(file);
        remove(name);
        return o;
    }
    // A record as the class of `version` wrote it: the record of today with the class's version
    // in its header and without the fields later versions added.
    static std::string older(std::string record, int version)
    {
        const NqINT clid = NqCLID_FFMPEGSETTINGS;
        // The class id stands at bytes 4 to 7 and the version in the two bytes after it. Checking
        // the id first makes sure the version is written into this class's header.
        EXPECT_EQ(memcmp(record.data() + 4, &clid, 4), 0);
        const int16_t v = int16_t(version);
        memcpy(&record[8], &v, 2);
        // The later fields stand at the record's end, so cutting the tail removes them: 12 bytes
        // for version 2, 4 for version 3 and none from version 4 on.
        record.resize(record.size() - (version < 3 ? 12 : version < 4 ? 4 : 0));
        return record;
    }
    // A test frame of w x h as a rendered image: its colour channel.
    static NqOBJ *rendered(int w, int h, int f)
    {
        NqOBJ *raw =
            (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), NqTAG_END);
        if (!raw) return nullptr;
        // The image needs a colour channel of 3 components, and that channel must be selected
        // before BEGIN for the rows to land in it. The caller deletes the image.
        NqSendMsg3(raw, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                   NqDTYPEA_SubCount, nqw(3), NqTAG_END);
        NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_COLORCHANNEL));
        const movie::Frame pic = movie::picture(w, h, f);
        NqSendMsgA3(raw, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
        for (int y = 0; y < h; ++y)
            NqSendMsgA3(raw, NqDTYPEM_SETROWRAW, nqw(y), nullptr, (void *)&pic[size_t(y) * w * 3]);
        NqSendMsgA3(raw, NqDTYPEM_END, nullptr, nullptr, nullptr);
        return raw;
    }
};

// Two objects live at once, which shows that the number in the default name counts up from 0 and
// keeps their names apart.
TEST_F(MovieSettings, ANewObjectHasTheDefaults)
{
    NqOBJ *a = settings(), *b = settings();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(get(a, NqFFMPEGOSETA_Fps), 24);
    EXPECT_EQ(get(a, NqFFMPEGOSETA_Bitrate), 1500);
    EXPECT_EQ(get(a, NqFFMPEGOSETA_Quality), NqFFMPEGQUALITY_MEDIUM);
    EXPECT_EQ(get(a, NqFFMPEGOSETA_VideoSystem), NqFFMPEGFPS_CINEMATIC);
    EXPECT_EQ(text(a, NqFFMPEGOSETA_Format), "mpeg");
    EXPECT_EQ(text(a, NqFFMPEGOSETA_Codec), "mpeg1video (1)");
    EXPECT_EQ(get(a, NqFFMPEGOSETA_PixelFormat), 0);
    EXPECT_EQ(text(a, NqOUTPA_Extension), ".mpg");
    EXPECT_EQ(text(a, NqRA_Name), "FFMPEG0");
    EXPECT_EQ(text(b, NqRA_Name), "FFMPEG1");
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// Follows the bit rate and the frame rate through their presets, then asks for the conversions in
// both directions.
TEST_F(MovieSettings, PresetsSetTheRates)
{
    NqOBJ *o = settings();
    ASSERT_NE(o, nullptr);
    NqSetAttrs(o, NqFFMPEGOSETA_Quality, nqw(NqFFMPEGQUALITY_LOW), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Bitrate), 900);
    // Custom has a bit rate of its own, 1200 at first, and does not take over the 900 of Low.
    NqSetAttrs(o, NqFFMPEGOSETA_Quality, nqw(NqFFMPEGQUALITY_CUSTOM), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Bitrate), 1200);
    NqSetAttrs(o, NqFFMPEGOSETA_Bitrate, nqw(1700), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Quality), NqFFMPEGQUALITY_CUSTOM);
    // High answers 2000 but leaves the custom 1700 alone, so going back to Custom below finds it
    // again.
    NqSetAttrs(o, NqFFMPEGOSETA_Quality, nqw(NqFFMPEGQUALITY_HIGH), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Bitrate), 2000);
    NqSetAttrs(o, NqFFMPEGOSETA_Quality, nqw(NqFFMPEGQUALITY_CUSTOM), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Bitrate), 1700);

    NqSetAttrs(o, NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_PAL), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Fps), 25);
    NqSetAttrs(o, NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_CUSTOM), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Fps), 50);
    NqSetAttrs(o, NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_NTSC), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Fps), 30);
    NqSetAttrs(o, NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_CURRENTMONITOR), NqTAG_END);
    EXPECT_EQ(get(o, NqFFMPEGOSETA_Fps), 60);

    // The two answers for Custom rest on this object's state: 1700 was set above, 50 is the
    // untouched custom rate. A number that fits no preset, such as 1234 or 12, maps to Custom,
    // while an unknown preset, 7 or -1, answers 0 and is reported.
    const struct {
        int method, value, answer;
    } mappings[] = {
        {NqFFMPEGOSETM_BITRATETOQUALITY, 900, NqFFMPEGQUALITY_LOW},
        {NqFFMPEGOSETM_BITRATETOQUALITY, 1500, NqFFMPEGQUALITY_MEDIUM},
        {NqFFMPEGOSETM_BITRATETOQUALITY, 2000, NqFFMPEGQUALITY_HIGH},
        {NqFFMPEGOSETM_BITRATETOQUALITY, 1234, NqFFMPEGQUALITY_CUSTOM},
        {NqFFMPEGOSETM_QUALITYTOBITRATE, NqFFMPEGQUALITY_MEDIUM, 1500},
        {NqFFMPEGOSETM_QUALITYTOBITRATE, NqFFMPEGQUALITY_CUSTOM, 1700},
        {NqFFMPEGOSETM_QUALITYTOBITRATE, 7, 0},
        {NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 30, NqFFMPEGFPS_NTSC},
        {NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 25, NqFFMPEGFPS_PAL},
        {NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 24, NqFFMPEGFPS_CINEMATIC},
        {NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 60, NqFFMPEGFPS_CURRENTMONITOR},
        {NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 12, NqFFMPEGFPS_CUSTOM},
        {NqFFMPEGOSETM_VIDEOSYSTEMTOFPS, NqFFMPEGFPS_CINEMATIC, 24},
        {NqFFMPEGOSETM_VIDEOSYSTEMTOFPS, NqFFMPEGFPS_CUSTOM, 50},
        {NqFFMPEGOSETM_VIDEOSYSTEMTOFPS, -1, 0},
    };
    for (const auto &m : mappings) EXPECT_EQ(ask(o, m.method, m.value), m.answer) << m.method << " " << m.value;
    EXPECT_TRUE(reported("Invalid quality"));
    EXPECT_TRUE(reported("Invalid video system -1"));

    // The monitor's rate comes first: at 30 Hz a rate of 30 is the monitor's, not NTSC.
    NqHostSetMonitorFPS(30);
    // Both NTSC and the monitor now stand for 30, so the answer shows which is tried first. At 60
    // Hz the same question gave NTSC in the table above.
    EXPECT_EQ(ask(o, NqFFMPEGOSETM_FPSTOVIDEOSYSTEM, 30), NqFFMPEGFPS_CURRENTMONITOR);
    EXPECT_EQ(ask(o, NqFFMPEGOSETM_VIDEOSYSTEMTOFPS, NqFFMPEGFPS_CURRENTMONITOR), 30);
    NqObjectDelete(o);
}

// Setting the format replaces codec and pixel format, and setting the codec replaces the pixel
// format, so a caller who wants other values must set them afterwards.
TEST_F(MovieSettings, AFormatBringsItsDefaultCodecAndPixelFormat)
{
    NqOBJ *o = settings();
    ASSERT_NE(o, nullptr);
    NqSetAttrs(o, NqFFMPEGOSETA_Format, "avi", NqTAG_END);
    EXPECT_EQ(text(o, NqFFMPEGOSETA_Codec), "mpeg4 (12)");
    EXPECT_EQ(get(o, NqFFMPEGOSETA_PixelFormat), 0);
    NqSetAttrs(o, NqFFMPEGOSETA_Format, "apng", NqTAG_END);
    EXPECT_EQ(text(o, NqFFMPEGOSETA_Codec), "apng (211)");
    EXPECT_EQ(get(o, NqFFMPEGOSETA_PixelFormat), 2); // rgb24, the first the encoder takes
    // No codec means no pixel format either, shown as -1 because 0 is a real one.
    NqSetAttrs(o, NqFFMPEGOSETA_Codec, nullptr, NqTAG_END);
    EXPECT_EQ(text(o, NqFFMPEGOSETA_Codec), "(none)");
    EXPECT_EQ(get(o, NqFFMPEGOSETA_PixelFormat), -1);
    NqObjectDelete(o);
}

// Save, load, save gives the same bytes; a record of version 2 derives the presets from its
// rates; version 3 keeps the pixel format chosen at creation.
TEST_F(MovieSettings, RecordsOfEveryVersion)
{
    NqOBJ *o = settings();
    ASSERT_NE(o, nullptr);
    // The format is named before the pixel format, so that the 4 replaces the default the format
    // brings. Setting the bit rate to 2000 leaves the quality preset at Medium, which the checks
    // below rely on.
    NqSetAttrs(o, NqFFMPEGOSETA_Format, "avi", NqFFMPEGOSETA_Fps, nqw(25), NqFFMPEGOSETA_Bitrate, nqw(2000),
               NqFFMPEGOSETA_PixelFormat, nqw(4), NqOUTPA_Path, path("take.avi").c_str(), NqTAG_END);
    const std::string record = rtest::record_of(o);
    NqObjectDelete(o);
    NqOBJ *back = load(record);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rtest::record_of(back), record);
    EXPECT_EQ(text(back, NqFFMPEGOSETA_Codec), "mpeg4 (12)");
    EXPECT_EQ(get(back, NqFFMPEGOSETA_PixelFormat), 4);
    EXPECT_EQ(get(back, NqFFMPEGOSETA_Quality), NqFFMPEGQUALITY_MEDIUM); // as stored, not derived
    NqObjectDelete(back);

    // Version 2 stored no presets, so they come from the rates: 2000 gives High and 25 gives PAL.
    // The pixel format of 4 was cut off with them, and the object has 0 instead.
    NqOBJ *v2 = load(older(record, 2));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(get(v2, NqFFMPEGOSETA_Quality), NqFFMPEGQUALITY_HIGH);
    EXPECT_EQ(get(v2, NqFFMPEGOSETA_VideoSystem), NqFFMPEGFPS_PAL);
    EXPECT_EQ(get(v2, NqFFMPEGOSETA_PixelFormat), 0);
    EXPECT_EQ(text(v2, NqFFMPEGOSETA_Format), "avi");
    NqObjectDelete(v2);

    // 1234 belongs to no preset, so the old record loads as Custom and its rate must become the
    // custom rate rather than be lost.
    NqOBJ *odd = settings(NqFFMPEGOSETA_Bitrate, nqw(1234));
    ASSERT_NE(odd, nullptr);
    NqOBJ *custom = load(older(rtest::record_of(odd), 2));
    NqObjectDelete(odd);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(get(custom, NqFFMPEGOSETA_Quality), NqFFMPEGQUALITY_CUSTOM);
    EXPECT_EQ(get(custom, NqFFMPEGOSETA_Bitrate), 1234);
    NqObjectDelete(custom);
}

// A stored name longer than 511 bytes is refused, and so is a record with rates no SET takes.
TEST_F(MovieSettings, RecordsWithValuesBeyondTheirBoundsAreRefused)
{
    NqOBJ *o = settings();
    ASSERT_NE(o, nullptr);
    // A good record is the starting point, and each refusal below changes one thing in it.
    const std::string record = rtest::record_of(o);
    NqObjectDelete(o);
    // The codec's length stands after fps and bit rate: 24 and 1500, then 15 ("mpeg1video (1)").
    const NqINT fields[] = {24, 1500, 15};
    // Finds the fields by their values instead of a fixed offset, so data stored ahead of them
    // does not matter. The 15 counts the 14 characters of the codec's name and its terminating
    // zero.
    const size_t at = record.find(std::string((const char *)fields, sizeof fields));
    ASSERT_NE(at, std::string::npos);
    std::string longer = record;
    const NqINT huge = 600;
    // The length is the third field, 8 bytes in. The text is padded by 600 - 15 = 585 bytes as
    // well, so the record really holds 600 bytes and is refused for its length, not for ending
    // early.
    memcpy(&longer[at + 8], &huge, 4);
    longer.insert(at + 12 + 15, std::string(600 - 15, 'x'));
    EXPECT_EQ(load(longer), nullptr);
    EXPECT_TRUE(reported("a stored name of 600 bytes is refused"));
    std::string slow = record;
    const NqINT zero = 0;
    // The frame rate is the first of the three fields; 0 is a rate the load must refuse.
    memcpy(&slow[at], &zero, 4);
    EXPECT_EQ(load(slow), nullptr);
}

// An animation rendered through the settings is a movie ffprobe reads, at their rate.
TEST_F(MovieSettings, AnAnimationRenderedThroughThemIsAMovie)
{
    NqOBJ *o = settings();
    ASSERT_NE(o, nullptr);
    const std::string file = path("anim.mpg");
    NqSetAttrs(o, NqOUTPA_Path, file.c_str(), NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_PAL), NqTAG_END);
    // The frames stay the test's own: they are rendered twice and deleted at the end.
    std::vector<NqOBJ *> frames;
    for (int f = 0; f < 12; ++f) frames.push_back(rendered(80, 64, f));
    ASSERT_TRUE(NqHostRenderAnimation(o, frames.data(), int(frames.size())));
    // Starts as a non-null value, so the null below must have been written by the get: after the
    // animation the settings hold no output object.
    NqOBJ *out = (NqOBJ *)1;
    NqGetAttrs(o, NqOUTPA_OutputObject, &out, NqTAG_END);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(movie::probe(file, "nb_read_frames"), "12");
    EXPECT_EQ(movie::probe(file, "r_frame_rate"), "25/1");
    const std::vector<movie::Frame> back = movie::decoded(file, 80, 64);
    ASSERT_EQ(back.size(), 12u);
    for (int f = 0; f < 12; ++f) EXPECT_GT(movie::psnr(back[size_t(f)], movie::picture(80, 64, f)), 30.0) << f;
    // A second animation writes the movie again from its first frame.
    ASSERT_TRUE(NqHostRenderAnimation(o, frames.data(), 3));
    // 3 frames, not 12 or 15: the second animation neither keeps nor extends the first movie.
    EXPECT_EQ(movie::probe(file, "nb_read_frames"), "3");
    for (NqOBJ *f : frames) NqObjectDelete(f);
    NqObjectDelete(o);
}

// mpeg1video codes no rate of 15 frames per second: the encoder's refusal is reported and the
// animation does not begin.
TEST_F(MovieSettings, AnEncoderThatRefusesTheSettingsStopsTheAnimation)
{
    NqOBJ *o = settings(NqFFMPEGOSETA_Fps, nqw(15));
    ASSERT_NE(o, nullptr);
    NqSetAttrs(o, NqOUTPA_Path, path("slow.mpg").c_str(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(o, NqANIMOSETM_BEGINANIMATION, nqw(32), nqw(32), nullptr), nullptr);
    EXPECT_TRUE(reported("Opening codec mpeg:mpeg1video (1) failed"));
    // The end is sent although the beginning failed. It must cope with having no writer, and it
    // must leave no file behind.
    NqSendMsgA3(o, NqANIMOSETM_ENDANIMATION, nullptr, nullptr, nullptr);
    NqObjectDelete(o);
    EXPECT_FALSE(movie::exists(path("slow.mpg")));
    // No data type object without a path it can take.
    NqOBJ *nowhere = settings();
    // "pipe:1" is FFmpeg's name for standard output. The size passed below is the same valid 32 x
    // 32 and the rate is the default, so the path alone makes the beginning fail.
    NqSetAttrs(nowhere, NqOUTPA_Path, "pipe:1", NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(nowhere, NqANIMOSETM_BEGINANIMATION, nqw(32), nqw(32), nullptr), nullptr);
    NqObjectDelete(nowhere);
}

} // namespace
