// The time-blur gadget: what its widgets show of the model (a source channel the frames do not
// have, the weighting cycles off at weight 0, the channel labels of the frame files), a user's
// change as one undo step and a press that writes nothing; and the plug-in entry's
// announcements in nqhost.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "nqdtype/nqselwin.h"
#include "nqgad/nqchannelgad.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqimageeffectgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqshade/nquserimage.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqidle.h"
#include "oops/nqmx.h"
#include "support/nqtestdirs.h"
#include "tblur_fixture.h"

namespace tblur {

struct TimeBlurGadget : TimeBlur {
    NqOBJ *window = nullptr, *layer = nullptr, *model = nullptr, *gadget = nullptr;
    std::vector<NqOBJ *> widgets; // every widget under the window, depth first
    void SetUp() override
    {
        TimeBlur::SetUp();
        ASSERT_TRUE(NqRegisterTimeBlurGadgetClass(app));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_SPECIALEFFECTLAYER, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURMODEL, NqTAG_END);
        ASSERT_TRUE(window && layer && model);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_INSERT, nullptr, nullptr, model));
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, nullptr, nullptr, model);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURGADGET, NqWGA_Parent, window, NqWGA_UserData, layer,
                                         NqWGA_Model, model, NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        collect(window);
    }
    void TearDown() override
    {
        if (gadget) NqObjectDelete(gadget);
        if (window) NqObjectDelete(window);
        if (layer) NqObjectDelete(layer);
        TimeBlur::TearDown();
    }
    void collect(NqOBJ *w)
    {
        NqLIST *children = nullptr;
        NqGetAttrs(w, NqWGA_Children, &children, NqTAG_END);
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next) {
            widgets.push_back((NqOBJ *)n);
            collect((NqOBJ *)n);
        }
    }
    std::vector<NqOBJ *> of(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *w : widgets)
            if (((NqOBJECT *)w)->clid == clid) out.push_back(w);
        return out;
    }
    // The four channel cycles: source, range, normal, distance.
    NqOBJ *cycle(int i) const { return of(NqCLID_CYCLE).at((size_t)i); }
    static NqINT get(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::vector<std::string> labels(NqOBJ *c)
    {
        char **l = nullptr;
        NqGetAttrs(c, NqMXILTGA_Labels, &l, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; l && l[i]; ++i) out.push_back(l[i]);
        return out;
    }
    std::string model_text(NqINT tag) const
    {
        char *s = nullptr;
        NqGetAttrs(model, tag, &s, NqTAG_END);
        return s ? s : "<null>";
    }
    NqOBJ *image() const
    {
        NqOBJ *img = nullptr;
        NqGetAttrs(model, NqTBLURMA_Image, &img, NqTAG_END);
        return img;
    }
};

TEST_F(TimeBlurGadget, ThreeFramesHoldTheWidgetsBesideTheSequenceEditor)
{
    std::vector<std::string> titles;
    for (NqOBJ *f : of(NqCLID_FRAME)) {
        char *t = nullptr;
        NqGetAttrs(f, NqGA_Text, &t, NqTAG_END);
        titles.push_back(t ? t : "");
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Channels", "Frame Range", "Geometric Weighting"}));
    EXPECT_EQ(of(NqCLID_CYCLE).size(), 4u);
    EXPECT_EQ(of(NqCLID_SLIDER).size(), 2u);
    EXPECT_EQ(of(NqCLID_FLOATGADGET).size(), 1u);
    EXPECT_EQ(of(NqCLID_CHANNELGADGET).size(), 1u);
    EXPECT_EQ(of(NqCLID_USERIMAGEGADGET).size(), 1u);
    EXPECT_EQ(get(of(NqCLID_SLIDER)[0], NqGSLA_Level), 5);
}

// The model's source channel is not among the labels (the frames have none yet): the cycle is in
// conflict with no entry chosen; the empty range name is label 0.
TEST_F(TimeBlurGadget, AnUnknownSourceChannelIsAConflict)
{
    EXPECT_EQ(labels(cycle(0)), std::vector<std::string>{""});
    EXPECT_EQ(get(cycle(0), NqMXGA_Active), -1);
    EXPECT_EQ(get(cycle(0), NqGA_Conflict), 1);
    EXPECT_EQ(get(cycle(1), NqMXGA_Active), 0);
    EXPECT_EQ(get(cycle(1), NqGA_Conflict), 0);
}

TEST_F(TimeBlurGadget, TheWeightingCyclesAreOffAtWeightZero)
{
    EXPECT_EQ(get(cycle(2), NqGA_Disabled), 1);
    EXPECT_EQ(get(cycle(3), NqGA_Disabled), 1);
    double w = 1e-6;
    NqSetAttrs(model, NqTBLURMA_GWeight, &w, NqTAG_END);
    NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nqw(NqTBLURMA_GWeight));
    EXPECT_EQ(get(cycle(2), NqGA_Disabled), 0);
    EXPECT_EQ(get(cycle(3), NqGA_Disabled), 0);
}

// New frame files rebuild the labels: "" first, then the channels of the current frame's file in
// its order; nine channels grow the labels past their first ten entries.
TEST_F(TimeBlurGadget, NewFrameFilesRebuildTheLabels)
{
    std::vector<Channel> channels;
    std::vector<std::string> expected{""};
    for (int i = 0; i < 9; ++i) {
        const std::string name = i == 0 ? colour() : "extra" + std::to_string(i);
        channels.push_back({name, 1, [](int, int, int) { return 0.0; }});
        expected.push_back(name);
    }
    write_nqi(path("seq0004.nqi"), 2, 2, channels);
    NqSetAttrs(image(), NqUIMGA_ImageFile, path("seq0003.nqi").c_str(), NqUIMGA_Frame, nqw(4), NqTAG_END);
    NqAppFlushIdle(app);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(labels(cycle(i)), expected) << i;
    // The source (the colour channel) is found now.
    EXPECT_EQ(get(cycle(0), NqMXGA_Active), 1);
    EXPECT_EQ(get(cycle(0), NqGA_Conflict), 0);
}

// A choice is one undo step of the model; a press writes nothing.
TEST_F(TimeBlurGadget, AChoiceIsOneUndoStepAndAPressWritesNothing)
{
    write_nqi(path("one0000.nqi"), 2, 2,
              {{colour(), 3, [](int, int, int) { return 0.0; }}, {"range", 1, [](int, int, int) { return 0.0; }}});
    NqSetAttrs(image(), NqUIMGA_ImageFile, path("one0000.nqi").c_str(), NqTAG_END);
    NqAppFlushIdle(app);
    ASSERT_EQ(labels(cycle(1)), (std::vector<std::string>{"", colour(), "range"}));
    NqHostGadPress(cycle(1));
    NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
    EXPECT_FALSE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
    ASSERT_TRUE(NqHostGadChooseInt(cycle(1), 2));
    EXPECT_EQ(model_text(NqTBLURMA_TriggerChannel), "range");
    NqHostGadChooseInt(of(NqCLID_SLIDER)[1], 9);
    EXPECT_EQ(get(model, NqTBLURMA_After), 9);
    EXPECT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
    EXPECT_EQ(get(model, NqTBLURMA_After), 5);
    EXPECT_EQ(model_text(NqTBLURMA_TriggerChannel), "range");
    EXPECT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
    EXPECT_EQ(model_text(NqTBLURMA_TriggerChannel), "");
}

// A drag of the weight field is one undo step of the model, and the gadget follows it: the
// weighting cycles come on.
TEST_F(TimeBlurGadget, AWeightDragIsOneUndoStep)
{
    NqOBJ *field = of(NqCLID_FLOATGADGET).at(0);
    NqHostGadPress(field);
    NqHostGadDragFloat(field, 0.2, FALSE);
    NqHostGadDragFloat(field, 0.4, FALSE);
    NqHostGadRelease(field);
    NqAppFlushIdle(app);
    double w = -1;
    NqGetAttrs(model, NqTBLURMA_GWeight, &w, NqTAG_END);
    EXPECT_DOUBLE_EQ(w, 0.4);
    EXPECT_EQ(get(cycle(2), NqGA_Disabled), 0);
    EXPECT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
    NqGetAttrs(model, NqTBLURMA_GWeight, &w, NqTAG_END);
    EXPECT_EQ(w, 0.0);
    EXPECT_FALSE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
}

// Without a model the widgets write nowhere; a deleted model is let go.
TEST_F(TimeBlurGadget, WithoutAModelNothingIsWritten)
{
    NqSetAttrs(gadget, NqWGA_Model, nullptr, NqTAG_END);
    NqHostGadChooseInt(of(NqCLID_SLIDER).at(0), 7);
    EXPECT_EQ(get(model, NqTBLURMA_Before), 5);
    EXPECT_FALSE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
}

// The destination selector offers the post image's channels; a pick sets the model's destination
// as one undo step, and the selector shows the model's destination.
TEST_F(TimeBlurGadget, APickedDestinationIsTheModelsDestination)
{
    NqOBJ *channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(channels, nullptr);
    for (const char *name : {"Glow", "Shine"}) {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_COLORCHANNEL, NqRA_Name, name, NqTAG_END);
        ASSERT_NE(c, nullptr);
        NqSendMsgA3(channels, NqOLAYM_INSERT, nullptr, nullptr, c);
    }
    NqSetAttrs(gadget, NqIMGEFFGA_Channels, channels, NqTAG_END);
    NqOBJ *dest = of(NqCLID_CHANNELGADGET).at(0);
    char *shown = nullptr;
    NqGetAttrs(dest, NqCHANGA_ChannelName, &shown, NqTAG_END);
    EXPECT_STREQ(shown, colour().c_str());
    ASSERT_TRUE(NqHostGadChooseInt(dest, 1));
    const std::string picked = model_text(NqTBLURMA_Destination);
    EXPECT_EQ(picked, "Shine"); // the list's second channel
    EXPECT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, nullptr, nullptr, nullptr));
    EXPECT_EQ(model_text(NqTBLURMA_Destination), colour());
    NqSetAttrs(gadget, NqIMGEFFGA_Channels, nullptr, NqTAG_END);
    NqObjectDelete(channels);
}

// nqhost, started with the build's plug-ins and a fresh home, offers the effect to the effect
// editor under the plug-in's name, with its gadget.
TEST_F(TimeBlurGadget, NqhostOffersTheEffect)
{
    const std::string home_dir = home.path() + "/nqhosthome";
    ASSERT_EQ(mkdir(home_dir.c_str(), 0700), 0);
    const std::string command = "'" + std::string(nqtest::binary_dir()) + "/bin/nqhost' -plugins '" +
                                nqtest::plugin_dir() + "' -home '" + home_dir + "' --list-image-effects 2>&1";
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("1563\tFrameBlur\t1564\n"), std::string::npos) << out;
}

} // namespace tblur
