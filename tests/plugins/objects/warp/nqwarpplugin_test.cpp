// The deformer and trajectory plug-ins' entries in hosts with and without GUI classes, and the
// four construction tools they install, driven as the host's tool box drives them.
#include <string>

#include "host/nqia/nqiatest.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqia/nqtool.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqshrink.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/traject/nqtrajectia.h"
#include "plugins/objects/traject/nqtrajectpg.h"
#include "plugins/objects/traject/nqtrajectt.h"
#include "plugins/objects/warp/nqshrinkia.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpia.h"
#include "plugins/objects/warp/nqwarppg.h"
#include "plugins/objects/warp/nqwarpt.h"
#include "plugins/objects/warp/nqwarpw.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "plugins/objects/warp/nqwnoiseia.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// Opens the plug-in file `name` of the build's plug-in folder as the host's loader does.
bool open_plugin(NqAPP *app, const char *name)
{
    // The folder is handed to the host before the file is opened, and the same folder starts the
    // path built below.
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    const std::string file = std::string(nqtest::plugin_dir()) + "/" + name + NqPLUGIN_SUFFIX;
    // The hook answers zero when the file or its entry is refused, so a false result here covers a
    // plug-in that was found but failed to register.
    return NqOpenHook(0, const_cast<char *>(file.c_str()), app) != 0;
}

// Hosts in which each test registers its own choice of class groups before it opens a plug-in,
// since what a plug-in installs depends on the classes already there.
class BareHost : public AppFixture {
  protected:
    // A failed assertion leaves only this helper: the test is marked failed but goes on after the
    // call.
    void load(const char *name) { ASSERT_TRUE(open_plugin(app, name)) << name; }
};

// Without GUI classes libnqwarp registers its object and wire classes only; nqtraject, without
// the selection and interactor classes, registers nothing (such a host cannot load trackers).
TEST_F(BareHost, WithoutGuiClassesOnlyObjectsAndWiresAreRegistered)
{
    // The gadget classes are left out on purpose; the chain stops at the first group that fails to
    // register.
    ASSERT_TRUE(NqRegisterSystemClasses(app) && NqRegisterObjClasses(app) && NqRegisterLayerClasses(app) &&
                NqRegisterWireClasses(app));
    load("libnqwarp");
    load("nqtraject");
    for (NqCLID c : {NqCLID_WARP, NqCLID_WNOISE, NqCLID_SHRINK, NqCLID_WARPWIRE, NqCLID_WISHRINK})
        EXPECT_NE(NqClassFind(c), nullptr) << c;
    // The loads above succeeded, so absent GUI classes count as a smaller installation and not as
    // an error.
    for (NqCLID c : {NqCLID_IAWARP, NqCLID_WARPTOOL, NqCLID_WARPPROPGADGET, NqCLID_TRAJECT, NqCLID_TRAJECTIA,
                     NqCLID_TRAJECTTOOL, NqCLID_TRAJECTPROPGADGET})
        EXPECT_EQ(NqClassFind(c), nullptr) << c;
}

// A page that cannot be registered (another class holds its id) fails the load.
TEST_F(BareHost, APageThatFailsToRegisterFailsTheLoad)
{
    // Here the gadget classes are present, so the plug-ins get as far as registering their
    // property pages.
    ASSERT_TRUE(NqRegisterSystemClasses(app) && NqRegisterObjClasses(app) && NqRegisterLayerClasses(app) &&
                NqRegisterGadClasses(app));
    // Both page ids are taken before either plug-in is opened, so each load meets a clash of its
    // own.
    for (NqCLID page : {NqCLID_WARPPROPGADGET, NqCLID_TRAJECTPROPGADGET})
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, page, NULL, 0, NqRCA_Name, "squatter", NqTAG_END), nullptr);
    errors().clear();
    EXPECT_FALSE(open_plugin(app, "libnqwarp"));
    EXPECT_FALSE(open_plugin(app, "nqtraject"));
}

// What one tool must show: its class, the interactor class it starts, its button text and tip, and
// the name of the macro a drag from it yields.
struct ToolRow {
    NqCLID tool, interactor;
    const char *label, *tip, *macro;
};
const ToolRow tool_rows[] = {
    {NqCLID_WARPTOOL, NqCLID_IAWARP, "Warp", "Warp deformer object", "Warp"},
    {NqCLID_WNOISETOOL, NqCLID_IAWNOISE, "Noise", "Noise deformer object", "Noise"},
    {NqCLID_SHRINKTOOL, NqCLID_IASHRINK, "Shrink", "Shrink deformer object", "Shrink"},
    {NqCLID_TRAJECTTOOL, NqCLID_TRAJECTIA, "Traject", "Trajectory tracker", "Trajectory"},
};

class ConstructionTools : public iatest::IaTest {
  protected:
    NqOBJ *win = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterPropertiesWindowClass(app));
        for (const char *p : {"libnqwarp", "nqtraject"}) ASSERT_TRUE(open_plugin(app, p)) << p;
        win = window(200, 40);
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        IaTest::TearDown();
    }
    // Makes a tool in the fixture's window, acting on `layer`; the caller deletes it.
    NqOBJ *tool(NqCLID clid, NqOBJ *layer)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTOOLA_Layer, layer, NqTAG_END);
    }
    int recorded() const { return NqMacroRecorderCount(macros()); }
    // Copies a string attribute; one left null reads as empty, so a comparison fails instead of
    // building a string from a null pointer.
    static std::string str(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "";
    }
};

TEST_F(ConstructionTools, TheFourToolsAreInTheConstructionGroup)
{
    for (const ToolRow &r : tool_rows) {
        bool found = false;
        // The whole group is searched, so neither the order of the tools nor others beside them
        // matter.
        for (int i = 0; i < NqToolGroupToolCount(NqCLID_CONSTRUCTIONGROUP); i++)
            found |= NqToolGroupTool(NqCLID_CONSTRUCTIONGROUP, i) == r.tool;
        EXPECT_TRUE(found) << r.label;
        NqOBJ *t = tool(r.tool, current);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(str(t, NqGA_Text), r.label);
        EXPECT_EQ(str(t, NqGA_ToolTip), r.tip);
        NqOBJ *icon = nullptr;
        NqGetAttrs(t, NqGA_Icon, &icon, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(get_int(icon, NqICONA_Width), 32);
        NqObjectDelete(t);
    }
}

TEST_F(ConstructionTools, OnlyTheReleaseStartsAndADragRecordsOnceThatReplaysInAFreshScene)
{
    for (const ToolRow &r : tool_rows) {
        SCOPED_TRACE(r.label);
        NqOBJ *t = tool(r.tool, current);
        ASSERT_NE(t, nullptr);
        // The recorder is shared by all rows, so the previous row's actions must go before
        // counting from 0.
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_EQ(recorded(), 0);
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(recorded(), 1);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        // Compares the exact class id, so an interactor of a derived class would not pass.
        EXPECT_EQ(((NqOBJECT *)ia)->clid, r.interactor);

        NqMacroRecorderClear(macros());
        NqOBJ *m1 = (NqOBJ *)NqHostDragWidget(t);
        ASSERT_NE(m1, nullptr);
        EXPECT_EQ(str(m1, NqRA_Name), r.macro);
        // The first drag's count is taken as it is; only the second drag's growth is checked. If
        // the first leaves 1, the second must leave 2.
        const int once = recorded();
        NqOBJ *m2 = (NqOBJ *)NqHostDragWidget(t);
        ASSERT_NE(m2, nullptr);
        EXPECT_EQ(recorded(), once + 1) << "recorded once";

        // A new layer has had no tool used on it, so an interactor found there after the replay
        // can only come from the macro.
        NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END),
              *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
        // Without this switch the replay would act on `current`, which already has the interactor
        // from the release above.
        NqMacroRecorderSetScene(macros(), layer2, prims2);
        EXPECT_EQ(NqMacroPlay(m2), 1);
        NqOBJ *replayed = NqHostLayerInteractor(layer2);
        ASSERT_NE(replayed, nullptr);
        EXPECT_EQ(((NqOBJECT *)replayed)->clid, r.interactor);
        // The recorder goes back to the fixture's scene before the temporary layers are deleted,
        // or it would still refer to them when the next row records.
        NqMacroRecorderSetScene(macros(), current, prims);
        NqObjectDelete(layer2);
        NqObjectDelete(prims2);
        NqObjectDelete(m1);
        NqObjectDelete(m2);
        NqObjectDelete(t);
    }
}

} // namespace
