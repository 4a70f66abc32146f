// The packer, replicator and snap tools: a click starts the interactor through the macro
// recorder; a drag makes a macro recorded once per name, with the running packer interactor's
// settings, that replays in a fresh scene; a mapping name too long for the tool's record is
// refused; the snap tool is enabled with the selection, and a deleted snap tool hears nothing.
#include "support/gmanag_ia_fixture.h"

#include <string>

#include "nqia/nqiarect.h"
#include "nqia/nqtool.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "plugins/objects/gmanag/nqgmtool.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "plugins/objects/gmanag/nqiasnap.h"
#include "plugins/objects/measure/nqmsrtool.h"

namespace gmtool_test {

class GmToolTest : public gmia::IaGmTest {
  protected:
    NqOBJ *win = nullptr;
    void SetUp() override
    {
        IaGmTest::SetUp();
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        IaGmTest::TearDown();
    }
    NqOBJ *tool(NqCLID clid)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    int recorded() const { return NqMacroRecorderCount(recorder()); }
    static std::string name_of(NqOBJ *o)
    {
        char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
    NqOBJ *dragged(NqOBJ *t) { return (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL); }
};

TEST_F(GmToolTest, TheToolsAreInstalledInTheirGroups)
{
    bool packer = false, repl = false, snap = false;
    for (int i = 0; i < NqToolGroupToolCount(NqCLID_MEASUREGROUP); i++) {
        packer |= NqToolGroupTool(NqCLID_MEASUREGROUP, i) == NqCLID_GMPACKTOOL;
        repl |= NqToolGroupTool(NqCLID_MEASUREGROUP, i) == NqCLID_GMREPLTOOL;
    }
    for (int i = 0; i < NqToolGroupToolCount(NqCLID_MEASURINGGROUP); i++)
        snap |= NqToolGroupTool(NqCLID_MEASURINGGROUP, i) == NqCLID_SNAPTOOL;
    EXPECT_TRUE(packer && repl && snap);
}

TEST_F(GmToolTest, AClickStartsTheInteractorThroughTheRecorder)
{
    const struct {
        NqCLID tool, interactor;
    } cases[] = {
        {NqCLID_GMPACKTOOL, NqCLID_IAGMPACK}, {NqCLID_GMREPLTOOL, NqCLID_IAGMREPL}, {NqCLID_SNAPTOOL, NqCLID_IASNAP}};
    for (const auto &c : cases) {
        NqOBJ *t = tool(c.tool);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), c.tool == NqCLID_SNAPTOOL ? 0 : (NqINT)c.interactor);
        NqMacroRecorderClear(recorder());
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_EQ(recorded(), 0) << "a press does nothing";
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        ASSERT_EQ(recorded(), 1);
        EXPECT_EQ(NqMacroRecorderAt(recorder(), 0)->method, NqMCM_EXECSNDMSG);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, c.interactor);
        NqObjectDelete(t);
    }
}

TEST_F(GmToolTest, DragsMakeMacrosRecordedOnceThatReplay)
{
    NqOBJ *packer = tool(NqCLID_GMPACKTOOL);
    ASSERT_NE(packer, nullptr);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = dragged(packer);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(name_of(m), "Packer");
    const int once = recorded();
    NqObjectDelete(m);
    m = dragged(packer); // known already: not recorded again, still a macro
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(recorded(), once + 1) << "only the lookup";
    NqObjectDelete(m);

    // while its interactor runs: a numbered macro with the interactor's settings
    NqSendMsgA3(packer, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(current);
    NqSetAttrs(ia, NqIARA_MapClid, NqIntToWord(514), NqIARA_DefineMethod, NqIntToWord(2), NqIARA_MapName, "wood",
               NqTAG_END);
    m = dragged(packer);
    ASSERT_NE(m, nullptr);
    const std::string numbered = name_of(m);
    EXPECT_EQ(numbered.rfind("Packer ", 0), 0u) << numbered;
    NqObjectDelete(m);

    // replayed in a fresh scene: the interactor starts with the settings
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END),
          *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
    NqMacroRecorderSetScene(recorder(), layer2, prims2);
    EXPECT_EQ(NqMacroRecorderPlay(recorder(), numbered.c_str()), 2);
    NqOBJ *replayed = NqHostLayerInteractor(layer2);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(((NqOBJECT *)replayed)->clid, NqCLID_IAGMPACK);
    const char *name = nullptr;
    NqGetAttrs(replayed, NqIARA_MapName, &name, NqTAG_END);
    EXPECT_STREQ(name, "wood");
    EXPECT_EQ(get_int(replayed, NqIARA_MapClid), 514);
    EXPECT_EQ(get_int(replayed, NqIARA_DefineMethod), 2);
    NqMacroRecorderSetScene(recorder(), current, prims);
    NqObjectDelete(layer2);
    NqObjectDelete(prims2);

    // a mapping name longer than the record holds is refused, not cut
    const std::string long_name(300, 'n');
    NqSetAttrs(ia, NqIARA_MapName, long_name.c_str(), NqTAG_END);
    NqTOOLDEFAULTS rec = {};
    EXPECT_EQ(NqSendMsgA3(packer, NqTOOLM_GETDEFAULTS, NULL, NULL, &rec), nullptr);
    EXPECT_STREQ(rec.mapname, "");
    NqObjectDelete(packer);
}

TEST_F(GmToolTest, TheSnapToolFollowsTheSelectionAndADeletedOneHearsNothing)
{
    NqOBJ *snap = tool(NqCLID_SNAPTOOL);
    ASSERT_NE(snap, nullptr);
    NqSendMsgA3(snap, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(get_int(snap, NqGA_Disabled), 1);
    NqOBJ *c = cube({0, 0, 0});
    settle();
    EXPECT_EQ(get_int(snap, NqGA_Disabled), 0);
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    settle();
    EXPECT_EQ(get_int(snap, NqGA_Disabled), 1);
    NqObjectDelete(snap);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c); // reaches no deleted tool
    settle();
}

} // namespace gmtool_test
