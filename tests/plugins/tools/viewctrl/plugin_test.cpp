// The view-control plug-in's entry in hosts that lack something: no tool bar, a tool registry
// that refuses the group, a camera-control id held by another class, a tool-base id held by
// another class, no control bar; and the twenty tools in their install order in a full host.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvccamctrl.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "plugins/tools/viewctrl/nqvcianaviggad.h"
#include "plugins/tools/viewctrl/nqvctool.h"
#include "support/layer_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// The install order of the entry's table, rows 1 to 20.
const NqCLID kRows[20] = {NqCLID_VCPROJTOOL,     NqCLID_VCFITTOOL,     NqCLID_VCFROMOBJTOOL,  NqCLID_VCTOOBJTOOL,
                          NqCLID_VCFRONTTOOL,    NqCLID_VCSIDETOOL,    NqCLID_VCTOPTOOL,      NqCLID_VCGRIDSHOWTOOL,
                          NqCLID_VCGRIDSNAPTOOL, NqCLID_VCRENDERTOOL,  NqCLID_VCPOSTPROCTOOL, NqCLID_VCRESETTOOL,
                          NqCLID_VCTRACKTOOL,    NqCLID_VCPANZOOMTOOL, NqCLID_VCBOXRENTOOL,   NqCLID_VCIPBY3PTOOL,
                          NqCLID_VCIPBYNTOOL,    NqCLID_VCOPENGLTOOL,  NqCLID_VCNAVIGTOOL,    NqCLID_VCQVMODETOOL};

void load_plugin(NqAPP *app)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqviewctrl"))) << "the entry answers 1";
}

// Reads the group back from the registry in its own order, so comparing the vector with kRows
// checks number and order together. A group that no tool joined has a count of 0 and gives an
// empty vector.
std::vector<NqCLID> group_tools()
{
    std::vector<NqCLID> out;
    for (int i = 0; i < NqToolGroupToolCount(NqCLID_VIEWCTRLGROUP); i++)
        out.push_back(NqToolGroupTool(NqCLID_VIEWCTRLGROUP, i));
    return out;
}

int (*plugin_function(const char *name))(NqAPP *)
{
    const std::string path = std::string(nqtest::plugin_dir()) + "/libnqviewctrl.so";
    // RTLD_NOLOAD finds the library just if it is loaded already, so this gives null before
    // load_plugin(). The dlclose below returns the reference taken here; the application's own
    // load keeps the function's address valid.
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return nullptr;
    auto f = (int (*)(NqAPP *))dlsym(h, name);
    dlclose(h);
    return f;
}

// A class of another plug-in holding an id of this one.
NqCLASSREG foreign_reg;
void *foreign_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message whose object is the class itself is meant for the class. When the class is freed,
    // its registration is released here, and the message then goes on to the super class.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&foreign_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}
void register_foreign(NqAPP *app, NqCLID super, NqCLID clid)
{
    // `super` picks what the foreign class derives from. The tests register it before
    // load_plugin(), so that the plug-in finds its id taken.
    const NqCLASSDEF def = {super, clid, foreign_dispatch, 0, "foreign", "test", NULL, 0, NULL, NULL};
    ASSERT_TRUE(NqClassRegister(app, &def, &foreign_reg));
}

// A catalogue of the plug-in in a home of its own, translating the group's label; the home is
// the application's. The path lives as long as the application looks at it.
void translating_home(NqAPP *app, std::string *home)
{
    *home = testing::TempDir() + "/vcentry_" + std::to_string(getpid());
    // Parents come before children, and the results are not looked at, so directories that exist
    // already do not matter. The process id in the name keeps test programs running side by side
    // apart.
    for (const std::string &d : {*home, *home + "/locale", *home + "/locale/english"}) mkdir(d.c_str(), 0755);
    FILE *f = fopen((*home + "/locale/english/nqviewctrl.cat").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The catalogue must be in place before load_plugin(), because the entry opens its table while
    // the plug-in loads.
    fputs("[plugin]\nViewControls=Blickwerkzeuge\n", f);
    fclose(f);
    NqAppSetHome(app, home->data(), NULL);
}

class Entry : public iatest::IaTest {
  protected:
    void TearDown() override
    {
        // The refusal is a setting of the host and not of one test's objects, so it is lifted here
        // for the tests that follow.
        NqHostRefuseToolGroups(0);
        IaTest::TearDown();
    }
};

TEST_F(Entry, AFullHostGetsTheTwentyToolsInOrderAndTheCameraClasses)
{
    load_plugin(app);
    EXPECT_STREQ(NqToolGroupName(NqCLID_VIEWCTRLGROUP), "View Controls");
    EXPECT_EQ(group_tools(), std::vector<NqCLID>(kRows, kRows + 20));
    for (NqCLID c : {NqCLID_VCCAMCTRL, NqCLID_VCDRCAMCTRL, NqCLID_IANAVIG, NqCLID_IANAVIGGADGET})
        EXPECT_NE(NqClassFind(c), nullptr) << c;
}

TEST_F(Entry, TheGroupIsLabelledFromTheCatalogue)
{
    std::string home;
    translating_home(app, &home);
    load_plugin(app);
    EXPECT_STREQ(NqToolGroupName(NqCLID_VIEWCTRLGROUP), "Blickwerkzeuge");
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_VIEWCTRLGROUP), 20);
}

TEST_F(Entry, ARefusedGroupLeavesOutTheProjectionToolOnly)
{
    // Set before loading, because the group is created while the plug-in loads. Row 1 is lost with
    // the refused group, while rows 2 to 20 still join it, which makes 19 tools.
    NqHostRefuseToolGroups(1);
    load_plugin(app);
    EXPECT_EQ(group_tools(), std::vector<NqCLID>(kRows + 1, kRows + 20)) << "rows 2 to 20";
    EXPECT_EQ(NqClassFind(NqCLID_VCPROJTOOL), nullptr);
}

TEST_F(Entry, ACameraControlIdHeldElsewhereLeavesOutBothCameraClassesOnly)
{
    register_foreign(app, NqCLID_WINDOW, NqCLID_VCCAMCTRL);
    // Saved before loading, so that the check below can tell this class from a new one under the
    // same id.
    NqCLASS *foreign = NqClassFind(NqCLID_VCCAMCTRL);
    load_plugin(app);
    EXPECT_EQ(NqClassFind(NqCLID_VCCAMCTRL), foreign) << "the other class keeps its id";
    EXPECT_EQ(NqClassFind(NqCLID_VCDRCAMCTRL), nullptr);
    const std::vector<NqCLID> tools = group_tools();
    ASSERT_EQ(tools.size(), 20u);
    // Index 18 is row 19. The last two rows are checked by name to show that the failed camera
    // classes cost none of the later tools.
    EXPECT_EQ(tools[18], NqCLID_VCNAVIGTOOL);
    EXPECT_EQ(tools[19], NqCLID_VCQVMODETOOL);
    // A failed registration leaves nothing behind that a second call would take for success.
    auto cam = plugin_function("NqRegisterVcCamCtrlClass"), drop = plugin_function("NqRegisterVcDrCamCtrlClass");
    ASSERT_TRUE(cam && drop);
    EXPECT_EQ(cam(app), 0);
    EXPECT_EQ(drop(app), 0);
    EXPECT_EQ(NqClassFind(NqCLID_VCDRCAMCTRL), nullptr);
}

TEST_F(Entry, AToolBaseIdHeldElsewhereLeavesOutEveryToolAndASecondCallStillFails)
{
    register_foreign(app, NqCLID_TOOL, NqCLID_VCTOOL);
    load_plugin(app);
    EXPECT_TRUE(group_tools().empty());
    for (NqCLID c : kRows) EXPECT_EQ(NqClassFind(c), nullptr) << c;
    // The fit tool stands here for those built on the base: with the base id taken, its own call
    // has to fail as well.
    auto base = plugin_function("NqRegisterVcToolClass"), fit = plugin_function("NqRegisterVcFitToolClass");
    ASSERT_TRUE(base && fit);
    EXPECT_EQ(base(app), 0) << "the first call's failure is not taken for a registration";
    EXPECT_EQ(fit(app), 0);
    EXPECT_NE(NqClassFind(NqCLID_VCCAMCTRL), nullptr) << "the camera control does not need the tool base";
    EXPECT_NE(NqClassFind(NqCLID_IANAVIG), nullptr) << "the walk-through comes with the layer";
}

// Hosts with some of the classes: the layer classes, then those given.
class BareEntry : public ltest::LayerTest {};

TEST_F(BareEntry, WithoutToolBarNoClassOfThePlugin)
{
    ASSERT_TRUE(NqRegisterToolClass(app) && NqRegisterIntactClass(app));
    // Confirms that this host lacks the tool bar, which the checks below depend on. load_plugin()
    // still expects the load itself to succeed.
    ASSERT_EQ(NqClassFind(NqCLID_TOOLBAR), nullptr);
    load_plugin(app);
    for (NqCLID c : kRows) EXPECT_EQ(NqClassFind(c), nullptr) << c;
    for (NqCLID c : {NqCLID_VCTOOL, NqCLID_VCCAMCTRL, NqCLID_VCDRCAMCTRL, NqCLID_IANAVIG, NqCLID_IANAVIGGADGET})
        EXPECT_EQ(NqClassFind(c), nullptr) << c;
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_VIEWCTRLGROUP), 0);
}

TEST_F(BareEntry, WithoutToolBarTheTableOpenedIsStillClosed)
{
    std::string home;
    translating_home(app, &home);
    // The count need not start at 0, so the test compares with the value before loading: one more
    // after the entry, and back to it after NqLibraryFree.
    const int before = NqHostOpenLocaleCount();
    load_plugin(app);
    EXPECT_EQ(NqHostOpenLocaleCount(), before + 1) << "the entry opened its table, translated";
    EXPECT_EQ(NqClassFind(NqCLID_VCFITTOOL), nullptr);
    auto library_free = plugin_function("NqLibraryFree");
    ASSERT_NE(library_free, nullptr);
    EXPECT_EQ(library_free(app), 1);
    EXPECT_EQ(NqHostOpenLocaleCount(), before) << "and closes it";
}

TEST_F(BareEntry, WithoutControlBarTheWalkThroughHasNoGadget)
{
    ASSERT_TRUE(NqRegisterCodeClasses(app));
    // The classes are registered one by one here, which gives the host a tool bar and leaves the
    // control bar out.
    ASSERT_TRUE(NqRegisterToolClass(app) && NqRegisterIntactClass(app) && NqRegisterToolBarClass(app));
    ASSERT_NE(NqClassFind(NqCLID_TOOLBAR), nullptr);
    ASSERT_EQ(NqClassFind(NqCLID_CONTROLBAR), nullptr);
    load_plugin(app);
    EXPECT_NE(NqClassFind(NqCLID_IANAVIG), nullptr) << "through row 19";
    EXPECT_EQ(NqClassFind(NqCLID_IANAVIGGADGET), nullptr);
    // The missing gadget costs no tool: the group still holds twenty in order.
    EXPECT_EQ(group_tools(), std::vector<NqCLID>(kRows, kRows + 20));
}

} // namespace
