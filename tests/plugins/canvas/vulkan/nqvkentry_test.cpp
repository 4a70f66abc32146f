// The plug-in's entry on hosts of different make-up: it registers what the host can carry and
// answers 1 unless the window class itself cannot be registered.
#include "nqgad/nqcanvasgad.h"
#include "nqwin/nqviewbar.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqmodel.h"
#include "plugins/canvas/vulkan/nqvulkan.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "vkview_fixture.h"

namespace {

class VulkanEntry : private vkview::HomeKept, public AppFixture {};

void *no_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(VulkanEntry, AHostWithoutCanvasOrViewsGetsNoWindow)
{
    EXPECT_EQ(NqLibraryInit(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_VULKANCANVAS), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_VULKANMODEL), nullptr);
    EXPECT_EQ(NqLibraryFree(app), 1);
}

// View models but no canvas: the model is tried (and brings the window with it); without the
// window-properties classes no page is named.
TEST_F(VulkanEntry, ViewModelsGetTheExtensionAndNoPageWithoutTheWindowProperties)
{
    ASSERT_TRUE(NqRegisterViewModelClass(app));
    EXPECT_EQ(NqLibraryInit(app), 1);
    EXPECT_NE(NqClassFind(NqCLID_VULKANMODEL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_VULKANGADGET), nullptr);
    NqOBJ *vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    ASSERT_NE(vmod, nullptr);
    EXPECT_NE(NqSendMsgA3(vmod, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL)), nullptr);
    for (NqCLID props : {NqCLID_WINPROPS, NqCLID_UVWINPROPS, NqCLID_CANVASPROPS})
        EXPECT_EQ(NqWinPropsCanvasPage(props, NqCLID_VULKANCANVAS), 0);
    NqObjectDelete(vmod);
    NqLibraryFree(app);
}

// A model that cannot be registered (its id is taken) still lets the plug-in load.
TEST_F(VulkanEntry, AFailingModelRegistrationStillAnswersOne)
{
    ASSERT_TRUE(NqRegisterViewModelClass(app));
    ASSERT_NE(NqClassCreate(NqCLID_MODEL, NqCLID_VULKANMODEL, no_dispatch, 0, NqTAG_END), nullptr);
    clearErrors();
    EXPECT_EQ(NqLibraryInit(app), 1);
    NqOBJ *vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    ASSERT_NE(vmod, nullptr);
    EXPECT_EQ(NqSendMsgA3(vmod, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL)), nullptr)
        << "no extension was registered";
    NqObjectDelete(vmod);
    NqLibraryFree(app);
}

// The whole host: the page is named to the three window-properties classes.
TEST_F(VulkanEntry, TheWholeHostNamesThePageForTheVulkanCanvas)
{
    ASSERT_TRUE(nqtest::register_host_libraries(app));
    testing::internal::CaptureStdout();
    EXPECT_EQ(NqLibraryInit(app), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Vulkan plugin called\n", 0), 0u) << out;
    EXPECT_NE(out.find("Vulkan plugin succesfully intialized\n"), std::string::npos) << out;
    for (NqCLID props : {NqCLID_WINPROPS, NqCLID_UVWINPROPS, NqCLID_CANVASPROPS})
        EXPECT_EQ(NqWinPropsCanvasPage(props, NqCLID_VULKANCANVAS), (NqINT)NqCLID_VULKANGADGET) << props;
    EXPECT_EQ(NqViewBarModeCount(), 2);
    NqLibraryFree(app);
}

} // namespace
