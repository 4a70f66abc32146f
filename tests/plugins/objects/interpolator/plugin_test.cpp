// The interpolator's entry in a host without a GUI: the interpolator is registered, its page and
// tool bar are not (their host classes are missing), and the load succeeds.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiaselgad.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "support/host_classes.h"

namespace {

class InterpolatorEntry : public AppFixture {};

TEST_F(InterpolatorEntry, WithoutTheGuiOnlyTheInterpolatorIsRegistered)
{
    for (auto reg : {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterObjClasses,
                     NqRegisterLayerClasses})
        ASSERT_TRUE(reg(app));
    ASSERT_EQ(NqClassFind(NqCLID_PROPERTIESWINDOW), nullptr);
    ASSERT_EQ(NqClassFind(NqCLID_IASELECTGADGET), nullptr);
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    const std::string file = std::string(nqtest::plugin_dir()) + "/libnqinterpolator" NqPLUGIN_SUFFIX;
    ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
    EXPECT_NE(NqClassFind(NqCLID_INTERPOLATOR), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_INTERPOLATORGADGET), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_INTERPOLATORTOOLGADGET), nullptr);
}

} // namespace
