// The walk-through's gadget in the control bar while the walk runs: each edit is one recorded
// SET on the running interactor, presses, losses of focus and the displays record nothing, a
// refresh shows the interactor's state, and accept can be left out.
#include <string>

#include "host/nqia/nqiatest.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtimer.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqpacker.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "plugins/tools/viewctrl/nqvcianaviggad.h"
#include "support/nqtestdirs.h"

namespace {

// The fixture runs a walk with its gadget in a control bar. A test calls gadget(), reaches a
// control with widget(), works it through the NqHostGad calls, and reads the result from the macro
// recorder or from the attributes of `ia`.
class NavigGadTest : public iatest::IaDriverTest {
  protected:
    // Null until made, so that TearDown can run after a SetUp that an assertion ended half way.
    NqOBJ *vmod = nullptr, *window = nullptr, *bar = nullptr, *ia = nullptr;

    void SetUp() override
    {
        IaDriverTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterTimerClass(app) && NqRegisterViewModelClass(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqviewctrl")));
        // The clock goes virtual before the view model and the walk exist; TearDown switches it
        // back after the bar and the window are deleted.
        NqHostVirtualClock(1);
        vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
        NqIaDriverSetViewModel(driver, vmod);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, window, NqTAG_END);
        ASSERT_TRUE(window && bar);
    }
    void TearDown() override
    {
        // The bar stops first, so its gadget is done with the walk before the walk is cancelled.
        // The view model leaves the driver before it is deleted further down.
        if (bar) NqIaBarStop(bar);
        if (ia) NqIaDriverSend(driver, NqIAM_CANCEL);
        NqIaDriverSetViewModel(driver, NULL);
        // Runs idle work until none is reported, but for at most 100 rounds, so that work which
        // keeps renewing itself cannot hang the test.
        for (int i = 0; i < 100 && NqAppDoIdle(app); i++) {}
        if (bar) NqObjectDelete(bar);
        if (window) NqObjectDelete(window);
        NqHostVirtualClock(0);
        if (vmod) NqObjectDelete(vmod);
        IaDriverTest::TearDown();
    }

    // The walk started and its gadget shown in the bar.
    NqOBJ *gadget()
    {
        ia = NqIaDriverStart(driver, NqCLID_IANAVIG, 0);
        EXPECT_NE(ia, nullptr);
        // EXPECT and not ASSERT: gtest's fatal checks need a function returning void. The callers
        // test the returned gadget for null themselves.
        EXPECT_EQ(NqIaBarStart(bar, ia, current, prims, NULL), 1);
        NqOBJ *g = NqIaBarGadget(bar, 0);
        EXPECT_TRUE(g && NqObjectIsOfKind(g, NqCLID_IANAVIGGADGET));
        return g;
    }
    // The slaves of a packer, in order.
    static std::vector<NqOBJ *> slaves(NqOBJ *packer)
    {
        std::vector<NqOBJ *> out;
        NqLIST *list = nullptr;
        NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        // The list ends in a sentinel node whose `next` is null. The loop stops there, since that
        // node is no slave and must not be cast to one. A missing list and an empty one both give
        // an empty vector.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next)
            out.push_back(((NqPACKERSLAVE *)n)->obj);
        return out;
    }
    static NqOBJ *manager(NqOBJ *g)
    {
        NqOBJ *m = nullptr;
        NqGetAttrs(g, NqIAGADA_Gmanager, &m, NqTAG_END);
        return m;
    }
    // The widget at position `i` of row packer `row` (0 Walk/Turn, 1 Height/Threshold, 2
    // Gravity/Collision, 3 Stabilizer/Input Plane, 4 Auto Focus/Animations, 5 Keys/Length).
    static NqOBJ *widget(NqOBJ *g, int row, int i)
    {
        // Counts packers and skips other slaves of the manager. With the slaves cycle, packer,
        // packer, row 0 is the second slave, so the row numbers hold with and without the leading
        // Action cycle.
        std::vector<NqOBJ *> rows;
        for (NqOBJ *s : slaves(manager(g)))
            if (NqObjectIsOfKind(s, NqCLID_PACKER)) rows.push_back(s);
        return row < (int)rows.size() ? slaves(rows[(size_t)row])[(size_t)i] : nullptr;
    }
    int recorded() const
    {
        int n = 0;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++)
            if (NqMacroRecorderAt(macros(), i)->method == NqMCM_EXECSNDMSG) n++;
        return n;
    }
    const NqMACRORECORD *last_action() const
    {
        // Walks back from the newest record: with a count of 3 it looks at 2, 1 and 0, with a
        // count of 0 at none.
        for (int i = NqMacroRecorderCount(macros()); i-- > 0;)
            if (NqMacroRecorderAt(macros(), i)->method == NqMCM_EXECSNDMSG) return NqMacroRecorderAt(macros(), i);
        return nullptr;
    }
};

TEST_F(NavigGadTest, TypingAWalkingSpeedRecordsOneSetAndPressesOrFocusRecordNothing)
{
    NqOBJ *g = gadget();
    ASSERT_NE(g, nullptr);
    NqOBJ *walk = widget(g, 0, 0);
    ASSERT_TRUE(walk && NqObjectIsOfKind(walk, NqCLID_FLOATGADGET));
    NqMacroRecorderClear(macros());
    NqHostGadPress(walk);
    NqHostGadRelease(walk);
    NqHostGadLeave(walk);
    EXPECT_EQ(recorded(), 0) << "a press, its release and a loss of focus without typing write nothing";
    ASSERT_TRUE(NqHostGadType(walk, "3.5"));
    // The count is taken after typing and leaving together, so writing the value at both steps
    // would give 2 and fail.
    NqHostGadLeave(walk);
    ASSERT_EQ(recorded(), 1);
    const NqMACRORECORD *rec = last_action();
    EXPECT_STREQ((const char *)NqTagFind(NqMCT_ObjName, rec->tags)->value, "NqCurrentInteractor");
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecMth, rec->tags)->value), NqRM_SET);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecTag, rec->tags)->value), NqIANAVIGA_TranslationSpeed);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecType, rec->tags)->value), NqMCTP_FLOAT);
    NqFLOAT speed = 0;
    NqGetAttrs(ia, NqIANAVIGA_TranslationSpeed, &speed, NqTAG_END);
    EXPECT_DOUBLE_EQ(speed, 3.5);
    // A check box's click is one SET of its switch.
    NqOBJ *gravity = widget(g, 2, 0);
    NqMacroRecorderClear(macros());
    NqHostGadChooseInt(gravity, 1);
    ASSERT_EQ(recorded(), 1);
    EXPECT_EQ(NqWordToInt(NqTagFind(NqMCT_ExecTag, last_action()->tags)->value), NqIANAVIGA_Gravity);
}

TEST_F(NavigGadTest, TheKeysAndTheLengthAreDisplaysOnly)
{
    NqOBJ *g = gadget();
    ASSERT_NE(g, nullptr);
    NqOBJ *keys = widget(g, 5, 0), *length = widget(g, 5, 1);
    ASSERT_TRUE(keys && length);
    NqINT disabled = 0;
    NqGetAttrs(keys, NqGA_Disabled, &disabled, NqTAG_END);
    EXPECT_EQ(disabled, 1);
    NqMacroRecorderClear(macros());
    NqHostGadType(keys, "7");
    NqHostGadLeave(keys);
    NqHostGadType(length, "2");
    NqHostGadLeave(length);
    EXPECT_EQ(recorded(), 0);
}

TEST_F(NavigGadTest, ARefreshOfEverythingShowsTheInteractor)
{
    NqOBJ *g = gadget();
    ASSERT_NE(g, nullptr);
    // Float attributes are passed by address and integers by value, so these need variables. The
    // two values differ, which would show a height and a turning speed that were mixed up.
    NqFLOAT height = 2.25, turn = 1.5;
    NqSetAttrs(ia, NqIANAVIGA_ObserverHeight, &height, NqIANAVIGA_RotationSpeed, &turn, NqIANAVIGA_Gravity,
               NqIntToWord(1), NqIANAVIGA_Stabilizer, NqIntToWord(0), NqIANAVIGA_AutoFocus, NqIntToWord(1), NqTAG_END);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(0));
    NqFLOAT shown = 0;
    NqGetAttrs(widget(g, 1, 0), NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_DOUBLE_EQ(shown, 2.25);
    NqGetAttrs(widget(g, 0, 1), NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_DOUBLE_EQ(shown, 1.5);
    // Starts at neither state of a check box, so a first read that wrote nothing fails. The
    // switches were set to 1, 0 and 1, so boxes that showed one constant would fail too.
    NqINT checked = -1;
    NqGetAttrs(widget(g, 2, 0), NqGCBA_Checked, &checked, NqTAG_END);
    EXPECT_EQ(checked, 1);
    NqGetAttrs(widget(g, 3, 0), NqGCBA_Checked, &checked, NqTAG_END);
    EXPECT_EQ(checked, 0);
    NqGetAttrs(widget(g, 4, 0), NqGCBA_Checked, &checked, NqTAG_END);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(recorded(), 0) << "a refresh writes nothing";
    // The gadget declines an update for the seconds, so a change of that attribute alone asks for
    // no refresh.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqIANAVIGA_Seconds))), 0);
}

TEST_F(NavigGadTest, WithAcceptDisabledTheGadgetHasNoActionAndNoAcceptButtons)
{
    NqOBJ *g = gadget();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(slaves(manager(g)).front(), NqCLID_CYCLE)) << "the Action cycle leads";
    // The class attribute is set between stopping and starting the bar, so that the second gadget
    // is built with it in force. The first `g` is then replaced by the new one.
    NqIaBarStop(bar);
    NqSetClassAttrs(NqCLID_IANAVIGGADGET, NqIANAVIGGADCA_DisableAccept, NqIntToWord(1), NqTAG_END);
    ASSERT_EQ(NqIaBarStart(bar, ia, current, prims, NULL), 1);
    g = NqIaBarGadget(bar, 0);
    ASSERT_NE(g, nullptr);
    NqINT accept = -1, cancel = -1;
    NqGetAttrs(g, NqIACONTROLGADA_ShowAccept, &accept, NqIACONTROLGADA_ShowCancel, &cancel, NqTAG_END);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(cancel, 0);
    const std::vector<NqOBJ *> first = slaves(manager(g));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(NqObjectIsOfKind(first.front(), NqCLID_PACKER)) << "the layout starts with Walk and Turn";
    // The setting belongs to the class and outlasts this gadget, so it is put back to 0.
    NqSetClassAttrs(NqCLID_IANAVIGGADGET, NqIANAVIGGADCA_DisableAccept, NqIntToWord(0), NqTAG_END);
}

} // namespace
