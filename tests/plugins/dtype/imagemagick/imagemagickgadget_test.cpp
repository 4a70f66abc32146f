// The ImageMagick settings gadget: its one slider in its packer, the level it shows of the
// settings it follows (0 without settings, nothing while hidden), a move of the slider written to
// the settings once, and what a press, a refresh and a deleted gadget leave alone.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"
#include "support/host_classes.h"
#include "support/nqhost_classes.h"
#include "support/nqtestdirs.h"

namespace imagemagickgadget_test {

// A dependent of the settings that records the tags of the updates it receives.
constexpr NqCLID kRecorderClass = 9272u;
std::vector<NqINT> updates;

void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) {
        updates.push_back(NqWordToInt(p3));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct MagickGadget : HostClassesFixture {
    NqOBJ *window = nullptr, *settings = nullptr, *gadget = nullptr, *recorder = nullptr, *slider = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterImageMagickSettingsGadgetClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kRecorderClass, recorder_dispatch, 0, NqTAG_END), nullptr);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        settings = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICKSETTINGS, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(kRecorderClass, NqTAG_END);
        ASSERT_TRUE(window && settings && recorder);
        NqSendMsgA3(settings, NqMM_ADDDEPENDENT, nqw(NqMF_SYNC | NqMF_NOREF), nullptr, recorder);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICKSETTINGSGADGET, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        NqOBJ *gm = nullptr;
        NqGetAttrs(gadget, NqDTYPEGA_GManager, &gm, NqTAG_END);
        ASSERT_NE(gm, nullptr);
        NqLIST *list = nullptr;
        NqGetAttrs(gm, NqPA_SlaveList, &list, NqTAG_END);
        ASSERT_NE(list, nullptr);
        std::vector<NqOBJ *> slaves;
        for (NqNODE *n = list->head; n->next; n = n->next) slaves.push_back(((NqPACKERSLAVE *)n)->obj);
        ASSERT_EQ(slaves.size(), 1u);
        slider = slaves[0];
        updates.clear();
    }
    void TearDown() override
    {
        if (gadget) NqObjectDelete(gadget);
        if (settings) {
            NqSendMsgA3(settings, NqMM_REMOVEDEPENDENT, nullptr, nullptr, recorder);
            NqObjectDelete(settings);
        }
        if (recorder) NqObjectDelete(recorder);
        if (window) NqObjectDelete(window);
        HostClassesFixture::TearDown();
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
    void show()
    {
        NqSetAttrs(gadget, NqWGA_Model, settings, NqTAG_END);
        NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
        updates.clear();
    }
};

TEST_F(MagickGadget, OneQualitySliderStandsInItsPackerAndTheFormatIsAnnounced)
{
    EXPECT_TRUE(NqObjectIsOfKind(slider, NqCLID_SLIDER));
    EXPECT_EQ(text(slider, NqGA_Text), "Quality:");
    EXPECT_EQ(text(slider, NqGA_ToolTip), "IMAGEMAGICK Quality");
    EXPECT_EQ(get(slider, NqGSLA_Min), 0);
    EXPECT_EQ(get(slider, NqGSLA_Max), 100);
    const char *name = nullptr;
    EXPECT_EQ(NqOutputGadgetFor(NqCLID_IMAGEMAGICKSETTINGS, &name), NqCLID_IMAGEMAGICKSETTINGSGADGET);
    EXPECT_STREQ(name, "IMAGEMAGICK");
}

// Level 0 without settings; the settings' quality, followed as it changes; nothing while hidden.
TEST_F(MagickGadget, ShowsAndFollowsTheSettings)
{
    NqSetAttrs(slider, NqGSLA_Level, nqw(33), NqTAG_END);
    EXPECT_NE(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(slider, NqGSLA_Level), 0);
    show();
    EXPECT_EQ(get(slider, NqGSLA_Level), 80);
    NqSetAttrs(settings, NqIMAGEMAGICKOSETA_Quality, nqw(55), NqTAG_END);
    EXPECT_EQ(get(slider, NqGSLA_Level), 55);
    NqSetAttrs(gadget, NqWGA_Visible, nqw(0), NqTAG_END);
    NqSetAttrs(settings, NqIMAGEMAGICKOSETA_Quality, nqw(20), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(slider, NqGSLA_Level), 55);
    // Other settings are followed in their place; the first no longer move the slider.
    NqSetAttrs(gadget, NqWGA_Visible, nqw(1), NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICKSETTINGS, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(gadget, NqWGA_Model, other, NqTAG_END);
    NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
    EXPECT_EQ(get(slider, NqGSLA_Level), 80);
    NqSetAttrs(settings, NqIMAGEMAGICKOSETA_Quality, nqw(10), NqTAG_END);
    EXPECT_EQ(get(slider, NqGSLA_Level), 80);
    NqSetAttrs(other, NqIMAGEMAGICKOSETA_Quality, nqw(70), NqTAG_END);
    EXPECT_EQ(get(slider, NqGSLA_Level), 70);
    NqObjectDelete(other);
    EXPECT_NE(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(slider, NqGSLA_Level), 0);
}

// A drag of the slider sets the quality it ends on, each new level once; a press, a refresh and a
// release without a move write nothing; without settings the slider writes nowhere.
TEST_F(MagickGadget, ASliderMoveIsOneChangeOfTheSettingsAndAPressOrRefreshWritesNothing)
{
    show();
    ASSERT_TRUE(NqHostGadPress(slider));
    NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(NqHostGadDragInt(slider, 55));
    EXPECT_EQ(get(settings, NqIMAGEMAGICKOSETA_Quality), 55);
    EXPECT_EQ(updates, (std::vector<NqINT>{NqIMAGEMAGICKOSETA_Quality}));
    ASSERT_TRUE(NqHostGadRelease(slider));
    EXPECT_EQ(get(settings, NqIMAGEMAGICKOSETA_Quality), 55);
    EXPECT_EQ(updates.size(), 1u);
    // A level beyond the quality's bounds is brought within them by the settings.
    NqSendMsgA3(gadget, NqIMAGEMAGICKSETGDM_QUALITYCHANGED, nullptr, nullptr, nqw(101));
    EXPECT_EQ(get(settings, NqIMAGEMAGICKOSETA_Quality), 100);
    NqSetAttrs(gadget, NqWGA_Model, nullptr, NqTAG_END);
    updates.clear();
    NqHostGadPress(slider);
    NqHostGadDragInt(slider, 90);
    NqHostGadRelease(slider);
    EXPECT_EQ(get(settings, NqIMAGEMAGICKOSETA_Quality), 100);
    EXPECT_TRUE(updates.empty());
}

TEST_F(MagickGadget, ADeletedGadgetNoLongerFollowsItsSettings)
{
    show();
    NqObjectDelete(gadget);
    gadget = nullptr;
    NqSetAttrs(settings, NqIMAGEMAGICKOSETA_Quality, nqw(40), NqTAG_END);
    EXPECT_EQ(get(settings, NqIMAGEMAGICKOSETA_Quality), 40);
    EXPECT_EQ(updates, (std::vector<NqINT>{NqIMAGEMAGICKOSETA_Quality}));
}

// A copy shows nothing until it is given settings; deleting it leaves the original following.
TEST_F(MagickGadget, ACopyFollowsNothingOfTheOriginal)
{
    show();
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(gadget, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    NqOBJ *model = nullptr;
    NqGetAttrs(copy, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, nullptr);
    NqObjectDelete(copy);
    NqSetAttrs(settings, NqIMAGEMAGICKOSETA_Quality, nqw(30), NqTAG_END);
    EXPECT_EQ(get(slider, NqGSLA_Level), 30);
}

// nqhost, started with the build's plug-ins and a fresh home, registers the gadget with its
// settings.
TEST_F(MagickGadget, NqhostRegistersTheGadget)
{
    const std::string out = nqtest::nqhost_listed_classes(home.path() + "/nqhosthome");
    ASSERT_FALSE(out.empty());
    for (const char *line : {"2960\tnqimagemagickgd\tnqimagemagick\n", "2961\tnqoimagemagick\tnqimagemagick\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

} // namespace imagemagickgadget_test
