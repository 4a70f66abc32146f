// The file-instance tool as the creation group's tool box makes it, with the host's macro
// recorder: only the release starts the interactor (recorded), the defaults are the running
// file-instance interactor's, and a dragged tool is a macro that replays in a fresh scene:
// the plain name is reused without the interactor, every drag while it runs is a macro of its own.
#include <string.h>

#include <set>

#include "nqcode/nqmacro.h"
#include "nqfinst_fixture.h"
#include "nqia/nqiarect.h"
#include "nqia/nqtool.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"

namespace {

using namespace finsttest;

class FinstTool : public FinstTest {
  protected:
    NqOBJ *layer = nullptr, *recorder = nullptr, *win = nullptr, *tool = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterIaFileInstanceClass(app));
        ASSERT_TRUE(NqRegisterFileInstanceToolClass(app));
        EXPECT_TRUE(NqRegisterFileInstanceToolClass(app)); // a second call finds the class
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(layer && recorder && win);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, layer, prims);
        // The tool as the creation group's tool box makes it.
        NqOBJ *tools[32] = {};
        const int n = NqToolBoxCreate(NqCLID_CREATIONGROUP, win, layer, tools, 32);
        for (int i = 0; i < n; i++) {
            if (((NqOBJECT *)tools[i])->clid == NqCLID_FILEINSTANCETOOL && !tool)
                tool = tools[i];
            else
                NqObjectDelete(tools[i]);
        }
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {1, 2, 3}}));
    }
    void TearDown() override
    {
        for (NqOBJ *o : {tool, win, layer})
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL);
        FinstTest::TearDown();
    }
    int count(int method) const
    {
        int n = 0;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++)
            if (NqMacroRecorderAt(recorder, i)->method == method) n++;
        return n;
    }
    NqOBJ *running() const
    {
        NqOBJ *ia = nullptr;
        NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
        return ia;
    }
    // Starts the file-instance interactor with the tool, given `file` and a define method.
    NqOBJ *start(const std::string &file)
    {
        NqHostClickGadget(tool, 0);
        NqOBJ *ia = running();
        if (ia) NqSetAttrs(ia, NqIAFINSTA_FileName, file.c_str(), NqIARA_DefineMethod, nqw(2), NqTAG_END);
        return ia;
    }
    static std::string name_of(NqOBJ *macro) { return text(macro, NqRA_Name); }
};

TEST_F(FinstTool, OnlyTheReleaseStartsTheInteractorThroughTheRecorder)
{
    EXPECT_EQ(text(tool, NqGA_Text), "File Instance");
    NqOBJ *icon = nullptr;
    NqINT interactor = 0;
    NqGetAttrs(tool, NqRA_Icon, &icon, NqTOOLA_Interactor, &interactor, NqTAG_END);
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(interactor, (NqINT)NqCLID_IAFILEINSTANCE);
    EXPECT_TRUE(NqObjectIsOfKind(tool, NqCLID_RECTANGLETOOL) && NqObjectIsOfKind(tool, NqCLID_TOOL));

    NqSendMsgA3(tool, NqTOOLM_ACTION, nqw(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_EQ(count(NqMCM_EXECSNDMSG), 0);
    EXPECT_EQ(running(), nullptr);
    NqHostClickGadget(tool, 0);
    EXPECT_EQ(count(NqMCM_EXECSNDMSG), 1);
    ASSERT_NE(running(), nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(running(), NqCLID_IAFILEINSTANCE));

    // Without a layer a release does nothing.
    NqSetAttrs(tool, NqTOOLA_Layer, NULL, NqTAG_END);
    NqHostClickGadget(tool, 0);
    EXPECT_EQ(count(NqMCM_EXECSNDMSG), 1);
}

TEST_F(FinstTool, TheDefaultsAreTheRunningFileInstanceInteractors)
{
    NqFINSTTOOLDEFAULTS d = {};
    d.definemethod = 77;
    EXPECT_EQ(NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &d), nullptr) << "nothing runs";
    EXPECT_EQ(d.definemethod, 77) << "the record stays as it was";
    ASSERT_NE(start(path("c.nqd")), nullptr);
    ASSERT_NE(NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &d), nullptr);
    EXPECT_EQ(d.definemethod, 2);
    EXPECT_STREQ(d.filename, path("c.nqd").c_str());
    // A name that does not fit the record is not handed out cut.
    const std::string long_name(300, 'x');
    NqSetAttrs(running(), NqIAFINSTA_FileName, long_name.c_str(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &d), nullptr);
    // Another interactor running gives no defaults.
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, nqw(1), NULL, nqw(NqCLID_IARECTANGLE));
    EXPECT_EQ(NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &d), nullptr);
}

TEST_F(FinstTool, DraggedWithoutTheInteractorThePlainMacroIsReusedAndStartsIt)
{
    NqOBJ *m1 = (NqOBJ *)NqSendMsgA3(tool, NqTOOLM_DRAG, NULL, NULL, NULL);
    NqOBJ *m2 = (NqOBJ *)NqSendMsgA3(tool, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(name_of(m1), "File Instance");
    EXPECT_EQ(name_of(m2), "File Instance");
    EXPECT_EQ(count(NqMCM_ADDMACEVENT), 1) << "recorded once, the layer event alone";
    // Replayed in a fresh scene it starts the interactor there.
    NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims2, NqTAG_END);
    NqMacroRecorderSetScene(recorder, layer2, prims2);
    EXPECT_EQ(NqMacroPlay(m1), 1);
    NqOBJ *ia = nullptr;
    NqGetAttrs(layer2, NqLAYA_Interactor, &ia, NqTAG_END);
    EXPECT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IAFILEINSTANCE));
    NqMacroRecorderSetScene(recorder, layer, prims);
    for (NqOBJ *o : {m1, m2, layer2, prims2}) NqObjectDelete(o);
}

TEST_F(FinstTool, DraggedWhileTheInteractorRunsEachMacroIsItsOwnAndReplaysTheSettings)
{
    ASSERT_NE(start(path("c.nqd")), nullptr);
    NqOBJ *m1 = (NqOBJ *)NqSendMsgA3(tool, NqTOOLM_DRAG, NULL, NULL, NULL);
    NqOBJ *m2 = (NqOBJ *)NqSendMsgA3(tool, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_TRUE(m1 && m2);
    const std::string n1 = name_of(m1), n2 = name_of(m2);
    EXPECT_NE(n1, n2);
    for (const std::string &n : {n1, n2}) {
        EXPECT_EQ(n.rfind("File Instance_", 0), 0u) << n;
        EXPECT_GT(n.size(), strlen("File Instance_"));
        EXPECT_EQ(n.find_first_not_of("0123456789", strlen("File Instance_")), std::string::npos) << n;
    }
    EXPECT_EQ(text(m1, NqMACROA_Label), "File Instance");
    EXPECT_EQ(count(NqMCM_ADDMACEVENT), 4) << "each: the layer event, then the settings";

    // Replayed in a fresh scene: the interactor starts there with the same settings.
    NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims2, NqTAG_END);
    NqMacroRecorderSetScene(recorder, layer2, prims2);
    EXPECT_EQ(NqMacroPlay(m2), 2);
    NqOBJ *ia = nullptr;
    NqGetAttrs(layer2, NqLAYA_Interactor, &ia, NqTAG_END);
    ASSERT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IAFILEINSTANCE));
    EXPECT_NE(ia, running());
    EXPECT_EQ(text(ia, NqIAFINSTA_FileName), path("c.nqd"));
    EXPECT_EQ(num(ia, NqIARA_DefineMethod), 2);
    NqMacroRecorderSetScene(recorder, layer, prims);
    for (NqOBJ *o : {m1, m2, layer2, prims2}) NqObjectDelete(o);
}

TEST_F(FinstTool, TheIconIsMadeAgainAfterTheCacheIsFreed)
{
    NqOBJ *first = nullptr, *second = nullptr;
    NqGetAttrs(tool, NqRA_Icon, &first, NqTAG_END);
    ASSERT_NE(first, nullptr);
    NqObjectDelete(tool); // the tool's button holds the icon no longer
    tool = nullptr;
    NqSendClassMsgA3(NqCLID_FILEINSTANCETOOL, NqRCM_FREECACHE, NULL, NULL, NULL);
    tool = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCETOOL, NqWGA_Parent, win, NqTOOLA_Layer, layer, NqTAG_END);
    ASSERT_NE(tool, nullptr);
    NqGetAttrs(tool, NqRA_Icon, &second, NqTAG_END);
    EXPECT_NE(second, nullptr);
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_FILEINSTANCETOOL, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                 "File Instance");
}

} // namespace
