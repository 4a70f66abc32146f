// The building plug-in's entry: what a host gets from it, depending on the host classes it
// offers, and the tags it binds to the wall class.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "nqia/nqselect.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallprim.h"
#include "support/app_fixture.h"
#include "support/fresh_process.h"
#include "support/nqtestdirs.h"

namespace {

struct HostCase {
    const char *name;
    bool objects, wires;
};

class WallPluginEntry : public AppFixture, public ::testing::WithParamInterface<HostCase> {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }
};

TEST_P(WallPluginEntry, RegistersTheBlocksTheHostAllows)
{
    const HostCase &c = GetParam();
    if (c.objects) {
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    if (c.wires) {
        ASSERT_TRUE(NqRegisterWireClasses(app));
    }
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    for (NqCLID id : {NqCLID_WALL, NqCLID_SUBWALL}) EXPECT_EQ(NqClassFind(id) != nullptr, c.objects) << id;
    EXPECT_EQ(errors(), std::vector<std::string>{});
    if (!c.objects) return;
    // A wall's generated wireframes level carries the wire tags the entry bound.
    NqOBJ *wall = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END);
    NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL);
    NqOBJ *wires = nullptr, *c2;
    for (intptr_t i = 0; (c2 = (NqOBJ *)NqSendMsgA3(wall, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i))); i++) {
        NqINT tid = 0;
        NqGetAttrs(c2, NqBBASA_TargetID, &tid, NqTAG_END);
        if (tid == NqWTC_WIREFRAMES) wires = c2;
    }
    ASSERT_NE(wires, nullptr);
    NqINT hit = -1;
    NqGetAttrs(wires, NqPRIMA_HitInvisible, &hit, NqTAG_END);
    EXPECT_EQ(hit, 1);
    NqObjectDelete(wall);
}

INSTANTIATE_TEST_SUITE_P(Hosts, WallPluginEntry,
                         ::testing::Values(HostCase{"SystemOnly", false, false}, HostCase{"Objects", true, false},
                                           HostCase{"ObjectsAndWires", true, true}),
                         [](const ::testing::TestParamInfo<HostCase> &info) { return std::string(info.param.name); });

// A wall class's extra-tag list holds 20 pairs; a 21st is refused and leaves it as it was.
TEST_F(WallPluginEntry, AnExtraTagListHoldsTwentyPairs)
{
    ASSERT_TRUE(NqRegisterObjClasses(app));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    for (int method : {NqBBASCM_REGISTERMAPTAG, NqBBASCM_REGISTERWIRETAG, NqBBASCM_REGISTERGEOMETRYTAG}) {
        SCOPED_TRACE(method);
        int accepted = 0;
        while (NqSendClassMsgA3(NqCLID_WALL, method, nqw(NqLEVA_NoAndWire), NULL, nqw(1)) && accepted <= 20) accepted++;
        EXPECT_EQ(accepted, 20);
    }
}

} // namespace

// Without the measuring plug-in beside it, the building plug-in registers nothing and its
// initialisation fails, so the host treats it as not loaded. The copy is loaded in a fresh copy
// of the program: beside the plug-in an earlier test loaded it would be a second copy of the
// same library in one process.
TEST_F(WallPluginEntry, WithoutTheMeasuringPlugInNothingIsRegistered)
{
    nqtest::in_fresh_process([&] {
        ASSERT_TRUE(NqRegisterObjClasses(app));
        const std::string dir = home.path() + "/plugins";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        std::ifstream in(std::string(nqtest::plugin_dir()) + "/libnqwall.so", std::ios::binary);
        std::ofstream out(dir + "/libnqwall.so", std::ios::binary);
        out << in.rdbuf();
        out.close();
        ASSERT_TRUE(in && out);
        NqSetPluginDir(app, const_cast<char *>(dir.c_str()));
        EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        for (NqCLID id : {NqCLID_WALL, NqCLID_SUBWALL, NqCLID_ROOF, NqCLID_ROOM})
            EXPECT_EQ(NqClassFind(id), nullptr) << id;
    });
}
