// The geometry-manager plug-in's entry: the classes a host gets from it, depending on the host
// classes it offers, its update events, and a second initialisation.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqwigm.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// Runs one test body three times, for a host that registers object classes alone, then layers too,
// then wires as well. The host classes are registered before the plug-in is loaded by name, and
// the test then looks up which class IDs exist. The manager classes must follow the layers flag
// and the wire class the wires flag. The loaded library's entry point is finally called a second
// time and must succeed without reporting an error.
struct HostCase {
    const char *name;
    bool layers, wires;
};

class GmPluginEntry : public AppFixture, public ::testing::WithParamInterface<HostCase> {};

TEST_P(GmPluginEntry, RegistersTheBlocksTheHostAllows)
{
    const HostCase &c = GetParam();
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    if (c.layers) {
        ASSERT_TRUE(NqRegisterLayerClasses(app));
    }
    if (c.wires) {
        ASSERT_TRUE(NqRegisterWireClasses(app));
    }
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")));
    for (NqCLID id : {NqCLID_GM, NqCLID_GMPACKER, NqCLID_GMREPLICATOR})
        EXPECT_EQ(NqClassFind(id) != nullptr, c.layers) << id;
    EXPECT_EQ(NqClassFind(NqCLID_WIGM) != nullptr, c.wires);
    if (c.wires) {
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqGMA_Width));
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqGMM_FIT));
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqGMPACKERA_Unmanage));
    }
    // Initialised again (another plug-in loading it by name), it changes nothing.
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqgmanag.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD yields a handle only when the library is already in memory, so a null here means
    // the load above used another file.
    ASSERT_NE(lib, nullptr);
    auto init = (int (*)(NqAPP *))dlsym(lib, "NqLibraryInit");
    // This drops only the reference dlopen just added. The plug-in load still holds its own, which
    // keeps init callable below.
    dlclose(lib);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(app), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Hosts, GmPluginEntry,
                         ::testing::Values(HostCase{"objects only", false, false}, HostCase{"with layers", true, false},
                                           HostCase{"with layers and wires", true, true}),
                         [](const ::testing::TestParamInfo<HostCase> &i) {
                             std::string n = i.param.name;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "with layers" becomes "with_layers".
                             for (char &ch : n)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return n;
                         });

} // namespace
