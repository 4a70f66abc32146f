// The PSD settings gadget: its layer list, menu, check box and radio buttons, the layer edits of
// its menu on the output's own list, renaming through the list view, the choices written to the
// output once each, and what a deleted gadget or output leaves behind.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqrenamelv.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "plugins/dtype/psd/nqpsdfmt.h"
#include "support/host_classes.h"
#include "support/nqhost_classes.h"
#include "support/nqtestdirs.h"

namespace psdgad {

// A dependent of the output that records the tags of the updates it receives.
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

// The menu's items and sub-items in their order.
enum Pick { NEW, RENAME, MOVE, TOP, UP, DOWN, DELETE };
constexpr int kIds[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006};

std::vector<NqOBJ *> slaves_of(NqOBJ *packer)
{
    std::vector<NqOBJ *> out;
    NqLIST *list = nullptr;
    if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
    for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) out.push_back(((NqPACKERSLAVE *)n)->obj);
    return out;
}

struct PsdGadget : HostClassesFixture {
    NqOBJ *window = nullptr, *output = nullptr, *gadget = nullptr, *recorder = nullptr;
    NqOBJ *frame = nullptr, *view = nullptr, *alpha = nullptr, *mode = nullptr, *menu = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterPhotoshopFileClass(app));
        ASSERT_TRUE(RegisterPhotoshopSettingsGadgetClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kRecorderClass, recorder_dispatch, 0, NqTAG_END), nullptr);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        output = (NqOBJ *)NqObjectCreate(NqCLID_PHOTOSHOPOUTPUT, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(kRecorderClass, NqTAG_END);
        ASSERT_TRUE(window && output && recorder);
        NqSendMsgA3(output, NqMM_ADDDEPENDENT, nqw(NqMF_SYNC | NqMF_NOREF), nullptr, recorder);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_PHOTOSHOPGADGET, NqWGA_Parent, window, NqWGA_Model, output, NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        NqOBJ *gm = nullptr;
        NqGetAttrs(gadget, NqDTYPEGA_GManager, &gm, NqTAG_END);
        const std::vector<NqOBJ *> outer = slaves_of(gm);
        ASSERT_EQ(outer.size(), 1u);
        frame = outer[0];
        NqOBJ *inner = nullptr;
        NqGetAttrs(frame, NqWA_Gmanager, &inner, NqTAG_END);
        const std::vector<NqOBJ *> widgets = slaves_of(inner);
        ASSERT_EQ(widgets.size(), 3u);
        view = widgets[0], alpha = widgets[1], mode = widgets[2];
        NqGetAttrs(view, NqGA_PopupMenu, &menu, NqTAG_END);
        ASSERT_NE(menu, nullptr);
        refresh();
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
    void refresh()
    {
        NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr);
        updates.clear();
    }
    static NqINT get(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    std::vector<std::string> layers()
    {
        NqLIST *list = nullptr;
        NqGetAttrs(output, PHOTOSHOPOUTPUT_LayerList, &list, NqTAG_END);
        std::vector<std::string> names;
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            char *name = nullptr;
            NqGetAttrs((NqOBJ *)n, NqRA_Name, &name, NqTAG_END);
            names.push_back(name ? name : "");
        }
        return names;
    }
    void select(int row)
    {
        NqSetAttrs(view, NqMXGA_Active, nqw(row), NqTAG_END);
        if (gadget) NqSendMsgA3(gadget, PHOTOSHOPGADGET_LAYERMENU, nullptr, nullptr, nullptr);
    }
    void pick(Pick item) { NqSendMsgA3(menu, NqMENUM_PICK, nullptr, nullptr, nqw(item)); }
    bool ghosted(Pick item)
    {
        const NqNewMenu *items = nullptr;
        NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        for (int i = 0; items && items[i].type != NqNM_END; ++i)
            if (items[i].id == kIds[item]) return (items[i].flags & NqMENUF_GHOSTED) != 0;
        ADD_FAILURE() << "no item " << kIds[item];
        return false;
    }
    // New layers until the output has `count` of them: Layer..., Layer01, Layer00, Background.
    void make_layers(size_t count)
    {
        while (layers().size() < count) pick(NEW);
    }
    bool rename(int row, const char *name)
    {
        select(row);
        pick(RENAME);
        return NqSendMsgA3(view, NqRLVM_RENAME, nullptr, nullptr, (void *)name) != nullptr;
    }
};

using Names = std::vector<std::string>;

TEST_F(PsdGadget, TheListCheckBoxAndRadioButtonsStandInTheFrameAndTheFormatIsAnnounced)
{
    EXPECT_TRUE(NqObjectIsOfKind(view, NqCLID_RENAMELISTVIEW));
    EXPECT_TRUE(NqObjectIsOfKind(alpha, NqCLID_CHECKBOX));
    EXPECT_TRUE(NqObjectIsOfKind(mode, NqCLID_RADIO));
    EXPECT_EQ(get(view, NqGLVA_Count), 1); // Background
    const char *name = nullptr;
    EXPECT_EQ(NqOutputGadgetFor(NqCLID_PHOTOSHOPOUTPUT, &name), NqCLID_PHOTOSHOPGADGET);
    EXPECT_STREQ(name, "Photoshop");
    EXPECT_EQ(NqObjectCreate(NqCLID_PHOTOSHOPGADGET, NqTAG_END), nullptr);
}

// Rename, Move and Delete are for the user's layers, Move only with a third layer.
TEST_F(PsdGadget, TheMenuOffersWhatTheChosenLayerAllows)
{
    EXPECT_TRUE(ghosted(RENAME) && ghosted(MOVE) && ghosted(DELETE));
    pick(NEW);
    EXPECT_EQ(layers(), (Names{"Layer00", "Background"}));
    select(1);
    EXPECT_TRUE(ghosted(RENAME) && ghosted(MOVE) && ghosted(DELETE)) << "Background";
    select(0);
    EXPECT_FALSE(ghosted(RENAME) || ghosted(DELETE));
    EXPECT_TRUE(ghosted(MOVE)) << "one layer of the user's";
    pick(NEW);
    select(1);
    EXPECT_FALSE(ghosted(RENAME) || ghosted(MOVE) || ghosted(DELETE));
}

TEST_F(PsdGadget, NewLayersEnterAtTheHeadUnderTheFirstFreeName)
{
    pick(NEW);
    pick(NEW);
    EXPECT_EQ(layers(), (Names{"Layer01", "Layer00", "Background"}));
    ASSERT_TRUE(rename(1, "Mine"));
    pick(NEW);
    EXPECT_EQ(layers(), (Names{"Layer00", "Layer01", "Mine", "Background"}));
    EXPECT_EQ(get(view, NqGLVA_Count), 4);
}

TEST_F(PsdGadget, ARenameTakesOnlyAFreeNameForALayerOfTheUsers)
{
    make_layers(3);
    const struct {
        int row;
        const char *name;
        Names after;
    } cases[] = {
        {0, "Background", {"Layer01", "Layer00", "Background"}},
        {0, "Layer00", {"Layer01", "Layer00", "Background"}},
        {0, "", {"Layer01", "Layer00", "Background"}},
        {2, "Front", {"Layer01", "Layer00", "Background"}}, // Background is never edited
        {1, "Front", {"Layer01", "Front", "Background"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rename(c.row, c.name);
        EXPECT_EQ(layers(), c.after);
    }
    // An edit's end without a started edit reports nothing.
    EXPECT_EQ(NqSendMsgA3(view, NqRLVM_RENAME, nullptr, nullptr, (void *)"Other"), nullptr);
    EXPECT_EQ(layers(), (Names{"Layer01", "Front", "Background"}));
}

// The moves keep Background at the bottom.
TEST_F(PsdGadget, LayersMoveAboveBackgroundOnly)
{
    const struct {
        int row;
        Pick move;
        Names after;
    } cases[] = {
        {1, TOP, {"Layer01", "Layer02", "Layer00", "Background"}},
        {0, UP, {"Layer02", "Layer01", "Layer00", "Background"}},
        {1, UP, {"Layer01", "Layer02", "Layer00", "Background"}},
        {1, DOWN, {"Layer02", "Layer00", "Layer01", "Background"}},
        {2, DOWN, {"Layer02", "Layer01", "Layer00", "Background"}},
        {3, TOP, {"Layer02", "Layer01", "Layer00", "Background"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " pick " << c.move);
        make_layers(4);
        ASSERT_EQ(layers(), (Names{"Layer02", "Layer01", "Layer00", "Background"}));
        select(c.row);
        pick(c.move);
        EXPECT_EQ(layers(), c.after);
        // Back to the start: delete the user's layers.
        for (size_t i = layers().size(); i > 1; --i) {
            select(0);
            pick(DELETE);
        }
        ASSERT_EQ(layers(), (Names{"Background"}));
    }
}

TEST_F(PsdGadget, DeleteRemovesTheChosenLayerButNeverBackground)
{
    make_layers(3);
    select(2);
    pick(DELETE);
    EXPECT_EQ(layers(), (Names{"Layer01", "Layer00", "Background"}));
    select(0);
    pick(DELETE);
    EXPECT_EQ(layers(), (Names{"Layer00", "Background"}));
    EXPECT_EQ(get(view, NqGLVA_Count), 2);
}

// Each choice is one change of the output; a press or a refresh changes nothing. 16 bits per
// channel disable the list: such files carry no layers.
TEST_F(PsdGadget, AChoiceIsOneChangeAndSixteenBitsDisableTheList)
{
    NqHostGadPress(mode);
    NqHostGadPress(alpha);
    refresh();
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(NqHostGadChooseInt(mode, 1));
    EXPECT_EQ(get(output, PHOTOSHOPOUTPUT_Mode), 1);
    EXPECT_EQ(std::count(updates.begin(), updates.end(), PHOTOSHOPOUTPUT_Mode), 1);
    EXPECT_EQ(get(view, NqGA_Disabled), 1);
    ASSERT_TRUE(NqHostGadChooseInt(alpha, 0));
    EXPECT_EQ(get(output, PHOTOSHOPOUTPUT_HasAlpha), 0);
    NqSetAttrs(output, PHOTOSHOPOUTPUT_Mode, nqw(0), PHOTOSHOPOUTPUT_HasAlpha, nqw(1), NqTAG_END);
    EXPECT_EQ(get(view, NqGA_Disabled), 0);
    EXPECT_EQ(get(mode, NqMXGA_Active), 0);
    EXPECT_EQ(get(alpha, NqGCBA_Checked), 1);
}

// The widgets stay in the window after the gadget went: its menu and list view then touch
// nothing of the gadget or of the output.
TEST_F(PsdGadget, WidgetsLeftByADeletedGadgetTouchNothing)
{
    make_layers(2);
    NqObjectDelete(gadget);
    gadget = nullptr;
    select(0);
    pick(NEW);
    pick(DELETE);
    NqSendMsgA3(view, NqRLVM_EDITNAME, nullptr, nullptr, nullptr);
    NqSendMsgA3(view, NqRLVM_RENAME, nullptr, nullptr, (void *)"X");
    EXPECT_EQ(layers(), (Names{"Layer00", "Background"}));
    EXPECT_EQ(get(view, NqGLVA_Count), 0);
}

// An output deleted while it is shown: the list view shows no list of it, the menu edits none.
TEST_F(PsdGadget, AnOutputDeletedWhileShownLeavesNothingShown)
{
    make_layers(2);
    NqSendMsgA3(output, NqMM_REMOVEDEPENDENT, nullptr, nullptr, recorder);
    NqObjectDelete(output);
    output = nullptr;
    EXPECT_EQ(NqSendMsgA3(gadget, NqRM_UPDATE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(get(view, NqGLVA_Count), 0);
    pick(NEW);
    EXPECT_EQ(get(view, NqGLVA_Count), 0);
}

// nqhost, started with the build's plug-ins and a fresh home, registers the gadget.
TEST_F(PsdGadget, NqhostRegistersTheGadget)
{
    const std::string out = nqtest::nqhost_listed_classes(home.path() + "/nqhosthome");
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.find("2247\tpsdgd\tnqpsdfmt\n"), std::string::npos) << out;
}

} // namespace psdgad
