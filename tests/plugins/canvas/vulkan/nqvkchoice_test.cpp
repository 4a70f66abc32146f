// The Vulkan shell's pure decisions: the device it takes from a list, the swapchain's size and
// image count, and the camera matrices.
#include <plugins/canvas/vulkan/hologram.h>
#include <plugins/canvas/vulkan/nqdcvulkanbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Describes a device that passes each check of choose_device() unless it is of the CPU type: one
// queue family that has graphics and can present, the swapchain extension and synchronization2.
// Tests then spoil a single fact to see what it causes. The heap is given in MiB and shifted to
// bytes, so 2048 becomes 2147483648.
nqdcvulkanbase::DeviceFacts fake_device(const char *name, VkPhysicalDeviceType type, uint64_t heap_mib, uint32_t max_2d)
{
    nqdcvulkanbase::DeviceFacts d;
    std::strncpy(d.properties.deviceName, name, sizeof d.properties.deviceName - 1);
    d.properties.deviceType = type;
    d.properties.limits.maxImageDimension2D = max_2d;
    d.memory.memoryHeapCount = 1;
    d.memory.memoryHeaps[0].size = heap_mib << 20;
    d.extensions = {"VK_KHR_swapchain"};
    d.synchronization2 = true;
    VkQueueFamilyProperties family{};
    family.queueFlags = VK_QUEUE_GRAPHICS_BIT;
    family.queueCount = 1;
    d.families = {family};
    // Runs parallel to families: entry i says whether family i can present, so a test that changes
    // one list must keep the other at the same length.
    d.can_present = {true};
    return d;
}

const std::vector<const char *> swapchain_only = {"VK_KHR_swapchain"};

// The expected scores add the heap in MiB and the largest 2D dimension: 2048 + 16384 = 18432. A
// discrete device gets 1000 more, 8192 + 32768 + 1000 = 41960, and the workstation name multiplies
// the sum by ten, (4096 + 32768 + 1000) * 10 = 378640.
TEST(VulkanDeviceChoice, ScoresFollowHeapDimensionDiscreteAndWorkstationName)
{
    struct Case {
        const char *name;
        VkPhysicalDeviceType type;
        uint64_t heap_mib;
        uint32_t max_2d;
        int32_t score;
    } cases[] = {
        {"Integrated", VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 2048, 16384, 18432},
        {"Discrete", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768, 41960},
        {"NVIDIA Quadro RTX", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 4096, 32768, 378640},
    };
    for (const Case &c : cases) {
        auto d = fake_device(c.name, c.type, c.heap_mib, c.max_2d);
        EXPECT_EQ(nqdcvulkanbase::device_score(d.properties, d.memory), c.score) << c.name;
    }
}

TEST(VulkanDeviceChoice, TheBestScoreWinsAndATieKeepsTheFirst)
{
    std::vector<nqdcvulkanbase::DeviceFacts> devices = {
        fake_device("Integrated", VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 2048, 16384),
        fake_device("Discrete", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768),
    };
    std::ostringstream out;
    auto best = nqdcvulkanbase::choose_device(devices, swapchain_only, false, out);
    // The index is the position in the list passed in, and the winner stands second here, so
    // taking the first device would fail.
    EXPECT_EQ(best.index, 1);
    EXPECT_EQ(best.score, 41960);
    EXPECT_NE(out.str().find("GPU Integrated has score 18432\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Required device extensions:\n  VK_KHR_swapchain\n"), std::string::npos);

    // Both score 4096 + 16384 + 1000 = 21480. Only a strictly higher score may replace the best so
    // far, or the second would win.
    std::vector<nqdcvulkanbase::DeviceFacts> twins = {
        fake_device("First", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 4096, 16384),
        fake_device("Second", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 4096, 16384),
    };
    best = nqdcvulkanbase::choose_device(twins, swapchain_only, false, out);
    EXPECT_EQ(best.index, 0);
    EXPECT_EQ(best.name, "First");
}

// Each device fails for one reason of its own, and four of the five would outscore an integrated
// one if that check were left out. With none left the index is -1.
TEST(VulkanDeviceChoice, IncapableDevicesAreSkippedWithTheirReason)
{
    auto cpu = fake_device("llvmpipe", VK_PHYSICAL_DEVICE_TYPE_CPU, 2048, 16384);
    auto no_sync2 = fake_device("Old", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768);
    no_sync2.synchronization2 = false;
    auto no_swapchain = fake_device("Headless", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768);
    no_swapchain.extensions.clear();
    auto no_present = fake_device("Compute", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768);
    no_present.can_present = {false};
    auto no_graphics = fake_device("Video", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 8192, 32768);
    no_graphics.families[0].queueFlags = VK_QUEUE_COMPUTE_BIT;

    std::ostringstream out;
    auto best = nqdcvulkanbase::choose_device({cpu, no_sync2, no_swapchain, no_present, no_graphics}, swapchain_only,
                                              false, out);
    EXPECT_EQ(best.index, -1);
    EXPECT_NE(out.str().find("Skipping CPU device: llvmpipe\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Device does not support synchronization2: Old\n"), std::string::npos);
    // A rejected device must not be scored at all, so no score line may appear for any of the
    // five.
    EXPECT_EQ(out.str().find("has score"), std::string::npos);

    // With the setting a CPU device counts as an integrated one.
    best = nqdcvulkanbase::choose_device({cpu}, swapchain_only, true, out);
    EXPECT_EQ(best.index, 0);
    // 2048 + 16384, without the 1000 that a discrete device gets.
    EXPECT_EQ(best.score, 18432);
}

TEST(VulkanDeviceChoice, GameAndPresentFamiliesAreTheFirstThatQualify)
{
    auto d = fake_device("Split", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 1024, 8192);
    VkQueueFamilyProperties transfer{}, graphics{};
    transfer.queueFlags = VK_QUEUE_TRANSFER_BIT;
    graphics.queueFlags = VK_QUEUE_GRAPHICS_BIT;
    // Family 1 is the first with graphics and family 0 the first that can present. Family 2 can do
    // both, yet it is not preferred, so the two indices may differ and users of the result must
    // not assume a single family.
    d.families = {transfer, graphics, graphics};
    d.can_present = {true, false, true};
    std::ostringstream out;
    auto best = nqdcvulkanbase::choose_device({d}, swapchain_only, false, out);
    EXPECT_EQ(best.game_queue_family, 1u);
    EXPECT_EQ(best.present_queue_family, 0u);
}

TEST(VulkanDeviceChoice, TheCpuSettingIsExactlyOne)
{
    const char *old = std::getenv("NQ_VULKAN_ALLOW_CPU");
    // The value is copied before the first setenv, which may invalidate the pointer getenv gave.
    // Afterwards the old pointer is only tested for null, to tell an unset variable from an empty
    // one.
    std::string kept = old ? old : "";
    for (auto [value, allowed] : {std::pair<const char *, bool>{"1", true}, {"0", false}, {"yes", false}}) {
        setenv("NQ_VULKAN_ALLOW_CPU", value, 1);
        EXPECT_EQ(nqdcvulkanbase::cpu_devices_allowed(), allowed) << value;
    }
    unsetenv("NQ_VULKAN_ALLOW_CPU");
    EXPECT_FALSE(nqdcvulkanbase::cpu_devices_allowed());
    // Put back only if it was set before. Otherwise the unsetenv above has already restored the
    // starting state.
    if (old) setenv("NQ_VULKAN_ALLOW_CPU", kept.c_str(), 1);
}

TEST(VulkanSwapchainSizing, AnUndefinedExtentTakesTheArgumentsClamped)
{
    VkSurfaceCapabilitiesKHR caps{};
    // Vulkan's special value for a surface whose size is decided by the swapchain. The arguments
    // are then used within the limits: 5000 comes down to 4096 and 0 goes up to 1.
    caps.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
    caps.minImageExtent = {1, 1};
    caps.maxImageExtent = {4096, 4096};
    VkExtent2D e = nqdcvulkanbase::swapchain_extent(caps, 5000, 0);
    EXPECT_EQ(e.width, 4096u);
    EXPECT_EQ(e.height, 1u);
    // A defined current extent wins over the arguments.
    caps.currentExtent = {640, 480};
    e = nqdcvulkanbase::swapchain_extent(caps, 5000, 0);
    EXPECT_EQ(e.width, 640u);
    EXPECT_EQ(e.height, 480u);
}

TEST(VulkanSwapchainSizing, ImageCountFollowsTheSurfaceLimits)
{
    struct Case {
        uint32_t min, max;
        int32_t back_buffers;
        uint32_t images;
    } cases[] = {{2, 0, 1, 2}, {2, 0, 5, 5}, {2, 3, 5, 3}, {1, 8, 1, 1}};
    for (const Case &c : cases) {
        VkSurfaceCapabilitiesKHR caps{};
        caps.minImageCount = c.min;
        caps.maxImageCount = c.max;
        EXPECT_EQ(nqdcvulkanbase::swapchain_image_count(caps, c.back_buffers), c.images)
            << c.min << ".." << c.max << " for " << c.back_buffers;
    }
}

// Applies a column-order matrix to a point.
std::array<float, 4> apply(const vkm::mat4 &m, float x, float y, float z)
{
    std::array<float, 4> r{};
    const float v[4] = {x, y, z, 1};
    // The entry for a row and column k is at k * 4 + row, so a translation sits in entries 12 to
    // 14. The result is homogeneous, and callers divide by its fourth component to get clip-space
    // positions.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) r[row] += m[k * 4 + row] * v[k];
    return r;
}

TEST(VulkanCamera, TheBuiltInCameraPutsTheOriginAtTheCentreInDepthRange)
{
    Hologram renderer({}, 1);
    renderer.update_camera();
    auto c = apply(renderer.view_projection(), 0, 0, 0);
    // Stops the test before the divisions below. A positive w also means that the origin lies in
    // front of the camera.
    ASSERT_GT(c[3], 0);
    EXPECT_NEAR(c[0] / c[3], 0, 1e-5);
    EXPECT_NEAR(c[1] / c[3], 0, 1e-5);
    EXPECT_GT(c[2] / c[3], 0);
    EXPECT_LT(c[2] / c[3], 1);
    // The perspective's entries before the clip matrix.
    vkm::mat4 p = vkm::perspective(0.4f, 2.0f, 0.1f, 100.0f);
    EXPECT_FLOAT_EQ(p[0], 1 / (2.0f * std::tan(0.2f)));
    EXPECT_FLOAT_EQ(p[5], 1 / std::tan(0.2f));
    EXPECT_FLOAT_EQ(p[10], -100.1f / 99.9f);
    EXPECT_FLOAT_EQ(p[11], -1);
    EXPECT_FLOAT_EQ(p[14], -20.0f / 99.9f);
}

TEST(VulkanCamera, TheViewsOrthographicProjectionMapsItsBoxToVulkanClipSpace)
{
    // An orthographic box of x -2..2, y -1..1, z (view) -1..-9, as the view hands it.
    vkm::mat4 ortho{};
    ortho[0] = 2.0f / 4.0f;
    ortho[5] = 2.0f / 2.0f;
    ortho[10] = -2.0f / 8.0f;
    ortho[14] = -10.0f / 8.0f;
    ortho[15] = 1;
    Hologram renderer({}, 1);
    // From z = 5 looking at the origin, world z = 4 is view z = -1, the near side, and world z =
    // -4 is view z = -9, the far side. The matrix alone gives depths of -1 and 1 there, and the
    // renderer has to turn them into 0 and 1.
    renderer.update_camera({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, ortho);
    struct Case {
        float x, y, z;
        float cx, cy, cz;
    } cases[] = {
        {2, 1, 4, 1, -1, 0},    // near top right: y flipped, depth 0
        {-2, -1, -4, -1, 1, 1}, // far bottom left: depth 1
        {0, 0, 0, 0, 0, 0.5f},
    };
    for (const Case &c : cases) {
        auto r = apply(renderer.view_projection(), c.x, c.y, c.z);
        EXPECT_NEAR(r[0] / r[3], c.cx, 1e-5);
        EXPECT_NEAR(r[1] / r[3], c.cy, 1e-5);
        EXPECT_NEAR(r[2] / r[3], c.cz, 1e-5);
    }
    EXPECT_FLOAT_EQ(renderer.eye().z, 5);
}

TEST(VulkanCamera, TheViewsFrustumMapsItsNearAndFarPlanesToZeroAndOne)
{
    // A frustum of -1..1 at the near plane 1, far plane 10.
    vkm::mat4 frustum{};
    frustum[0] = 1;
    frustum[5] = 1;
    frustum[10] = -11.0f / 9.0f;
    frustum[11] = -1;
    frustum[14] = -20.0f / 9.0f;
    Hologram renderer({}, 1);
    // With the eye at z = 5, world z = -5 is view z = -10. There w is 10, so x = -10 comes to -1,
    // and the depth is (110 / 9 - 20 / 9) / 10 = 1.
    renderer.update_camera({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, frustum);
    struct Case {
        float x, y, z;
        float cx, cy, cz;
    } cases[] = {
        {1, 1, 4, 1, -1, 0},    // the near plane's top right corner
        {-10, 0, -5, -1, 0, 1}, // the far plane's left edge
    };
    for (const Case &c : cases) {
        auto r = apply(renderer.view_projection(), c.x, c.y, c.z);
        EXPECT_NEAR(r[0] / r[3], c.cx, 1e-5);
        EXPECT_NEAR(r[1] / r[3], c.cy, 1e-5);
        EXPECT_NEAR(r[2] / r[3], c.cz, 1e-5);
    }
}

TEST(VulkanRenderer, TheDeviceMustOfferBothMemoryExtensions)
{
    EXPECT_TRUE(Hologram::check_extensions(
        {"VK_KHR_swapchain", "VK_KHR_get_memory_requirements2", "VK_KHR_dedicated_allocation"}));
    // Each of these two lists lacks a different one of the two extensions, so neither can stand in
    // for the other.
    EXPECT_FALSE(Hologram::check_extensions({"VK_KHR_swapchain", "VK_KHR_get_memory_requirements2"}));
    EXPECT_FALSE(Hologram::check_extensions({"VK_KHR_dedicated_allocation"}));
    // Rounds up to a multiple of the alignment: 80 is already 5 * 16 and stays, while 64 takes it
    // to 128 and 256 to 256.
    EXPECT_EQ(Hologram::aligned_size(80, 16), 80u);
    EXPECT_EQ(Hologram::aligned_size(80, 64), 128u);
    EXPECT_EQ(Hologram::aligned_size(80, 256), 256u);
}

} // namespace
