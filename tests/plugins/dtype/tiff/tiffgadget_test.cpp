// The TIFF settings gadget: its check box and radio buttons in its packer, what they show of the
// output it follows, the user's choices written to that output once each, and what a press, a
// refresh, a hidden gadget and a deleted gadget or output leave alone.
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
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "support/host_classes.h"
#include "support/nqhost_classes.h"
#include "support/nqtestdirs.h"

namespace tiffgad {

// A dependent of the output that records the tags of the updates it receives.
constexpr NqCLID kRecorderClass = 9271u;
std::vector<NqINT> updates;

void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) {
        updates.push_back(NqWordToInt(p3));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct TiffGadget : HostClassesFixture {
    NqOBJ *window = nullptr, *output = nullptr, *gadget = nullptr, *recorder = nullptr;
    std::vector<NqOBJ *> slaves;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterTiffFileClass(app));
        ASSERT_TRUE(RegisterTiffSettingsGadgetClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kRecorderClass, recorder_dispatch, 0, NqTAG_END), nullptr);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        output = (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(kRecorderClass, NqTAG_END);
        ASSERT_TRUE(window && output && recorder);
        NqSendMsgA3(output, NqMM_ADDDEPENDENT, nqw(NqMF_SYNC | NqMF_NOREF), nullptr, recorder);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_TIFFGADGET, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        NqOBJ *gm = nullptr;
        NqGetAttrs(gadget, NqDTYPEGA_GManager, &gm, NqTAG_END);
        ASSERT_NE(gm, nullptr);
        NqLIST *list = nullptr;
        NqGetAttrs(gm, NqPA_SlaveList, &list, NqTAG_END);
        ASSERT_NE(list, nullptr);
        for (NqNODE *n = list->head; n->next; n = n->next) slaves.push_back(((NqPACKERSLAVE *)n)->obj);
        ASSERT_EQ(slaves.size(), 2u);
        updates.clear();
    }
    void TearDown() override
    {
        if (gadget) NqObjectDelete(gadget);
        if (output) {
            NqSendMsgA3(output, NqMM_REMOVEDEPENDENT, nullptr, nullptr, recorder);
            NqObjectDelete(output);
        }
        if (recorder) NqObjectDelete(recorder);
        if (window) NqObjectDelete(window);
        HostClassesFixture::TearDown();
    }
    NqOBJ *alpha() { return slaves[0]; }
    NqOBJ *mode() { return slaves[1]; }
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
    static std::vector<std::string> texts(NqOBJ *o, NqINT tag)
    {
        char **l = nullptr;
        NqGetAttrs(o, tag, &l, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; l && l[i]; ++i) out.push_back(l[i]);
        return out;
    }
    void show()
    {
        NqSetAttrs(gadget, NqWGA_Model, output, NqTAG_END);
        NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
        updates.clear();
    }
    static size_t count(NqINT tag)
    {
        size_t n = 0;
        for (NqINT t : updates) n += t == tag;
        return n;
    }
};

TEST_F(TiffGadget, ACheckBoxAndTwoRadioButtonsStandInItsPackerAndTheFormatIsAnnounced)
{
    EXPECT_TRUE(NqObjectIsOfKind(alpha(), NqCLID_CHECKBOX));
    EXPECT_EQ(text(alpha(), NqGA_Text), "Alpha Channel");
    EXPECT_EQ(text(alpha(), NqGA_ToolTip), "Check if the image contains an alpha channel");
    EXPECT_TRUE(NqObjectIsOfKind(mode(), NqCLID_RADIO));
    EXPECT_EQ(texts(mode(), NqMXILTGA_Labels), (std::vector<std::string>{"8 Bits/Channel", "16 Bits/Channel"}));
    EXPECT_EQ(texts(mode(), NqMXILTGA_ToolTips),
              (std::vector<std::string>{"8 bit color resolution", "16 bit color resolution"}));
    const char *name = nullptr;
    EXPECT_EQ(NqOutputGadgetFor(NqCLID_TIFFOUTPUT, &name), NqCLID_TIFFGADGET);
    EXPECT_STREQ(name, "Tiff");
    // Without a window there is no gadget.
    EXPECT_EQ(NqObjectCreate(NqCLID_TIFFGADGET, NqTAG_END), nullptr);
}

// The widgets show the output's values and follow its changes without being asked; a hidden
// gadget is left as it was.
TEST_F(TiffGadget, ShowsAndFollowsTheOutput)
{
    show();
    EXPECT_EQ(get(alpha(), NqGCBA_Checked), 1);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 0);
    NqSetAttrs(output, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 1);
    NqSetAttrs(output, TIFFOUTPUT_HasAlpha, nqw(0), NqTAG_END);
    EXPECT_EQ(get(alpha(), NqGCBA_Checked), 0);
    NqSetAttrs(gadget, NqWGA_Visible, nqw(0), NqTAG_END);
    NqSetAttrs(output, TIFFOUTPUT_Mode, nqw(0), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 1);
    // Another output is followed in its place; the first no longer moves the widgets.
    NqSetAttrs(gadget, NqWGA_Visible, nqw(1), NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(gadget, NqWGA_Model, other, NqTAG_END);
    NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 0);
    NqSetAttrs(output, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 0);
    NqSetAttrs(other, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 1);
    // An output deleted while it is shown leaves a gadget that shows nothing.
    NqObjectDelete(other);
    EXPECT_EQ(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
}

// Each choice is one change of the output; a press or a refresh changes nothing; without an
// output a choice goes nowhere.
TEST_F(TiffGadget, AChoiceIsOneChangeOfTheOutputAndAPressOrRefreshWritesNothing)
{
    const struct {
        const char *what;
        NqOBJ *(TiffGadget::*widget)();
        NqINT value, tag;
    } cases[] = {
        {"alpha off", &TiffGadget::alpha, 0, TIFFOUTPUT_HasAlpha},
        {"alpha on", &TiffGadget::alpha, 1, TIFFOUTPUT_HasAlpha},
        {"16 bits", &TiffGadget::mode, 1, TIFFOUTPUT_Mode},
        {"8 bits", &TiffGadget::mode, 0, TIFFOUTPUT_Mode},
    };
    show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        updates.clear();
        NqHostGadPress((this->*c.widget)());
        NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
        EXPECT_TRUE(updates.empty());
        ASSERT_TRUE(NqHostGadChooseInt((this->*c.widget)(), c.value));
        EXPECT_EQ(get(output, c.tag), c.value);
        EXPECT_EQ(count(c.tag), 1u);
    }
    NqSetAttrs(gadget, NqWGA_Model, nullptr, NqTAG_END);
    updates.clear();
    NqHostGadChooseInt(mode(), 1);
    EXPECT_EQ(get(output, TIFFOUTPUT_Mode), 0);
    EXPECT_TRUE(updates.empty());
}

TEST_F(TiffGadget, ADeletedGadgetNoLongerFollowsItsOutput)
{
    show();
    NqObjectDelete(gadget);
    gadget = nullptr;
    NqSetAttrs(output, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(output, TIFFOUTPUT_Mode), 1);
}

// A copy shows nothing until it is given an output; deleting it leaves the original following.
TEST_F(TiffGadget, ACopyFollowsNothingOfTheOriginal)
{
    show();
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(gadget, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    NqOBJ *model = nullptr;
    NqGetAttrs(copy, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(NqSendMsgA3(copy, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(copy);
    NqSetAttrs(output, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(mode(), NqMXGA_Active), 1);
}

// nqhost, started with the build's plug-ins and a fresh home, registers the gadget with its
// settings.
TEST_F(TiffGadget, NqhostRegistersTheGadget)
{
    const std::string out = nqtest::nqhost_listed_classes(home.path() + "/nqhosthome");
    ASSERT_FALSE(out.empty());
    for (const char *line : {"2716\tgadget\tnqtifffmt\n", "2718\toutput\tnqtifffmt\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

} // namespace tiffgad
