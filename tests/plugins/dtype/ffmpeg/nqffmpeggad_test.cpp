// The movie settings gadget: its choosers in their packer, what they show of the settings, and
// the user's choices written to the settings (a format brings its codec and pixel format).
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"
#include "support/host_classes.h"

namespace {

// Holds a window, a settings object and the gadget that edits it. `slaves` only borrows the
// choosers from the gadget's packer; the three objects above are the ones the fixture deletes.
struct MovieGadget : HostClassesFixture {
    NqOBJ *window = nullptr, *settings = nullptr, *gadget = nullptr;
    std::vector<NqOBJ *> slaves;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterFfmpegSettingsGadgetClass(app));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        settings = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEGSETTINGS, NqTAG_END);
        ASSERT_NE(settings, nullptr);
        // The gadget starts without a model. show() attaches the settings, so a test must call it
        // before it looks at the choosers or makes a choice.
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEGSETTINGSGADGET, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        NqOBJ *gm = nullptr;
        NqGetAttrs(gadget, NqDTYPEGA_GManager, &gm, NqTAG_END);
        ASSERT_NE(gm, nullptr);
        NqLIST *list = nullptr;
        NqGetAttrs(gm, NqPA_SlaveList, &list, NqTAG_END);
        ASSERT_NE(list, nullptr);
        // The list ends in a node whose `next` is null and which is no slave itself. Testing
        // n->next therefore stops before casting it, and an empty list gives no turns.
        for (NqNODE *n = list->head; n->next; n = n->next) slaves.push_back(((NqPACKERSLAVE *)n)->obj);
        // The accessors below index fixed positions, so another count must stop the test here.
        ASSERT_EQ(slaves.size(), 10u);
    }
    void TearDown() override
    {
        // The gadget goes first, while its model and its parent window still exist. The null
        // checks matter because TearDown also runs when an ASSERT in SetUp stopped halfway.
        if (gadget) NqObjectDelete(gadget);
        if (settings) NqObjectDelete(settings);
        if (window) NqObjectDelete(window);
        HostClassesFixture::TearDown();
    }
    // Positions in the packer's order. The gaps at 3, 6 and 9 are separators; a chooser added or
    // moved in the gadget shifts these numbers.
    NqOBJ *formats() { return slaves[0]; }
    NqOBJ *codecs() { return slaves[1]; }
    NqOBJ *pixels() { return slaves[2]; }
    NqOBJ *systems() { return slaves[4]; }
    NqOBJ *fps() { return slaves[5]; }
    NqOBJ *quality() { return slaves[7]; }
    NqOBJ *bitrate() { return slaves[8]; }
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
        // A null string becomes "(none)", since a std::string cannot be built from null.
        return s ? s : "(none)";
    }
    static std::vector<std::string> labels(NqOBJ *cycle)
    {
        char **l = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &l, NqTAG_END);
        std::vector<std::string> out;
        // The label array ends with a null entry. The labels are copied, so a result such as the
        // codec list can be kept across later updates of the gadget.
        for (int i = 0; l && l[i]; ++i) out.push_back(l[i]);
        return out;
    }
    // Setting the model and then sending UPDATE makes the choosers follow the settings. Tests call
    // it again after changing the settings, as they would otherwise look at the old display.
    void show()
    {
        NqSetAttrs(gadget, NqWGA_Model, settings, NqTAG_END);
        NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
    }
    // Imitates the user's click on a row of the format list: the list gets the event that names it
    // as the gadget, with the row as its data.
    void pick_row(int row)
    {
        NqWINDOWEVENT ev = {};
        ev.type = NqOGM_GADGETUP;
        ev.object = formats();
        ev.u.gadget.gadget = formats();
        ev.u.gadget.data = row;
        NqSendMsgA3(formats(), NqOGM_GADGETUP, nullptr, nullptr, &ev);
    }
};

// The table follows the packer's order, which is the order the fixture's accessors count on. A
// null label marks a separator, whose texts are not checked.
TEST_F(MovieGadget, TheChoosersStandInTheirPacker)
{
    const struct {
        NqCLID clid;
        const char *label, *tip;
    } expected[] = {
        {NqCLID_LISTVIEW, "Format", "Select the format to be used"},
        {NqCLID_CYCLE, "Codec", "Select the codec to be used"},
        {NqCLID_CYCLE, "PixelFormat", "Select the pixel format for the codec"},
        {NqCLID_SEPARATORGADGET, nullptr, nullptr},
        {NqCLID_CYCLE, "Video system", "Video system determining frames per second"},
        {NqCLID_INTEGER, "Fps", "Frames per second"},
        {NqCLID_SEPARATORGADGET, nullptr, nullptr},
        {NqCLID_CYCLE, "Quality", "Quality of the video"},
        {NqCLID_INTEGER, "Bitrate", "Bitrate (kb/s)"},
        {NqCLID_SEPARATORGADGET, nullptr, nullptr},
    };
    for (size_t i = 0; i < slaves.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(slaves[i], nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(slaves[i], expected[i].clid));
        if (!expected[i].label) continue;
        EXPECT_EQ(text(slaves[i], NqGA_Text), expected[i].label);
        EXPECT_EQ(text(slaves[i], NqGA_ToolTip), expected[i].tip);
    }
    // The order of the labels matters: a chooser's active index is compared with the preset
    // constants elsewhere, so "PAL" must stand at NqFFMPEGFPS_PAL.
    EXPECT_EQ(labels(systems()), (std::vector<std::string>{"NTSC", "PAL", "Cinematic", "Current Monitor", "Custom"}));
    EXPECT_EQ(labels(quality()), (std::vector<std::string>{"Low", "Medium", "High", "Custom"}));
    EXPECT_EQ(get(formats(), NqWGA_MinHeight), 200);
    const char *name = nullptr;
    EXPECT_EQ(NqOutputGadgetFor(NqCLID_FFMPEGSETTINGS, &name), NqCLID_FFMPEGSETTINGSGADGET);
    EXPECT_STREQ(name, "FFMPEG");
}

// Goes from the default settings to a custom rate, an unknown format and a hidden gadget, each
// step building on the one before.
TEST_F(MovieGadget, ShowsTheSettings)
{
    show();
    EXPECT_EQ(get(formats(), NqMXGA_Active), NqFFMPEGGetFormatOrdnum("mpeg"));
    int count = 0;
    char **all = NqFFMPEGGetAvailFormats(&count);
    // Only the count is needed, so the list is given back at once.
    NqFFMPEGFreeFormats(all, count);
    EXPECT_EQ(get(formats(), NqGLVA_Count), count);
    const std::vector<std::string> codec_labels = labels(codecs());
    // Checked before the cast: an active index of -1 would turn into a huge size_t in the line
    // below.
    ASSERT_GE(get(codecs(), NqMXGA_Active), 0);
    EXPECT_EQ(codec_labels[size_t(get(codecs(), NqMXGA_Active))], "mpeg1video (1)");
    ASSERT_EQ(get(pixels(), NqMXGA_Active), 0);
    EXPECT_NE(labels(pixels())[0].find("yuv420p"), std::string::npos);
    EXPECT_EQ(get(systems(), NqMXGA_Active), NqFFMPEGFPS_CINEMATIC);
    EXPECT_EQ(get(fps(), NqGIA_Number), 24);
    // While a preset is active the number shows the preset's value, 24 here, and cannot be edited.
    // The bit rate of 1500 under Medium follows the same rule.
    EXPECT_EQ(get(fps(), NqGA_Disabled), 1);
    EXPECT_EQ(get(quality(), NqMXGA_Active), NqFFMPEGQUALITY_MEDIUM);
    EXPECT_EQ(get(bitrate(), NqGIA_Number), 1500);
    EXPECT_EQ(get(bitrate(), NqGA_Disabled), 1);
    // A custom rate can be typed.
    NqSetAttrs(settings, NqFFMPEGOSETA_VideoSystem, nqw(NqFFMPEGFPS_CUSTOM), NqTAG_END);
    show();
    EXPECT_EQ(get(fps(), NqGA_Disabled), 0);
    // 50 is the custom rate of settings whose custom rate was not set; the preset's 24 is not
    // carried over.
    EXPECT_EQ(get(fps(), NqGIA_Number), 50);
    // A format no muxer has is marked.
    NqSetAttrs(settings, NqFFMPEGOSETA_Format, "nosuchformat", NqTAG_END);
    show();
    // No row is active for an unknown format, and the codec chooser is marked along with the list
    // because its choices depend on the format.
    EXPECT_EQ(get(formats(), NqMXGA_Active), -1);
    EXPECT_EQ(get(formats(), NqGA_Conflict), 1);
    EXPECT_EQ(get(codecs(), NqGA_Conflict), 1);
    // A hidden gadget shows nothing.
    NqSetAttrs(gadget, NqWGA_Visible, nqw(0), NqTAG_END);
    // The format is valid again, so an update that worked would select its row. The null answer
    // and the row still at -1 show that the hidden gadget left its choosers alone.
    NqSetAttrs(settings, NqFFMPEGOSETA_Format, "mpeg", NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(formats(), NqMXGA_Active), -1);
}

// Another format brings its default codec and that codec's default pixel format; a codec that
// is not the format's default is shown with its own pixel formats.
TEST_F(MovieGadget, ChoicesGoToTheSettings)
{
    show();
    // Rows of the list stand in the order of the format numbers, so the number of "avi" is also
    // its row.
    pick_row(NqFFMPEGGetFormatOrdnum("avi"));
    EXPECT_EQ(text(settings, NqFFMPEGOSETA_Format), "avi");
    EXPECT_EQ(text(settings, NqFFMPEGOSETA_Codec), "mpeg4 (12)");
    EXPECT_EQ(get(settings, NqFFMPEGOSETA_PixelFormat), 0);
    // The codec chooser must be refilled for "avi" before its labels are read.
    show();
    const std::vector<std::string> avi = labels(codecs());
    int mjpeg = -1;
    for (size_t i = 0; i < avi.size() && mjpeg < 0; ++i)
        if (avi[i] == "mjpeg (7)") mjpeg = int(i);
    // Ends the test if "mjpeg (7)" is not offered, as -1 is no choice to make.
    ASSERT_GE(mjpeg, 0);
    ASSERT_TRUE(NqHostGadChooseInt(codecs(), mjpeg));
    EXPECT_EQ(text(settings, NqFFMPEGOSETA_Codec), "mjpeg (7)");
    EXPECT_EQ(get(settings, NqFFMPEGOSETA_PixelFormat), NqFFMPEGGetDefaultPixelFormat("mjpeg (7)"));
    show();
    EXPECT_EQ(get(codecs(), NqMXGA_Active), mjpeg);
    int *codes = nullptr, n = 0;
    // `list` and `codes` run in parallel: the chooser works with row numbers, the settings with
    // the code at that row. Choosing row 1 must therefore store codes[1], not 1.
    char **list = NqFFMPEGGetAvailPixelFormats("mjpeg (7)", &codes, &n);
    ASSERT_GT(n, 1);
    EXPECT_EQ(labels(pixels()).size(), size_t(n));
    ASSERT_TRUE(NqHostGadChooseInt(pixels(), 1));
    EXPECT_EQ(get(settings, NqFFMPEGOSETA_PixelFormat), codes[1]);
    // Freed only after codes[1] has been compared.
    NqFFMPEGFreePixelFormats(list, codes, n);

    ASSERT_TRUE(NqHostGadChooseInt(systems(), NqFFMPEGFPS_PAL));
    EXPECT_EQ(get(settings, NqFFMPEGOSETA_Fps), 25);
    ASSERT_TRUE(NqHostGadChooseInt(quality(), NqFFMPEGQUALITY_LOW));
    EXPECT_EQ(get(settings, NqFFMPEGOSETA_Bitrate), 900);
    // A choice beyond the lists sets nothing.
    NqSendMsgA3(gadget, NqFFMPEGSETGDM_CODECS, nullptr, nullptr, nqw(100000));
    NqSendMsgA3(gadget, NqFFMPEGSETGDM_FORMATS, nullptr, nullptr, nqw(-1));
    EXPECT_EQ(text(settings, NqFFMPEGOSETA_Codec), "mjpeg (7)");
    EXPECT_EQ(text(settings, NqFFMPEGOSETA_Format), "avi");
}

} // namespace
