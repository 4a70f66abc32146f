// The measuring plug-in's entry: which classes a host gets from it, depending on the host
// classes it offers, and a second initialisation.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"
#include "support/app_fixture.h"

// ---- the interaction host ----
#include "nqia/nqiagad.h"
#include "nqmsria_test.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "support/nqtestdirs.h"

namespace {

const std::vector<NqCLID> object_classes = {NqCLID_MEASUREBASE, NqCLID_MEASURE, NqCLID_ANGLEMEASURE,
                                            NqCLID_POSITIONMARK, NqCLID_VOLUMEMEASURE};
const std::vector<NqCLID> wire_classes = {NqCLID_WIMEASURE, NqCLID_WIANGLEMEASURE, NqCLID_WIPOSITIONMARK,
                                          NqCLID_WIVOLUMEMEASURE};
// Classes that need host classes none of these hosts offer: the property gadgets, numeric
// gadgets, interactors, tools and tool bars.
const std::vector<NqCLID> gui_classes = {2828, 2573, 2580, 2592, 2721, 2572, 2581, 2574, 2582,
                                         2593, 2575, 2583, 2591, 2723, 2661, 2662, 2663, 2722};

struct HostCase {
    const char *name;
    bool objects, wires; // which host libraries are registered besides the system classes
};

class MeasurePluginEntry : public AppFixture, public ::testing::WithParamInterface<HostCase> {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }

    static int registered(const std::vector<NqCLID> &ids)
    {
        int found = 0;
        for (NqCLID id : ids)
            if (NqClassFind(id)) found++;
        return found;
    }

    // The entry of the loaded plug-in, to call it again as another plug-in's load would.
    static int (*entry())(NqAPP *)
    {
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqmeasure.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return nullptr;
        auto init = (int (*)(NqAPP *))dlsym(lib, "NqLibraryInit");
        dlclose(lib); // the loader's handle keeps it open
        return init;
    }
};

TEST_P(MeasurePluginEntry, RegistersTheBlocksTheHostAllows)
{
    const HostCase &c = GetParam();
    if (c.objects) {
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    if (c.wires) {
        ASSERT_TRUE(NqRegisterWireClasses(app));
    }
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    EXPECT_EQ(registered(object_classes), c.objects ? 5 : 0);
    EXPECT_EQ(registered(wire_classes), c.wires ? 4 : 0);
    EXPECT_EQ(registered(gui_classes), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Hosts, MeasurePluginEntry,
                         ::testing::Values(HostCase{"SystemOnly", false, false}, HostCase{"WithObjects", true, false},
                                           HostCase{"WithObjectsAndWires", true, true}),
                         [](const ::testing::TestParamInfo<HostCase> &info) { return info.param.name; });

// A second initialisation (another plug-in loading "nqmeasure", or the host's own load) answers
// 1 and runs no block again: wire classes the host registered in between are not bound then.
TEST_F(MeasurePluginEntry, SecondInitialisationDoesNothing)
{
    ASSERT_TRUE(NqRegisterObjClasses(app));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    ASSERT_TRUE(NqRegisterWireClasses(app));
    auto init = entry();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(app), 1);
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    EXPECT_EQ(registered(object_classes), 5);
    EXPECT_EQ(registered(wire_classes), 0);
}

// Unloading without the object-type block having run closes nothing and answers 1.
TEST_F(MeasurePluginEntry, FreeAfterAPartialHostAnswersOne)
{
    ASSERT_TRUE(NqRegisterObjClasses(app));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqmeasure.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto free_entry = (int (*)(NqAPP *))dlsym(lib, "NqLibraryFree");
    dlclose(lib);
    ASSERT_NE(free_entry, nullptr);
    EXPECT_EQ(free_entry(app), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// An application ended and a new one started in the same process (the library stays mapped)
// gets the classes again.
TEST_F(MeasurePluginEntry, ALaterApplicationInTheSameProcessGetsTheClassesAgain)
{
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
        EXPECT_EQ(registered(object_classes), 5);
        TearDown(); // the application ends
        EXPECT_EQ(registered(object_classes), 0);
        SetUp(); // and a new one starts
    }
}

// ---- the interaction host ----
class MeasurePluginInteraction : public MeasureToolTest {
  protected:
    void register_more() override { ASSERT_TRUE(NqRegisterWireClasses(app)); }
};

// A host with the selection, tool, control-bar and async-draw classes gets the tools and
// interactors, the object types by name, the control gadget for each interactor and the
// attributes whose change redraws the views.
TEST_F(MeasurePluginInteraction, TheEntryTellsTheHostOfTypesToolsAndRedraws)
{
    for (NqCLID clid : {2574u, 2582u, 2593u, 2575u, 2583u, 2591u, 2723u}) EXPECT_NE(NqClassFind(clid), nullptr) << clid;
    std::vector<std::pair<NqCLID, std::string>> types;
    for (int i = 0; i < NqSelectObjTypeCount(); i++) {
        NqCLID clid = 0;
        const char *name = NqSelectObjType(i, &clid);
        types.push_back({clid, name});
    }
    const std::vector<std::pair<NqCLID, std::string>> expected = {{NqCLID_MEASURE, "Measure"},
                                                                  {NqCLID_ANGLEMEASURE, "Angle Measure"},
                                                                  {NqCLID_POSITIONMARK, "Position Mark"},
                                                                  {NqCLID_VOLUMEMEASURE, "3D Measure"}};
    EXPECT_EQ(types, expected);
    for (NqINT tag : {NqMSRBASEA_TextSize, NqMSRBASEA_Pseudo3D, NqMEASUREA_Length, NqAMEA_Threshold, NqPOSMA_Position,
                      NqVOLMEASA_Resolution, NqVOLMEASA_Fused})
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(tag)) << tag;
    EXPECT_FALSE(NqAsyncDrawIsUpdateEvent(NqMSRBASEA_Flags));

    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    for (NqCLID tool : {NqCLID_MEASURETOOL, NqCLID_ANGLEMEASURETOOL, NqCLID_POSITIONMARKTOOL}) {
        NqOBJ *ia = press(tool);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqIaBarStart(bar, ia, current, prims, NULL), 1) << tool;
        EXPECT_TRUE(NqObjectIsOfKind(NqIaBarGadget(bar, 0), NqCLID_IACONTROLGADGET));
        NqIaBarStop(bar);
    }
    NqObjectDelete(bar);
}

} // namespace
